// The WebKit engine's floor: one web view on the given address and nothing else, hosted the way the
// browser hosts this engine's views (a GTK view in a plug, embedded in a Qt window by its X window).
// The browser's start-up, memory and new-window figures on this engine are measured against it.
//
//   lunvale-webkit-floor [--size WIDTHxHEIGHT] ADDRESS
//
// --size gives the window's size (1000x700 without it), so that its page area can be the browser's.

#include "platform/web/graphicsdevice.h"

#include <QApplication>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>

// After every Qt header, as in the browser.
#include "platform/web/webkit/gtkheaders.h"

namespace {

// What every view shares, set up as the browser sets up its engine, less what a bare view does not
// have: no data or cookies kept on disk, as the other engine's floor keeps none either.
struct Engine
{
    WebKitWebContext *context = nullptr;
    WebKitSettings *settings = nullptr;
};

// One top-level window holding one view. Pages may open windows, so that a second window can be
// timed the same way as in the browser.
class FloorWindow : public QWidget
{
public:
    FloorWindow(Engine &engine, WebKitWebView *opener, QSize size)
        : m_engine(engine)
    {
        m_plug = gtk_plug_new(0);
        g_object_ref_sink(m_plug);
        // A window opened by a page shares its opener's page process, as the page expects.
        auto *web = opener
            ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings", engine.settings, nullptr)
            : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context, "settings", engine.settings, nullptr);
        m_web = WEBKIT_WEB_VIEW(g_object_ref_sink(web));
        gtk_container_add(GTK_CONTAINER(m_plug), GTK_WIDGET(m_web));
        g_signal_connect(m_web, "create", G_CALLBACK(create), this);
        gtk_widget_realize(m_plug);

        QWidget *container
            = QWidget::createWindowContainer(QWindow::fromWinId(WId(gtk_plug_get_id(GTK_PLUG(m_plug)))), this);
        container->setFocusPolicy(Qt::StrongFocus);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(container);
        setFocusProxy(container);
        gtk_widget_show_all(m_plug);
        resize(size);
    }

    ~FloorWindow() override
    {
        g_signal_handlers_disconnect_by_data(m_web, this);
        g_object_unref(m_web);
        gtk_widget_destroy(m_plug);
        g_object_unref(m_plug);
    }

    void load(const QUrl &address) { webkit_web_view_load_uri(m_web, address.toEncoded().constData()); }

private:
    // A script alone gets no window: only the user's click or key opens one, as in the browser.
    static GtkWidget *create(WebKitWebView *, WebKitNavigationAction *action, gpointer self)
    {
        if (!webkit_navigation_action_is_user_gesture(action)) {
            return nullptr;
        }
        auto *window = static_cast<FloorWindow *>(self);
        auto *opened = new FloorWindow(window->m_engine, window->m_web, window->size());
        opened->setAttribute(Qt::WA_DeleteOnClose);
        opened->show();
        return GTK_WIDGET(opened->m_web);
    }

    Engine &m_engine;
    GtkWidget *m_plug = nullptr;
    WebKitWebView *m_web = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    // The views are GTK widgets embedded by their X window, under Wayland through XWayland; Qt's
    // windows need no OpenGL of their own. What the user set wins, as in the browser.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    if (!qEnvironmentVariableIsSet("GDK_BACKEND")) {
        qputenv("GDK_BACKEND", "x11");
    }
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    QSize size(1000, 700);
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--size")); at >= 0 && at + 1 < arguments.size()) {
        const QStringList parts = arguments.at(at + 1).split(u'x');
        size = parts.size() == 2 ? QSize(parts.at(0).toInt(), parts.at(1).toInt()) : QSize();
        arguments.remove(at, 2);
    }
    if (arguments.size() != 1 || size.isEmpty()) {
        qCritical("usage: lunvale-webkit-floor [--size WIDTHxHEIGHT] ADDRESS");
        return 2;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs("lunvale-webkit-floor: GTK cannot reach the X display\n", stderr);
        return 1;
    }
    // Qt and GTK share the views' X windows; an error about a window the other has just destroyed is
    // harmless, and GTK would end the program on it.
    gdk_x11_display_error_trap_push(gdk_display_get_default());

    Engine engine;
    engine.context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_sandbox_enabled(engine.context, TRUE);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    webkit_web_context_set_process_model(engine.context, WEBKIT_PROCESS_MODEL_MULTIPLE_SECONDARY_PROCESSES);
    G_GNUC_END_IGNORE_DEPRECATIONS
    engine.settings = webkit_settings_new();
    webkit_settings_set_javascript_can_open_windows_automatically(engine.settings, FALSE);
    // Without a graphics device, compositing through OpenGL draws nothing or falls back slowly.
    if (!platform::graphicsDevicePresent()) {
        webkit_settings_set_hardware_acceleration_policy(engine.settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }

    int exitCode = 0;
    {
        FloorWindow window(engine, nullptr, size);
        window.load(QUrl::fromUserInput(arguments.first()));
        window.show();
        exitCode = QApplication::exec();
    }
    g_object_unref(engine.settings);
    g_object_unref(engine.context);
    return exitCode;
}
