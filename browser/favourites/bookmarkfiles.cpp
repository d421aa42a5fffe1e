/*
 * Favourites are small HTML files in the application folder's 收藏 folder, one per bookmark, named
 * by the cleaned page title plus .html. Each holds the title and a meta refresh that sends the
 * browser on to the address. platform::FileSystem encodes the file in the encoding the caller
 * gives, and writeBookmark checks the name before the file is replaced.
 */
#include "browser/favourites/bookmarkfiles.h"

#include "common/applicationfolder.h"
#include "platform/filesystem.h"
#include "platform/webengine/webview.h"

namespace browser::BookmarkFiles {

QString favouritesFolder()
{
    return common::ApplicationFolder::separatorJoin(QStringLiteral("收藏"));
}

QString cleanTitle(const QString &pageTitle)
{
    // Characters Windows forbids in file names are dropped, not replaced: "新闻: 今日?" becomes "新闻
    // 今日".
    static const QString removed = QStringLiteral("/\\:|*?<>\"");
    QString cleaned;
    for (const QChar c : pageTitle) {
        if (!removed.contains(c)) {
            cleaned += c;
        }
    }
    return cleaned;
}

QString bookmarkFilePath(const QString &title)
{
    return favouritesFolder() + common::ApplicationFolder::separator + title + QStringLiteral(".html");
}

QString listedBookmarkPath(const QString &folder, const QString &fileName)
{
    return folder + common::ApplicationFolder::separator + fileName;
}

QString refreshLine(const QString &address)
{
    // Content 0.1 means the page forwards to the address after a tenth of a second.
    return QStringLiteral("<meta http-equiv=\"Refresh\" content=\"0.1;URL=") + address + QStringLiteral("\">");
}

QByteArray fileContent(const QString &title, const QString &refresh, const QByteArray &encoding)
{
    // Every line ends in CR LF.
    const QString text = QStringLiteral("<html>\r\n<head>\r\n<title>") + title + QStringLiteral("</title>\r\n")
        + refresh + QStringLiteral("\r\n</head>\r\n</html>\r\n");
    return platform::FileSystem::encode(text, encoding);
}

void writeBookmark(const QString &title, const QString &refresh, const QByteArray &encoding)
{
    // A title can never name a file outside the favourites folder.
    platform::FileSystem::checkPortableName(title + QStringLiteral(".html"));
    platform::FileSystem::replaceAtomically(bookmarkFilePath(title), fileContent(title, refresh, encoding));
}

} // namespace browser::BookmarkFiles
