#pragma once

typedef struct _GtkWidget GtkWidget;

namespace platform {

// A screen reader finds a program's GTK windows among its top-level windows, but GTK leaves plugs out
// (their embedder is to name them, which the Qt window cannot). The web views' plugs are added to that
// list, so the pages' text and links are reachable over the accessibility bus.
void offerToScreenReaders(GtkWidget *plug);
void withdrawFromScreenReaders(GtkWidget *plug);

} // namespace platform
