#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPrinter;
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

    // What a desktop browser offers beyond the members above: keyboard focus, zoom, finding,
    // printing and full screen.

    // The keyboard focus goes into the page once the next navigation commits, so that the page's
    // own autofocus works and typing reaches the page.
    void focusPageWhenNavigationCommits();
    bool isLoading() const;
    qreal zoomFactor() const;
    void setZoomFactor(qreal factor);
    // Looks for the text in the page, forwards or backwards from the current match; the count
    // comes through FindResult. Empty text ends the search.
    void find(const QString &text, bool backward);
    // The system's print dialog, then the page printed as the user chose; a PDF file where there
    // is no printer.
    void print();
    void exitFullScreen();

    // Tests answer the print dialog: the function sets the printer up and says whether to print.
    using PrintChooser = std::function<bool(QPrinter *printer)>;
    static void setPrintChooserForTesting(PrintChooser chooser);

    // For tests and for the platform's own helpers.
    QWebEnginePage *page() const;

signals:
    void ProgressChange(int Progress, int ProgressMax);
    void DownloadBegin();
    void DownloadComplete();
    // The page's title changed, also when its script set it after the load.
    void TitleChange(const QString &title);
    // The page asked to close the window it is in.
    void WindowClosing();
    // The page went into full screen, or left it.
    void FullScreenChange(bool on);
    void FindResult(int matches, int activeMatch);
    void PrintFinished(bool printed);
    // Raised inside the engine's request: a handler puts the web view for the new page into *ppDisp.
    void NewWindow2(platform::WebView **ppDisp, bool *Cancel);

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

} // namespace platform
