#include "platform/web/webengine.h"

#include "platform/browsersettings.h"
#include "platform/web/qtwebengine/qtwebengine.h"
#include "platform/web/webkit/webkitengine.h"

namespace platform {

WebEngine::~WebEngine() = default;

namespace WebEngines {

BrowserSettings::PageEngine chosen()
{
    // The environment wins over the settings, for one run and for the tests of each engine.
    const QByteArray asked = qgetenv("LUNVALE_ENGINE");
    if (asked == "webkit") {
        return BrowserSettings::PageEngine::WebKit;
    }
    if (asked == "chromium") {
        return BrowserSettings::PageEngine::Chromium;
    }
    return BrowserSettings::pageEngine();
}

void prepareApplication()
{
    if (chosen() == BrowserSettings::PageEngine::WebKit) {
        WebKitEngine::prepareApplication();
    } else {
        QtWebEngine::prepareApplication();
    }
}

void prepareWindows()
{
    if (chosen() == BrowserSettings::PageEngine::WebKit) {
        WebKitEngine::prepareWindows();
    } else {
        QtWebEngine::prepareWindows();
    }
}

std::unique_ptr<WebEngine> create(Profile profile)
{
    if (chosen() == BrowserSettings::PageEngine::WebKit) {
        return std::make_unique<WebKitEngine>(profile);
    }
    return std::make_unique<QtWebEngine>(profile);
}

QString versions()
{
    const QString inUse
        = chosen() == BrowserSettings::PageEngine::WebKit ? QStringLiteral("WebKit") : QStringLiteral("Chromium");
    return QStringLiteral("%1\n%2\n%3: %4\n")
        .arg(WebKitEngine::version(), QtWebEngine::version(), QStringLiteral("使用中的网页引擎"), inUse);
}

} // namespace WebEngines

} // namespace platform
