#include "platform/web/webengine.h"

#include "platform/browsersettings.h"
#include "platform/web/enginebackend.h"
#include "platform/web/enginelibrary.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

WebEngine::~WebEngine() = default;

namespace WebEngines {

namespace {

using PageEngine = BrowserSettings::PageEngine;

PageEngine chosen()
{
    // The environment wins over the settings, for one run and for the tests of each engine.
    const QByteArray asked = qgetenv("LUNVALE_ENGINE");
    if (asked == "webkit") {
        return PageEngine::WebKit;
    }
    if (asked == "chromium") {
        return PageEngine::Chromium;
    }
    return BrowserSettings::pageEngine();
}

PageEngine otherThan(PageEngine engine)
{
    return engine == PageEngine::WebKit ? PageEngine::Chromium : PageEngine::WebKit;
}

QString nameOf(PageEngine engine)
{
    return engine == PageEngine::WebKit ? QStringLiteral("WebKit") : QStringLiteral("Chromium");
}

void tell(const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// The chosen engine, loaded at the first use. When its library cannot be loaded (a system library
// of it missing, say) the browser runs on the other and says so; without either it cannot show a
// page, and ends with the reasons before any window.
EngineBackend &backend()
{
    static EngineBackend *const inUse = [] {
        const PageEngine wanted = chosen();
        QString why;
        if (EngineBackend *loaded = EngineLibrary::load(wanted, &why)) {
            return loaded;
        }
        const PageEngine other = otherThan(wanted);
        QString whyOther;
        if (EngineBackend *loaded = EngineLibrary::load(other, &whyOther)) {
            tell(QStringLiteral("无法加载网页引擎 %1，改用 %2：%3").arg(nameOf(wanted), nameOf(other), why));
            return loaded;
        }
        tell(QStringLiteral("无法加载网页引擎 %1：%2").arg(nameOf(wanted), why));
        tell(QStringLiteral("无法加载网页引擎 %1：%2").arg(nameOf(other), whyOther));
        std::exit(EXIT_FAILURE);
    }();
    return *inUse;
}

} // namespace

void prepareApplication()
{
    backend().prepareApplication();
}

void prepareWindows()
{
    backend().prepareWindows();
}

std::unique_ptr<WebEngine> create(Profile profile)
{
    return backend().create(profile);
}

QString versions()
{
    QString text;
    bool loaded[2] = {};
    for (const PageEngine engine : {PageEngine::WebKit, PageEngine::Chromium}) {
        QString why;
        if (EngineBackend *each = EngineLibrary::load(engine, &why)) {
            text += each->version() + QLatin1Char('\n');
            loaded[engine == PageEngine::WebKit ? 0 : 1] = true;
        } else {
            text += QStringLiteral("%1：无法加载（%2）\n").arg(nameOf(engine), why);
        }
    }
    const auto isLoaded = [&loaded](PageEngine engine) { return loaded[engine == PageEngine::WebKit ? 0 : 1]; };
    PageEngine inUse = chosen();
    if (!isLoaded(inUse) && isLoaded(otherThan(inUse))) {
        inUse = otherThan(inUse);
    }
    const QString inUseName = isLoaded(inUse) ? nameOf(inUse) : QStringLiteral("无");
    return text + QStringLiteral("%1: %2\n").arg(QStringLiteral("使用中的网页引擎"), inUseName);
}

} // namespace WebEngines

} // namespace platform
