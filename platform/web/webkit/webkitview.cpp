/*
 * Hosts a WebKitGTK page inside a Qt widget. A GtkPlug holds the WebKitWebView, and the plug's X
 * window is wrapped by QWindow::fromWinId in a window container that takes Qt's focus.
 * connectView() connects the engine's signals for each web view and turns them into the WebView
 * signals. loadChanged() and loadFailed() share flags in Private to decide which loads count as
 * starts, failures and ends. Keys travel both ways: the container's event filter forwards Qt key
 * events into GTK, and keys the page leaves return through keyNotTaken() to Qt's shortcuts, with
 * passingKeyToQt stopping them from looping.
 */
#include "platform/web/webkit/webkitview.h"

#include "platform/web/pagerequests.h"
#include "platform/web/webkit/keytranslation.h"
#include "platform/web/webkit/pageaccessibility.h"
#include "platform/web/webkit/pagecontextmenu.h"
#include "platform/web/webkit/plugkeyboard.h"
#include "platform/web/webkit/webkitengine.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

// Last: its X headers define names that Qt's headers use.
#include "platform/web/webkit/gtkheaders.h"

// Qt's own way of offering a key to the shortcuts of the focused window, as its key events do.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text = QString(), bool autorep = false, ushort count = 1);

namespace platform {

namespace {

// The ports that web engines keep for other protocols, as the standard for fetching names them.
bool isRestrictedPort(const QUrl &address)
{
    static constexpr int restricted[]
        = {0,    1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,   25,   37,   42,   43,
           53,   69,   77,   79,   87,   95,   101,  102,  103,  104,  109,  110,  111,  113,  115,  117,  119,
           123,  135,  137,  139,  143,  161,  179,  389,  427,  465,  512,  513,  514,  515,  526,  530,  531,
           532,  540,  548,  554,  556,  563,  587,  601,  636,  989,  990,  993,  995,  1719, 1720, 1723, 2049,
           3659, 4045, 4190, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080};
    // Only the web schemes are checked. The port is then looked up in the list by a linear search.
    const QString scheme = address.scheme();
    if (scheme != u"http" && scheme != u"https" && scheme != u"ws" && scheme != u"wss") {
        return false;
    }
    // QUrl::port() gives -1 when the address names no port, so an address that relies on its
    // scheme's default port is never refused here.
    const int port = address.port();
    return port >= 0 && std::find(std::begin(restricted), std::end(restricted), port) != std::end(restricted);
}

LoadFailure::Reason reasonOf(const GError *error)
{
    // The checks run from the most specific to the loosest: WebKit's network and policy codes,
    // then GLib's resolver, I/O and TLS domains, and finally words in the message text. An error
    // that fits none of the codes can still be classed by its wording.
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
            return LoadFailure::Reason::FileNotFound;
        default:
            break;
        }
    }
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT)) {
        return LoadFailure::Reason::RestrictedPort;
    }
    if (error->domain == G_RESOLVER_ERROR) {
        return LoadFailure::Reason::NameNotFound;
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
            return LoadFailure::Reason::Refused;
        case G_IO_ERROR_TIMED_OUT:
            return LoadFailure::Reason::TimedOut;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE:
            return LoadFailure::Reason::Unreachable;
        case G_IO_ERROR_CONNECTION_CLOSED:
            return LoadFailure::Reason::Reset;
        case G_IO_ERROR_PERMISSION_DENIED:
            return LoadFailure::Reason::AccessDenied;
        case G_IO_ERROR_NOT_FOUND:
            return LoadFailure::Reason::FileNotFound;
        default:
            break;
        }
    }
    if (error->domain == G_TLS_ERROR) {
        return LoadFailure::Reason::Certificate;
    }
    // A null message reads as empty, matches none of the words and falls through to Other.
    const QByteArray message(error->message ? error->message : "");
    if (message.contains("resolve")) {
        return LoadFailure::Reason::NameNotFound;
    }
    if (message.contains("redirect")) {
        return LoadFailure::Reason::TooManyRedirects;
    }
    if (message.contains("refused")) {
        return LoadFailure::Reason::Refused;
    }
    if (message.contains("without") || message.contains("terminated unexpectedly")) {
        return LoadFailure::Reason::ClosedWithoutAnswer;
    }
    return LoadFailure::Reason::Other;
}

CertificateError::Problem problemOf(GTlsCertificateFlags flags)
{
    // The flags are tested in a fixed order and the first match wins. Example: a certificate that
    // is both expired and issued for another host is reported as Expired.
    if (flags & (G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_NOT_ACTIVATED)) {
        return CertificateError::Problem::Expired;
    }
    if (flags & G_TLS_CERTIFICATE_BAD_IDENTITY) {
        return CertificateError::Problem::WrongHost;
    }
    if (flags & G_TLS_CERTIFICATE_UNKNOWN_CA) {
        return CertificateError::Problem::UntrustedAuthority;
    }
    if (flags & G_TLS_CERTIFICATE_REVOKED) {
        return CertificateError::Problem::Revoked;
    }
    return CertificateError::Problem::Other;
}

QByteArray fingerprintOf(GTlsCertificate *certificate)
{
    GByteArray *der = nullptr;
    // Reading the certificate property gives the caller a reference to the DER bytes, which is
    // released once the hash is taken.
    g_object_get(certificate, "certificate", &der, nullptr);
    if (!der) {
        return {};
    }
    // fromRawData wraps the bytes without copying them. This works because der stays referenced
    // until the hash has been computed.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromRawData(reinterpret_cast<const char *>(der->data), int(der->len)), QCryptographicHash::Sha256);
    g_byte_array_unref(der);
    return digest;
}

QVariant variantOf(JSCValue *value)
{
    // undefined, null and any value that cannot be turned into JSON all come back as an invalid
    // QVariant.
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) {
        return {};
    }
    gchar *json = jsc_value_to_json(value, 0);
    if (!json) {
        return {};
    }
    // Wrapped in a list, so that a lone string or number reads as JSON too.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    g_free(json);
    // Example: a script result of 42 gives the JSON text 42, which is wrapped as [42] and returns
    // as the variant 42. A bare string "a" goes through the same way as ["a"].
    return document.isArray() && !document.array().isEmpty() ? document.array().first().toVariant() : QVariant();
}

QUrl currentUri(WebKitWebView *web)
{
    const gchar *uri = webkit_web_view_get_uri(web);
    return uri ? QUrl(QString::fromUtf8(uri)) : QUrl();
}

// The printer that writes a file, whatever its name in the user's language.
GtkPrinter *filePrinter()
{
    GtkPrinter *found = nullptr;
    // The final TRUE makes the enumeration wait until it is complete, so found is filled in before
    // this function returns. The callback's TRUE stops at the first virtual printer that accepts
    // PDF, and the caller must release the reference taken on it.
    gtk_enumerate_printers(
        +[](GtkPrinter *printer, gpointer found) -> gboolean {
            if (gtk_printer_is_virtual(printer) && gtk_printer_accepts_pdf(printer)) {
                *static_cast<GtkPrinter **>(found) = GTK_PRINTER(g_object_ref(printer));
                return TRUE;
            }
            return FALSE;
        },
        &found, nullptr, TRUE);
    return found;
}

// A page view with the engine's settings: one for a window a page opens shares that page's context
// and may be written into by it; any other one starts in the engine's context.
WebKitWebView *newPageView(WebKitEngine &engine, WebKitWebView *opener)
{
    return WEBKIT_WEB_VIEW(
        opener ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings", engine.settings(), nullptr)
               : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context(), "settings", engine.settings(),
                              nullptr));
}

} // namespace

struct WebKitView::Private
{
    explicit Private(WebKitEngine &engine)
        : engine(engine)
    {
    }

    WebKitEngine &engine;
    // The plug holds the web view as its one child, and its X window is the one Qt embeds.
    GtkWidget *plug = nullptr;
    WebKitWebView *web = nullptr;
    // The page this view's page was made for, until that page's window asks for it.
    WebKitWebView *openerOfView = nullptr;
    QWindow *plugWindow = nullptr;
    QWidget *container = nullptr;

    // Set by focusPageWhenNavigationCommits(). committed records that the commit has already moved
    // the focus, so the finish does not take focus back from a control the user has chosen since.
    bool focusOnCommit = false;
    // A key the page left is being offered to the window: it must not go back to the page.
    bool passingKeyToQt = false;
    bool committed = false;
    // Set by loadFailed() for the current load. It stops the finish from showing the load's
    // address or reporting success.
    bool loadFailed = false;
    // Between a load's start and its end, as the window hears of them.
    bool loadReported = false;
    // A load of the browser's own replaced one under way: the old one's end is no end for the window.
    bool replacing = false;
    // The current load ended in a cancel. Together with replacing, this hides the end of a load
    // that this view replaced itself.
    bool loadCancelled = false;
    // The address of the page shown: a load's address only once it commits, as WebKit's own
    // address is the one asked for from the start.
    QUrl shownAddress;
    // True from a load's start, or from replaceLoad(), until the load commits. While it is set,
    // notify::uri names an address that is not yet shown.
    bool provisional = false;
    // failedAddress is the address a failure page stands in for. failurePageAsked marks that the
    // next load to start is that page, and loadingFailurePage carries this over to the load once
    // it has started.
    QUrl failedAddress;
    bool failurePageAsked = false;
    bool loadingFailurePage = false;
    // The error status of an answer of the load under way that no page could show, until its load ends.
    int errorAnswer = 0;

    // The text, the match count and the 1-based index of the active match for find(). Zero matches
    // makes the next find() search afresh.
    QString findText;
    int findMatches = 0;
    int findActive = 0;

    // Set only while a print job runs, and print() refuses a second job while it is set.
    std::unique_ptr<QPrinter> printer;
    WebKitPrintOperation *printing = nullptr;
};

WebKitView::WebKitView(WebKitEngine &engine, QWidget *parent)
    : WebView(parent)
    , d(new Private(engine))
{
    // gtk_plug_new(0) makes a plug that is not embedded anywhere yet; Qt embeds its X window by id
    // further down. ref_sink takes over the floating reference, which the destructor releases.
    d->plug = gtk_plug_new(0);
    g_object_ref_sink(d->plug);
    // Tab past the page's last field asks the plug for the next control, which only the Qt window has.
    g_signal_connect(
        d->plug, "focus", G_CALLBACK(+[](GtkWidget *, GtkDirectionType direction, gpointer self) -> gboolean {
            // Other directions, such as the arrow keys, keep GTK's own handling.
            if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD) {
                return FALSE;
            }
            auto *view = static_cast<WebKitView *>(self);
            // Tab leaves the page only when the Qt side holds the focus. Otherwise GTK moves
            // within the plug as usual.
            if (!view->d->container->hasFocus()) {
                return FALSE;
            }
            const Qt::Key key = direction == GTK_DIR_TAB_FORWARD ? Qt::Key_Tab : Qt::Key_Backtab;
            QPointer<QWidget> container(view->d->container);
            // The Tab is posted to Qt's event loop so it is not sent from inside GTK's focus
            // handler. The QPointer drops it if the container is gone by then.
            QTimer::singleShot(0, container, [container, key] {
                QKeyEvent tab(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QApplication::sendEvent(container, &tab);
            });
            return TRUE;
        }),
        this);
    // A window a page opens gets the view for that page now; any other window a view of its own.
    d->openerOfView = engine.takeOpenerOfNextView();
    // Taking the opener clears it on the engine. Only the first view made while a page's "create"
    // handler waits on NewWindow2 is therefore built related to that page.
    attach(newPageView(engine, d->openerOfView));
    // The plug has no X window until it is realized, so this has to come before its id is read.
    gtk_widget_realize(d->plug);

    d->plugWindow = QWindow::fromWinId(WId(gtk_plug_get_id(GTK_PLUG(d->plug))));
    d->container = QWidget::createWindowContainer(d->plugWindow, this);
    d->container->setFocusPolicy(Qt::StrongFocus);
    d->container->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->container);
    setFocusProxy(d->container);
    gtk_widget_show_all(d->plug);
    // Called after the plug is realized and shown, when its X window exists.
    PlugKeyboard::leaveKeysToTheEmbedder(d->plug);
    offerToScreenReaders(d->plug);
}

WebKitView::~WebKitView()
{
    // The print job's handlers are cut first, so finishPrinting() cannot run on a view that is
    // being destroyed.
    if (d->printing) {
        g_signal_handlers_disconnect_by_data(d->printing, this);
        g_object_unref(d->printing);
    }
    g_signal_handlers_disconnect_by_data(d->web, this);
    // origin() in the download class reads this data. Clearing it keeps a later download of this
    // page from naming the deleted view.
    g_object_set_data(G_OBJECT(d->web), viewData, nullptr);
    g_object_unref(d->web);
    // GTK destroys the plug's X window; Qt's container then only lets go of it. Whichever of the two
    // asks the X server about the window last may find it gone, which is no fault here.
    withdrawFromScreenReaders(d->plug);
    GdkDisplay *display = gtk_widget_get_display(d->plug);
    // The error trap covers the destroy, the container's deletion and a sync. Any X error about
    // the vanished window therefore arrives and is dropped before the trap is popped.
    gdk_x11_display_error_trap_push(display);
    gtk_widget_destroy(d->plug);
    g_object_unref(d->plug);
    delete d->container;
    gdk_display_sync(display);
    gdk_x11_display_error_trap_pop_ignored(display);
}

void WebKitView::attach(WebKitWebView *web)
{
    // A web view being replaced is disconnected, unlinked from this view and destroyed before the
    // new one goes in, so the plug never holds two.
    if (d->web) {
        g_signal_handlers_disconnect_by_data(d->web, this);
        g_object_set_data(G_OBJECT(d->web), viewData, nullptr);
        gtk_widget_destroy(GTK_WIDGET(d->web));
        g_object_unref(d->web);
    }
    // ref_sink takes the floating reference from g_object_new, so this view holds its own
    // reference. It is released when the web view is replaced or in the destructor.
    d->web = WEBKIT_WEB_VIEW(g_object_ref_sink(web));
    // The page's downloads name this view as theirs.
    g_object_set_data(G_OBJECT(web), viewData, this);
    gtk_container_add(GTK_CONTAINER(d->plug), GTK_WIDGET(web));
    gtk_widget_show(GTK_WIDGET(web));
    connectView(web);
}

GtkWidget *WebKitView::viewForOpener(WebKitWebView *opener)
{
    // Called on the new window's view from the opener's "create" handler. Example: page P opens a
    // window, and the view made during NewWindow2 took P as openerOfView; its web view is already
    // related to P and is returned as it is. A view with no opener, or with another one, is
    // rebuilt for this opener instead. Either way the opener is forgotten, so a later call
    // rebuilds.
    if (std::exchange(d->openerOfView, nullptr) == opener) {
        return GTK_WIDGET(d->web);
    }
    attach(newPageView(d->engine, opener));
    return GTK_WIDGET(d->web);
}

void WebKitView::openInNewWindow(const QUrl &address)
{
    WebView *target = nullptr;
    bool cancel = false;
    // The browser makes the new window's view during NewWindow2 and may veto it through cancel. No
    // opener is set on the engine, so that view starts in the engine's context and the address
    // loads there as a plain navigation.
    emit NewWindow2(&target, &cancel);
    if (!cancel && target) {
        target->Navigate(address.toString());
    }
}

WebKitWebView *WebKitView::gtkView() const
{
    return d->web;
}

void WebKitView::connectView(WebKitWebView *web)
{
    g_signal_connect(
        web, "notify::estimated-load-progress", G_CALLBACK(+[](WebKitWebView *web, GParamSpec *, gpointer self) {
            auto *view = static_cast<WebKitView *>(self);
            // Progress is reported only between a reported start and its end, so notifications
            // that come after the end do not move the window's progress.
            if (webkit_web_view_is_loading(web) && view->d->loadReported) {
                // Example: an estimate of 0.35 from the engine is sent as 35 of 100.
                emit view->ProgressChange(int(webkit_web_view_get_estimated_load_progress(web) * 100), 100);
            }
        }),
        this);
    g_signal_connect(web, "notify::uri", G_CALLBACK(+[](WebKitWebView *web, GParamSpec *, gpointer self) {
                         // A script's move within the page (a fragment, its history) loads nothing.
                         auto *view = static_cast<WebKitView *>(self);
                         // While a load is provisional or running, the address is left to the
                         // commit and finish steps in loadChanged().
                         if (!view->d->provisional && !webkit_web_view_is_loading(web)) {
                             view->showAddress(currentUri(web));
                         }
                     }),
                     this);
    g_signal_connect(web, "notify::title", G_CALLBACK(+[](WebKitWebView *, GParamSpec *, gpointer self) {
                         auto *view = static_cast<WebKitView *>(self);
                         emit view->TitleChange(view->title());
                     }),
                     this);
    g_signal_connect(web, "load-changed", G_CALLBACK(+[](WebKitWebView *, WebKitLoadEvent event, gpointer self) {
                         static_cast<WebKitView *>(self)->loadChanged(int(event));
                     }),
                     this);
    g_signal_connect(
        web, "load-failed",
        G_CALLBACK(+[](WebKitWebView *, WebKitLoadEvent, gchar *uri, GError *error, gpointer self) -> gboolean {
            // loadFailed() returns TRUE on every path, which keeps the engine's own error page
            // from showing.
            return static_cast<WebKitView *>(self)->loadFailed(uri, error);
        }),
        this);
    g_signal_connect(web, "load-failed-with-tls-errors",
                     G_CALLBACK(+[](WebKitWebView *, gchar *uri, GTlsCertificate *certificate,
                                    GTlsCertificateFlags flags, gpointer self) -> gboolean {
                         // TRUE stops the engine's default handling. The browser answers later
                         // through the error's answer function, possibly after this handler has
                         // returned.
                         static_cast<WebKitView *>(self)->certificateFailed(uri, certificate, int(flags));
                         return TRUE;
                     }),
                     this);
    g_signal_connect(
        web, "script-dialog",
        G_CALLBACK(+[](WebKitWebView *web, WebKitScriptDialog *raised, gpointer self) -> gboolean {
            auto *view = static_cast<WebKitView *>(self);
            // The browser fills in the ScriptDialog while the signal is emitted, and the answer is
            // written back to the engine's dialog before TRUE is returned. No GTK dialog is ever
            // shown.
            ScriptDialog dialog;
            switch (webkit_script_dialog_get_dialog_type(raised)) {
            case WEBKIT_SCRIPT_DIALOG_ALERT:
                dialog.kind = ScriptDialog::Kind::Alert;
                break;
            case WEBKIT_SCRIPT_DIALOG_PROMPT:
                dialog.kind = ScriptDialog::Kind::Prompt;
                dialog.defaultText = QString::fromUtf8(webkit_script_dialog_prompt_get_default_text(raised));
                break;
            case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
                dialog.kind = ScriptDialog::Kind::LeavePage;
                break;
            default:
                // Any other dialog type is treated as a confirm.
                dialog.kind = ScriptDialog::Kind::Confirm;
                break;
            }
            dialog.origin = QUrl(QString::fromUtf8(webkit_web_view_get_uri(web)));
            dialog.message = QString::fromUtf8(webkit_script_dialog_get_message(raised));
            emit view->ScriptDialogRequested(&dialog);
            if (dialog.kind == ScriptDialog::Kind::Prompt) {
                // A prompt left without an answer gives the page null.
                if (dialog.accepted) {
                    const QByteArray text = dialog.text.toUtf8();
                    webkit_script_dialog_prompt_set_text(raised, text.constData());
                }
            } else if (dialog.kind == ScriptDialog::Kind::Confirm || dialog.kind == ScriptDialog::Kind::LeavePage) {
                // An alert needs no answer. For a confirm or a leave-page dialog, dialog.accepted
                // is the page's true or false.
                webkit_script_dialog_confirm_set_confirmed(raised, dialog.accepted);
            }
            return TRUE;
        }),
        this);
    g_signal_connect(web, "authenticate",
                     G_CALLBACK(+[](WebKitWebView *, WebKitAuthenticationRequest *raised, gpointer self) -> gboolean {
                         switch (webkit_authentication_request_get_scheme(raised)) {
                         case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED:
                         case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED:
                         case WEBKIT_AUTHENTICATION_SCHEME_SERVER_TRUST_EVALUATION_REQUESTED:
                             // No user name and password to ask for: go on without a certificate of the user's.
                             webkit_authentication_request_authenticate(raised, nullptr);
                             return TRUE;
                         default:
                             break;
                         }
                         // For every other scheme the browser fills in the user and password
                         // during SignInRequested. A refusal cancels the request.
                         auto *view = static_cast<WebKitView *>(self);
                         SignIn request;
                         request.host = QString::fromUtf8(webkit_authentication_request_get_host(raised));
                         request.realm = QString::fromUtf8(webkit_authentication_request_get_realm(raised));
                         emit view->SignInRequested(&request);
                         if (!request.accepted) {
                             webkit_authentication_request_cancel(raised);
                             return TRUE;
                         }
                         const QByteArray user = request.user.toUtf8();
                         const QByteArray password = request.password.toUtf8();
                         WebKitCredential *credential = webkit_credential_new(
                             user.constData(), password.constData(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
                         webkit_authentication_request_authenticate(raised, credential);
                         webkit_credential_free(credential);
                         return TRUE;
                     }),
                     this);
    g_signal_connect(web, "create",
                     G_CALLBACK(+[](WebKitWebView *web, WebKitNavigationAction *action, gpointer self) -> GtkWidget * {
                         // A script alone gets no window: only the user's click or key opens one.
                         if (!webkit_navigation_action_is_user_gesture(action)) {
                             return nullptr;
                         }
                         auto *view = static_cast<WebKitView *>(self);
                         WebView *target = nullptr;
                         bool cancel = false;
                         WebKitEngine &engine = view->d->engine;
                         // The opener is set on the engine only while NewWindow2 is emitted. The
                         // view the browser makes during it takes this page as its opener in
                         // WebKitView's constructor and builds a related web view. It is cleared
                         // afterwards so that a view made later is not tied to this page.
                         engine.setOpenerOfNextView(web);
                         emit view->NewWindow2(&target, &cancel);
                         engine.setOpenerOfNextView(nullptr);
                         auto *opened = qobject_cast<WebKitView *>(target);
                         // A null return refuses the window. Otherwise the new view's web view,
                         // related to this one, is handed to WebKit as the opened window.
                         return cancel || !opened ? nullptr : opened->viewForOpener(web);
                     }),
                     this);
    g_signal_connect(web, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type,
                                    gpointer self) -> gboolean {
                         // Navigation and new-window decisions keep the engine's default handling.
                         // Only the answer for the main frame's main resource is examined.
                         if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
                             return FALSE;
                         }
                         auto *response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
                         if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) {
                             return FALSE;
                         }
                         WebKitURIResponse *answer = webkit_response_policy_decision_get_response(response);
                         const guint status = webkit_uri_response_get_status_code(answer);
                         const bool shown = webkit_response_policy_decision_is_mime_type_supported(response);
                         // An error is never a file to save: the site's own error page, or the
                         // failed-load page with the status when there is none to show.
                         constexpr guint firstErrorStatus = 400;
                         // Example: a 404 whose body the page can show returns FALSE, so the
                         // site's own error page appears. A 404 of a type that cannot be shown is
                         // ignored, and errorAnswer keeps 404 so that loadFailed() reports it as
                         // an error answer.
                         if (status >= firstErrorStatus) {
                             if (!shown) {
                                 static_cast<WebKitView *>(self)->d->errorAnswer = int(status);
                                 webkit_policy_decision_ignore(decision);
                                 return TRUE;
                             }
                             return FALSE;
                         }
                         SoupMessageHeaders *headers = webkit_uri_response_get_http_headers(answer);
                         const char *disposition
                             = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
                         // The first ten characters are compared without regard to case, so
                         // "Attachment; filename=a.zip" counts as an attachment.
                         const bool attachment = disposition && g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
                         // What the page cannot show, or the site offers as a file, is saved.
                         if (attachment || !shown) {
                             webkit_policy_decision_download(decision);
                             return TRUE;
                         }
                         return FALSE;
                     }),
                     this);
    g_signal_connect(web, "close", G_CALLBACK(+[](WebKitWebView *, gpointer self) {
                         emit static_cast<WebKitView *>(self)->WindowClosing();
                     }),
                     this);
    g_signal_connect(web, "enter-fullscreen", G_CALLBACK(+[](WebKitWebView *, gpointer self) -> gboolean {
                         emit static_cast<WebKitView *>(self)->FullScreenChange(true);
                         // FALSE lets the engine carry on with its own full-screen handling after
                         // the window has been told.
                         return FALSE;
                     }),
                     this);
    g_signal_connect(web, "leave-fullscreen", G_CALLBACK(+[](WebKitWebView *, gpointer self) -> gboolean {
                         emit static_cast<WebKitView *>(self)->FullScreenChange(false);
                         return FALSE;
                     }),
                     this);
    g_signal_connect(web, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView *, WebKitWebProcessTerminationReason, gpointer self) {
                         // Only this window's page is gone; the browser shows why and offers to retry.
                         auto *view = static_cast<WebKitView *>(self);
                         // The code is 0 because this failure carries no engine error number.
                         emit view->LoadFailed({view->url(), LoadFailure::Reason::PageCrashed, 0});
                     }),
                     this);
    g_signal_connect(web, "context-menu",
                     G_CALLBACK(+[](WebKitWebView *, WebKitContextMenu *menu, GdkEvent *, WebKitHitTestResult *hit,
                                    gpointer self) -> gboolean {
                         // TRUE keeps GTK's own menu from showing, since PageContextMenu::show
                         // presents the menu itself.
                         PageContextMenu::show(*static_cast<WebKitView *>(self), menu, hit);
                         return TRUE;
                     }),
                     this);
    // Connected after the default handler, so it runs only for keys the page did not consume. Its
    // result tells GTK whether Qt took the key.
    g_signal_connect_after(web, "key-press-event",
                           G_CALLBACK(+[](GtkWidget *, GdkEventKey *event, gpointer self) -> gboolean {
                               return static_cast<WebKitView *>(self)->keyNotTaken(event);
                           }),
                           this);
    g_signal_connect(web, "scroll-event",
                     G_CALLBACK(+[](GtkWidget *, GdkEventScroll *event, gpointer self) -> gboolean {
                         // Without Ctrl, zoomWheel() returns FALSE and the scroll goes to the
                         // page.
                         return static_cast<WebKitView *>(self)->zoomWheel(event);
                     }),
                     this);
    g_signal_connect(
        web, "button-press-event", G_CALLBACK(+[](GtkWidget *, GdkEventButton *event, gpointer self) -> gboolean {
            auto *view = static_cast<WebKitView *>(self);
            // The mouse's back and forward buttons are the window's, as over any other part of it.
            constexpr guint backButton = 8;
            constexpr guint forwardButton = 9;
            // Both press and release of these buttons are swallowed, so the page never sees them.
            // Only a single press is forwarded to Qt; double-click event types are not.
            if (event->button == backButton || event->button == forwardButton) {
                if (event->type == GDK_BUTTON_PRESS) {
                    const QPointF at(event->x, event->y);
                    const Qt::MouseButton button = event->button == backButton ? Qt::BackButton : Qt::ForwardButton;
                    // The point is in the web view's coordinates and is mapped through the
                    // container to get the global position.
                    QMouseEvent press(QEvent::MouseButtonPress, at, view->d->container->mapToGlobal(at), button, button,
                                      Qt::NoModifier);
                    QApplication::sendEvent(view->d->container, &press);
                }
                return TRUE;
            }
            // A click into the page gives it the keyboard, as far as the Qt window knows too.
            if (!view->d->container->hasFocus()) {
                view->d->container->setFocus(Qt::MouseFocusReason);
            }
            // FALSE lets the click reach the page as usual.
            return FALSE;
        }),
        this);
    WebKitFindController *finder = webkit_web_view_get_find_controller(web);
    g_signal_connect(finder, "counted-matches", G_CALLBACK(+[](WebKitFindController *, guint count, gpointer self) {
                         auto *view = static_cast<WebKitView *>(self);
                         view->d->findMatches = int(count);
                         // Example: with 5 matches and an active index of 7 left over from
                         // stepping, the index is clamped to 5. With 0 matches it becomes 0.
                         view->d->findActive = count == 0 ? 0 : qBound(1, view->d->findActive, int(count));
                         emit view->FindResult(view->d->findMatches, view->d->findActive);
                     }),
                     this);
    g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(+[](WebKitFindController *, gpointer self) {
                         auto *view = static_cast<WebKitView *>(self);
                         view->d->findMatches = 0;
                         view->d->findActive = 0;
                         emit view->FindResult(0, 0);
                     }),
                     this);
}

void WebKitView::certificateFailed(const char *uri, void *raisedCertificate, int flags)
{
    auto *certificate = static_cast<GTlsCertificate *>(raisedCertificate);
    auto error = std::make_shared<CertificateError>();
    error->address = QUrl(QString::fromUtf8(uri));
    error->problem = problemOf(GTlsCertificateFlags(flags));
    error->overridable = true;
    error->fingerprint = fingerprintOf(certificate);
    g_object_ref(certificate);
    // The certificate stays referenced for as long as any copy of the answer function exists,
    // because the browser may answer after this handler has returned.
    const std::shared_ptr<GTlsCertificate> held(certificate, g_object_unref);
    const QPointer<WebKitView> guard(this);
    // This flag is shared by every copy of the answer function, so only the first answer from any
    // copy has an effect.
    auto answered = std::make_shared<bool>(false);
    const QUrl address = error->address;
    error->answer = [guard, held, answered, address](bool goOn) {
        if (std::exchange(*answered, true)) {
            return;
        }
        // Never inside the engine's own call.
        QTimer::singleShot(0, qApp, [guard, held, address, goOn] {
            // The view may have been deleted before the deferred call runs.
            if (!guard) {
                return;
            }
            if (goOn) {
                // For this certificate and host only, for the session.
                const QByteArray host = address.host().toUtf8();
                webkit_web_context_allow_tls_certificate_for_host(guard->d->engine.context(), held.get(),
                                                                  host.constData());
                // Loads the address again, now with the certificate allowed for its host.
                guard->load(address);
            } else {
                // A refusal is reported as a certificate failure with code 0.
                emit guard->LoadFailed({address, LoadFailure::Reason::Certificate, 0});
            }
        });
    };
    emit CertificateErrorRaised(error);
}

void WebKitView::loadChanged(int event)
{
    switch (WebKitLoadEvent(event)) {
    case WEBKIT_LOAD_STARTED:
        d->provisional = true;
        d->loadFailed = false;
        d->errorAnswer = 0;
        d->loadCancelled = false;
        d->loadReported = true;
        // A start resets the per-load flags. failurePageAsked, set by showFailurePage(), moves
        // into loadingFailurePage, so only the load of the failure page itself is marked.
        // failedAddress survives that load alone; any other start forgets it, and reload() then
        // loads normally.
        d->loadingFailurePage = std::exchange(d->failurePageAsked, false);
        if (!d->loadingFailurePage) {
            d->failedAddress.clear();
        }
        emit DownloadBegin();
        emit ProgressChange(0, 100);
        break;
    case WEBKIT_LOAD_REDIRECTED:
        // A redirect changes nothing here, because the shown address waits for the commit.
        break;
    case WEBKIT_LOAD_COMMITTED:
        d->provisional = false;
        showAddress(currentUri(d->web));
        // Focus moves into the page at the commit, and committed records this so the finish does
        // not take back focus the user has moved elsewhere in the meantime.
        if (d->focusOnCommit) {
            d->container->setFocus(Qt::OtherFocusReason);
            d->committed = true;
        }
        break;
    case WEBKIT_LOAD_FINISHED: {
        // The end of a load that one of this view's own loads replaced arrives as a cancel. It is
        // skipped, which leaves loadReported, the progress and the focus request to the new load.
        // replacing is cleared either way, so only the first finish after the replacement is
        // checked.
        if (std::exchange(d->replacing, false) && d->loadCancelled) {
            return;
        }
        d->loadReported = false;
        d->provisional = false;
        // After a failure, the address shown stays that of the last committed page.
        if (!d->loadFailed) {
            showAddress(currentUri(d->web));
        }
        const QWidget *focused = QApplication::focusWidget();
        // Focus is taken at the end if the commit did not take it, or if it did and nothing, or
        // the container itself, holds the focus now. Example: the commit focused the page and the
        // user then clicked the address field; focused is that field, so the page leaves it alone.
        if (d->focusOnCommit && (!d->committed || !focused || focused == d->container)) {
            d->container->setFocus(Qt::OtherFocusReason);
        }
        d->focusOnCommit = false;
        d->committed = false;
        // A failure page loads successfully but is never reported as a success.
        if (!d->loadFailed && !d->loadingFailurePage) {
            emit LoadSucceeded(url());
        }
        emit ProgressChange(-1, 100);
        emit DownloadComplete();
        break;
    }
    }
}

bool WebKitView::loadFailed(const char *uri, const void *raised)
{
    const auto *error = static_cast<const GError *>(raised);
    d->loadFailed = true;
    // Recorded for the finish that follows, which skips a replaced load's end when this is set.
    d->loadCancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    // errorAnswer is taken, and reset to 0, on every failure. A non-zero status together with the
    // policy interruption means decide-policy ignored an error answer it could not show. That
    // failure is reported with the status instead of being dropped; for example, 500 gives
    // ErrorAnswer with code 500.
    if (const int status = std::exchange(d->errorAnswer, 0); status != 0
        && g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        emit LoadFailed({QUrl(QString::fromUtf8(uri)), LoadFailure::Reason::ErrorAnswer, status});
        return TRUE;
    }
    // Stopped by the user, replaced by another load, or turned into a download: nothing failed.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)
        || g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
        || error->domain == WEBKIT_PLUGIN_ERROR || d->loadingFailurePage) {
        // A failure while the failure page itself is loading is also silent, so no LoadFailed
        // follows it.
        return TRUE;
    }
    // The engine's own error code travels with the reason.
    emit LoadFailed({QUrl(QString::fromUtf8(uri)), reasonOf(error), error->code});
    return TRUE;
}

bool WebKitView::keyNotTaken(const void *raised)
{
    // While this is set, the container's event filter lets the events sent below reach Qt instead
    // of passing them back into GTK. The rollback clears it on every return.
    const QScopedValueRollback offering(d->passingKeyToQt, true);
    const auto *event = static_cast<const GdkEventKey *>(raised);
    const QKeyCombination key = qtKeyFromGdk(event->keyval, event->state);
    // Keys with no Qt equivalent, and lone Shift or Control presses, are left to GTK.
    if (key.key() == Qt::Key_unknown || key.key() == Qt::Key_Shift || key.key() == Qt::Key_Control) {
        return FALSE;
    }
    const char32_t character = gdk_keyval_to_unicode(event->keyval);
    // Control characters below space, and delete, carry no text.
    const QString text = character >= 0x20 && character != 0x7f ? QString::fromUcs4(&character, 1) : QString();
    if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        && !(key.keyboardModifiers() & Qt::ControlModifier)) {
        // Past the page's last field the page asks the plug for the next control, which hands Tab to the
        // window (the plug's "focus" handler): handing it on here too would move the keyboard twice.
        return TRUE;
    }
    // The key is first offered as a shortcut override, as Qt does before a key press. When Qt
    // reports it taken, GTK is told the key was handled.
    if (qt_sendShortcutOverrideEvent(d->container, event->time, key.toCombined(), key.keyboardModifiers(), text)) {
        return TRUE;
    }
    // A sign that needs Shift, such as Ctrl and +, is also its shortcut without it.
    if ((key.keyboardModifiers() & Qt::ShiftModifier) && !(key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)) {
        const Qt::KeyboardModifiers unshifted = key.keyboardModifiers() & ~Qt::ShiftModifier;
        if (qt_sendShortcutOverrideEvent(d->container, event->time, QKeyCombination(unshifted, key.key()).toCombined(),
                                         unshifted, text)) {
            return TRUE;
        }
    }
    // Otherwise the key goes to the container as an ordinary press. Whether a Qt widget accepted
    // it decides whether GTK treats the key as handled.
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(d->container, &press);
    return press.isAccepted();
}

bool WebKitView::zoomWheel(const void *raised)
{
    const auto *event = static_cast<const GdkEventScroll *>(raised);
    if (!(event->state & GDK_CONTROL_MASK)) {
        return FALSE;
    }
    // Ctrl and the wheel are the window's zoom, as over Qt WebEngine's page: the window hears them
    // as Qt's wheel event, and the page does not scroll.
    int angle = 0;
    if (event->direction == GDK_SCROLL_UP) {
        angle = 120;
    } else if (event->direction == GDK_SCROLL_DOWN) {
        angle = -120;
    } else if (event->direction == GDK_SCROLL_SMOOTH) {
        // Example: a smooth delta_y of 0.5 gives -60. Scrolling down is a negative angle, and one
        // wheel notch is 120.
        angle = int(-event->delta_y * 120);
    }
    if (angle != 0) {
        const QPointF at(event->x, event->y);
        QWheelEvent wheel(at, d->container->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(d->container, &wheel);
    }
    // TRUE is returned whenever Ctrl is held, even when no angle results, so the page never
    // scrolls with Ctrl down.
    return TRUE;
}

bool WebKitView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->container && event->type() == QEvent::FocusIn) {
        // The keyboard follows Qt's focus into GTK's window and its web view.
        gtk_widget_grab_focus(GTK_WIDGET(d->web));
        PlugKeyboard::tellPlugItHasTheKeyboard(d->plug, true);
    } else if (watched == d->container && event->type() == QEvent::FocusOut) {
        PlugKeyboard::tellPlugItHasTheKeyboard(d->plug, false);
    } else if (watched == d->container && !d->passingKeyToQt) {
        // The X keyboard stays with the Qt window: its keys reach the page through the plug, as an embedder
        // hands them on, and the page sees them before the window's shortcuts.
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The window's own keys are the window's before the page hears them, so that they work
            // whatever the page's process is doing; the page has every other key first.
            if (!isWindowShortcut(static_cast<QKeyEvent *>(event)) && canPassToPage(static_cast<QKeyEvent *>(event))) {
                // Accepting the override stops Qt from firing a shortcut, and the key then arrives
                // at the container as a KeyPress. The next case hands that press to the page.
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Returning true swallows the Qt event once it is in GTK. A key the page does not take
            // comes back through keyNotTaken().
            if (passKeyToPage(static_cast<QKeyEvent *>(event))) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return WebView::eventFilter(watched, event);
}

bool WebKitView::isWindowShortcut(const QKeyEvent *key) const
{
    const QKeyCombination typed = key->keyCombination();
    // A sign that needs Shift, such as Ctrl and +, is also its shortcut without it, as Qt matches it.
    const QKeyCombination unshifted(typed.keyboardModifiers() & ~Qt::ShiftModifier, typed.key());
    const auto *shortcuts = window();
    // Searches every QShortcut under this view's top-level window, skipping disabled ones. Only
    // one-chord sequences count, so the first key of a two-step shortcut still goes to the page.
    for (const QShortcut *shortcut : shortcuts->findChildren<QShortcut *>()) {
        if (!shortcut->isEnabled()) {
            continue;
        }
        for (const QKeySequence &keys : shortcut->keys()) {
            if (keys.count() == 1
                && (keys[0] == typed
                    || (keys[0] == unshifted && !(typed.key() >= Qt::Key_A && typed.key() <= Qt::Key_Z)))) {
                return true;
            }
        }
    }
    return false;
}

bool WebKitView::canPassToPage(const QKeyEvent *key) const
{
    // A key with no native symbol cannot become a GDK event; this covers the events Qt builds
    // itself, such as those from keyNotTaken(). Nothing can be sent before the plug has a window.
    return gtk_widget_get_window(d->plug) && key->nativeVirtualKey() != 0;
}

bool WebKitView::passKeyToPage(const QKeyEvent *key)
{
    if (!canPassToPage(key)) {
        return false;
    }
    GdkWindow *plugWindow = gtk_widget_get_window(d->plug);
    GdkEvent *event = gdk_event_new(key->type() == QEvent::KeyPress ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
    // The event holds its own reference to the window, which gdk_event_free releases along with
    // the event.
    event->key.window = GDK_WINDOW(g_object_ref(plugWindow));
    event->key.send_event = TRUE;
    // A Qt timestamp of 0 means none, so GDK_CURRENT_TIME is used instead.
    event->key.time = key->timestamp() ? guint32(key->timestamp()) : GDK_CURRENT_TIME;
    // On X, Qt's native codes are the server's own: the key symbol, key code and modifier state.
    event->key.keyval = key->nativeVirtualKey();
    event->key.hardware_keycode = guint16(key->nativeScanCode());
    event->key.state = key->nativeModifiers();
    // The group is read from the two bits of the native state starting at bit 13. Example: 0x2000
    // gives group 1, and 0x4000 gives group 2.
    event->key.group = guint8((key->nativeModifiers() >> 13) & 3);
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        // The modifier flag is set here for Qt's modifier keys, since this event is built by hand.
        event->key.is_modifier = TRUE;
        break;
    default:
        break;
    }
    // The event is credited to the display's keyboard, as a real key would be.
    gdk_event_set_device(event,
                         gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(plugWindow))));
    // Dispatch happens at once, so the page's handlers, keyNotTaken() among them, may run before
    // this returns.
    gtk_main_do_event(event);
    gdk_event_free(event);
    return true;
}

void WebKitView::showAddress(const QUrl &address)
{
    // AddressChange fires only when the address differs from the one shown, while shownAddress is
    // updated in every case.
    if (address != std::exchange(d->shownAddress, address)) {
        emit AddressChange();
    }
}

void WebKitView::replaceLoad()
{
    // replacing is true only when a load is already running, whose end loadChanged() must then
    // skip.
    d->replacing = webkit_web_view_is_loading(d->web);
    // WebKit names the new address at once; the page shown is still the old one.
    d->provisional = true;
}

void WebKitView::load(const QUrl &address)
{
    if (isRestrictedPort(address)) {
        // WebKit refuses such an address without a word and shows nothing: the failure is told here.
        QTimer::singleShot(0, this, [this, address] {
            emit LoadFailed(
                {address, LoadFailure::Reason::RestrictedPort, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT});
        });
        return;
    }
    replaceLoad();
    // The address is handed to the engine percent-encoded.
    const QByteArray uri = address.toEncoded();
    webkit_web_view_load_uri(d->web, uri.constData());
}

QByteArray WebKitView::navigationHistory() const
{
    // The engine's back-forward list is turned into opaque bytes that restoreHistory() reads back.
    WebKitWebViewSessionState *state = webkit_web_view_get_session_state(d->web);
    GBytes *bytes = webkit_web_view_session_state_serialize(state);
    gsize size = 0;
    const auto *data = static_cast<const char *>(g_bytes_get_data(bytes, &size));
    QByteArray saved(data, qsizetype(size));
    g_bytes_unref(bytes);
    webkit_web_view_session_state_unref(state);
    return saved;
}

bool WebKitView::restoreHistory(const QByteArray &saved)
{
    GBytes *bytes = g_bytes_new(saved.constData(), gsize(saved.size()));
    WebKitWebViewSessionState *state = webkit_web_view_session_state_new(bytes);
    g_bytes_unref(bytes);
    // Bytes the engine cannot parse give a null state. That is reported as false, and the list is
    // left untouched.
    if (!state) {
        return false;
    }
    webkit_web_view_restore_session_state(d->web, state);
    webkit_web_view_session_state_unref(state);
    // The list comes back without a page: its current entry is loaded as a move within it.
    WebKitBackForwardListItem *current
        = webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(d->web));
    // A restored list with no current entry returns false, and nothing loads.
    if (!current) {
        return false;
    }
    replaceLoad();
    webkit_web_view_go_to_back_forward_list_item(d->web, current);
    return true;
}

bool WebKitView::back()
{
    // Returns false without starting a load when there is nothing to go back to; forward() works
    // the same way.
    if (!webkit_web_view_can_go_back(d->web)) {
        return false;
    }
    replaceLoad();
    webkit_web_view_go_back(d->web);
    return true;
}

bool WebKitView::forward()
{
    if (!webkit_web_view_can_go_forward(d->web)) {
        return false;
    }
    replaceLoad();
    webkit_web_view_go_forward(d->web);
    return true;
}

void WebKitView::forgetPageFocusRequest()
{
    // Cancels focusPageWhenNavigationCommits(), so neither the commit nor the finish moves focus
    // into the page.
    d->focusOnCommit = false;
    d->committed = false;
}

void WebKitView::reload()
{
    // The stand-in page would only show itself again: ask the site once more.
    if (d->failedAddress.isValid() && url() == d->failedAddress) {
        load(d->failedAddress);
        return;
    }
    replaceLoad();
    webkit_web_view_reload(d->web);
}

void WebKitView::stop()
{
    webkit_web_view_stop_loading(d->web);
}

QString WebKitView::title() const
{
    return QString::fromUtf8(webkit_web_view_get_title(d->web));
}

QUrl WebKitView::url() const
{
    // This is the shown address, not the engine's, which may already name a load that has not
    // committed.
    return d->shownAddress;
}

void WebKitView::focusPageWhenNavigationCommits()
{
    d->focusOnCommit = true;
}

bool WebKitView::isLoading() const
{
    return webkit_web_view_is_loading(d->web);
}

qreal WebKitView::zoomFactor() const
{
    return webkit_web_view_get_zoom_level(d->web);
}

void WebKitView::setZoomFactor(qreal factor)
{
    webkit_web_view_set_zoom_level(d->web, factor);
}

void WebKitView::find(const QString &text, bool backward)
{
    WebKitFindController *finder = webkit_web_view_get_find_controller(d->web);
    if (text.isEmpty()) {
        // Empty text ends the search, which clears the highlights and resets the counts to zero.
        webkit_find_controller_search_finish(finder);
        d->findText.clear();
        d->findMatches = d->findActive = 0;
        emit FindResult(0, 0);
        return;
    }
    const guint options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    // The same text with known matches steps to the next or previous match. The index is kept here
    // and wraps: with 3 matches, forward from 3 gives 1 and backward from 1 gives 3.
    if (text == d->findText && d->findMatches > 0) {
        if (backward) {
            webkit_find_controller_search_previous(finder);
            d->findActive = d->findActive <= 1 ? d->findMatches : d->findActive - 1;
        } else {
            webkit_find_controller_search_next(finder);
            d->findActive = d->findActive >= d->findMatches ? 1 : d->findActive + 1;
        }
        emit FindResult(d->findMatches, d->findActive);
        return;
    }
    d->findText = text;
    // A new text starts at match 1. The count arrives later through counted-matches, which clamps
    // the index; if nothing is found, failed-to-find-text sets both to 0.
    d->findActive = 1;
    const QByteArray wanted = text.toUtf8();
    webkit_find_controller_search(finder, wanted.constData(), options | (backward ? WEBKIT_FIND_OPTIONS_BACKWARDS : 0),
                                  G_MAXUINT);
    // The matches are counted without the backward flag, since the direction does not change the
    // count. G_MAXUINT places no limit on the number of matches.
    webkit_find_controller_count_matches(finder, wanted.constData(), options, G_MAXUINT);
}

void WebKitView::print(std::unique_ptr<QPrinter> printer)
{
    // A second job while one is running, or a null printer, is ignored.
    if (d->printer || !printer) {
        return;
    }
    d->printer = std::move(printer);
    GtkPrintSettings *settings = gtk_print_settings_new();
    if (d->printer->outputFormat() == QPrinter::PdfFormat && !d->printer->outputFileName().isEmpty()) {
        // The engine writes the document itself, its text and fonts in it.
        GtkPrinter *toFile = filePrinter();
        // Without such a printer, the output URI and format below still go into the settings.
        if (toFile) {
            gtk_print_settings_set_printer(settings, gtk_printer_get_name(toFile));
            g_object_unref(toFile);
        }
        const QByteArray uri = QUrl::fromLocalFile(d->printer->outputFileName()).toEncoded();
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.constData());
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    } else {
        // Otherwise the job goes to the printer named by the QPrinter.
        const QByteArray name = d->printer->printerName().toUtf8();
        gtk_print_settings_set_printer(settings, name.constData());
    }
    d->printing = webkit_print_operation_new(d->web);
    webkit_print_operation_set_print_settings(d->printing, settings);
    g_object_unref(settings);
    g_signal_connect(d->printing, "failed", G_CALLBACK(+[](WebKitPrintOperation *, GError *, gpointer self) {
                         static_cast<WebKitView *>(self)->finishPrinting(false);
                     }),
                     this);
    g_signal_connect(d->printing, "finished", G_CALLBACK(+[](WebKitPrintOperation *, gpointer self) {
                         static_cast<WebKitView *>(self)->finishPrinting(true);
                     }),
                     this);
    // Prints with the settings above and shows no dialog. The outcome comes back through "failed"
    // or "finished".
    webkit_print_operation_print(d->printing);
}

void WebKitView::finishPrinting(bool printed)
{
    // "finished" follows "failed" as well: only the first counts.
    if (!d->printing) {
        return;
    }
    g_signal_handlers_disconnect_by_data(d->printing, this);
    // Releasing the operation and resetting the printer makes isPrinting() report false and lets a
    // new print() start.
    g_object_unref(std::exchange(d->printing, nullptr));
    d->printer.reset();
    emit PrintFinished(printed);
}

bool WebKitView::isPrinting() const
{
    return d->printer != nullptr;
}

void WebKitView::exitFullScreen()
{
    // Leaves full screen from within the page, with no result wanted. When nothing is full screen,
    // the script does nothing.
    runJavaScript(QStringLiteral("document.fullscreenElement && document.exitFullscreen()"), {});
}

void WebKitView::showFailurePage(const QString &html, const QUrl &failedAddress)
{
    d->failedAddress = failedAddress;
    d->failurePageAsked = true;
    const QByteArray content = html.toUtf8();
    const QByteArray address = failedAddress.toEncoded();
    // failurePageAsked marks the next start as this page's own load, so its end is not reported as
    // a success.
    replaceLoad();
    webkit_web_view_load_alternate_html(d->web, content.constData(), address.constData(), nullptr);
}

void WebKitView::runJavaScript(const QString &script, const std::function<void(const QVariant &)> &result)
{
    // The record holds the view weakly and keeps the callback until the engine answers. The
    // completion handler frees it.
    struct Pending
    {
        QPointer<WebKitView> view;
        std::function<void(const QVariant &)> result;
    };
    const QByteArray source = script.toUtf8();
    webkit_web_view_evaluate_javascript(
        d->web, source.constData(), source.size(), nullptr, nullptr, nullptr,
        +[](GObject *web, GAsyncResult *outcome, gpointer data) {
            std::unique_ptr<Pending> pending(static_cast<Pending *>(data));
            // The error is not read, and a failed script gives a null value, which is passed on as
            // an invalid QVariant.
            JSCValue *value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(web), outcome, nullptr);
            // The callback runs only while the view still exists and only if one was given.
            if (pending->view && pending->result) {
                pending->result(variantOf(value));
            }
            if (value) {
                g_object_unref(value);
            }
        },
        new Pending{this, result});
}

} // namespace platform
