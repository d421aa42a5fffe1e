#include "platform/web/webkit/plugkeyboard.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

// Before GTK's headers, which put aside some of Xlib's names.
#include <X11/extensions/XInput2.h>

#include "platform/web/webkit/gtkheaders.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace platform::PlugKeyboard {

namespace {

// GTK takes keys through the X input extension: each device's selection on the window, less the keys.
void selectNoKeys(Display *display, Window window)
{
    int count = 0;
    XIEventMask *masks = XIGetSelectedEvents(display, window, &count);
    if (!masks) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        for (const int type : {XI_KeyPress, XI_KeyRelease}) {
            if (type < masks[i].mask_len * 8) {
                XIClearMask(masks[i].mask, type);
            }
        }
    }
    XISelectEvents(display, window, masks, count);
    XFree(masks);
}

} // namespace

void leaveKeysToTheEmbedder(GtkWidget *plug)
{
    GdkWindow *window = gtk_widget_get_window(plug);
    if (!window || !GDK_IS_X11_WINDOW(window)) {
        return;
    }
    Display *display = GDK_WINDOW_XDISPLAY(window);
    const Window plugWindow = GDK_WINDOW_XID(window);
    selectNoKeys(display, plugWindow);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, plugWindow, &attributes) != 0) {
        XSelectInput(display, plugWindow, attributes.your_event_mask & ~(KeyPressMask | KeyReleaseMask));
    }
    XFlush(display);

    // Qt, too, asks for events of the window it embeds, through its own connection; keys it hears
    // there it hands to that foreign window, which has no field to give them to.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *connection = x11->connection();
        const auto reply = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, xcb_window_t(plugWindow)), nullptr);
        if (reply) {
            const uint32_t mask
                = reply->your_event_mask & ~uint32_t(XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE);
            xcb_change_window_attributes(connection, xcb_window_t(plugWindow), XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection);
            free(reply);
        }
    }
}

void tellPlugItHasTheKeyboard(GtkWidget *plug, bool has)
{
    GdkWindow *window = gtk_widget_get_window(plug);
    if (!window || !GDK_IS_X11_WINDOW(window)) {
        return;
    }
    Display *display = GDK_WINDOW_XDISPLAY(window);
    const Window plugWindow = GDK_WINDOW_XID(window);
    enum : long { windowActivate = 1, windowDeactivate = 2, focusIn = 4, focusOut = 5, focusCurrent = 0 };
    const auto send = [&](long message) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = plugWindow;
        event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = message;
        event.xclient.data.l[2] = focusCurrent;
        XSendEvent(display, plugWindow, False, NoEventMask, &event);
    };
    if (has) {
        send(windowActivate);
        send(focusIn);
    } else {
        send(focusOut);
        send(windowDeactivate);
    }
    XFlush(display);
}

} // namespace platform::PlugKeyboard
