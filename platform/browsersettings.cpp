#include "platform/browsersettings.h"

#include "common/failure.h"
#include "platform/fileerror.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>

namespace platform {

namespace {
constexpr int storeVersion = 1;
constexpr qint64 largestStore = 64 * 1024;
} // namespace

QString BrowserSettings::storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/InternetSettings/settings.json");
}

QString BrowserSettings::homePage()
{
    QFile file(storePath());
    if (file.size() > largestStore || !file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.read(largestStore));
    const QJsonObject root = document.object();
    if (root.value(u"version").toInt() != storeVersion) {
        return QString();
    }
    return root.value(u"homePage").toString();
}

void BrowserSettings::setHomePage(const QString &address)
{
    const QString path = storePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw common::Failure(FileError::describe(QStringLiteral("创建设置文件夹"), folder, errno));
    }
    QJsonObject root;
    root.insert(u"version", storeVersion);
    root.insert(u"homePage", address);
    // A short write is never committed over the good store.
    FileSystem::replaceAtomically(path, QJsonDocument(root).toJson());
}

} // namespace platform
