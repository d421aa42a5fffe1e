/*
 * Connects one web view's requests to the browser's dialogs and its remembered answers. Script
 * dialogs go through PageDialogs with this window's Limit. Sign-ins go straight to the sign-in
 * dialog. Certificate errors first consult CertificateExceptions, and failed loads get the failure
 * page. The certificate handler and loadFailed share m_refused, so a refusal the user chose shows
 * no failure page when the window has another page to stay on. DownloadBegin resets the per-page
 * state of both the dialog limit and the certificate question.
 */
#include "browser/page/pageanswers.h"

#include "browser/page/certificateexceptions.h"
#include "browser/page/loadfailurepage.h"
#include "platform/web/pagerequests.h"
#include "platform/web/webview.h"

#include <utility>

namespace browser {

namespace {

// Words for the certificate dialog. Other, and any value not listed, gets the general sentence.
QString certificateProblem(platform::CertificateError::Problem problem)
{
    using Problem = platform::CertificateError::Problem;
    switch (problem) {
    case Problem::Expired:
        return QStringLiteral("它的安全证书已过期或尚未生效。");
    case Problem::WrongHost:
        return QStringLiteral("它的安全证书是颁发给其他网站的，与此网址不符。");
    case Problem::UntrustedAuthority:
        return QStringLiteral("它的安全证书不是由受信任的机构颁发的。");
    case Problem::Revoked:
        return QStringLiteral("它的安全证书已被吊销。");
    case Problem::Other:
        break;
    }
    return QStringLiteral("它的安全证书无效。");
}

} // namespace

// A child of the web view, so it lasts as long as the view. All connections have this object as
// receiver and end with it.
PageAnswers::PageAnswers(platform::WebView *web, CertificateExceptions &certificates)
    : QObject(web)
    , m_web(web)
    , m_certificates(certificates)
{
    using platform::WebView;
    connect(web, &WebView::ScriptDialogRequested, this, &PageAnswers::scriptDialog);
    connect(web, &WebView::SignInRequested, this,
            [this](platform::SignIn *request) { PageDialogs::signIn(m_web, *request); });
    connect(web, &WebView::CertificateErrorRaised, this, &PageAnswers::certificateError);
    connect(web, &WebView::LoadFailed, this, &PageAnswers::loadFailed);
    connect(web, &WebView::LoadSucceeded, this, [this](const QUrl &address) {
        // An https load that succeeded clears the refusals remembered for its host, so its next
        // certificate problem is asked about again.
        if (address.scheme() == u"https") {
            m_certificates.loadedWithTrustedCertificate(address.host());
        }
    });
    connect(web, &WebView::DownloadBegin, this, [this] {
        m_dialogs.pageChanged();
        m_certificateAskedOnThisPage = false;
    });
}

void PageAnswers::scriptDialog(platform::ScriptDialog *dialog)
{
    using Kind = platform::ScriptDialog::Kind;
    switch (dialog->kind) {
    case Kind::Alert:
        PageDialogs::alert(m_web, dialog->origin, dialog->message, m_dialogs);
        // An alert has no choice to report and counts as accepted, even on a blocked site.
        dialog->accepted = true;
        break;
    case Kind::Confirm:
        dialog->accepted = PageDialogs::confirm(m_web, dialog->origin, dialog->message, m_dialogs);
        break;
    case Kind::LeavePage:
        dialog->accepted = PageDialogs::leavePage(m_web, dialog->origin, dialog->message, m_dialogs);
        break;
    case Kind::Prompt:
        // The default text is set first so the page gets it back when the prompt is cancelled,
        // since prompt then leaves the text alone.
        dialog->text = dialog->defaultText;
        dialog->accepted = PageDialogs::prompt(m_web, dialog->origin, dialog->message, dialog->defaultText,
                                               &dialog->text, m_dialogs);
        break;
    }
}

void PageAnswers::certificateError(const std::shared_ptr<platform::CertificateError> &error)
{
    // A remembered answer for this host, problem and certificate is given without a dialog.
    switch (m_certificates.decision(*error)) {
    case CertificateExceptions::Decision::GoOn:
        error->answer(true);
        return;
    case CertificateExceptions::Decision::Refuse:
        error->answer(false);
        return;
    case CertificateExceptions::Decision::Ask:
        break;
    }
    // Not remembered: the user was not asked about this certificate.
    if (std::exchange(m_certificateAskedOnThisPage, true)) {
        error->answer(false);
        return;
    }
    const bool goOn = PageDialogs::goOnDespiteCertificate(
                          m_web, {error->address.host(), certificateProblem(error->problem), error->overridable})
        && error->overridable;
    m_certificates.remember(*error, goOn);
    if (!goOn) {
        // Lets loadFailed recognize the failure that this refusal causes.
        m_refused = error->address;
    }
    error->answer(goOn);
}

void PageAnswers::loadFailed(const platform::LoadFailure &failure)
{
    // 返回 means back to the page the user came from; only a window with no such page says why.
    const QString current = m_web->LocationURL();
    // Only for a certificate failure is m_refused read, and it is cleared in the same step, so one
    // stored refusal serves at most one failure, and only one for the same address.
    const bool refused = failure.reason == platform::LoadFailure::Reason::Certificate
        && failure.address == std::exchange(m_refused, QUrl());
    // After the user's refusal, the window stays on its current page when that page is a real,
    // different one. With no page, about:blank, or the refused address itself, the failure page
    // shows instead.
    if (refused && !current.isEmpty() && current != failure.address.toString() && current != u"about:blank") {
        return;
    }
    m_web->showFailurePage(LoadFailurePage::html(failure), failure.address);
}

} // namespace browser
