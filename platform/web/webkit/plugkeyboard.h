#pragma once

using GtkWidget = struct _GtkWidget;

namespace platform::PlugKeyboard {

// The page's GTK window lives inside the Qt window, and the X keyboard stays with the Qt window: Qt
// hears every key first and hands the page those meant for it. The X server, though, gives a key to
// the window under the pointer whenever that window asks for keys, so a page under the pointer would
// take the keys typed into the address field. The plug's window asks for none, so that they all come
// to Qt. Called once the plug's window exists.
void leaveKeysToTheEmbedder(GtkWidget *plug);

// The plug believes it has the keyboard only when its embedder says so, as a pointer over it or a
// click would: without that the page neither shows a caret nor takes keys after Tab or a navigation
// from the address field.
void tellPlugItHasTheKeyboard(GtkWidget *plug, bool has);

} // namespace platform::PlugKeyboard
