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

struct Choice
{
    PageEngine wanted = PageEngine::WebKit;
    // The chosen engine, or the other when the chosen one's library (or a system library it needs)
    // cannot be loaded; no back-end when neither can.
    PageEngine running = PageEngine::WebKit;
    EngineBackend *backend = nullptr;
    QString why;
    QString whyOther;
};

Choice loadChosen()
{
    Choice choice;
    choice.wanted = chosen();
    choice.running = choice.wanted;
    choice.backend = EngineLibrary::load(choice.wanted, &choice.why);
    if (!choice.backend) {
        choice.running = otherThan(choice.wanted);
        choice.backend = EngineLibrary::load(choice.running, &choice.whyOther);
    }
    return choice;
}

// The engine the program runs on, loaded at the first use. It says why it runs on the other engine;
// without either it cannot show a page, and ends with the reasons before any window.
EngineBackend &backend()
{
    static EngineBackend *const inUse = [] {
        const Choice choice = loadChosen();
        const PageEngine other = otherThan(choice.wanted);
        if (choice.backend && choice.running != choice.wanted) {
            tell(QStringLiteral("无法加载网页引擎 %1，改用 %2：%3")
                     .arg(nameOf(choice.wanted), nameOf(other), choice.why));
        } else if (!choice.backend) {
            tell(QStringLiteral("无法加载网页引擎 %1：%2").arg(nameOf(choice.wanted), choice.why));
            tell(QStringLiteral("无法加载网页引擎 %1：%2").arg(nameOf(other), choice.whyOther));
            std::exit(EXIT_FAILURE);
        }
        return choice.backend;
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
    for (const PageEngine engine : {PageEngine::WebKit, PageEngine::Chromium}) {
        QString why;
        const EngineBackend *each = EngineLibrary::load(engine, &why);
        text += (each ? each->version() : QStringLiteral("%1：无法加载（%2）").arg(nameOf(engine), why))
            + QLatin1Char('\n');
    }
    const Choice choice = loadChosen();
    const QString inUse = choice.backend ? nameOf(choice.running) : QStringLiteral("无");
    return text + QStringLiteral("使用中的网页引擎：%1\n").arg(inUse);
}

} // namespace WebEngines

} // namespace platform
