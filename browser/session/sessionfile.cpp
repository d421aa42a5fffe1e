/*
 * Reads and writes the session file: a JSON object with a version and a list of windows, each
 * holding an address. Writing replaces the file through QSaveFile. Reading checks the size both
 * before and after the read, moves aside a file with bad JSON or the wrong version, and keeps only
 * restorable addresses, up to mostWindows.
 */
#include "browser/session/sessionfile.h"

#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace browser::SessionFile {

namespace {

constexpr int version = 1;
// Longer addresses (a page's own data in its address) are not worth reopening.
constexpr qsizetype longestAddress = 8 * 1024;

// An earlier .damaged file is removed first so that the rename can succeed; if the rename still
// fails, the file is deleted so the next read does not meet it again. The empty list lets callers
// return the result directly.
QStringList putAside(const QString &path, const char *why)
{
    const QString aside = path + QStringLiteral(".damaged");
    QFile::remove(aside);
    if (!QFile::rename(path, aside)) {
        QFile::remove(path);
    }
    qWarning("上次的窗口无法恢复（%s）：%s 已移到一边", why, qPrintable(QDir::toNativeSeparators(path)));
    return {};
}

} // namespace

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/session.json");
}

bool isRestorable(const QUrl &address)
{
    const QString scheme = address.scheme();
    return address.isValid() && address.toString().size() <= longestAddress
        && (((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !address.host().isEmpty())
            || (scheme == QLatin1String("file") && !address.path().isEmpty()));
}

bool write(const QString &path, const QStringList &addresses)
{
    QJsonArray windows;
    for (const QString &address : addresses) {
        windows.append(QJsonObject{{QStringLiteral("address"), address}});
    }
    // Its result is not checked here; a folder that could not be made shows up as the open below
    // failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    platform::FileSystem::keepAsPrivateAsItsFolder(file, path);
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("version"), version}, {QStringLiteral("windows"), windows}})
                   .toJson());
    // The old file stays until commit, and commit also returns false when the write above failed.
    return file.commit();
}

QStringList read(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (file.size() > largestFile) {
        return putAside(path, "文件过大");
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("上次的窗口无法恢复：%s 读不出来", qPrintable(QDir::toNativeSeparators(path)));
        return {};
    }
    // Read no more than allowed, should the file grow in between.
    const QByteArray bytes = file.read(largestFile + 1);
    file.close();
    if (bytes.size() > largestFile) {
        return putAside(path, "文件过大");
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || root.value(QStringLiteral("version")).toInt() != version
        || !root.value(QStringLiteral("windows")).isArray()) {
        return putAside(path, "文件已损坏");
    }
    QStringList addresses;
    for (const QJsonValue &window : root.value(QStringLiteral("windows")).toArray()) {
        const QString address = window.toObject().value(QStringLiteral("address")).toString();
        // A window without an address gives an empty string, which isRestorable refuses;
        // StrictMode makes a malformed address invalid rather than repaired.
        if (addresses.size() < mostWindows && isRestorable(QUrl(address, QUrl::StrictMode))) {
            addresses << address;
        }
    }
    return addresses;
}

} // namespace browser::SessionFile
