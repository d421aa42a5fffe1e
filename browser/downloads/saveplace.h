#pragma once

#include "browser/downloads/downloadswindow.h"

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
// it in the window, kept in the list file or for this run only, or cancels it.
void ask(platform::Download *download, const Chooser &chooser, DownloadsWindow &window,
         DownloadsWindow::Keeping keeping = DownloadsWindow::Keeping::remembered);

// Whether the path lies in the application folder or below it: its programs, libraries, skin, start
// page, pictures and favourites are the program's, and a download may replace none of them.
bool isInTheApplicationFolder(const QString &path);

// The site's name for the file made safe to offer: direction and invisible format characters taken
// out, a name sent in GBK read as GBK, and at most 255 bytes long, its extension kept.
QString offeredFileName(const QString &suggested);

} // namespace SavePlace

} // namespace browser
