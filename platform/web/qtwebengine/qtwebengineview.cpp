#include "platform/web/qtwebengine/qtwebengineview.h"

#include "platform/web/pagerequests.h"

#include <QApplication>
#include <QAuthenticator>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDataStream>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QSslCertificate>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

namespace platform {

namespace {

// The page hands each request of its script to its view's signals, synchronously, inside the
// engine's call.
class Page : public QWebEnginePage
{
public:
    Page(QWebEngineProfile *profile, QtWebEngineView *owner)
        : QWebEnginePage(profile, owner)
        , m_owner(owner)
    {
        connect(this, &QWebEnginePage::loadStarted, this, [this] { m_leaving = false; });
        connect(this, &QWebEnginePage::loadFinished, this, [this] { m_leaving = false; });
    }

    // The browser is about to take the page elsewhere: a confirm that comes before the next load
    // starts is the page's question whether to leave, which this engine asks as a confirm.
    void leaving() { m_leaving = true; }

    // Shows a copy of what a page wrote into a window kept out of view. The copy is a picture of what
    // was written, never a page of its own: nothing in it runs, and it belongs to no site, neither the
    // page that wrote it nor the one around that page. It is made again only when what was written
    // changed.
    void showWrittenCopy(const QString &html)
    {
        if (std::exchange(m_writtenCopy, html) == html) {
            return;
        }
        allowScripts(false);
        // about:blank as its address, with no page behind it that it could take its site from.
        setHtml(html, QUrl(QStringLiteral("about:blank")));
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // Whatever the copy leads to (a link, a form, a typed address) is a page of its own again, and
        // going back to the copy shows it as it was.
        if (isMainFrame && !m_writtenCopy.isNull()) {
            allowScripts(url.scheme() == u"data" || url == QUrl(QStringLiteral("about:blank")));
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

    void javaScriptAlert(const QUrl &origin, const QString &message) override
    {
        requestDialog(ScriptDialog::Kind::Alert, origin, message);
    }

    bool javaScriptConfirm(const QUrl &origin, const QString &message) override
    {
        const auto kind = std::exchange(m_leaving, false) ? ScriptDialog::Kind::LeavePage : ScriptDialog::Kind::Confirm;
        return requestDialog(kind, origin, message).accepted;
    }

    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &suggested,
                          QString *answer) override
    {
        const ScriptDialog dialog = requestDialog(ScriptDialog::Kind::Prompt, origin, message, suggested);
        if (dialog.accepted) {
            *answer = dialog.text;
        }
        return dialog.accepted;
    }

    QWebEnginePage *createWindow(WebWindowType) override
    {
        WebView *target = nullptr;
        bool cancel = false;
        emit m_owner->NewWindow2(&target, &cancel);
        auto *view = qobject_cast<QtWebEngineView *>(target);
        return cancel || !view ? nullptr : view->pageForOpener();
    }

private:
    ScriptDialog requestDialog(ScriptDialog::Kind kind, const QUrl &origin, const QString &message,
                               const QString &suggested = QString())
    {
        ScriptDialog dialog;
        dialog.kind = kind;
        dialog.origin = origin;
        dialog.message = message;
        dialog.defaultText = suggested;
        emit m_owner->ScriptDialogRequested(&dialog);
        return dialog;
    }

    void allowScripts(bool allowed)
    {
        if (allowed) {
            settings()->resetAttribute(QWebEngineSettings::JavascriptEnabled);
        } else {
            settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        }
    }

    QtWebEngineView *m_owner;
    bool m_leaving = false;
    // What the last copy showed; null while the page never showed one.
    QString m_writtenCopy;
};

CertificateError::Problem problemOf(QWebEngineCertificateError::Type type)
{
    switch (type) {
    case QWebEngineCertificateError::CertificateDateInvalid:
        return CertificateError::Problem::Expired;
    case QWebEngineCertificateError::CertificateCommonNameInvalid:
        return CertificateError::Problem::WrongHost;
    case QWebEngineCertificateError::CertificateAuthorityInvalid:
        return CertificateError::Problem::UntrustedAuthority;
    case QWebEngineCertificateError::CertificateRevoked:
        return CertificateError::Problem::Revoked;
    default:
        return CertificateError::Problem::Other;
    }
}

LoadFailure::Reason reasonOf(int errorCode)
{
    switch (errorCode) {
    case -105: // name not resolved
    case -137: // name resolution failed
        return LoadFailure::Reason::NameNotFound;
    case -102: // connection refused
        return LoadFailure::Reason::Refused;
    case -106: // internet disconnected
        return LoadFailure::Reason::NoNetwork;
    case -7:   // timed out
    case -118: // connection timed out
        return LoadFailure::Reason::TimedOut;
    case -100: // connection closed
    case -324: // empty response
        return LoadFailure::Reason::ClosedWithoutAnswer;
    case -101: // connection reset
        return LoadFailure::Reason::Reset;
    case -109: // address unreachable
        return LoadFailure::Reason::Unreachable;
    case -310: // too many redirects
        return LoadFailure::Reason::TooManyRedirects;
    case -6: // file not found
        return LoadFailure::Reason::FileNotFound;
    case -10: // access denied
        return LoadFailure::Reason::AccessDenied;
    case -312: // unsafe port
        return LoadFailure::Reason::RestrictedPort;
    default:
        break;
    }
    if (errorCode <= -200 && errorCode > -300) {
        return LoadFailure::Reason::Certificate;
    }
    return LoadFailure::Reason::Other;
}

// An error that nobody answers is refused when its last holder lets go of it.
struct PendingCertificate
{
    explicit PendingCertificate(const QWebEngineCertificateError &raised)
        : error(raised)
    {
    }
    PendingCertificate(const PendingCertificate &) = delete;
    PendingCertificate &operator=(const PendingCertificate &) = delete;

    QWebEngineCertificateError error;
    bool answered = false;

    ~PendingCertificate()
    {
        if (!answered) {
            error.rejectCertificate();
        }
    }
};

std::shared_ptr<CertificateError> certificateErrorFrom(const QWebEngineCertificateError &raised)
{
    auto pending = std::make_shared<PendingCertificate>(raised);
    pending->error.defer();
    auto error = std::make_shared<CertificateError>();
    error->address = raised.url();
    error->problem = problemOf(raised.type());
    error->overridable = raised.isOverridable();
    const QList<QSslCertificate> chain = raised.certificateChain();
    if (!chain.isEmpty()) {
        error->fingerprint = chain.first().digest(QCryptographicHash::Sha256);
    }
    error->answer = [pending](bool goOn) {
        if (std::exchange(pending->answered, true)) {
            return;
        }
        // Never inside the engine's own call: an answer given there is lost with the load.
        QTimer::singleShot(0, qApp, [pending, goOn] {
            if (goOn && pending->error.isOverridable()) {
                pending->error.acceptCertificate();
            } else {
                pending->error.rejectCertificate();
            }
        });
    };
    return error;
}

// The engine's own context menu, less what a browser without tabs cannot do.
class View : public QWebEngineView
{
public:
    using QWebEngineView::QWebEngineView;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = createStandardContextMenu();
        for (const auto action : {QWebEnginePage::OpenLinkInNewTab, QWebEnginePage::OpenLinkInNewBackgroundTab}) {
            menu->removeAction(pageAction(action));
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
};

} // namespace

struct QtWebEngineView::Private
{
    QWebEngineView *view = nullptr;
    Page *page = nullptr;
    bool focusOnCommit = false;
    bool committed = false;
    // The address whose load failed, while the browser's own page stands in for it.
    QUrl failedAddress;
    bool failurePageAsked = false;
    bool loadingFailurePage = false;
    // Lives until the engine has finished printing with it.
    std::unique_ptr<QPrinter> printer;
    // Counts the searches: the result of one a later search replaced is not reported.
    quint64 findSerial = 0;
};

QtWebEngineView::QtWebEngineView(QWebEngineProfile *profile, QWidget *parent)
    : WebView(parent)
    , d(new Private)
{
    d->view = new View(this);
    d->page = new Page(profile, this);
    d->view->setPage(d->page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);
    setFocusProxy(d->view);

    connectPage(d->page);
    connect(d->view, &QWebEngineView::printFinished, this, &QtWebEngineView::printDone);
}

void QtWebEngineView::printDone(bool success)
{
    d->printer.reset();
    emit PrintFinished(success);
}

void QtWebEngineView::connectPage(QWebEnginePage *page)
{
    // The page's downloads name this view as theirs.
    page->setProperty(viewProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    const auto signIn = [this](const QString &host, QAuthenticator *authenticator) {
        SignIn request;
        request.host = host;
        request.realm = authenticator->realm();
        emit SignInRequested(&request);
        if (request.accepted) {
            authenticator->setUser(request.user);
            authenticator->setPassword(request.password);
        } else {
            // A null authenticator tells the engine the user declined.
            *authenticator = QAuthenticator();
        }
    };
    connect(page, &QWebEnginePage::authenticationRequired, this,
            [signIn](const QUrl &url, QAuthenticator *authenticator) { signIn(url.host(), authenticator); });
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [signIn](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                signIn(proxyHost, authenticator);
            });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        emit DownloadBegin();
        emit ProgressChange(0, 100);
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int progress) { emit ProgressChange(progress, 100); });
    connect(page, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError &error) {
        emit CertificateErrorRaised(certificateErrorFrom(error));
    });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &loading) {
        constexpr int aborted = -3; // stopped, or replaced by another navigation
        switch (loading.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            d->loadingFailurePage = std::exchange(d->failurePageAsked, false);
            if (!d->loadingFailurePage) {
                d->failedAddress.clear();
            }
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (loading.errorCode() != aborted
                && loading.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                emit LoadFailed({loading.url(), reasonOf(loading.errorCode()), loading.errorCode()});
            }
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (!d->loadingFailurePage) {
                emit LoadSucceeded(loading.url());
            }
            break;
        default:
            break;
        }
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this] {
        if (d->focusOnCommit) {
            d->view->setFocus(Qt::OtherFocusReason);
            d->committed = true;
        }
        emit AddressChange();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this, page](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status != QWebEnginePage::NormalTerminationStatus) {
                    emit LoadFailed({page->url(), LoadFailure::Reason::PageCrashed, 0});
                }
            });
    connect(page, &QWebEnginePage::titleChanged, this, &WebView::TitleChange);
    connect(page, &QWebEnginePage::windowCloseRequested, this, &WebView::WindowClosing);
    connect(page, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
        request.accept();
        emit FullScreenChange(request.toggleOn());
    });
    connect(page, &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString &, bool success) { printDone(success); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool) {
        // A reload commits no new address, so its focus comes here; after a commit, only when the user
        // has not put the keyboard elsewhere meanwhile.
        const QWidget *focused = QApplication::focusWidget();
        if (d->focusOnCommit && (!d->committed || !focused || focused == d->view || d->view->isAncestorOf(focused))) {
            d->view->setFocus(Qt::OtherFocusReason);
        }
        d->focusOnCommit = false;
        d->committed = false;
        emit ProgressChange(-1, 100);
        emit DownloadComplete();
    });
}

QWebEnginePage *QtWebEngineView::pageForOpener()
{
    // A window its opener writes into while it is still empty (window.open('') or 'about:blank', then
    // document.write or innerHTML) brings the whole program down once the engine draws it in a view.
    // So the page the opener gets stays out of any view: a page that goes to an address of its own
    // takes the view's place as soon as it does; what the opener wrote is shown as a copy.
    auto *opened = new Page(d->page->profile(), this);
    const auto takeThePlace = [this, opened](const QUrl &address) {
        if (d->page != opened && !address.isEmpty() && address.scheme() != u"about") {
            adopt(opened);
        }
    };
    const auto showWhatWasWritten = [this, opened] {
        const QUrl address = opened->url();
        if (d->page != opened && (address.isEmpty() || address.scheme() == u"about")) {
            opened->toHtml([this, opened](const QString &html) {
                if (d->page != opened) {
                    d->page->showWrittenCopy(html);
                }
            });
        }
    };
    connect(opened, &QWebEnginePage::urlChanged, this, takeThePlace);
    connect(opened, &QWebEnginePage::loadFinished, this, showWhatWasWritten);
    connect(opened, &QWebEnginePage::titleChanged, this, showWhatWasWritten);
    connect(opened, &QWebEnginePage::windowCloseRequested, this, [this, opened] {
        if (d->page != opened) {
            emit WindowClosing();
        }
    });
    return opened;
}

void QtWebEngineView::adopt(QWebEnginePage *page)
{
    QWebEnginePage *previous = d->page;
    disconnect(page, nullptr, this, nullptr);
    d->page = static_cast<Page *>(page);
    connectPage(page);
    d->view->setPage(page);
    delete previous;
}

QtWebEngineView::~QtWebEngineView()
{
    // The page must go before the view that shows it.
    d->view->setPage(nullptr);
    delete d->page;
}

void QtWebEngineView::load(const QUrl &address)
{
    d->page->leaving();
    d->page->load(address);
}

QByteArray QtWebEngineView::navigationHistory() const
{
    QByteArray saved;
    QDataStream out(&saved, QIODevice::WriteOnly);
    out << *d->page->history();
    return saved;
}

bool QtWebEngineView::restoreHistory(const QByteArray &saved)
{
    QDataStream in(saved);
    d->page->leaving();
    // Reading the list loads its current entry.
    in >> *d->page->history();
    return in.status() == QDataStream::Ok && d->page->history()->count() > 0;
}

bool QtWebEngineView::back()
{
    if (!d->page->history()->canGoBack()) {
        return false;
    }
    d->page->leaving();
    d->page->triggerAction(QWebEnginePage::Back);
    return true;
}

bool QtWebEngineView::forward()
{
    if (!d->page->history()->canGoForward()) {
        return false;
    }
    d->page->leaving();
    d->page->triggerAction(QWebEnginePage::Forward);
    return true;
}

void QtWebEngineView::forgetPageFocusRequest()
{
    d->focusOnCommit = false;
    d->committed = false;
}

void QtWebEngineView::reload()
{
    d->page->leaving();
    // The stand-in page would only show itself again: ask the site once more.
    if (d->failedAddress.isValid() && d->page->url() == d->failedAddress) {
        d->page->load(d->failedAddress);
        return;
    }
    d->page->triggerAction(QWebEnginePage::Reload);
}

void QtWebEngineView::stop()
{
    d->page->triggerAction(QWebEnginePage::Stop);
}

QString QtWebEngineView::title() const
{
    return d->page->title();
}

QUrl QtWebEngineView::url() const
{
    return d->page->url();
}

void QtWebEngineView::focusPageWhenNavigationCommits()
{
    d->focusOnCommit = true;
}

bool QtWebEngineView::isLoading() const
{
    return d->page->isLoading();
}

qreal QtWebEngineView::zoomFactor() const
{
    return d->page->zoomFactor();
}

void QtWebEngineView::setZoomFactor(qreal factor)
{
    d->page->setZoomFactor(factor);
}

void QtWebEngineView::find(const QString &text, bool backward)
{
    const quint64 serial = ++d->findSerial;
    QPointer<QtWebEngineView> view(this);
    d->page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
                      [view, serial](const QWebEngineFindTextResult &result) {
                          if (view && serial == view->d->findSerial) {
                              emit view->FindResult(result.numberOfMatches(), result.activeMatch());
                          }
                      });
    if (text.isEmpty()) {
        emit FindResult(0, 0);
    }
}

void QtWebEngineView::print(std::unique_ptr<QPrinter> printer)
{
    if (d->printer || !printer) {
        return;
    }
    d->printer = std::move(printer);
    if (d->printer->outputFormat() == QPrinter::PdfFormat && !d->printer->outputFileName().isEmpty()) {
        // The engine writes the document itself, its text and fonts in it, where printing through the
        // printer would only draw pictures of the pages.
        d->page->printToPdf(d->printer->outputFileName(), d->printer->pageLayout());
        return;
    }
    d->view->print(d->printer.get());
}

bool QtWebEngineView::isPrinting() const
{
    return d->printer != nullptr;
}

void QtWebEngineView::exitFullScreen()
{
    d->page->triggerAction(QWebEnginePage::ExitFullScreen);
}

void QtWebEngineView::showFailurePage(const QString &html, const QUrl &failedAddress)
{
    d->failedAddress = failedAddress;
    d->failurePageAsked = true;
    d->page->setHtml(html, failedAddress);
}

void QtWebEngineView::runJavaScript(const QString &script, const std::function<void(const QVariant &)> &result)
{
    d->page->runJavaScript(script, result);
}

QWebEnginePage *QtWebEngineView::page() const
{
    return d->page;
}

} // namespace platform
