/*
 * A WebView over Qt WebEngine: a QWebEngineView fills the widget and shows a Page from the shared
 * profile. The browser commands map onto the page's actions and loads. The start, progress and
 * finish of a load become DownloadBegin, ProgressChange out of 100, and DownloadComplete. When a
 * page opens a window, the page's createWindow raises NewWindow2 and hands the engine the page of
 * whichever view the handler supplied.
 */
#include "platform/webview.h"

#include "common/applicationfolder.h"
#include "common/failure.h"
#include "platform/browsersettings.h"
#include "platform/webengine.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace platform {

namespace {

// The page asks its web view for the new window synchronously, inside the engine's request.
class Page : public QWebEnginePage
{
public:
    Page(WebView *owner)
        : QWebEnginePage(WebEngine::profile(), owner)
        , m_owner(owner)
    {
    }

protected:
    QWebEnginePage *createWindow(WebWindowType) override
    {
        WebView *target = nullptr;
        bool cancel = false;
        // The handlers run before emit returns, so target is filled in by the time it is read.
        emit m_owner->NewWindow2(&target, &cancel);
        // On cancel, or when no handler gave a view, the engine gets a null page and opens no
        // window.
        if (cancel || !target) {
            return nullptr;
        }
        return target->page();
    }

private:
    WebView *m_owner;
};

// What a desktop browser control makes of typed text: a bare host gets a scheme, a local path
// becomes a file address. Text that yields no address gives an invalid result.
QUrl addressFromText(const QString &text)
{
    // Blank text yields an invalid address, and Navigate then does nothing.
    if (text.trimmed().isEmpty()) {
        return QUrl();
    }
    // Relative text is resolved against the process's working folder.
    return QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile);
}

QString startPagePath()
{
    return common::ApplicationFolder::separatorJoin(QStringLiteral("start.html"));
}

} // namespace

struct WebView::Private
{
    QWebEngineView *view = nullptr;
    Page *page = nullptr;
};

WebView::WebView(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    d->view = new QWebEngineView(this);
    // The page is parented to this widget, yet the destructor deletes it explicitly.
    d->page = new Page(this);
    d->view->setPage(d->page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);
    // Focus given to this widget passes on to the engine's view.
    setFocusProxy(d->view);

    connect(d->page, &QWebEnginePage::loadStarted, this, [this] {
        emit DownloadBegin();
        emit ProgressChange(0, 100);
    });
    connect(d->page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        emit ProgressChange(progress, 100);
    });
    connect(d->page, &QWebEnginePage::loadFinished, this, [this](bool) {
        // A progress of -1 marks the end of a load, whether or not it succeeded, because the
        // result is ignored.
        emit ProgressChange(-1, 100);
        emit DownloadComplete();
    });
}

WebView::~WebView()
{
    // The page must go before the view that shows it.
    d->view->setPage(nullptr);
    // Deleted here so that it goes before QWidget's destructor deletes the child view.
    delete d->page;
}

void WebView::GoBack()
{
    d->page->triggerAction(QWebEnginePage::Back);
}

void WebView::GoForward()
{
    d->page->triggerAction(QWebEnginePage::Forward);
}

void WebView::GoHome()
{
    const QString home = BrowserSettings::homePage();
    if (!home.isEmpty()) {
        Navigate(home);
        return;
    }
    const QString startPage = startPagePath();
    if (!QFileInfo(startPage).isFile()) {
        throw common::Failure(QStringLiteral("找不到起始页 %1").arg(startPage));
    }
    d->page->load(QUrl::fromLocalFile(startPage));
}

void WebView::Navigate(const QString &address)
{
    const QUrl url = addressFromText(address);
    // An invalid address loads nothing and leaves the page as it was.
    if (url.isValid()) {
        d->page->load(url);
    }
}

void WebView::Navigate2(const QString &address)
{
    Navigate(address);
}

void WebView::Stop()
{
    d->page->triggerAction(QWebEnginePage::Stop);
}

void WebView::Refresh()
{
    d->page->triggerAction(QWebEnginePage::Reload);
}

QString WebView::LocationName() const
{
    return d->page->title();
}

QString WebView::LocationURL() const
{
    return d->page->url().toString();
}

QWebEnginePage *WebView::page() const
{
    return d->page;
}

} // namespace platform
