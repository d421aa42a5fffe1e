#pragma once

#include <QList>
#include <QString>

#include <functional>

// Favourites in and out: bookmarks read from other browsers and from the bookmark file every
// browser exports, written into the favourites folder as the add dialog writes them, and the folder
// written back out as such a file.
namespace favourites::FavouritesExchange {

struct Bookmark
{
    QString title;
    QString address;
};

struct Source
{
    enum class Kind { BookmarkFile, Firefox, Chromium };
    Kind kind = Kind::BookmarkFile;
    // What the user is offered, e.g. "Firefox（abc.default-release）".
    QString name;
    QString path;
};

// The other browsers' profiles in the user's home folder that hold bookmarks.
QList<Source> profilesOnThisMachine();

// Every bookmark of the source in its own order, folders flattened. A source that cannot be read
// whole (missing, damaged, cut short, not of its kind, too large) is a failure, so that nothing is
// imported from it.
QList<Bookmark> read(const Source &source);

struct ImportReport
{
    int imported = 0;
    // Stopped by the user part-way, out of how many bookmarks.
    bool cancelled = false;
    int total = 0;
    // Why some were left out, with how many of each, in a fixed order.
    QList<std::pair<QString, int>> skipped;
    int skippedCount() const;
    // "已导入 3 个收藏。" (or, cancelled, how many of how many) and, when any were left out, how
    // many and why.
    QString text() const;
};

// Adds a bookmark file for each bookmark with an address a page can open, named after its cleaned
// title, the later of two of the same name getting " (2)", " (3)"...; an existing file is never
// replaced. A failure part-way (a full disk) leaves every file written so far whole and says how
// many were imported. The progress is asked before each bookmark, with how many are done of how many;
// when it answers false the import stops there, with every file written so far kept.
using Progress = std::function<bool(int done, int total)>;
ImportReport importBookmarks(const QList<Bookmark> &bookmarks, const Progress &progress = {});

struct ExportReport
{
    int exported = 0;
    // Files in the folder that are not bookmarks: no refresh line, or too large to be one.
    int notBookmarks = 0;
};

// Writes every bookmark of the favourites folder, title from the file name and address from the
// refresh line, to one bookmark file in UTF-8, replacing the destination in one step.
ExportReport exportBookmarks(const QString &destination);

// The bookmark file's bytes for these bookmarks.
QByteArray bookmarkFileContent(const QList<Bookmark> &bookmarks);

} // namespace favourites::FavouritesExchange
