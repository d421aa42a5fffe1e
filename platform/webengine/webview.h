#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QWebEnginePage;

namespace platform {

// The embedded web view of a browser window: the members and events its window uses.
// The web view itself is the object that a new-window request hands back.
class WebView : public QWidget
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    void GoBack();
    void GoForward();
    void GoHome();
    void Navigate(const QString &address);
    void Navigate2(const QString &address);
    void Stop();
    void Refresh();

    QString LocationName() const;
    QString LocationURL() const;

    // For tests and for the platform's own helpers.
    QWebEnginePage *page() const;

signals:
    void ProgressChange(int Progress, int ProgressMax);
    void DownloadBegin();
    void DownloadComplete();
    // Raised inside the engine's request: a handler puts the web view for the new page into *ppDisp.
    void NewWindow2(platform::WebView **ppDisp, bool *Cancel);

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

} // namespace platform
