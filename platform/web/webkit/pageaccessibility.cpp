#include "platform/web/webkit/pageaccessibility.h"

#include <algorithm>
#include <vector>

// Last: its X headers define names that Qt's headers use.
#include "platform/web/webkit/gtkheaders.h"

namespace platform {

namespace {

std::vector<GtkWidget *> &offeredPlugs()
{
    static std::vector<GtkWidget *> plugs;
    return plugs;
}

gint (*gtkChildCount)(AtkObject *) = nullptr;
AtkObject *(*gtkChild)(AtkObject *, gint) = nullptr;

gint childCountWithPlugs(AtkObject *root)
{
    return gtkChildCount(root) + gint(offeredPlugs().size());
}

AtkObject *childWithPlugs(AtkObject *root, gint index)
{
    const gint own = gtkChildCount(root);
    if (index < own) {
        return gtkChild(root, index);
    }
    const auto plug = std::size_t(index - own);
    if (index < 0 || plug >= offeredPlugs().size()) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(gtk_widget_get_accessible(offeredPlugs()[plug])));
}

// The root's class is GTK's own list of top-level windows; its two ways of counting and naming them
// are taken over once, keeping GTK's windows first.
AtkObject *rootWithPlugs()
{
    AtkObject *root = atk_get_root();
    if (root && !gtkChildCount) {
        AtkObjectClass *rootClass = ATK_OBJECT_GET_CLASS(root);
        gtkChildCount = rootClass->get_n_children;
        gtkChild = rootClass->ref_child;
        rootClass->get_n_children = childCountWithPlugs;
        rootClass->ref_child = childWithPlugs;
    }
    return root;
}

} // namespace

void offerToScreenReaders(GtkWidget *plug)
{
    AtkObject *root = rootWithPlugs();
    if (!root || !gtkChildCount) {
        return;
    }
    offeredPlugs().push_back(plug);
    AtkObject *accessible = gtk_widget_get_accessible(plug);
    atk_object_set_parent(accessible, root);
    // The name the Qt window gives the page's place.
    atk_object_set_name(accessible, "网页");
    g_signal_emit_by_name(root, "children-changed::add", childCountWithPlugs(root) - 1, accessible);
}

void withdrawFromScreenReaders(GtkWidget *plug)
{
    auto &plugs = offeredPlugs();
    const auto found = std::find(plugs.begin(), plugs.end(), plug);
    if (found == plugs.end()) {
        return;
    }
    AtkObject *root = atk_get_root();
    const gint index = gtkChildCount(root) + gint(found - plugs.begin());
    plugs.erase(found);
    g_signal_emit_by_name(root, "children-changed::remove", index, gtk_widget_get_accessible(plug));
}

} // namespace platform
