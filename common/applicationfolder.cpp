#include "common/applicationfolder.h"

#include <QCoreApplication>

namespace common {

namespace {
QString &injectedPath()
{
    static QString path;
    return path;
}
} // namespace

QString ApplicationFolder::path()
{
    if (!injectedPath().isEmpty()) {
        return injectedPath();
    }
    return QCoreApplication::applicationDirPath();
}

void ApplicationFolder::setPathForTesting(const QString &path)
{
    injectedPath() = path;
}

QString ApplicationFolder::separatorJoin(const QString &name)
{
    return separatorJoin(path(), name);
}

QString ApplicationFolder::separatorJoin(const QString &folder, const QString &name)
{
    if (folder.endsWith(separator)) {
        return folder + name;
    }
    return folder + separator + name;
}

QString ApplicationFolder::plainJoin(const QString &nameWithSeparator)
{
    return path() + nameWithSeparator;
}

} // namespace common
