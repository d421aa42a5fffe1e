#pragma once

#include <QString>

namespace common {

// The folder that holds the running program, and the two ways names are joined to it.
namespace ApplicationFolder {

inline constexpr QChar separator = u'/';

// As the system reports it: no trailing separator, except for the root folder.
QString path();

// Tests point the programs at a folder of their own, the root folder included; empty resets.
void setPathForTesting(const QString &path);

// One separator between folder and name, unless the folder already ends with one.
QString separatorJoin(const QString &name);
QString separatorJoin(const QString &folder, const QString &name);

// Appends a name that brings its own leading separator, without looking at the folder.
QString plainJoin(const QString &nameWithSeparator);

} // namespace ApplicationFolder

} // namespace common
