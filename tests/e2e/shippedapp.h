#pragma once

#include "userprocesses.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A copy of the built application folder, as a user would have it, with the user's settings,
// data and cache folders of its own. Programs start from it as separate processes.
class ShippedApp
{
public:
    ShippedApp();

    QString filePath(const QString &name) const { return m_app.filePath(name); }

    // What the settings panel would store.
    void setHomePage(const QUrl &address) const { m_user.setHomePage(address); }
    QString dataFile(const QString &name) const { return m_user.dataFile(name); }

    // Started in the application folder, as a double-click there would, with these arguments;
    // with a limit on the size of the files it writes, in bytes, as `ulimit -f` sets.
    QProcess *start(const QString &program, const QStringList &arguments = {}, qint64 fileSizeLimit = -1);
    void keepErrorOutput() { m_user.keepErrorOutput(); }

private:
    QTemporaryDir m_app;
    UserProcesses m_user;
};
