#pragma once

#include "userprocesses.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The programs installed with `cmake --install` into a prefix of their own, whose name holds a
// space, and started the way their desktop entries say, with the user's settings, data and cache
// folders of its own.
class InstalledApp
{
public:
    InstalledApp();

    // The application folder, prefix/lib/lunvale.
    QString folder() const;
    QString filePath(const QString &name) const { return folder() + u'/' + name; }

    // What the settings panel would store.
    void setHomePage(const QUrl &address) const { m_user.setHomePage(address); }

    // Started as share/applications/<id>.desktop says: its Exec, in the folder its Path names.
    QProcess *startAsDesktopEntry(const QString &id);

private:
    QTemporaryDir m_root;
    QString m_prefix; // in m_root
    UserProcesses m_user;
};
