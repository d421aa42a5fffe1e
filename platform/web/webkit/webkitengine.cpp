#include "platform/web/webkit/webkitengine.h"

#include "platform/web/graphicsdevice.h"
#include "platform/web/webkit/webkitdownload.h"
#include "platform/web/webkit/webkitview.h"

#include "common/applicationfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

// Last: its X headers define names that Qt's headers use.
#include "platform/web/webkit/gtkheaders.h"

namespace platform {

namespace {

QByteArray profileFolder(const QString &base)
{
    const QString folder = base + u'/' + BrowserData::webKitFolder;
    QDir().mkpath(folder);
    return QFile::encodeName(folder);
}

struct PendingClear
{
    QPointer<WebKitEngine> engine;
    std::function<void(const ClearReport &)> done;
};

} // namespace

WebKitEngine::WebKitEngine(WebEngines::Profile profile, QObject *parent)
    : WebEngine(parent)
{
    if (profile == WebEngines::Profile::offTheRecord) {
        m_context = webkit_web_context_new_ephemeral();
    } else {
        const QByteArray data = profileFolder(BrowserData::dataFolder());
        const QByteArray cache = profileFolder(BrowserData::cacheFolder());
        WebKitWebsiteDataManager *manager = webkit_website_data_manager_new(
            "base-data-directory", data.constData(), "base-cache-directory", cache.constData(), nullptr);
        m_context = webkit_web_context_new_with_website_data_manager(manager);
        g_object_unref(manager);
        const QByteArray cookies = data + "/cookies.sqlite";
        webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(m_context),
                                                     cookies.constData(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }

    // Pages run in their own processes, each shut in; the program's folder is readable there, for
    // the start page and the bookmark files.
    webkit_web_context_set_sandbox_enabled(m_context, TRUE);
    const QByteArray programFolder = QFile::encodeName(common::ApplicationFolder::path());
    webkit_web_context_add_path_to_sandbox(m_context, programFolder.constData(), TRUE);

    const gchar *languages[] = {"zh-CN", "zh", nullptr};
    webkit_web_context_set_preferred_languages(m_context, languages);
    webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_WEB_BROWSER);

    m_settings = webkit_settings_new();
    // A page opens a window only in answer to the user's click or key; a script alone gets none.
    webkit_settings_set_javascript_can_open_windows_automatically(m_settings, FALSE);
    // A bookmark is a local page whose refresh line must reach its web address; a local page may not
    // read the user's other local files.
    webkit_settings_set_allow_file_access_from_file_urls(m_settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(m_settings, FALSE);
    webkit_settings_set_enable_fullscreen(m_settings, TRUE);
    webkit_settings_set_enable_developer_extras(m_settings, FALSE);
    webkit_settings_set_default_charset(m_settings, "utf-8");
    // Without a graphics device, compositing through OpenGL draws nothing or falls back slowly.
    if (!graphicsDevicePresent()) {
        webkit_settings_set_hardware_acceleration_policy(m_settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }

    g_signal_connect(m_context, "download-started",
                     G_CALLBACK(+[](WebKitWebContext *, WebKitDownload *download, gpointer engine) {
                         new WebKitEngineDownload(download, static_cast<WebKitEngine *>(engine));
                     }),
                     this);
}

WebKitEngine::~WebKitEngine()
{
    g_object_unref(m_settings);
    g_object_unref(m_context);
}

WebView *WebKitEngine::createView(QWidget *parent)
{
    return new WebKitView(*this, parent);
}

void WebKitEngine::clearData(DataKinds kinds, std::function<void(const ClearReport &)> done)
{
    unsigned types = 0;
    if (kinds & DataKind::SiteData) {
        types |= WEBKIT_WEBSITE_DATA_COOKIES | WEBKIT_WEBSITE_DATA_LOCAL_STORAGE | WEBKIT_WEBSITE_DATA_SESSION_STORAGE
            | WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES | WEBKIT_WEBSITE_DATA_WEBSQL_DATABASES
            | WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE | WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS
            | WEBKIT_WEBSITE_DATA_DOM_CACHE | WEBKIT_WEBSITE_DATA_PLUGIN_DATA | WEBKIT_WEBSITE_DATA_DEVICE_ID_HASH_SALT
            | WEBKIT_WEBSITE_DATA_ITP;
    }
    if (kinds & DataKind::Cache) {
        types |= WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE;
    }
    // The engine keeps the visited links of this run only, in memory: nothing of the history lasts.
    if (types == 0) {
        done({});
        return;
    }
    webkit_website_data_manager_clear(
        webkit_web_context_get_website_data_manager(m_context), WebKitWebsiteDataTypes(types), 0, nullptr,
        +[](GObject *manager, GAsyncResult *result, gpointer data) {
            const std::unique_ptr<PendingClear> pending(static_cast<PendingClear *>(data));
            GError *error = nullptr;
            ClearReport report;
            if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, &error)) {
                report.failures
                    << QStringLiteral("网页引擎没有清除网站数据：%1").arg(QString::fromUtf8(error->message));
                g_error_free(error);
            }
            if (pending->engine) {
                pending->done(report);
            }
        },
        new PendingClear{this, std::move(done)});
}

void WebKitEngine::prepareApplication()
{
    // The views are GTK widgets embedded by their X window: under Wayland both toolkits go through
    // XWayland. What the user set for either wins.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    if (!qEnvironmentVariableIsSet("GDK_BACKEND")) {
        qputenv("GDK_BACKEND", "x11");
    }
    // The engine draws by itself; Qt's windows need no OpenGL, whose X integration only costs memory.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
}

void WebKitEngine::prepareWindows()
{
    // The engine's and GTK's own texts (form checks, print dialog) in the product's language.
    qputenv("LANGUAGE", "zh_CN:zh");
    // Under the plain C locale (or a missing one, which falls back to it) gettext ignores LANGUAGE. C.UTF-8 keeps
    // C's rules and lets the translations through, here and in the engine's own processes.
    const std::string_view messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == "C" || messages == "POSIX") {
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        qputenv("LC_ALL", "C.UTF-8");
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs("无法启动网页引擎：GTK 连接不到 X 显示。\n", stderr);
        std::exit(1);
    }
    // Qt and GTK share the X windows of the views: one may still speak of a window the other has just
    // destroyed with its view. GTK would end the program on that error; it is harmless, so it is kept
    // quiet for the program's life.
    gdk_x11_display_error_trap_push(gdk_display_get_default());
}

QString WebKitEngine::version()
{
    return QStringLiteral("WebKitGTK %1.%2.%3")
        .arg(webkit_get_major_version())
        .arg(webkit_get_minor_version())
        .arg(webkit_get_micro_version());
}

} // namespace platform
