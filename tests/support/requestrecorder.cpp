/*
 * Records the addresses of the main pages the browser's engine starts to load, and keeps loads
 * from reaching any host off this machine. With Qt WebEngine, an interceptor on the engine's
 * profile records main-frame requests and blocks other hosts. With WebKit, a proxy setting sends
 * other hosts to a closed local port, and each GTK view found through the application's event
 * filter gets a load-changed handler that records. Both paths end in record(), whose mutex lets
 * the interceptor append from its own thread. The destructor undoes only the side the constructor
 * set up.
 */
#include "requestrecorder.h"

#include "browser/browser.h"

#include "platform/web/qtwebengine/qtwebengine.h"
#include "platform/web/webkit/webkitengine.h"
#include "platform/web/webkit/webkitview.h"

#include <QApplication>
#include <QEvent>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#pragma push_macro("signals")
#undef signals
#include <webkit2/webkit2.h>
#pragma pop_macro("signals")

namespace {

// The page the browser shows for a failed load comes from a data: address or stands in for the
// failed one: it is no request, and one for a load of an earlier test may come late.
bool isRequest(const QUrl &page)
{
    return page.scheme() != QLatin1String("data") && page.scheme() != QLatin1String("about");
}

class Interceptor : public QWebEngineUrlRequestInterceptor
{
public:
    explicit Interceptor(RequestRecorder &recorder)
        : m_recorder(recorder)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Only the main frame is recorded, so images and scripts a page pulls in never appear in
        // pages(); the host check below still applies to them.
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && isRequest(info.requestUrl())) {
            m_recorder.record(info.requestUrl());
        }
        const QString host = info.requestUrl().host();
        if (!host.isEmpty() && host != QLatin1String("127.0.0.1")) {
            info.block(true);
        }
    }

private:
    RequestRecorder &m_recorder;
};

} // namespace

// Only one side gets filled: profile and interceptor for Qt WebEngine, or webkitData and watched
// for WebKit. The destructor tells them apart by whether profile is null.
struct RequestRecorder::Engine
{
    QWebEngineProfile *profile = nullptr;
    std::unique_ptr<Interceptor> interceptor;
    WebKitWebsiteDataManager *webkitData = nullptr;
    QList<WebKitWebView *> watched;
};

RequestRecorder::RequestRecorder(browser::Browser &browser)
    : m_engine(new Engine)
{
    if (auto *webkit = qobject_cast<platform::WebKitEngine *>(&browser.engine())) {
        // Everything but this machine goes to a proxy that is not there.
        m_engine->webkitData = webkit_web_context_get_website_data_manager(webkit->context());
        const char *local[] = {"127.0.0.1", "localhost", nullptr};
        WebKitNetworkProxySettings *proxy = webkit_network_proxy_settings_new("http://127.0.0.1:9", local);
        webkit_website_data_manager_set_network_proxy_settings(m_engine->webkitData, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                               proxy);
        webkit_network_proxy_settings_free(proxy);
        // Views that exist before the recorder are hooked here, with a null event meaning "found
        // now"; the application-wide filter catches views created later.
        for (QWidget *widget : QApplication::allWidgets()) {
            eventFilter(widget, nullptr);
        }
        qApp->installEventFilter(this);
        return;
    }
    m_engine->profile = static_cast<platform::QtWebEngine &>(browser.engine()).profile();
    m_engine->interceptor = std::make_unique<Interceptor>(*this);
    m_engine->profile->setUrlRequestInterceptor(m_engine->interceptor.get());
}

RequestRecorder::~RequestRecorder()
{
    if (m_engine->profile) {
        m_engine->profile->setUrlRequestInterceptor(nullptr);
        return;
    }
    // Each view holds the reference taken in eventFilter; disconnecting by this pointer keeps a
    // later load from calling record() on a destroyed recorder.
    for (WebKitWebView *view : std::as_const(m_engine->watched)) {
        g_signal_handlers_disconnect_by_data(view, this);
        g_object_unref(view);
    }
    webkit_website_data_manager_set_network_proxy_settings(m_engine->webkitData, WEBKIT_NETWORK_PROXY_MODE_DEFAULT,
                                                           nullptr);
}

bool RequestRecorder::eventFilter(QObject *watched, QEvent *event)
{
    auto *view = qobject_cast<platform::WebKitView *>(watched);
    // Polish and Show can arrive more than once for one view, and the contains() check turns them
    // into a single connection.
    if (view && (!event || event->type() == QEvent::Polish || event->type() == QEvent::Show)) {
        WebKitWebView *web = view->gtkView();
        if (!m_engine->watched.contains(web)) {
            m_engine->watched.append(WEBKIT_WEB_VIEW(g_object_ref(web)));
            g_signal_connect(web, "load-changed",
                             G_CALLBACK(+[](WebKitWebView *web, WebKitLoadEvent load, gpointer self) {
                                 // A redirect reports the new address, so one redirected load
                                 // records both its first and its final address.
                                 if (load == WEBKIT_LOAD_STARTED || load == WEBKIT_LOAD_REDIRECTED) {
                                     const QUrl page(QString::fromUtf8(webkit_web_view_get_uri(web)));
                                     if (isRequest(page)) {
                                         static_cast<RequestRecorder *>(self)->record(page);
                                     }
                                 }
                             }),
                             this);
        }
    }
    return false;
}

void RequestRecorder::record(const QUrl &page)
{
    QMutexLocker lock(&m_mutex);
    m_pages.append(page);
}

QList<QUrl> RequestRecorder::pages() const
{
    QMutexLocker lock(&m_mutex);
    return m_pages;
}

void RequestRecorder::clear()
{
    QMutexLocker lock(&m_mutex);
    m_pages.clear();
}
