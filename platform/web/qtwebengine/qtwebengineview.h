#pragma once

#include "platform/web/webview.h"

class QWebEnginePage;
class QWebEngineProfile;

namespace platform {

// The web view over Qt WebEngine: one view and its page, in the engine's shared profile.
class QtWebEngineView : public WebView
{
    Q_OBJECT
public:
    QtWebEngineView(QWebEngineProfile *profile, QWidget *parent);
    ~QtWebEngineView() override;

    // The property of each page of the view that names the view.
    static constexpr const char *viewProperty = "lunvaleView";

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
    QWebEnginePage *page() const;

    // The page a script's window.open gets for this view's window.
    QWebEnginePage *pageForOpener();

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

private:
    void connectPage(QWebEnginePage *page);
    void adopt(QWebEnginePage *page);
    void printDone(bool success);

    struct Private;
    std::unique_ptr<Private> const d;
};

} // namespace platform
