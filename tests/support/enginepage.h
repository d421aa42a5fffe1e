#pragma once

#include "browser/browser.h"

#include <QPoint>
#include <QUrl>
#include <QVariant>

namespace platform {
class WebView;
}

// What only the engine under a web view knows or can do, for tests that run on either engine.

// Whether the web view runs on WebKit.
bool onWebKit(platform::WebView *web);
// Whether the tests run on WebKit, as the browser chose it.
bool testsOnWebKit();

// The address the page's last load asked for, also while it loads and after it failed.
QUrl requestedAddress(platform::WebView *web);
// The current entry's place in the page's back and forward list, from 0.
int historyIndex(platform::WebView *web);
// A real click of the user's into the page, at a place in the web view's own coordinates.
void clickInPage(platform::WebView *web, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// The same click through the X server on either engine: on Qt WebEngine, Qt's own events reach no
// frame of another site.
void clickThroughX(platform::WebView *web, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// Real key presses of the user's into the page, which must have the keyboard; as xdotool names
// them ("ctrl+l", "Tab", "a").
void pressKeysInPage(platform::WebView *web, const QStringList &keys);
// What a script gives back in the page, waited for.
QVariant evaluate(platform::WebView *web, const QString &script);
// Ends the process that shows the page, as a crash would.
void killPageProcess(platform::WebView *web);
