#pragma once

#include <QString>

#include <functional>

class QWebEngineProfile;

namespace platform {

class DownloadsWindow;

// The engine profile that every web view of the program shares: persistent, under the user's data
// folder, as a system browser control keeps its cookies and cache.
namespace WebEngine {

QWebEngineProfile *profile();

// Must run before the application object is made.
void prepareApplication();

// The program's one downloads window, made at the first download.
DownloadsWindow *downloadsWindow();

// Where a download goes: the user's choice in a save dialog that starts at the suggested path;
// empty when the user cancels. Tests answer in place of the user; empty restores the dialog.
using SaveChooser = std::function<QString(const QString &suggestedPath)>;
void setSaveChooserForTesting(SaveChooser chooser);

} // namespace WebEngine

} // namespace platform
