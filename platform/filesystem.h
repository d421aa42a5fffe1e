#pragma once

#include <QString>

class QFile;
class QFileDevice;

namespace platform {

// Files as the programs read and write them: names, atomic replacement, 8-bit text.
namespace FileSystem {

// Names on the system the programs were made for ignore case, so a user may save "logo.jpg"
// beside a "Logo.jpg" meaning to replace it. Of the entries of the same folder whose names
// match ignoring case, the one modified last wins; on a tie the exact name, then the first in
// name order. Gives the path unchanged when nothing matches.
QString findIgnoringCase(const QString &path);

// Writes the bytes to a temporary file beside the destination and renames it over the
// destination, so a failure part-way leaves the old file whole and no partial file behind.
// A destination that is a symbolic link is itself replaced; what it points to is never written.
void replaceAtomically(const QString &destination, const QByteArray &bytes);

// A file made in a folder that only its owner may enter is only its owner's too, whatever the
// process's umask: what the browser keeps of the user stays private even where the folder's guard
// is loosened later. Called on the open file before it takes its place.
void keepAsPrivateAsItsFolder(QFileDevice &file, const QString &destination);

// Writes a new file the same way, through a temporary file renamed into place, but never over an
// existing one, and without waiting for the disk: many files written in a row are made durable
// together by one syncFolder() at the end.
void writeNew(const QString &destination, const QByteArray &bytes);

// Waits until everything written to the folder's file system is on the disk.
void syncFolder(const QString &folder);

// Copies a regular file over another the same way, a piece at a time. An empty or missing source,
// a link, anything but a regular file, or one larger than the given number of bytes is a failure,
// told before anything is read.
void copyReplacing(const QString &source, const QString &destination, qint64 largest);

// Opens a path for reading only when it is a regular file of at most the given size. The open
// never waits: a pipe without a writer or a device would otherwise hold the program forever.
// Without followLinks, a symbolic link is refused rather than read through. The action names the
// step in the failure's text.
void openRegularFile(QFile &file, const QString &path, qint64 largest, const QString &action, bool followLinks = true);

// The whole of a regular file of at most the given size. A pipe, a device or a folder is a failure
// at once, never a wait; so is a larger file. The action names the step in the failure's text.
QByteArray readRegularFile(const QString &path, qint64 largest, const QString &action);

// A write past the process's file size limit fails like any other write instead of ending the
// process, so that the step's own error handling tells it and the old file stays.
void ignoreFileSizeSignal();

// Names must stay valid on the system the programs were made for, and never reach another folder:
// \ / : * ? " < > | and control characters are refused, as are "." and "..".
void checkPortableName(const QString &name);

// Text in an 8-bit encoding: the system's own when no name is given, else one such as "GBK".
// A character that the encoding cannot hold is written as "?".
QByteArray encode(const QString &text, const QByteArray &encodingName = QByteArray());

// What tells one state of a file from the next: it differs after every write or replacement, and is
// empty while the path names nothing.
QByteArray stamp(const QString &path);

// Removes a regular file; anything else (a folder, a missing file) is a failure.
void removeFile(const QString &path);

} // namespace FileSystem

} // namespace platform
