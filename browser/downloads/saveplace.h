#pragma once

#include <QString>

#include <functional>

namespace platform {
class Download;
} // namespace platform

namespace browser {

class DownloadsWindow;

// Where a download goes: the user's choice in a save dialog that starts in the download folder.
// Nothing is written to disk unless the user chose where, and never over the program's own files.
namespace SavePlace {

// Gives the chosen path, or empty when the user cancels.
using Chooser = std::function<QString(const QString &suggestedPath)>;

// Asks with the chooser, or with the save dialog when there is none; accepts the download and lists
// it in the window, or cancels it.
void ask(platform::Download *download, const Chooser &chooser, DownloadsWindow &window);

// A program, a library or the current skin of the application folder, which a download may not replace.
bool isPartOfTheProgram(const QString &path);

} // namespace SavePlace

} // namespace browser
