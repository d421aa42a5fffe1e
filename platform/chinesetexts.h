#pragma once

namespace platform {

// Every text the programs show is Chinese, whatever the system's language: the toolkit's own texts
// (standard dialogs, context menus, the web engine's pages) come from its Chinese translations.
// Run after the application object is made and before any window or web view is.
void useChineseTexts();

} // namespace platform
