/*
 * Builds and reads the bookmark files of the favourites folder. A title names a ".html" file
 * there, and an address is percent-escaped into a refresh meta line inside a small page. addressOf
 * undoes refreshLine by matching the text on either side of the address. exists and writeBookmark
 * pass the title through the portable-name check before touching any file.
 */
#include "favourites/bookmarkfiles.h"

#include "common/applicationfolder.h"
#include "platform/filesystem.h"

#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

namespace favourites::BookmarkFiles {

namespace FileSystem = platform::FileSystem;

QString favouritesFolder()
{
    return common::ApplicationFolder::separatorJoin(QStringLiteral("收藏"));
}

QString cleanTitle(const QString &pageTitle)
{
    // Only these characters are taken out: "a/b:c?" becomes "abc".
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

QString attributeSafeAddress(const QString &address)
{
    QString safe;
    safe.reserve(address.size());
    for (const QChar c : address) {
        // Each such character becomes "%" and two upper-case hex digits: a double quote gives
        // "%22", a tab "%09", "<" "%3C".
        if (c == u'"' || c == u'<' || c == u'>' || c == u'\'' || c.unicode() < 0x20 || c.unicode() == 0x7f) {
            safe += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            safe += c;
        }
    }
    return safe;
}

QString refreshLine(const QString &address)
{
    return QStringLiteral("<meta http-equiv=\"Refresh\" content=\"0.1;URL=") + attributeSafeAddress(address)
        + QStringLiteral("\">");
}

QByteArray fileContent(const QString &title, const QString &refresh, const QByteArray &encoding)
{
    const QString text = QStringLiteral("<html>\r\n<head>\r\n<title>") + title + QStringLiteral("</title>\r\n")
        + refresh + QStringLiteral("\r\n</head>\r\n</html>\r\n");
    return FileSystem::encode(text, encoding);
}

QString addressOf(const QByteArray &content)
{
    // Built from an empty address, the line splits into before, which ends at "URL=", and after,
    // the closing "\">".
    const QString prefix = refreshLine(QString());
    const QString before = prefix.left(prefix.size() - 2);
    const QString after = prefix.right(2);
    // Decodes in the system's encoding, the one the header gives fileContent when no encoding is
    // named.
    QStringDecoder decoder(QStringConverter::System);
    const QString text = decoder.decode(content);
    // The refresh line is a line of its own; the address never holds a line break, but may hold
    // any other character, "\">" too, so the line's own end closes it.
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.endsWith(u'\r') ? line.chopped(1) : line;
        // The size check keeps the slice length below from going negative on a short line.
        if (trimmed.startsWith(before) && trimmed.endsWith(after) && trimmed.size() >= prefix.size()) {
            return trimmed.sliced(before.size(), trimmed.size() - prefix.size()).toString();
        }
    }
    return {};
}

bool exists(const QString &title)
{
    FileSystem::checkPortableName(title + QStringLiteral(".html"));
    return QFileInfo(bookmarkFilePath(title)).isFile();
}

void writeBookmark(const QString &title, const QString &refresh, const QByteArray &encoding)
{
    // A title can never name a file outside the favourites folder.
    FileSystem::checkPortableName(title + QStringLiteral(".html"));
    // Writes to the same path that exists looks at, so a bookmark written here is the one exists
    // then finds.
    FileSystem::replaceAtomically(bookmarkFilePath(title), fileContent(title, refresh, encoding));
}

} // namespace favourites::BookmarkFiles
