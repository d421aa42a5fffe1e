#include "platform/web/qtwebengine/qtwebengine.h"

#include "platform/fileerror.h"
#include "platform/web/qtwebengine/qtwebenginedownload.h"
#include "platform/web/qtwebengine/qtwebengineview.h"
#include "platform/web/qtwebengine/scenegraphchoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cerrno>

namespace platform {

namespace {

// What is cleared before the profile opens, because the engine has it open and cannot clear it itself: site
// storage (no way in this version) and the HTTP cache (clearing it while pages load left the next load
// hanging). A mark file in the data folder for each stands for a clearing asked for.
struct ClearedAtStart
{
    const char *mark;
    bool inCache;
    QStringList paths;
};

QList<ClearedAtStart> clearedAtStart(DataKinds kinds)
{
    QList<ClearedAtStart> result;
    if (kinds & DataKind::SiteData) {
        QStringList storage;
        for (const QString &name : BrowserData::qtWebEngineSiteStorage()) {
            storage << BrowserData::qtWebEngineProfile + u'/' + name;
        }
        result.append({"clear-site-storage", false, storage});
    }
    if (kinds & DataKind::Cache) {
        result.append({"clear-cache", true, {BrowserData::qtWebEngineProfile}});
    }
    return result;
}

QString markPath(const ClearedAtStart &clearing)
{
    return BrowserData::dataFolder() + QStringLiteral("/QtWebEngine/") + QLatin1String(clearing.mark);
}

QWebEngineProfile *openProfile(QObject *parent)
{
    const QString data = BrowserData::dataFolder();
    for (const ClearedAtStart &clearing : clearedAtStart(DataKind::SiteData | DataKind::Cache)) {
        const QString mark = markPath(clearing);
        if (!QFileInfo::exists(mark)) {
            continue;
        }
        const QStringList failed
            = BrowserData::removeInside(clearing.inCache ? BrowserData::cacheFolder() : data, clearing.paths);
        if (failed.isEmpty()) {
            QFile::remove(mark);
        } else {
            qWarning("浏览数据没有全部清除：%s", qPrintable(failed.join(QStringLiteral("，"))));
        }
    }
    auto *profile = new QWebEngineProfile(QStringLiteral("Default"), parent);
    // Where the engine would put them for the browser anyway; named here so the settings panel and the
    // tests find the same folders.
    profile->setPersistentStoragePath(data + u'/' + BrowserData::qtWebEngineProfile);
    profile->setCachePath(BrowserData::cacheFolder() + u'/' + BrowserData::qtWebEngineProfile);
    return profile;
}

} // namespace

QtWebEngine::QtWebEngine(WebEngines::Profile profile, QObject *parent)
    : WebEngine(parent)
    // A profile without a storage name keeps everything in memory.
    , m_profile(profile == WebEngines::Profile::offTheRecord ? new QWebEngineProfile(this) : openProfile(this))
{
    QWebEngineSettings *settings = m_profile->settings();
    // A bookmark is a local page whose refresh line must reach the web address it saved...
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // ...and in return a local page may not read the user's other local files.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // A failed load shows the browser's own short page in the product's language.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // A page may show a video or a game full screen, in answer to the user's own action.
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    // A page opens a window only in answer to the user's click or key; a script alone gets none.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // A PDF document opens in the page with the engine's own viewer, its one plug-in, rather than as a download.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    m_profile->setHttpAcceptLanguage(QStringLiteral("zh-CN,zh;q=0.9"));
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *request) {
        // Lives as long as the engine's request; one not accepted here is dropped by the engine.
        auto *download = new QtWebEngineDownload(request);
        emit DownloadRequested(download);
        if (download->state() == Download::State::Requested) {
            request->cancel();
        }
    });
}

QtWebEngine::~QtWebEngine() = default;

WebView *QtWebEngine::createView(QWidget *parent)
{
    return new QtWebEngineView(m_profile, parent);
}

void QtWebEngine::clearData(DataKinds kinds, std::function<void(const ClearReport &)> done)
{
    ClearReport report;
    if (kinds & DataKind::History) {
        m_profile->clearAllVisitedLinks();
    }
    if (kinds & DataKind::SiteData) {
        m_profile->cookieStore()->deleteAllCookies();
    }
    for (const ClearedAtStart &clearing : clearedAtStart(kinds)) {
        QFile mark(markPath(clearing));
        if (!QDir().mkpath(QFileInfo(mark).absolutePath()) || !mark.open(QIODevice::WriteOnly)) {
            // Qt's reason is in English; the system's error number is told in Chinese.
            report.failures << QStringLiteral("没有清除：%1")
                                   .arg(FileError::describe(QStringLiteral("写入"), mark.fileName(), errno));
            return done(report);
        }
    }
    if (kinds & DataKind::SiteData) {
        report.notes << QStringLiteral("网页保存的其他网站数据（如本地存储）将在下次启动浏览器时清除。");
    }
    if (kinds & DataKind::Cache) {
        report.notes << QStringLiteral("缓存的图片和文件将在下次启动浏览器时清除。");
    }
    done(report);
}

void QtWebEngine::prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SceneGraphChoice::beforeApplication();
}

void QtWebEngine::prepareWindows()
{
    SceneGraphChoice::apply();
}

QString QtWebEngine::version()
{
    return QStringLiteral("Qt WebEngine %1（Chromium %2，安全补丁至 Chromium %3）")
        .arg(QString::fromLatin1(qWebEngineVersion()), QString::fromLatin1(qWebEngineChromiumVersion()),
             QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion()));
}

} // namespace platform
