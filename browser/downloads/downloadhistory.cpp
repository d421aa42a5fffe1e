/*
 * Keeps the list of downloads in a versioned JSON file. The list is read once, at the first call
 * that needs it, and the file is rewritten in one piece after each change. m_entries and m_ids
 * stay index-aligned; ids come from a counter that is never written to the file, so an id only
 * means something within one run. Loading drops malformed entries one by one and renames an
 * unreadable or oversized file to ".damaged". Saving drops the oldest entries until the compact
 * file fits under largestFile, and it trims the in-memory lists to match.
 */
#include "browser/downloads/downloadhistory.h"

#include "common/failure.h"
#include "platform/fileerror.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

namespace browser {

namespace {

// A file with any other version is put aside as damaged.
constexpr int fileVersion = 1;

using Outcome = DownloadHistory::Outcome;
// These are the strings written under "state"; an entry whose state is not among them is rejected
// on load.
constexpr std::array<std::pair<Outcome, QLatin1StringView>, 4> outcomeNames{{
    {Outcome::running, QLatin1StringView("running")},
    {Outcome::completed, QLatin1StringView("completed")},
    {Outcome::cancelled, QLatin1StringView("cancelled")},
    {Outcome::interrupted, QLatin1StringView("interrupted")},
}};

QString nameOf(Outcome outcome)
{
    for (const auto &[known, name] : outcomeNames) {
        if (known == outcome) {
            return name;
        }
    }
    return {};
}

std::optional<Outcome> outcomeNamed(const QString &name)
{
    for (const auto &[known, knownName] : outcomeNames) {
        if (name == knownName) {
            return known;
        }
    }
    return std::nullopt;
}

QJsonObject toJson(const DownloadHistory::Entry &entry)
{
    return QJsonObject{{QStringLiteral("path"), entry.path},
                       {QStringLiteral("size"), entry.size},
                       {QStringLiteral("started"), entry.started.toUTC().toString(Qt::ISODateWithMs)},
                       {QStringLiteral("state"), nameOf(entry.outcome)}};
}

std::optional<DownloadHistory::Entry> fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    DownloadHistory::Entry entry;
    entry.path = object.value(u"path").toString();
    // The path must be non-empty, absolute, at most longestPath long and free of NUL characters.
    if (entry.path.isEmpty() || entry.path.size() > DownloadHistory::longestPath || QDir::isRelativePath(entry.path)
        || entry.path.contains(QChar(0))) {
        return std::nullopt;
    }
    const QJsonValue size = object.value(u"size");
    // Whole numbers only, and no larger than a double holds exactly.
    constexpr double largestSize = 9007199254740992.0;
    if (!size.isDouble() || size.toDouble() < -1 || size.toDouble() > largestSize
        || double(size.toInteger()) != size.toDouble()) {
        return std::nullopt;
    }
    entry.size = size.toInteger();
    // A missing or unparsable start time rejects the entry.
    entry.started = QDateTime::fromString(object.value(u"started").toString(), Qt::ISODateWithMs);
    const std::optional<Outcome> outcome = outcomeNamed(object.value(u"state").toString());
    if (!entry.started.isValid() || !outcome) {
        return std::nullopt;
    }
    entry.outcome = *outcome;
    return entry;
}

} // namespace

DownloadHistory::DownloadHistory(QString path)
    : m_path(std::move(path))
{
}

QString DownloadHistory::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/downloads.json");
}

void DownloadHistory::load()
{
    // The flag is set before anything is read, so a missing or failing file is not tried again in
    // this run.
    if (std::exchange(m_loaded, true)) {
        return;
    }
    const QFileInfo info(m_path);
    if (!info.exists()) {
        return;
    }
    // Only a regular file's size is known beforehand; anything else is bounded by the read itself.
    if (info.isFile() && info.size() > largestFile) {
        putAside("文件过大");
        return;
    }
    QByteArray bytes;
    try {
        // A pipe or a device in its place must not hold the window.
        bytes = platform::FileSystem::readRegularFile(m_path, largestFile, QStringLiteral("读取下载列表"));
    } catch (const common::Failure &failure) {
        // The list stays empty and the file is left where it is.
        qWarning("下载列表无法读取：%s", qPrintable(failure.description()));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    // The wrong version or a missing "downloads" array counts as damage, just as broken JSON does.
    if (error.error != QJsonParseError::NoError || !document.isObject() || root.value(u"version").toInt() != fileVersion
        || !root.value(u"downloads").isArray()) {
        putAside("文件已损坏");
        return;
    }
    const QJsonArray downloads = root.value(u"downloads").toArray();
    // The newest are at the end; only as many as are kept are looked at.
    for (qsizetype i = std::max<qsizetype>(0, downloads.size() - mostEntries); i < downloads.size(); ++i) {
        if (const std::optional<Entry> entry = fromJson(downloads.at(i))) {
            m_entries.append(*entry);
            m_ids.append(m_nextId++);
        }
    }
}

QList<DownloadHistory::Entry> DownloadHistory::entries() const
{
    return m_entries;
}

DownloadHistory::Id DownloadHistory::add(const Entry &entry)
{
    load();
    // The newest entry goes at the end, so trimming from the front never drops it here, though
    // save may drop more entries.
    const Id id = m_nextId++;
    m_entries.append(entry);
    m_ids.append(id);
    while (m_entries.size() > mostEntries) {
        m_entries.removeFirst();
        m_ids.removeFirst();
    }
    save();
    return id;
}

void DownloadHistory::end(Id id, Outcome outcome, qint64 size)
{
    const qsizetype at = m_ids.indexOf(id);
    // An unknown id, or an entry that has already ended, is left alone.
    if (at < 0 || m_entries[at].outcome != Outcome::running) {
        return;
    }
    m_entries[at].outcome = outcome;
    m_entries[at].size = size;
    save();
}

void DownloadHistory::remove(Id id)
{
    QList<Id> rest = m_ids;
    rest.removeAll(id);
    keepOnly(rest);
}

void DownloadHistory::keepOnly(const QList<Id> &ids)
{
    load();
    const qsizetype before = m_entries.size();
    // Going backwards means removeAt never shifts an index still to be visited; the file is
    // written only if something was removed.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (!ids.contains(m_ids[i])) {
            m_entries.removeAt(i);
            m_ids.removeAt(i);
        }
    }
    if (m_entries.size() != before) {
        save();
    }
}

void DownloadHistory::save()
{
    // Each entry's share of the file, so that the oldest go until the rest fits below the largest
    // file that is read back.
    QList<QJsonObject> objects;
    // 64 bytes are allowed for the surrounding object, and each entry's +1 is for its separating
    // comma.
    qint64 bytes = 64;
    for (const Entry &entry : std::as_const(m_entries)) {
        objects.append(toJson(entry));
        bytes += QJsonDocument(objects.last()).toJson(QJsonDocument::Compact).size() + 1;
    }
    while (bytes > largestFile && !objects.isEmpty()) {
        bytes -= QJsonDocument(objects.first()).toJson(QJsonDocument::Compact).size() + 1;
        objects.removeFirst();
        // m_entries and m_ids are trimmed along with the output, so memory matches the file.
        m_entries.removeFirst();
        m_ids.removeFirst();
    }
    QJsonArray downloads;
    for (const QJsonObject &object : std::as_const(objects)) {
        downloads.append(object);
    }
    const QJsonObject root{{QStringLiteral("version"), fileVersion}, {QStringLiteral("downloads"), downloads}};
    try {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(folder)) {
            throw common::Failure(platform::FileError::describe(QStringLiteral("创建数据文件夹"), folder, errno));
        }
        // Written whole or not at all: a crash part-way leaves the previous file.
        platform::FileSystem::replaceAtomically(m_path, QJsonDocument(root).toJson(QJsonDocument::Compact));
    } catch (const common::Failure &failure) {
        // On failure the list in memory is kept; only the file is out of date.
        qWarning("下载列表无法保存：%s", qPrintable(failure.description()));
    }
}

void DownloadHistory::putAside(const char *why) const
{
    const QString aside = m_path + QStringLiteral(".damaged");
    // Any earlier ".damaged" file is removed first, because QFile::rename does not overwrite an
    // existing file.
    QFile::remove(aside);
    // If the rename fails, the file stays where it is and is reported again at the next start.
    if (!QFile::rename(m_path, aside)) {
        qWarning("下载列表无法读取（%s），也无法移到一边：%s", why, qPrintable(QDir::toNativeSeparators(m_path)));
        return;
    }
    qWarning("下载列表无法读取（%s）：已移到 %s", why, qPrintable(QDir::toNativeSeparators(aside)));
}

} // namespace browser
