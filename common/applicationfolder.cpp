/*
 * Gives the program's folder, or a path tests set in its place, and joins names to it either with
 * exactly one separator or by plain appending.
 */
#include "common/applicationfolder.h"

#include <QCoreApplication>

namespace common::ApplicationFolder {

namespace {
QString &injectedPath()
{
    static QString path;
    return path;
}
} // namespace

QString path()
{
    // An empty injected path means none is set.
    if (!injectedPath().isEmpty()) {
        return injectedPath();
    }
    return QCoreApplication::applicationDirPath();
}

void setPathForTesting(const QString &path)
{
    injectedPath() = path;
}

QString separatorJoin(const QString &name)
{
    return separatorJoin(path(), name);
}

QString separatorJoin(const QString &folder, const QString &name)
{
    // A root folder "/" with "name" gives "/name", not "//name".
    if (folder.endsWith(separator)) {
        return folder + name;
    }
    return folder + separator + name;
}

QString plainJoin(const QString &nameWithSeparator)
{
    return path() + nameWithSeparator;
}

} // namespace common::ApplicationFolder
