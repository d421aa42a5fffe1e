#pragma once

#include <QString>

namespace browser {

// The number of open browser windows, kept as decimal text in the favourites window's hidden field.
class WindowCount
{
public:
    // The numeric value of a text: its leading number, or 0 when it does not begin with one.
    static double valueOf(const QString &text);
    // The shortest decimal text of a value, without spaces.
    static QString textOf(double value);

    static void countIn();
    // Gives the field's text after counting out.
    static QString countOut();
    static QString text();
};

} // namespace browser
