#include "platform/web/qtwebengine/qtwebengine.h"

#include "platform/web/qtwebengine/qtwebenginedownload.h"
#include "platform/web/qtwebengine/qtwebengineview.h"
#include "platform/web/qtwebengine/scenegraphchoice.h"

#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace platform {

QtWebEngine::QtWebEngine(WebEngines::Profile profile, QObject *parent)
    : WebEngine(parent)
    // A profile without a storage name keeps everything in memory.
    , m_profile(profile == WebEngines::Profile::offTheRecord ? new QWebEngineProfile(this)
                                                             : new QWebEngineProfile(QStringLiteral("Default"), this))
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
