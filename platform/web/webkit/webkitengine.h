#pragma once

#include "platform/web/webengine.h"

#include <QString>

#include <utility>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebView WebKitWebView;

namespace platform {

// The engine over WebKitGTK: one web context with its data under the user's data folder (or in memory
// only, off the record), and the settings every view shares. Its views are GTK widgets inside the Qt windows, on X11.
class WebKitEngine : public WebEngine
{
    Q_OBJECT
public:
    explicit WebKitEngine(WebEngines::Profile profile = WebEngines::Profile::persistent, QObject *parent = nullptr);
    ~WebKitEngine() override;

    WebView *createView(QWidget *parent) override;
    void clearData(DataKinds kinds, std::function<void(const ClearReport &)> done) override;

    WebKitWebContext *context() const { return m_context; }
    WebKitSettings *settings() const { return m_settings; }

    // The page whose script is opening a window, while the window is made: the first view made then
    // is made for that page's window at once, rather than made plain and replaced.
    void setOpenerOfNextView(WebKitWebView *opener) { m_openerOfNextView = opener; }
    WebKitWebView *takeOpenerOfNextView() { return std::exchange(m_openerOfNextView, nullptr); }

    // Before the application object is made, and after it, before any window.
    static void prepareApplication();
    static void prepareWindows();
    // The engine's name and version, for --version.
    static QString version();

private:
    WebKitWebContext *m_context = nullptr;
    WebKitSettings *m_settings = nullptr;
    WebKitWebView *m_openerOfNextView = nullptr;
};

} // namespace platform
