#pragma once

#include "browser/browser.h"
#include "platform/web/qtwebengine/qtwebengine.h"
#include "platform/web/qtwebengine/qtwebengineview.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

// The engine's own objects behind the browser's, for tests that look at what only the engine knows.
inline QWebEnginePage *enginePage(platform::WebView *web)
{
    return static_cast<platform::QtWebEngineView *>(web)->page();
}

inline QWebEngineProfile *engineProfile(browser::Browser &browser)
{
    return static_cast<platform::QtWebEngine &>(browser.engine()).profile();
}
