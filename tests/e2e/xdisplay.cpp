/*
 * Talks to the X server over xcb to find a process's windows, read their titles and geometry and
 * ask them to close, and runs xdotool for pointer and key input. Each xcb reply is held by a
 * Reply, which frees it with std::free when it leaves scope. The window lookup relies on
 * _NET_WM_PID and on top-level windows being direct children of the root.
 */
#include "xdisplay.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> reply(T *raw)
{
    // xcb replies are allocated with malloc, so std::free releases them; a null reply gives an
    // empty Reply that frees nothing.
    return Reply<T>(raw, &std::free);
}

void xdotool(const QStringList &arguments)
{
    // execute blocks until xdotool ends; a nonzero exit code, or a failure to start, ends the
    // test.
    if (QProcess::execute(QStringLiteral("xdotool"), arguments) != 0) {
        qFatal("xdotool %s failed", qPrintable(arguments.join(' ')));
    }
}

} // namespace

XDisplay::XDisplay()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    // xcb_connect returns a connection object even on failure, so the error is checked on it; the
    // null display name means the DISPLAY variable is used.
    if (xcb_connection_has_error(m_connection)) {
        qFatal("cannot connect to the X display");
    }
    // Only the first screen's root window is used.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XDisplay::~XDisplay()
{
    xcb_disconnect(m_connection);
}

quint32 XDisplay::atom(const char *name) const
{
    // With only_if_exists set to 0, the server creates the atom if needed; a failed request gives
    // XCB_ATOM_NONE.
    auto answer = reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return answer ? answer->atom : quint32(XCB_ATOM_NONE);
}

bool XDisplay::windowManagerRuns() const
{
    const quint32 check = atom("_NET_SUPPORTING_WM_CHECK");
    // One 32-bit window value of _NET_SUPPORTING_WM_CHECK is read from the root; any value there
    // counts as a running window manager.
    auto answer = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return answer && xcb_get_property_value_length(answer.get()) > 0;
}

QList<XDisplay::Window> XDisplay::windowsOf(qint64 pid) const
{
    const quint32 pidAtom = atom("_NET_WM_PID");
    const quint32 nameAtom = atom("_NET_WM_NAME");
    const quint32 utf8Atom = atom("UTF8_STRING");
    QList<Window> found;
    // The tree lists the root's children in stacking order from bottom to top, which the result
    // keeps.
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree) {
        return found;
    }
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t id = children[i];
        auto attributes = reply(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, id), nullptr));
        // Unmapped or unviewable windows are skipped.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        auto owner = reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, id, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // A length of 4 bytes means exactly one 32-bit CARDINAL; the pid is compared after
        // truncation to 32 bits.
        if (!owner || xcb_get_property_value_length(owner.get()) != 4
            || *static_cast<quint32 *>(xcb_get_property_value(owner.get())) != quint32(pid)) {
            continue;
        }
        Window window;
        window.id = id;
        auto name = reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, id, nameAtom, utf8Atom, 0, 4096), nullptr));
        if (name) {
            window.title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name.get())),
                                             xcb_get_property_value_length(name.get()));
        }
        auto geometry = reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr));
        if (geometry) {
            // Geometry is relative to the parent; here the parent is the root, so it is on screen.
            window.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        }
        found << window;
    }
    return found;
}

void XDisplay::click(QPoint onScreen) const
{
    // --sync waits until the pointer has arrived before clicking button 1, the left button.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(onScreen.x()),
             QString::number(onScreen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void XDisplay::pressKey(const Window &window, const QString &key) const
{
    // The window gets the keyboard focus, with --sync waiting for it, before the key is sent.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.id), QStringLiteral("key"),
             key});
}

void XDisplay::askToClose(const Window &window) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 selects data32; WM_PROTOCOLS carrying WM_DELETE_WINDOW is the ICCCM close request,
    // and an empty event mask delivers it to the client that created the window.
    event.format = 32;
    event.window = window.id;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window.id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // xcb buffers requests, so without the flush the event may not reach the server.
    xcb_flush(m_connection);
}

QImage XDisplay::grab(const QRect &onScreen) const
{
    // Window 0 grabs the whole desktop, cut to this rectangle; RGB32 gives every grab the same
    // format, so pixels compare directly.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
