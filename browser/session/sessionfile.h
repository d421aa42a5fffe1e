#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace browser {

// The addresses of the open browser windows, kept in a small file so that a run that ended without
// closing them (a crash, a kill, a power cut) can give them back. A run that ends normally removes it.
namespace SessionFile {

// More windows than this are not reopened: each costs a page process.
constexpr int mostWindows = 50;
// A file larger than this was not written by the browser.
constexpr qint64 largestFile = 1024 * 1024;

// The file the browser keeps in the user's data folder.
QString defaultPath();
// Only the web's and the user's own pages come back: never scripts, data: or the browser's pages.
bool isRestorable(const QUrl &address);

// Replaces the file whole, so that a crash while writing leaves the old one; false when it could
// not be written.
bool write(const QString &path, const QStringList &addresses);
// The restorable addresses of the file, at most mostWindows; none when there is no file. A damaged
// or oversized file is put aside (renamed with ".damaged") with a warning and gives none.
QStringList read(const QString &path);

} // namespace SessionFile

} // namespace browser
