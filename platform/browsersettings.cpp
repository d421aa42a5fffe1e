#include "platform/browsersettings.h"

#include "common/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform::BrowserSettings {

namespace {
constexpr int storeVersion = 1;
constexpr qint64 largestStore = 64 * 1024;
} // namespace

QString storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/InternetSettings/settings.json");
}

QString homePage()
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

void setHomePage(const QString &address)
{
    const QString path = storePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        throw common::Failure(QStringLiteral("无法创建设置文件夹 %1").arg(QFileInfo(path).absolutePath()));
    }
    QJsonObject root;
    root.insert(u"version", storeVersion);
    root.insert(u"homePage", address);
    const QByteArray bytes = QJsonDocument(root).toJson();

    QSaveFile file(path);
    // A short write must not be committed over the good store.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        throw common::Failure(QStringLiteral("无法保存设置：%1").arg(reason));
    }
    if (!file.commit()) {
        throw common::Failure(QStringLiteral("无法保存设置：%1").arg(file.errorString()));
    }
}

} // namespace platform::BrowserSettings
