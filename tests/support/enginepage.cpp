/*
 * Gives tests one way to inspect and drive a page on either engine: each function checks whether
 * the view is a WebKitView and then uses the WebKitGTK API on its GTK view, and otherwise treats
 * it as a QtWebEngineView. Input on Qt WebEngine goes as Qt test events to the focus proxy of the
 * engine's widget, and on WebKit, or when asked, through xdotool and the X server. Qt's signals
 * macro is set aside around the webkit2 header so it does not clash with names in the GTK headers.
 */
#include "enginepage.h"

#include "platform/browsersettings.h"
#include "platform/web/qtwebengine/qtwebengineview.h"
#include "platform/web/webkit/webkitview.h"

#include <QProcess>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>

#pragma push_macro("signals")
#undef signals
#include <webkit2/webkit2.h>
#pragma pop_macro("signals")

bool onWebKit(platform::WebView *web)
{
    return qobject_cast<platform::WebKitView *>(web) != nullptr;
}

bool testsOnWebKit()
{
    // A non-empty LUNVALE_ENGINE wins; any value other than webkit means Qt WebEngine.
    const QByteArray asked = qgetenv("LUNVALE_ENGINE");
    if (!asked.isEmpty()) {
        return asked == "webkit";
    }
    return platform::BrowserSettings::pageEngine() == platform::BrowserSettings::PageEngine::WebKit;
}

QUrl requestedAddress(platform::WebView *web)
{
    if (auto *view = qobject_cast<platform::WebKitView *>(web)) {
        const gchar *uri = webkit_web_view_get_uri(view->gtkView());
        // A view with no address yet gives an empty QUrl.
        return uri ? QUrl(QString::fromUtf8(uri)) : QUrl();
    }
    return static_cast<platform::QtWebEngineView *>(web)->page()->requestedUrl();
}

int historyIndex(platform::WebView *web)
{
    if (auto *view = qobject_cast<platform::WebKitView *>(web)) {
        // The back list's length is the current entry's index: with two pages behind it, the index
        // is 2. The list is newly allocated, so it is freed after counting.
        GList *back = webkit_back_forward_list_get_back_list(webkit_web_view_get_back_forward_list(view->gtkView()));
        const int index = int(g_list_length(back));
        g_list_free(back);
        return index;
    }
    return static_cast<platform::QtWebEngineView *>(web)->page()->history()->currentItemIndex();
}

void killPageProcess(platform::WebView *web)
{
    if (auto *view = qobject_cast<platform::WebKitView *>(web)) {
        webkit_web_view_terminate_web_process(view->gtkView());
        return;
    }
    ::kill(pid_t(static_cast<platform::QtWebEngineView *>(web)->page()->renderProcessPid()), SIGKILL);
}

namespace {

// Input through the X server, as the user's own: WebKit's view is another toolkit's window.
void xdotool(const QStringList &arguments)
{
    // This blocks until xdotool exits, and its exit status is not checked.
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

} // namespace

void clickInPage(platform::WebView *web, QPoint at, Qt::MouseButton button)
{
    if (!onWebKit(web)) {
        // Qt WebEngine takes input on the focus proxy of its view, not on the view itself.
        QWidget *input = web->findChild<QWebEngineView *>()->focusProxy();
        QTest::mouseClick(input, button, {}, at);
        return;
    }
    clickThroughX(web, at, button);
}

void clickThroughX(platform::WebView *web, QPoint at, Qt::MouseButton button)
{
    // The window is raised and activated so that X input lands on it; the 50 ms wait lets this
    // take effect first.
    web->window()->raise();
    web->window()->activateWindow();
    QTest::qWait(50);
    const QPoint onScreen = web->mapToGlobal(at);
    // X numbers the buttons 1 left, 2 middle and 3 right; any other button clicks as left.
    const QString number = button == Qt::RightButton ? QStringLiteral("3")
        : button == Qt::MiddleButton                 ? QStringLiteral("2")
                                                     : QStringLiteral("1");
    // The pointer comes to rest before the click, as a person's does: Qt WebEngine finds the frame
    // under it only once it has moved there.
    xdotool({QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y()),
             QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("click"), number});
}

void pressKeysInPage(platform::WebView *web, const QStringList &keys)
{
    if (!onWebKit(web)) {
        // Qt's own events reach the engine's widget as the user's keys do.
        QWidget *input = web->findChild<QWebEngineView *>()->focusProxy();
        for (const QString &key : keys) {
            QString named = key;
            // xdotool's name plus becomes +, so ctrl+plus turns into ctrl++, which QKeySequence
            // reads as Ctrl and the plus key.
            named.replace(QStringLiteral("plus"), QStringLiteral("+"));
            const QKeySequence sequence(named);
            QTest::keySequence(input, sequence);
        }
        return;
    }
    // A 30 ms delay between keys lets the page handle each one.
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    arguments += keys;
    xdotool(arguments);
}

QVariant evaluate(platform::WebView *web, const QString &script)
{
    QVariant result;
    bool done = false;
    // The callback comes back through the event loop, which qWaitFor spins for up to ten seconds;
    // after a timeout the result is an invalid QVariant.
    web->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return result;
}
