#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// Programs started as one user would run them, with settings, data and cache folders of that user's
// own; every process still running is ended with it.
class UserProcesses
{
public:
    UserProcesses() = default;
    ~UserProcesses();
    UserProcesses(const UserProcesses &) = delete;
    UserProcesses &operator=(const UserProcesses &) = delete;

    // What the settings panel would store.
    void setHomePage(const QUrl &address) const;
    // A file in the user's data folder (XDG_DATA_HOME).
    QString dataFile(const QString &name) const { return m_user.filePath(QStringLiteral("data/") + name); }

    // With a limit on the size of the files it writes, in bytes, as `ulimit -f` sets, unless negative.
    QProcess *start(const QString &program, const QStringList &arguments, const QString &workingFolder,
                    qint64 fileSizeLimit = -1);
    // Programs started from now on keep their error output for the test to read, rather than
    // passing it on to the test's own.
    void keepErrorOutput() { m_keepErrorOutput = true; }

private:
    bool m_keepErrorOutput = false;
    QTemporaryDir m_user;
    QList<QProcess *> m_processes;
};
