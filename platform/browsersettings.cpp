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
#include <QStringList>
#include <QUrl>

#include <array>
#include <cerrno>
#include <utility>

namespace platform::BrowserSettings {

namespace {
constexpr int storeVersion = 1;
constexpr qint64 largestStore = 64 * 1024;

constexpr std::array searchEngineNames{
    std::pair{SearchEngine::Baidu, "baidu"},
    std::pair{SearchEngine::Bing, "bing"},
    std::pair{SearchEngine::Sogou, "sogou"},
    std::pair{SearchEngine::None, "none"},
};

constexpr std::array pageEngineNames{
    std::pair{PageEngine::WebKit, "webkit"},
    std::pair{PageEngine::Chromium, "chromium"},
};

// What the store holds; empty when it is missing, damaged or of another version.
QJsonObject readStore()
{
    QByteArray bytes;
    try {
        // A pipe or a device in place of the store would otherwise hold the program at start.
        bytes = FileSystem::readRegularFile(storePath(), largestStore, QStringLiteral("读取设置"));
    } catch (const common::Failure &) {
        return {};
    }
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    if (root.value(u"version").toInt() != storeVersion) {
        return {};
    }
    return root;
}

void writeStore(QJsonObject root)
{
    const QString path = storePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw common::Failure(FileError::describe(QStringLiteral("创建设置文件夹"), folder, errno));
    }
    root.insert(u"version", storeVersion);
    const QByteArray bytes = QJsonDocument(root).toJson();
    // A store the readers would drop as too large is refused before it replaces the good one.
    if (bytes.size() > largestStore) {
        throw common::Failure(QStringLiteral("设置太大，没有保存：最多 %1 KB，这些设置需要 %2 KB。")
                                  .arg(largestStore / 1024)
                                  .arg((bytes.size() + 1023) / 1024));
    }
    // A short write is never committed over the good store.
    FileSystem::replaceAtomically(path, bytes);
}

// One setting changed, the others kept as they are.
void writeSetting(const QString &key, const QString &value)
{
    QJsonObject root = readStore();
    root.insert(key, value);
    writeStore(root);
}

} // namespace

QString storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/InternetSettings/settings.json");
}

QString homePage()
{
    return read().homePage;
}

bool isUsableHomePage(const QString &address)
{
    static const QStringList usable{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                    QStringLiteral("about")};
    return address.isEmpty() || usable.contains(QUrl::fromUserInput(address).scheme());
}

void setHomePage(const QString &address)
{
    if (!isUsableHomePage(address)) {
        throw common::Failure(QStringLiteral("主页只能是网页（http 或 https）、本机文件或 about: 页：%1").arg(address));
    }
    writeSetting(QStringLiteral("homePage"), address);
}

SearchEngine searchEngine()
{
    return read().searchEngine;
}

Values read()
{
    const QJsonObject root = readStore();
    Values values;
    values.homePage = root.value(u"homePage").toString();
    // A script or a page's content in place of the home page would run in every new window.
    if (!isUsableHomePage(values.homePage)) {
        values.homePage.clear();
    }
    const QString name = root.value(u"searchEngine").toString();
    for (const auto &[engine, engineName] : searchEngineNames) {
        if (name == QLatin1String(engineName)) {
            values.searchEngine = engine;
        }
    }
    const QString pageEngine = root.value(u"engine").toString();
    for (const auto &[engine, engineName] : pageEngineNames) {
        if (pageEngine == QLatin1String(engineName)) {
            values.pageEngine = engine;
        }
    }
    return values;
}

const Values &Cache::values()
{
    const QByteArray stamp = FileSystem::stamp(storePath());
    if (!m_read || stamp != m_stamp) {
        m_values = read();
        m_read = true;
        m_stamp = stamp;
    }
    return m_values;
}

void setSearchEngine(SearchEngine engine)
{
    for (const auto &[known, name] : searchEngineNames) {
        if (known == engine) {
            writeSetting(QStringLiteral("searchEngine"), QString::fromLatin1(name));
        }
    }
}

PageEngine pageEngine()
{
    return read().pageEngine;
}

void setPageEngine(PageEngine engine)
{
    for (const auto &[known, name] : pageEngineNames) {
        if (known == engine) {
            writeSetting(QStringLiteral("engine"), QString::fromLatin1(name));
        }
    }
}

} // namespace platform::BrowserSettings
