#pragma once

typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitHitTestResult WebKitHitTestResult;

namespace platform {

class WebKitView;

// The page's context menu as the browser's own menu, in Chinese: what the engine offers at the
// place clicked, less what a browser without tabs or developer tools cannot do.
namespace PageContextMenu {

void show(WebKitView &view, WebKitContextMenu *offered, WebKitHitTestResult *place);

} // namespace PageContextMenu

} // namespace platform
