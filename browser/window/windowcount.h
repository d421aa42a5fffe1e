#pragma once

#include <QString>

class QLineEdit;

namespace browser {

// The number of open browser windows, kept as decimal text in a hidden field of the favourites window.
namespace WindowCount {

// The numeric value of a text: its leading number, or 0 when it does not begin with one.
double valueOf(const QString &text);
// The shortest decimal text of a value, without spaces.
QString textOf(double value);

// Reads the field as a number, adds to it, writes it back and gives the field's new text.
QString add(QLineEdit *field, double change);

} // namespace WindowCount

} // namespace browser
