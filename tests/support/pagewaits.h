#pragma once

#include "browser/window/form1.h"
#include "platform/web/webview.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

// Sends the view to the address and waits until the load finished; false when it did not in time.
inline bool loadAndWait(platform::WebView *web, const QUrl &url)
{
    QSignalSpy complete(web, &platform::WebView::DownloadComplete);
    web->Navigate(url.toString());
    return complete.wait(20000);
}

// The page is drawn and takes input: the engine drops clicks that come before its first frame. The
// page's title gets " drawn" on the way.
inline bool readyForInput(browser::Form1 *window)
{
    if (!QTest::qWaitForWindowExposed(window)) {
        return false;
    }
    QSignalSpy painted(window->Web, &platform::WebView::TitleChange);
    window->Web->runJavaScript(
        "requestAnimationFrame(() => requestAnimationFrame(() => { document.title += ' drawn'; }));");
    return painted.wait(20000);
}
