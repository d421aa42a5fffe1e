/*
 * Rebuilds the context menu WebKit offers as a QMenu. show walks the offered items and keeps only
 * stock actions listed in entries. For each one, commandFor builds a closure that acts on the
 * view, using the link, image or media address from the hit test. Separators are kept only between
 * kept items. The menu deletes itself when closed, or at once if it would be empty.
 */
#include "platform/web/webkit/pagecontextmenu.h"

#include "platform/web/webkit/webkitview.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

#include <functional>
#include <utility>

// Last: its X headers define names that Qt's headers use.
#include "platform/web/webkit/gtkheaders.h"

namespace platform::PageContextMenu {

namespace {

struct Entry
{
    WebKitContextMenuAction action;
    const char *text;
};

// The engine's own actions the browser offers, with their Chinese names.
constexpr Entry entries[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, "打开链接"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, "在新窗口中打开链接"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, "链接另存为..."},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "复制链接地址"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, "在新窗口中打开图片"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, "图片另存为..."},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "复制图片"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, "复制图片地址"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, "后退"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, "前进"},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, "停止"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "重新加载"},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, "剪切"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "复制"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, "粘贴"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "粘贴为纯文本"},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, "删除"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "全选"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, "视频另存为..."},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, "音频另存为..."},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "复制视频地址"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "复制音频地址"},
};

// A linear search of entries; nullptr means the action is not offered.
const char *textOf(WebKitContextMenuAction action)
{
    for (const Entry &entry : entries) {
        if (entry.action == action) {
            return entry.text;
        }
    }
    return nullptr;
}

// Null URIs from the hit test become an empty QUrl.
QUrl urlOf(const gchar *uri)
{
    return uri ? QUrl(QString::fromUtf8(uri)) : QUrl();
}

void download(WebKitView &view, const QUrl &address)
{
    const QByteArray uri = address.toEncoded();
    // The returned download reference is released at once.
    g_object_unref(webkit_web_view_download_uri(view.gtkView(), uri.constData()));
}

void edit(WebKitView &view, const char *command)
{
    webkit_web_view_execute_editing_command(view.gtkView(), command);
}

// The addresses are read now and captured by value, so the closures never touch place after show
// returns. The view is captured by pointer; the closures are connected with the view as context,
// so they stop with it.
std::function<void()> commandFor(WebKitView &view, WebKitContextMenuAction action, WebKitHitTestResult *place)
{
    WebKitView *target = &view;
    const QUrl link = urlOf(webkit_hit_test_result_get_link_uri(place));
    const QUrl image = urlOf(webkit_hit_test_result_get_image_uri(place));
    const QUrl media = urlOf(webkit_hit_test_result_get_media_uri(place));
    const auto copy
        = [](const QUrl &address) { return [address] { QGuiApplication::clipboard()->setText(address.toString()); }; };
    switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
        return [target, link] { target->goTo(link); };
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
        return [target, link] { target->openInNewWindow(link); };
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
        return [target, link] { download(*target, link); };
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
        return copy(link);
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
        return [target, image] { target->openInNewWindow(image); };
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
        return [target, image] { download(*target, image); };
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
    // Both image entries copy the image's address as text, not the picture.
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
        return copy(image);
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
        return [target, media] { download(*target, media); };
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD:
        return copy(media);
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
        return [target] { target->GoBack(); };
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
        return [target] { target->GoForward(); };
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
        return [target] { target->Stop(); };
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
        return [target] { target->Refresh(); };
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
        return [target] { edit(*target, WEBKIT_EDITING_COMMAND_CUT); };
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
        return [target] { edit(*target, WEBKIT_EDITING_COMMAND_COPY); };
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
        return [target] { edit(*target, WEBKIT_EDITING_COMMAND_PASTE); };
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
        return [target] { edit(*target, WEBKIT_EDITING_COMMAND_PASTE_AS_PLAIN_TEXT); };
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
        // Passed by its command name.
        return [target] { edit(*target, "Delete"); };
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
        return [target] { edit(*target, WEBKIT_EDITING_COMMAND_SELECT_ALL); };
    // Actions without a case give an empty function, which show skips.
    default:
        return {};
    }
}

} // namespace

void show(WebKitView &view, WebKitContextMenu *offered, WebKitHitTestResult *place)
{
    auto *menu = new QMenu(&view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    bool separatorDue = false;
    for (GList *item = webkit_context_menu_get_items(offered); item; item = item->next) {
        auto *offeredItem = static_cast<WebKitContextMenuItem *>(item->data);
        if (webkit_context_menu_item_is_separator(offeredItem)) {
            // A separator is only noted here. It is added just before the next kept item, and only
            // if something is already in the menu. Leading, trailing and repeated separators
            // therefore disappear.
            separatorDue = !menu->isEmpty();
            continue;
        }
        const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(offeredItem);
        const char *text = textOf(action);
        // Actions missing from entries never reach commandFor.
        const std::function<void()> command = text ? commandFor(view, action, place) : std::function<void()>();
        if (!command) {
            continue;
        }
        if (std::exchange(separatorDue, false)) {
            menu->addSeparator();
        }
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkAction *engineAction = webkit_context_menu_item_get_action(offeredItem);
        // An item with no engine action is treated as enabled.
        const bool enabled = !engineAction || gtk_action_get_sensitive(engineAction);
        G_GNUC_END_IGNORE_DEPRECATIONS
        QAction *entry = menu->addAction(QString::fromUtf8(text));
        entry->setEnabled(enabled);
        QObject::connect(entry, &QAction::triggered, &view, command);
    }
    // If no item was kept, the menu is deleted instead of shown.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    // Shown at the cursor without blocking; WA_DeleteOnClose frees it after it closes.
    menu->popup(QCursor::pos());
}

} // namespace platform::PageContextMenu
