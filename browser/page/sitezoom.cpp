#include "browser/page/sitezoom.h"

#include "common/failure.h"
#include "platform/browserdata.h"
#include "platform/fileerror.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cerrno>
#include <cmath>
#include <utility>

namespace browser {

namespace {
constexpr int fileVersion = 1;
// The longest name a site can have.
constexpr qsizetype longestSite = 253;
// Room for the most sites with the longest names; a larger file is no file of ours.
constexpr qint64 largestFile = 512 * 1024;

bool isUsable(const QString &site, qreal factor)
{
    return !site.isEmpty() && site.size() <= longestSite && std::isfinite(factor) && factor >= SiteZoom::smallest
        && factor <= SiteZoom::largest;
}
} // namespace

SiteZoom::SiteZoom(QString path, Saving saving)
    : m_path(std::move(path))
    , m_saving(saving)
{
}

QString SiteZoom::defaultPath()
{
    return platform::BrowserData::dataFolder() + QStringLiteral("/sitezoom.json");
}

QString SiteZoom::siteOf(const QUrl &address)
{
    if (address.scheme() != u"http" && address.scheme() != u"https") {
        return {};
    }
    // The encoded name, so that a site typed in its own script and in its ASCII form is one entry.
    return address.host(QUrl::FullyEncoded).toLower();
}

void SiteZoom::setPath(const QString &path)
{
    m_path = path;
    m_loaded = false;
    m_sites.clear();
}

qreal SiteZoom::zoomFor(const QString &site)
{
    load();
    for (const auto &[known, factor] : std::as_const(m_sites)) {
        if (known == site) {
            return factor;
        }
    }
    return 1.0;
}

void SiteZoom::remember(const QString &site, qreal factor)
{
    load();
    const qsizetype before = m_sites.size();
    m_sites.removeIf([&site](const QPair<QString, qreal> &entry) { return entry.first == site; });
    const bool forget = qFuzzyCompare(factor, 1.0) || !isUsable(site, factor);
    if (forget && m_sites.size() == before) {
        return;
    }
    if (!forget) {
        m_sites.append({site, factor});
        while (m_sites.size() > mostSites) {
            m_sites.removeFirst();
        }
    }
    save();
}

void SiteZoom::load()
{
    if (std::exchange(m_loaded, true)) {
        return;
    }
    QByteArray bytes;
    try {
        // A pipe or a device in its place must not hold the window; a missing file is no entry.
        bytes = platform::FileSystem::readRegularFile(m_path, largestFile, QStringLiteral("读取网站缩放比例"));
    } catch (const common::Failure &) {
        return;
    }
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    if (root.value(u"version").toInt() != fileVersion) {
        return;
    }
    for (const QJsonValue &value : root.value(u"sites").toArray()) {
        const QString site = value[u"site"].toString();
        const qreal factor = value[u"zoom"].toDouble(std::nan(""));
        // One bad entry costs only itself.
        if (isUsable(site, factor) && site == site.toLower()) {
            m_sites.removeIf([&site](const QPair<QString, qreal> &entry) { return entry.first == site; });
            m_sites.append({site, factor});
        }
    }
    while (m_sites.size() > mostSites) {
        m_sites.removeFirst();
    }
}

void SiteZoom::save() const
{
    if (m_saving == Saving::never) {
        return;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw common::Failure(platform::FileError::describe(QStringLiteral("创建数据文件夹"), folder, errno));
    }
    QJsonArray sites;
    for (const auto &[site, factor] : m_sites) {
        sites.append(QJsonObject{{QStringLiteral("site"), site}, {QStringLiteral("zoom"), factor}});
    }
    const QJsonObject root{{QStringLiteral("version"), fileVersion}, {QStringLiteral("sites"), sites}};
    // Written whole or not at all: a crash part-way leaves the previous file.
    platform::FileSystem::replaceAtomically(m_path, QJsonDocument(root).toJson());
}

} // namespace browser
