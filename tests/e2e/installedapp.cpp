/*
 * Installs the built programs with cmake --install into a prefix inside a temporary folder, then
 * starts one the way its desktop entry says. desktopEntry reads the keys of the [Desktop Entry]
 * group with their escapes undone. execArguments splits the Exec value into words and drops field
 * codes. startAsDesktopEntry hands the program, its arguments and the Path folder to
 * UserProcesses. A failure to read, install or parse ends the test program through qFatal.
 */
#include "installedapp.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// A desktop entry's string value with its escapes undone.
QString unescaped(const QString &value)
{
    // Only these five escapes are undone; a backslash before any other character, or at the very
    // end, is kept as it is, so a\sb becomes a b while a\x stays a\x.
    static const QHash<QChar, QChar> escapes{{u's', u' '}, {u'n', u'\n'}, {u't', u'\t'}, {u'r', u'\r'}, {u'\\', u'\\'}};
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size() && escapes.contains(value[i + 1])) {
            // The pre-increment consumes the escape letter so it is not copied again on the next
            // pass.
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
    // A later line with the same key replaces the earlier value, and a localized key such as
    // Name[fr] is stored under that whole name.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'[')) {
            // Any group header switches reading on or off, so keys of a later group such as a
            // Desktop Action are not read.
            inEntry = line == QStringLiteral("[Desktop Entry]");
        } else if (inEntry && line.contains(u'=') && !line.startsWith(u'#')) {
            // The line is split at its first '=' only, so an '=' inside the value stays in it.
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
        // A backslash escapes only inside quotes; outside them it is copied like any other
        // character.
        if (quoted && c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
            word += exec[++i];
        } else if (c == u'"') {
            // A quote marks the word as started, so "" on its own still yields an empty argument.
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
    // Only a whole word made of % and one letter, such as %U, is dropped; a word like --file=%f is
    // kept unchanged.
    static const QRegularExpression fieldCode(QStringLiteral("^%[a-zA-Z]$"));
    for (const QString &w : words) {
        if (!fieldCode.match(w).hasMatch()) {
            // %% becomes a single %, so 100%% is passed as 100%.
            arguments << QString(w).replace(QStringLiteral("%%"), QStringLiteral("%"));
        }
    }
    return arguments;
}

} // namespace

// m_root is declared before m_prefix, so the temporary folder exists before m_prefix is built from
// its path; the prefix name holds a space.
InstalledApp::InstalledApp()
    : m_prefix(m_root.filePath(QStringLiteral("安装 目录")))
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments{QStringLiteral("--install"), QStringLiteral(LUNVALE_BUILD_DIR),
                                QStringLiteral("--prefix"), m_prefix};
    cmake.start(QStringLiteral(LUNVALE_CMAKE), arguments);
    // The wait is five minutes; a timeout, a crash or a nonzero exit all end the test with cmake's
    // merged output.
    if (!cmake.waitForFinished(300000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0) {
        qFatal("cmake --install failed:\n%s", cmake.readAll().constData());
    }
}

QString InstalledApp::folder() const
{
    return m_prefix + QStringLiteral("/lib/lunvale");
}

QProcess *InstalledApp::startAsDesktopEntry(const QString &id)
{
    const QHash<QString, QString> entry
        = desktopEntry(m_prefix + QStringLiteral("/share/applications/") + id + QStringLiteral(".desktop"));
    // A missing Exec key gives an empty string, hence an empty list and the qFatal below.
    QStringList arguments = execArguments(entry.value(QStringLiteral("Exec")));
    if (arguments.isEmpty()) {
        qFatal("%s has no Exec", qPrintable(id));
    }
    const QString program = arguments.takeFirst();

    // A missing Path key gives an empty working folder.
    return m_user.start(program, arguments, entry.value(QStringLiteral("Path")));
}
