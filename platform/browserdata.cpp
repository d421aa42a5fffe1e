/*
 * Works out where the browser keeps its data and cache, keeps those folders private, and clears
 * what the user chose of them. One table ties each DataKind flag to its command name and its user
 * text. removeFiles turns the chosen flags into path lists relative to the data and cache folders
 * and hands them to removeInside. removeInside reaches each path through real folders only, using
 * lstat, and removes it through removeTree. dataFolder and cacheFolder return the folders set by
 * setFoldersForTesting while those are non-empty.
 */
#include "platform/browserdata.h"

#include "platform/browsersettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::BrowserData {

namespace {

// Empty means the folder comes from QStandardPaths; setFoldersForTesting sets both and resets them
// with empty names.
QString testData;
QString testCache;

struct Kind
{
    DataKind kind;
    const char *name;
    const char *text;
};

// The order of this table fixes the order of names() and describe(): History|Cache gives
// "history", "cache" and "浏览历史记录、缓存的图片和文件", whatever order the flags were set in.
const Kind kinds[] = {
    {DataKind::History, "history", "浏览历史记录"},
    {DataKind::SiteData, "site-data", "Cookie 和其他网站数据"},
    {DataKind::Cache, "cache", "缓存的图片和文件"},
    {DataKind::Downloads, "downloads", "下载记录"},
};

enum class Entry { Missing, Folder, Other, Failed };

// lstat, not stat, so a symbolic link is reported as Other, even one pointing at a folder. ENOENT
// or ENOTDIR means nothing is there; any other error is Failed.
Entry entryAt(const QByteArray &path)
{
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? Entry::Missing : Entry::Failed;
    }
    return S_ISDIR(info.st_mode) ? Entry::Folder : Entry::Other;
}

// Reached through real folders only: a link in it is removed as itself, never followed.
bool removeTree(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (entryAt(name)) {
    case Entry::Missing:
        return true;
    case Entry::Failed:
        return false;
    case Entry::Other:
        return ::unlink(name.constData()) == 0 || errno == ENOENT;
    case Entry::Folder:
        break;
    }
    bool removed = true;
    const QDir folder(path);
    // System lists broken links too.
    for (const QString &entry :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // removeTree is called before the && so every entry is still attempted after an earlier
        // one failed.
        removed = removeTree(folder.filePath(entry)) && removed;
    }
    // The folder is only rmdir'd once all its entries went; ENOENT counts as done, since then
    // something else already removed it.
    return removed && (::rmdir(name.constData()) == 0 || errno == ENOENT);
}

} // namespace

QString browserName()
{
    return QStringLiteral("Quorincom");
}

QString dataFolder()
{
    if (!testData.isEmpty()) {
        return testData;
    }
    // In test mode each test program gets folders under its own name, so tests do not touch the
    // real browser's data.
    const QString name = QStandardPaths::isTestModeEnabled() ? QCoreApplication::applicationName() : browserName();
    // What QStandardPaths::AppDataLocation is for a program of that name: the browser sets no organisation.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + name;
}

QString cacheFolder()
{
    if (!testCache.isEmpty()) {
        return testCache;
    }
    const QString name = QStandardPaths::isTestModeEnabled() ? QCoreApplication::applicationName() : browserName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' + name;
}

namespace {

void makePrivate(const QString &folder)
{
    // When the folder cannot be made nothing is changed. chmod results are ignored, so an entry
    // that cannot be tightened does not stop the others.
    if (!QDir().mkpath(folder)) {
        return;
    }
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    const QDir::Filters kinds = QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // Only direct children are changed; nothing below them is visited.
    for (const QFileInfo &entry : QDir(folder).entryInfoList(kinds)) {
        // A link may lead anywhere: what it leads to is not the browser's to change.
        if (entry.isSymLink()) {
            continue;
        }
        ::chmod(QFile::encodeName(entry.filePath()).constData(), entry.isDir() ? S_IRWXU : S_IRUSR | S_IWUSR);
    }
}

} // namespace

void keepPrivate()
{
    for (const QString &folder :
         {dataFolder(), cacheFolder(), QFileInfo(BrowserSettings::storePath()).absolutePath()}) {
        makePrivate(folder);
    }
}

void setFoldersForTesting(const QString &data, const QString &cache)
{
    testData = data;
    testCache = cache;
}

QStringList qtWebEngineSiteStorage()
{
    return {QStringLiteral("Local Storage"), QStringLiteral("Session Storage"), QStringLiteral("IndexedDB"),
            QStringLiteral("databases"),     QStringLiteral("Service Worker"),  QStringLiteral("File System"),
            QStringLiteral("WebStorage"),    QStringLiteral("blob_storage")};
}

QStringList names(DataKinds chosen)
{
    QStringList result;
    for (const Kind &kind : kinds) {
        if (chosen & kind.kind) {
            result << QString::fromLatin1(kind.name);
        }
    }
    return result;
}

std::optional<DataKinds> fromNames(const QStringList &names)
{
    DataKinds chosen;
    // One unknown name fails the whole list. Duplicates are harmless, and an empty list gives no
    // kinds rather than nothing.
    for (const QString &name : names) {
        const auto known = std::find_if(std::begin(kinds), std::end(kinds),
                                        [&](const Kind &kind) { return name == QLatin1String(kind.name); });
        if (known == std::end(kinds)) {
            return std::nullopt;
        }
        chosen |= known->kind;
    }
    return chosen;
}

QString describe(DataKinds chosen)
{
    QStringList texts;
    for (const Kind &kind : kinds) {
        if (chosen & kind.kind) {
            texts << QString::fromUtf8(kind.text);
        }
    }
    return texts.join(u'、');
}

ClearReport removeFiles(DataKinds chosen)
{
    const QString webEngine = qtWebEngineProfile + u'/';
    QStringList data;
    QStringList cache;
    if (chosen & DataKind::History) {
        // SQLite's companions of the history file go with it, e.g. "history.sqlite-wal" and
        // "history.sqlite-journal".
        for (const char *suffix : {"", "-wal", "-shm", "-journal", ".damaged"}) {
            data << QStringLiteral("history.sqlite") + QLatin1String(suffix);
        }
        for (const char *name : {"Visited Links", "History", "History-journal", "Favicons", "Favicons-journal"}) {
            data << webEngine + QLatin1String(name);
        }
    }
    if (chosen & DataKind::SiteData) {
        // Everything WebKit keeps in its data folder is the sites': cookies, storage, media keys.
        data << webKitFolder;
        // WebKit's CacheStorage sits under the cache folder, so it is listed there besides the
        // data folder's webkit.
        cache << webKitFolder + QStringLiteral("/CacheStorage");
        data << webEngine + QStringLiteral("Cookies") << webEngine + QStringLiteral("Cookies-journal");
        for (const QString &name : qtWebEngineSiteStorage()) {
            data << webEngine + name;
        }
    }
    if (chosen & DataKind::Cache) {
        // The whole WebEngine profile under the cache folder is cache, so it goes entirely.
        cache << webKitFolder + QStringLiteral("/WebKitCache") << qtWebEngineProfile;
    }
    if (chosen & DataKind::Downloads) {
        data << QStringLiteral("downloads.json");
    }
    ClearReport report;
    // Both folders are always tried, even when the first has failures; failed paths come data
    // first, then cache.
    const QStringList failed = removeInside(dataFolder(), data) + removeInside(cacheFolder(), cache);
    for (const QString &path : failed) {
        report.failures << QStringLiteral("无法删除 %1").arg(QDir::toNativeSeparators(path));
    }
    return report;
}

QStringList removeInside(const QString &folder, const QStringList &relativePaths)
{
    QStringList failed;
    for (const QString &relative : relativePaths) {
        // Empty parts are dropped, so "a//b" becomes a, b. An empty path or "/" has no parts and
        // is refused like one with "." or "..".
        const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral("."))) {
            failed << folder + u'/' + relative;
            continue;
        }
        // Every folder on the way must be a real one inside: a link there leads out of the folder.
        QString path = folder;
        bool reached = true;
        // Only the folders above the last part are checked; the last part is left to removeTree,
        // which removes a link without following it.
        for (qsizetype i = 0; i + 1 < parts.size() && reached; ++i) {
            path += u'/' + parts.at(i);
            switch (entryAt(QFile::encodeName(path))) {
            case Entry::Folder:
                break;
            // A missing folder on the way leaves nothing to remove, so it is not a failure.
            case Entry::Missing:
                reached = false;
                break;
            case Entry::Other:
            case Entry::Failed:
                failed << folder + u'/' + relative;
                reached = false;
                break;
            }
        }
        // The path is rebuilt from its parts, so "webkit//CacheStorage" is removed as
        // "webkit/CacheStorage", but a failure still reports it as given.
        if (reached && !removeTree(folder + u'/' + parts.join(u'/'))) {
            failed << folder + u'/' + relative;
        }
    }
    return failed;
}

} // namespace platform::BrowserData
