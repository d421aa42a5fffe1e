#pragma once

#include <QString>

namespace common {

// The folder that holds the running program, and the two ways names are joined to it.
class ApplicationFolder
{
public:
    static constexpr QChar separator = u'/';

    // As the system reports it: no trailing separator, except for the root folder.
    static QString path();

    // Tests point the programs at a folder of their own, the root folder included; empty resets.
    static void setPathForTesting(const QString &path);

    // One separator between folder and name, unless the folder already ends with one.
    static QString separatorJoin(const QString &name);
    static QString separatorJoin(const QString &folder, const QString &name);

    // Appends a name that brings its own leading separator, without looking at the folder.
    static QString plainJoin(const QString &nameWithSeparator);
};

} // namespace common
