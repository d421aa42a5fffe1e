#pragma once

#include <QByteArray>
#include <QString>

namespace favourites {

// The favourites folder beside the program and its bookmark files: one small page per favourite,
// named after its title, whose refresh line sends the view on to the saved address.
namespace BookmarkFiles {

QString favouritesFolder();

// Removes every character a file name may not hold; the result may be empty.
QString cleanTitle(const QString &pageTitle);

QString bookmarkFilePath(const QString &title);
QString listedBookmarkPath(const QString &folder, const QString &fileName);

// The address with the characters that could end the refresh line's attribute or start markup
// (quotes, angle brackets, control characters) percent-encoded; the same place for the engines.
QString attributeSafeAddress(const QString &address);

// The refresh line of a bookmark, and the six lines of its file in an 8-bit encoding
// (the system's own unless one is named).
QString refreshLine(const QString &address);
QByteArray fileContent(const QString &title, const QString &refreshLine, const QByteArray &encoding = {});

// The address a bookmark file's refresh line sends the view on to, read from the file's bytes in
// the system's encoding; empty when the bytes hold no refresh line of that form.
QString addressOf(const QByteArray &content);

// Whether a bookmark of this title is there already; a title that can name no bookmark is a failure.
bool exists(const QString &title);

// Writes the bookmark in one step: a failure leaves any earlier bookmark of that title whole.
void writeBookmark(const QString &title, const QString &refreshLine, const QByteArray &encoding = {});

} // namespace BookmarkFiles

} // namespace favourites
