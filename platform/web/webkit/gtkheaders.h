#pragma once

// Included after every Qt header. GLib's headers name struct members "signals", which Qt's keyword macro would turn
// into an access specifier: they are read with the macro put aside.
#pragma push_macro("signals")
#undef signals
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>
#pragma pop_macro("signals")

// Xlib's macros under names that Qt's enums use, for files that go on to use those.
#undef Bool
#undef Status
#undef None
#undef Success
#undef Always
#undef Unsorted
#undef CursorShape
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef FontChange
#undef GrayScale
