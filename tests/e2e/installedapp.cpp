#include "installedapp.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// A desktop entry's string value with its escapes undone.
QString unescaped(const QString &value)
{
    static const QHash<QChar, QChar> escapes{{u's', u' '}, {u'n', u'\n'}, {u't', u'\t'}, {u'r', u'\r'}, {u'\\', u'\\'}};
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size() && escapes.contains(value[i + 1])) {
            plain += escapes.value(value[++i]);
        } else {
            plain += value[i];
        }
    }
    return plain;
}

QHash<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'[')) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
        } else if (inEntry && line.contains(u'=') && !line.startsWith(u'#')) {
            keys.insert(line.section(u'=', 0, 0).trimmed(), unescaped(line.section(u'=', 1).trimmed()));
        }
    }
    return keys;
}

// Exec's words: double quotes group, and within them a backslash escapes " ` $ and itself. Field
// codes go, as they do when a menu starts the program with no files or addresses.
QStringList execArguments(const QString &exec)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
            word += exec[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            started = true;
        } else if (c == u' ' && !quoted) {
            if (started) {
                words << word;
            }
            word.clear();
            started = false;
        } else {
            word += c;
            started = true;
        }
    }
    if (quoted) {
        qFatal("unbalanced quotes in Exec=%s", qPrintable(exec));
    }
    if (started) {
        words << word;
    }
    QStringList arguments;
    static const QRegularExpression fieldCode(QStringLiteral("^%[a-zA-Z]$"));
    for (const QString &w : words) {
        if (!fieldCode.match(w).hasMatch()) {
            arguments << QString(w).replace(QStringLiteral("%%"), QStringLiteral("%"));
        }
    }
    return arguments;
}

} // namespace

InstalledApp::InstalledApp()
    : m_prefix(m_root.filePath(QStringLiteral("安装 目录")))
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments{QStringLiteral("--install"), QStringLiteral(LUNVALE_BUILD_DIR),
                                QStringLiteral("--prefix"), m_prefix};
    cmake.start(QStringLiteral(LUNVALE_CMAKE), arguments);
    if (!cmake.waitForFinished(300000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0) {
        qFatal("cmake --install failed:\n%s", cmake.readAll().constData());
    }
}

InstalledApp::~InstalledApp()
{
    for (QProcess *process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        delete process;
    }
}

QString InstalledApp::folder() const
{
    return m_prefix + QStringLiteral("/lib/lunvale");
}

void InstalledApp::setHomePage(const QUrl &address) const
{
    const QString settings = m_user.filePath(QStringLiteral("config/InternetSettings"));
    QDir().mkpath(settings);
    QFile store(settings + QStringLiteral("/settings.json"));
    if (!store.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the settings store");
    }
    store.write(QJsonDocument(QJsonObject{{"version", 1}, {"homePage", address.toString()}}).toJson());
}

QProcess *InstalledApp::startAsDesktopEntry(const QString &id)
{
    const QHash<QString, QString> entry
        = desktopEntry(m_prefix + QStringLiteral("/share/applications/") + id + QStringLiteral(".desktop"));
    QStringList arguments = execArguments(entry.value(QStringLiteral("Exec")));
    if (arguments.isEmpty()) {
        qFatal("%s has no Exec", qPrintable(id));
    }
    const QString program = arguments.takeFirst();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[variable, name] : {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                         std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CACHE_HOME", "cache"}}) {
        QDir().mkpath(m_user.filePath(QString::fromLatin1(name)));
        environment.insert(QString::fromLatin1(variable), m_user.filePath(QString::fromLatin1(name)));
    }
    auto *process = new QProcess;
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(entry.value(QStringLiteral("Path")));
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (!process->waitForStarted(10000)) {
        qFatal("cannot start %s", qPrintable(program));
    }
    m_processes << process;
    return process;
}
