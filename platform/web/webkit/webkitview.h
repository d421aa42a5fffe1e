#pragma once

#include "platform/web/webview.h"

class QKeyEvent;
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace platform {

class WebKitEngine;

// The web view over WebKitGTK: a GTK web view in a plug window that the Qt window holds by its X
// window id. Keys the page does not take come back to the Qt window, for its shortcuts and Tab.
class WebKitView : public WebView
{
    Q_OBJECT
public:
    // The data of the engine's view that names this view.
    static constexpr const char *viewData = "lunvale-view";

    WebKitView(WebKitEngine &engine, QWidget *parent);
    ~WebKitView() override;

    void focusPageWhenNavigationCommits() override;
    bool isLoading() const override;
    qreal zoomFactor() const override;
    void setZoomFactor(qreal factor) override;
    void find(const QString &text, bool backward) override;
    void print(std::unique_ptr<QPrinter> printer) override;
    bool isPrinting() const override;
    void exitFullScreen() override;
    void showFailurePage(const QString &html, const QUrl &failedAddress) override;
    void runJavaScript(const QString &script, const std::function<void(const QVariant &)> &result) override;
    QByteArray navigationHistory() const override;

    // For the engine's own tests.
    WebKitWebView *gtkView() const;

    // The view a script's window.open gets for this view's window: related to the opener, so that
    // what the opener writes into it shows. Replaces the view's page, which has loaded nothing.
    GtkWidget *viewForOpener(WebKitWebView *opener);
    // What the page's context menu offers beyond the engine's own actions.
    void openInNewWindow(const QUrl &address);
    void goTo(const QUrl &address) { load(address); }

protected:
    void load(const QUrl &address) override;
    bool back() override;
    bool forward() override;
    void forgetPageFocusRequest() override;
    void reload() override;
    void stop() override;
    QString title() const override;
    QUrl url() const override;
    bool restoreHistory(const QByteArray &saved) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(WebKitWebView *web);
    void replaceLoad();
    // Whether a shortcut of the window this view is in takes the key.
    bool isWindowShortcut(const QKeyEvent *key) const;
    bool canPassToPage(const QKeyEvent *key) const;
    bool passKeyToPage(const QKeyEvent *key);
    void connectView(WebKitWebView *web);
    void loadChanged(int event);
    void showAddress(const QUrl &address);
    bool loadFailed(const char *uri, const void *error);
    void certificateFailed(const char *uri, void *certificate, int flags);
    bool keyNotTaken(const void *event);
    bool zoomWheel(const void *event);
    void finishPrinting(bool printed);

    struct Private;
    std::unique_ptr<Private> const d;
};

} // namespace platform
