/*
 * Wraps a QWebEngineView and its own page subclass in a widget that offers the window's navigation
 * members and turns engine signals into the window's signals. The page sends script dialogs
 * through PageDialogs, sharing one per-page Limit between calls, and asks its owning WebView for
 * new windows by emitting NewWindow2 synchronously. Certificate errors check a set of hosts the
 * user has already accepted, which lasts for the whole run. Sign-in prompts fill in the engine's
 * authenticator. Failed loads, other than aborts and HTTP status errors, are replaced by a
 * generated page. A pending focus request is carried out on the next address change or load
 * finish, and it is cleared when the load finishes.
 */
#include "platform/web/qtwebengine/webview.h"

#include "common/applicationfolder.h"
#include "common/failure.h"
#include "platform/browsersettings.h"
#include "platform/web/qtwebengine/addresstext.h"
#include "platform/web/qtwebengine/loadfailurepage.h"
#include "platform/web/qtwebengine/pagedialogs.h"
#include "platform/web/qtwebengine/webengine.h"

#include <QApplication>
#include <QAuthenticator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace platform {

namespace {

// A site's sign-in prompt, as a desktop browser shows it.
void askForSignIn(QWidget *parent, const QString &realm, const QString &host, QAuthenticator *authenticator)
{
    // The dialog runs modally inside the engine's signal, so the authenticator already holds its
    // answer when the handler returns; the edits and buttons become the dialog's children through
    // the layout and go with it.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("登录"));
    auto *user = new QLineEdit;
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto *layout = new QFormLayout(&dialog);
    // What the site says about itself is shown as plain text, never as markup.
    auto *prompt = new QLabel(QStringLiteral("%1 要求输入用户名和密码。\n站点说明：%2").arg(host, realm));
    prompt->setTextFormat(Qt::PlainText);
    layout->addRow(prompt);
    layout->addRow(QStringLiteral("用户名："), user);
    layout->addRow(QStringLiteral("密码："), password);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Only an accepted dialog passes credentials on; empty fields are passed as they are.
    if (dialog.exec() == QDialog::Accepted) {
        authenticator->setUser(user->text());
        authenticator->setPassword(password->text());
    } else {
        // A null authenticator tells the engine the user declined.
        *authenticator = QAuthenticator();
    }
}

// The page asks its web view for the new window synchronously, inside the engine's request.
class Page : public QWebEnginePage
{
public:
    // Every page uses the one shared profile, so all views share cookies and cache.
    Page(WebView *owner)
        : QWebEnginePage(WebEngine::profile(), owner)
        , m_owner(owner)
    {
        // A block chosen in a page's dialog lasts until the page goes elsewhere.
        connect(this, &QWebEnginePage::loadStarted, this, [this] { m_dialogs.reset(); });
    }

protected:
    void javaScriptAlert(const QUrl &origin, const QString &message) override
    {
        // m_dialogs goes to every dialog call, so a choice made in one dialog still applies to
        // later dialogs until the next loadStarted resets it.
        PageDialogs::alert(m_owner->window(), origin, message, m_dialogs);
    }

    bool javaScriptConfirm(const QUrl &origin, const QString &message) override
    {
        return PageDialogs::confirm(m_owner->window(), origin, message, m_dialogs);
    }

    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &suggested,
                          QString *answer) override
    {
        return PageDialogs::prompt(m_owner->window(), origin, message, suggested, answer, m_dialogs);
    }

    // The window type is ignored. The signal is delivered before this returns, so a directly
    // connected handler fills target. If target stays null or the handler cancels, returning
    // nullptr means no window opens.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        WebView *target = nullptr;
        bool cancel = false;
        emit m_owner->NewWindow2(&target, &cancel);
        if (cancel || !target) {
            return nullptr;
        }
        return target->page();
    }

private:
    // Valid for the page's whole life, because ~WebView deletes the page itself.
    WebView *m_owner;
    PageDialogs::Limit m_dialogs;
};

// Turns the engine's error type into the sentence the dialog shows; any type not listed gets the
// generic sentence.
QString certificateProblem(QWebEngineCertificateError::Type type)
{
    switch (type) {
    case QWebEngineCertificateError::CertificateDateInvalid:
        return QStringLiteral("它的安全证书已过期或尚未生效。");
    case QWebEngineCertificateError::CertificateCommonNameInvalid:
        return QStringLiteral("它的安全证书是颁发给其他网站的，与此网址不符。");
    case QWebEngineCertificateError::CertificateAuthorityInvalid:
        return QStringLiteral("它的安全证书不是由受信任的机构颁发的。");
    case QWebEngineCertificateError::CertificateRevoked:
        return QStringLiteral("它的安全证书已被吊销。");
    default:
        return QStringLiteral("它的安全证书无效。");
    }
}

// Hosts whose certificate problem the user chose to accept, for as long as the program runs.
QSet<QString> &acceptedCertificateHosts()
{
    // Keyed by host alone, without scheme or port, and never cleared, so one acceptance covers
    // that host in every view.
    static QSet<QString> hosts;
    return hosts;
}

void answerCertificateError(QWidget *window, QWebEngineCertificateError error)
{
    const QString host = error.url().host();
    // Only overridable errors are accepted silently; a non-overridable error on an accepted host
    // still goes to the dialog and is rejected there.
    if (error.isOverridable() && acceptedCertificateHosts().contains(host)) {
        error.acceptCertificate();
        return;
    }
    // Holds the engine's decision open while the dialog runs; the answer comes from
    // acceptCertificate or rejectCertificate below.
    error.defer();
    // The host is remembered only if the user went on and the error can be overridden. For
    // example, after the user accepts an expired certificate on a host, later errors from that
    // host are accepted without asking.
    if (PageDialogs::goOnDespiteCertificate(window, {host, certificateProblem(error.type()), error.isOverridable()})
        && error.isOverridable()) {
        acceptedCertificateHosts().insert(host);
        error.acceptCertificate();
    } else {
        error.rejectCertificate();
    }
}

QString startPagePath()
{
    return common::ApplicationFolder::separatorJoin(QStringLiteral("start.html"));
}

// One chooser for all views; while it is empty, print() shows the system dialog.
WebView::PrintChooser &printChooser()
{
    static WebView::PrintChooser chooser;
    return chooser;
}

} // namespace

// focusOnCommit is set by focusPageWhenNavigationCommits. committed records that urlChanged
// already moved the focus during this load. Both are cleared at loadFinished.
struct WebView::Private
{
    QWebEngineView *view = nullptr;
    Page *page = nullptr;
    bool focusOnCommit = false;
    bool committed = false;
    // Lives until the engine has finished printing with it.
    std::unique_ptr<QPrinter> printer;
};

WebView::WebView(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    d->view = new QWebEngineView(this);
    d->page = new Page(this);
    d->view->setPage(d->page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);
    // Focus given to this widget goes on to the engine's view.
    setFocusProxy(d->view);

    connect(d->page, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator) {
                askForSignIn(this, authenticator->realm(), url.host(), authenticator);
            });
    connect(d->page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                askForSignIn(this, authenticator->realm(), proxyHost, authenticator);
            });
    // Each load reports progress on a scale of 0 to 100, starting at 0; loadFinished ends it with
    // -1.
    connect(d->page, &QWebEnginePage::loadStarted, this, [this] {
        emit DownloadBegin();
        emit ProgressChange(0, 100);
    });
    connect(d->page, &QWebEnginePage::loadProgress, this, [this](int progress) { emit ProgressChange(progress, 100); });
    connect(d->page, &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError &error) { answerCertificateError(window(), error); });
    connect(d->page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &loading) {
        // A failure page replaces failed loads except aborts and HTTP status errors, where the
        // server's own page is kept. The failed address is passed as the page's base URL.
        constexpr int aborted = -3; // stopped, or replaced by another navigation
        if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus && loading.errorCode() != aborted
            && loading.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            d->page->setHtml(LoadFailurePage::html(loading.url(), loading.errorCode()), loading.url());
        }
    });
    // The commit moves the focus at once and sets committed, so loadFinished can tell whether the
    // user moved the focus since then.
    connect(d->page, &QWebEnginePage::urlChanged, this, [this] {
        if (d->focusOnCommit) {
            d->view->setFocus(Qt::OtherFocusReason);
            d->committed = true;
        }
    });
    connect(d->page, &QWebEnginePage::titleChanged, this, &WebView::TitleChange);
    connect(d->page, &QWebEnginePage::windowCloseRequested, this, &WebView::WindowClosing);
    // Every full-screen request is accepted; the window decides what to do through
    // FullScreenChange.
    connect(d->page, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
        request.accept();
        emit FullScreenChange(request.toggleOn());
    });
    connect(d->page, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult &result) {
        emit FindResult(result.numberOfMatches(), result.activeMatch());
    });
    // Releasing the printer here is what lets the next print() call go ahead.
    connect(d->view, &QWebEngineView::printFinished, this, [this](bool printed) {
        d->printer.reset();
        emit PrintFinished(printed);
    });
    connect(d->page, &QWebEnginePage::loadFinished, this, [this](bool) {
        // A reload commits no new address, so its focus comes here; after a commit, only when the user
        // has not put the keyboard elsewhere meanwhile.
        const QWidget *focused = QApplication::focusWidget();
        // For example, after a reload (no commit) the focus always goes to the page. After a
        // commit, it goes there again only if the focus is nowhere or still inside the view. If
        // the user clicked the address bar meanwhile, the focus stays there.
        if (d->focusOnCommit && (!d->committed || !focused || focused == d->view || d->view->isAncestorOf(focused))) {
            d->view->setFocus(Qt::OtherFocusReason);
        }
        d->focusOnCommit = false;
        d->committed = false;
        emit ProgressChange(-1, 100);
        emit DownloadComplete();
    });
}

WebView::~WebView()
{
    // The page must go before the view that shows it.
    d->view->setPage(nullptr);
    // Both are children of this widget, and Qt deletes children in creation order, view first, so
    // the page is deleted here by hand.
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
    // A home page from the settings wins; only without one is the local start page loaded, and a
    // missing file throws.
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
    const QUrl url = addressFromText(address, BrowserSettings::searchEngine());
    // Text that names no place leaves the page as it was.
    const bool needsHost = url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"ftp";
    if (url.isValid() && !(needsHost && url.host().isEmpty())) {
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

// Only sets the flag; the focus moves in the urlChanged and loadFinished handlers.
void WebView::focusPageWhenNavigationCommits()
{
    d->focusOnCommit = true;
}

bool WebView::isLoading() const
{
    return d->page->isLoading();
}

qreal WebView::zoomFactor() const
{
    return d->page->zoomFactor();
}

void WebView::setZoomFactor(qreal factor)
{
    d->page->setZoomFactor(factor);
}

void WebView::find(const QString &text, bool backward)
{
    d->page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
    // For empty text the count is reset to zero here rather than waiting for the engine's report.
    if (text.isEmpty()) {
        emit FindResult(0, 0);
    }
}

void WebView::print()
{
    // A print still in progress holds the printer, so a second request is ignored until
    // printFinished.
    if (d->printer) {
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    bool chosen = false;
    if (printChooser()) {
        chosen = printChooser()(printer.get());
    } else {
        QPrintDialog dialog(printer.get(), window());
        dialog.setWindowTitle(QStringLiteral("打印"));
        chosen = dialog.exec() == QDialog::Accepted;
    }
    // A printer that was not chosen is destroyed when this returns; a chosen one is kept in
    // Private until the engine finishes.
    if (chosen) {
        d->printer = std::move(printer);
        d->view->print(d->printer.get());
    }
}

void WebView::exitFullScreen()
{
    d->page->triggerAction(QWebEnginePage::ExitFullScreen);
}

void WebView::setPrintChooserForTesting(PrintChooser chooser)
{
    printChooser() = std::move(chooser);
}

QWebEnginePage *WebView::page() const
{
    return d->page;
}

} // namespace platform
