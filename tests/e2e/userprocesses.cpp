/*
 * Runs programs with HOME and the XDG config, data and cache variables pointing into one temporary
 * folder, and writes the settings store a test needs there. The destructor kills and deletes every
 * process this object started.
 */
#include "userprocesses.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <utility>

#include <sys/resource.h>

UserProcesses::~UserProcesses()
{
    // A process still running is killed and waited for, for up to five seconds, before its
    // QProcess is deleted.
    for (QProcess *process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        delete process;
    }
}

void UserProcesses::setHomePage(const QUrl &address) const
{
    const QString folder = m_user.filePath(QStringLiteral("config/InternetSettings"));
    QDir().mkpath(folder);
    QFile store(folder + QStringLiteral("/settings.json"));
    if (!store.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the settings store");
    }
    // The whole file is rewritten on each call, as version 1 with the home page as a string.
    store.write(QJsonDocument(QJsonObject{{"version", 1}, {"homePage", address.toString()}}).toJson());
}

QProcess *UserProcesses::start(const QString &program, const QStringList &arguments, const QString &workingFolder,
                               qint64 fileSizeLimit)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The four folders are made before each start, so they already exist for the first program.
    for (const auto &[variable, name] : {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                         std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CACHE_HOME", "cache"}}) {
        QDir().mkpath(m_user.filePath(QString::fromLatin1(name)));
        environment.insert(QString::fromLatin1(variable), m_user.filePath(QString::fromLatin1(name)));
    }
    auto *process = new QProcess;
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(workingFolder);
    // Standard output is discarded on the next line; error output is forwarded to the test's own
    // unless keepErrorOutput was called.
    process->setProcessChannelMode(m_keepErrorOutput ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    if (fileSizeLimit >= 0) {
        // The modifier runs in the child after fork and before exec, so only the child gets the
        // limit; soft and hard limits are both set, so the child cannot raise it again.
        process->setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process->start(program, arguments);
    // A program that has not started within ten seconds ends the test.
    if (!process->waitForStarted(10000)) {
        qFatal("cannot start %s", qPrintable(program));
    }
    m_processes << process;
    return process;
}
