#include "favourites/favouritesexchange.h"

#include "common/failure.h"
#include "favourites/bookmarkfiles.h"
#include "platform/fileerror.h"
#include "platform/filesystem.h"

#include <QCollator>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <libxml/HTMLparser.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

namespace favourites::FavouritesExchange {

namespace FileError = platform::FileError;
namespace FileSystem = platform::FileSystem;

namespace {

using common::Failure;

// Far beyond any real bookmark file; a larger source is refused before it is read.
constexpr qint64 largestTextSource = 64 * 1024 * 1024;
// A Firefox profile's database holds the history too, and grows with it.
constexpr qint64 largestDatabase = 512 * 1024 * 1024;
// A bookmark file is six short lines; anything much larger in the folder is something else.
constexpr qint64 largestBookmarkFile = 1024 * 1024;
// More than anyone keeps; a source with more is refused rather than flooding the folder.
constexpr qsizetype mostBookmarks = 200000;
// The longest file name the folder takes, as the bookmark writer allows it.
constexpr qsizetype longestName = 255 - 7;

QString describeSource(const Source &source)
{
    switch (source.kind) {
    case Source::Kind::Firefox:
        // Spaced from the Chinese before it, as a Latin name is.
        return QStringLiteral(" Firefox 书签数据库 %1").arg(source.path);
    case Source::Kind::Chromium:
        return QStringLiteral("书签文件 %1").arg(source.path);
    case Source::Kind::BookmarkFile:
        break;
    }
    return QStringLiteral("书签文件 %1").arg(source.path);
}

[[noreturn]] void refuse(const Source &source, const QString &why)
{
    throw Failure(QStringLiteral("无法导入%1：%2。没有导入任何收藏。").arg(describeSource(source), why));
}

// A regular file of at most `largest` bytes, checked before anything of it is read.
void checkSourceFile(const Source &source, qint64 largest)
{
    const QString reading = QStringLiteral("读取文件");
    if (const int error = FileError::pathError(source.path)) {
        throw Failure(FileError::describe(reading, source.path, error));
    }
    const QFileInfo info(source.path);
    // A pipe or a device could block or never end.
    if (!info.isFile()) {
        throw Failure(FileError::describe(reading, source.path, FileError::notRegularFile(source.path)));
    }
    if (info.size() == 0) {
        refuse(source, QStringLiteral("文件是空的"));
    }
    if (info.size() > largest) {
        refuse(source, QStringLiteral("文件太大（超过 %1 MB），不像是书签").arg(largest / (1024 * 1024)));
    }
}

QByteArray readSourceFile(const Source &source, qint64 largest)
{
    checkSourceFile(source, largest);
    // Opened without waiting: the path may have become a pipe since it was looked at.
    QFile file;
    FileSystem::openRegularFile(file, source.path, largest, QStringLiteral("读取文件"));
    errno = 0;
    // One byte more than allowed shows a file that grew after it was looked at.
    const QByteArray bytes = file.read(largest + 1);
    if (file.error() != QFileDevice::NoError) {
        throw Failure(FileError::describe(QStringLiteral("读取文件"), source.path, errno));
    }
    if (bytes.size() > largest) {
        refuse(source, QStringLiteral("文件太大（超过 %1 MB），不像是书签").arg(largest / (1024 * 1024)));
    }
    return bytes;
}

void checkNotBinary(const Source &source, const QByteArray &bytes)
{
    if (bytes.contains('\0')) {
        refuse(source, QStringLiteral("文件含有二进制数据，不是书签文件"));
    }
}

// The text in UTF-8, or nothing when the bytes are not text of that encoding. Stateless, so that a
// character cut short at the end is an error rather than held back for more.
std::optional<QByteArray> decodedAsUtf8(QStringDecoder decoder, const QByteArray &bytes)
{
    if (!decoder.isValid()) {
        return std::nullopt;
    }
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text.toUtf8();
}

// A bookmark file is read a piece at a time, twice: once to tell its kind and encoding, once to
// parse it. Only a piece and the bookmarks found are held, never the whole file or a tree of it.
constexpr qsizetype pieceSize = 1024 * 1024;

int unitOf(QStringConverter::Encoding encoding)
{
    switch (encoding) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return 2;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

// The file's bytes in pieces of about pieceSize, each ending where no character is cut, so that
// each decodes alone as it would within the whole. In the 8-bit encodings of bookmark files a line
// break or "<" is never part of another character; UTF-16 and UTF-32 are cut between whole units.
class PieceReader
{
public:
    PieceReader(const Source &source, std::optional<QStringConverter::Encoding> marked)
        : m_source(source)
        , m_encoding(marked.value_or(QStringConverter::Utf8))
        , m_unit(unitOf(m_encoding))
    {
        FileSystem::openRegularFile(m_file, source.path, largestTextSource, QStringLiteral("读取文件"));
    }

    // The next piece, or false at the end.
    bool next(QByteArray &piece)
    {
        while (!m_end && m_pending.size() < pieceSize) {
            errno = 0;
            const QByteArray more = m_file.read(pieceSize);
            if (m_file.error() != QFileDevice::NoError) {
                throw Failure(FileError::describe(QStringLiteral("读取文件"), m_source.path, errno ? errno : EIO));
            }
            m_read += more.size();
            // The file may have grown since it was measured.
            if (m_read > largestTextSource) {
                refuse(m_source,
                       QStringLiteral("文件太大（超过 %1 MB），不像是书签").arg(largestTextSource / (1024 * 1024)));
            }
            m_end = more.isEmpty();
            m_pending += more;
        }
        if (m_end) {
            piece = std::exchange(m_pending, QByteArray());
            return !piece.isEmpty();
        }
        const qsizetype cut = cutAt();
        piece = m_pending.first(cut);
        m_pending.remove(0, cut);
        return true;
    }

private:
    qsizetype cutAt() const
    {
        if (m_unit > 1) {
            qsizetype cut = m_pending.size() - m_pending.size() % m_unit;
            // A pair of UTF-16 units for one character stays whole.
            const bool bigEndian = m_encoding == QStringConverter::Utf16BE;
            const uchar high = uchar(m_pending.at(bigEndian ? cut - 2 : cut - 1));
            if (m_unit == 2 && high >= 0xd8 && high <= 0xdb) {
                cut -= 2;
            }
            return cut;
        }
        const qsizetype lineEnd = m_pending.lastIndexOf('\n');
        if (lineEnd >= 0) {
            return lineEnd + 1;
        }
        const qsizetype tag = m_pending.lastIndexOf('<');
        if (tag > 0) {
            return tag;
        }
        refuse(m_source, QStringLiteral("文件里有超过 1 MB 的一行，不是书签文件"));
    }

    const Source &m_source;
    QStringConverter::Encoding m_encoding;
    int m_unit;
    QFile m_file;
    QByteArray m_pending;
    qint64 m_read = 0;
    bool m_end = false;
};

// How often a word occurs in the text given piece by piece, ignoring case; an occurrence across
// two pieces counts once.
class WordCount
{
public:
    explicit WordCount(QByteArray word)
        : m_word(std::move(word))
    {
    }

    void add(const QByteArray &lowerPiece)
    {
        const QByteArray text = m_tail + lowerPiece;
        // Occurrences wholly within the tail were counted with the piece before.
        for (qsizetype at = text.indexOf(m_word); at >= 0; at = text.indexOf(m_word, at + 1)) {
            if (at + m_word.size() > m_tail.size()) {
                ++m_count;
            }
        }
        m_tail = text.right(m_word.size() - 1);
    }

    qsizetype count() const { return m_count; }

private:
    QByteArray m_word;
    QByteArray m_tail;
    qsizetype m_count = 0;
};

// The charset the file's head names in a <meta> tag, as the exports write it
// ("text/html; charset=GBK" or charset="gb2312"); empty when it names none. Only the head counts:
// the bookmarks begin at the first list, and a head goes no further than the first piece.
QByteArray declaredCharset(const QByteArray &firstPiece)
{
    const qsizetype bookmarksStart = firstPiece.toLower().indexOf("<dl");
    static const QRegularExpression meta(
        QStringLiteral("<meta\\b[^>]*?\\bcharset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:+-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QByteArray head = bookmarksStart < 0 ? firstPiece : firstPiece.first(bookmarksStart);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(head));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// The decoder for the charset a file declares; the names GB2312 and GBK stand for GB18030 in the
// files of the web: the exports wrote characters beyond GB2312 under that name, and GB18030 holds
// every GBK character.
QStringDecoder declaredDecoder(const QByteArray &charset)
{
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    if (decoder.isValid() && (decoder.name() == QByteArrayView("GB2312") || decoder.name() == QByteArrayView("GBK"))) {
        return QStringDecoder("GB18030", QStringConverter::Flag::Stateless);
    }
    return decoder;
}

// How the file's pieces become UTF-8 text for the parser: from the encoding its first bytes mark,
// else the charset it declares when all its bytes are text of that charset, else UTF-8, else
// GB18030, as the older Chinese exports wrote it without a word. Tells a file that is not a
// bookmark file, or not whole, before anything is parsed.
struct BookmarkText
{
    // The encoding its first bytes mark, if any: the pieces are cut by it.
    std::optional<QStringConverter::Encoding> marked;
    std::function<QByteArray(const QByteArray &)> asUtf8;
};

BookmarkText checkedBookmarkFile(const Source &source)
{
    QByteArray first;
    {
        QFile head;
        FileSystem::openRegularFile(head, source.path, largestTextSource, QStringLiteral("读取文件"));
        first = head.read(4);
    }
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(first);
    const auto markedDecoder = [marked] {
        return QStringDecoder(marked.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
    };
    const auto asMarked = [source, marked, markedDecoder](const QByteArray &piece) {
        const std::optional<QByteArray> text
            = piece.size() % unitOf(*marked) == 0 ? decodedAsUtf8(markedDecoder(), piece) : std::nullopt;
        if (!text) {
            refuse(source,
                   QStringLiteral("文件开头标明是 %1 编码，内容却不是，可能已损坏")
                       .arg(QString::fromLatin1(QStringConverter::nameForEncoding(*marked))));
        }
        return *text;
    };

    PieceReader reader(source, marked);
    QByteArray piece;
    bool isFirst = true;
    WordCount openings("<dl");
    WordCount closings("</dl");
    QStringDecoder declared;
    bool declaredFits = false;
    bool utf8Fits = true;
    bool gb18030Fits = true;
    while (reader.next(piece)) {
        // A file in UTF-16 or UTF-32 has zero bytes in every line: it is looked at in UTF-8.
        const QByteArray text = marked ? asMarked(piece) : piece;
        if (text.contains('\0')) {
            refuse(source, QStringLiteral("文件含有二进制数据，不是书签文件"));
        }
        const QByteArray lower = text.toLower();
        if (isFirst) {
            static const QByteArray header = "<!doctype netscape-bookmark-file-1>";
            qsizetype start = lower.startsWith("\xef\xbb\xbf") ? 3 : 0;
            while (start < lower.size() && QChar::isSpace(uchar(lower.at(start)))) {
                ++start;
            }
            if (QByteArrayView(lower).sliced(start).first(std::min(header.size(), lower.size() - start)) != header) {
                refuse(
                    source,
                    QStringLiteral("文件开头没有书签文件的标记（<!DOCTYPE NETSCAPE-Bookmark-file-1>），不是书签文件"));
            }
            if (!marked) {
                const QByteArray charset = declaredCharset(text);
                declared = charset.isEmpty() ? QStringDecoder() : declaredDecoder(charset);
                declaredFits = declared.isValid();
            }
            isFirst = false;
        }
        openings.add(lower);
        closings.add(lower);
        if (!marked) {
            if (declaredFits) {
                // The decoder does its work when its result becomes a string.
                const QString decoded = declared.decode(piece);
                declaredFits = !declared.hasError();
                declared.resetState();
            }
            utf8Fits = utf8Fits && piece.isValidUtf8();
            gb18030Fits
                = gb18030Fits && decodedAsUtf8(QStringDecoder("GB18030", QStringConverter::Flag::Stateless), piece);
        }
    }
    if (isFirst) {
        refuse(source, QStringLiteral("文件是空的"));
    }
    // Every list of the format is closed at its end, even where its items are not: a file cut
    // short has fewer closings than openings.
    if (closings.count() < openings.count() || openings.count() == 0) {
        refuse(source, QStringLiteral("文件不完整，可能在写入或复制时被截断"));
    }
    if (marked) {
        return {marked, asMarked};
    }
    const auto decodedBy = [](const QByteArray &name) {
        return [name](const QByteArray &bytes) {
            return QString(QStringDecoder(name.constData(), QStringConverter::Flag::Stateless).decode(bytes)).toUtf8();
        };
    };
    if (declaredFits) {
        return {marked, decodedBy(declared.name())};
    }
    if (utf8Fits) {
        return {marked, [](const QByteArray &bytes) { return bytes; }};
    }
    if (gb18030Fits) {
        return {marked, decodedBy("GB18030")};
    }
    refuse(source, QStringLiteral("文件既不是 UTF-8 也不是 GB18030（GBK）编码的文本，可能已损坏"));
}

void addBookmark(const Source &source, QList<Bookmark> &bookmarks, Bookmark bookmark)
{
    if (bookmarks.size() >= mostBookmarks) {
        refuse(source, QStringLiteral("书签超过 %1 个，太多了").arg(mostBookmarks));
    }
    bookmarks.append(std::move(bookmark));
}

// More levels of folders than anyone keeps, each an open list and its paragraph.
constexpr int mostOpenElements = 1000;

// Takes out the <DT> and <DD> tags, as every exporter writes them: they mark items and carry
// nothing of a link.
void removeListItemTags(QByteArray &text)
{
    char *const bytes = text.data();
    const qsizetype size = text.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size;) {
        if (bytes[i] == '<' && i + 3 < size && (bytes[i + 1] | 0x20) == 'd'
            && ((bytes[i + 2] | 0x20) == 't' || (bytes[i + 2] | 0x20) == 'd') && bytes[i + 3] == '>') {
            i += 4;
            continue;
        }
        bytes[kept++] = bytes[i++];
    }
    text.truncate(kept);
}

// What the parser's events make of the file: the links, in the order they appear, each with the
// text inside it. No tree is built, so folders of any length cost nothing.
struct LinkCollector
{
    QList<Bookmark> bookmarks;
    // Within a link: how many of its elements are open, its text and address so far.
    int depth = 0;
    QByteArray title;
    QString address;
    bool tooMany = false;
    bool tooDeep = false;
    htmlParserCtxtPtr parser = nullptr;

    static LinkCollector &of(void *context)
    {
        return *static_cast<LinkCollector *>(static_cast<htmlParserCtxtPtr>(context)->_private);
    }

    static void startElement(void *context, const xmlChar *name, const xmlChar **attributes)
    {
        LinkCollector &links = of(context);
        // The parser holds every open element: elements left open without end would hold memory
        // without end.
        if (links.parser->nameNr > mostOpenElements) {
            links.tooDeep = true;
            xmlStopParser(links.parser);
            return;
        }
        if (links.depth > 0) {
            ++links.depth;
            return;
        }
        if (xmlStrcasecmp(name, BAD_CAST "a") != 0) {
            return;
        }
        links.depth = 1;
        links.title.clear();
        links.address.clear();
        for (const xmlChar **attribute = attributes; attribute && attribute[0]; attribute += 2) {
            if (xmlStrcasecmp(attribute[0], BAD_CAST "href") == 0 && attribute[1]) {
                links.address = QString::fromUtf8(reinterpret_cast<const char *>(attribute[1]));
                break;
            }
        }
    }

    static void endElement(void *context, const xmlChar *)
    {
        LinkCollector &links = of(context);
        if (links.depth == 0 || --links.depth > 0) {
            return;
        }
        // Thrown through the parser's own C code, a failure would leave it in pieces: it is stopped.
        if (links.bookmarks.size() >= mostBookmarks) {
            links.tooMany = true;
            xmlStopParser(links.parser);
            return;
        }
        links.bookmarks.append({QString::fromUtf8(links.title), std::move(links.address)});
    }

    static void characters(void *context, const xmlChar *text, int length)
    {
        LinkCollector &links = of(context);
        if (links.depth > 0) {
            links.title.append(reinterpret_cast<const char *>(text), length);
        }
    }
};

QList<Bookmark> readBookmarkFile(const Source &source)
{
    checkSourceFile(source, largestTextSource);
    const BookmarkText text = checkedBookmarkFile(source);

    // The format leaves <DT>, <DD> and <p> unclosed: the parser's recovery closes them. Only the
    // links matter, in the order they appear, so the shape it gives the folders does not. It nests
    // each unclosed <DT> or <DD> of a folder in the one before, so they are taken out first: what
    // stays open is the folders, and a bound on it bounds the parser's memory. The text is UTF-8
    // by now, whatever charset its <meta> tag names.
    htmlSAXHandler events{};
    events.startElement = LinkCollector::startElement;
    events.endElement = LinkCollector::endElement;
    events.characters = LinkCollector::characters;
    events.cdataBlock = LinkCollector::characters;
    LinkCollector links;
    links.parser = htmlCreatePushParserCtxt(&events, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (!links.parser) {
        refuse(source, QStringLiteral("文件无法解析，可能已损坏"));
    }
    links.parser->_private = &links;
    htmlCtxtUseOptions(links.parser,
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                           | HTML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
    try {
        PieceReader reader(source, text.marked);
        QByteArray piece;
        // Text after the last line break waits for the next piece, so that no tag is cut in two.
        QByteArray carried;
        const auto stopped = [&links] { return links.tooMany || links.tooDeep; };
        while (reader.next(piece) && !stopped()) {
            QByteArray utf8 = carried + text.asUtf8(piece);
            const qsizetype lineEnd = utf8.lastIndexOf('\n');
            carried = lineEnd < 0 ? QByteArray() : utf8.sliced(lineEnd + 1);
            utf8.truncate(lineEnd < 0 ? utf8.size() : lineEnd + 1);
            removeListItemTags(utf8);
            htmlParseChunk(links.parser, utf8.constData(), int(utf8.size()), 0);
        }
        if (!stopped()) {
            removeListItemTags(carried);
            htmlParseChunk(links.parser, carried.constData(), int(carried.size()), 1);
        }
    } catch (...) {
        htmlFreeParserCtxt(links.parser);
        throw;
    }
    htmlFreeParserCtxt(links.parser);
    if (links.tooMany) {
        refuse(source, QStringLiteral("书签超过 %1 个，太多了").arg(mostBookmarks));
    }
    if (links.tooDeep) {
        refuse(source,
               QStringLiteral("文件里的文件夹或标记嵌套太深（超过 %1 层），不像是书签文件").arg(mostOpenElements));
    }
    return std::move(links.bookmarks);
}

void readChromiumFolder(const Source &source, const QJsonObject &folder, QList<Bookmark> &bookmarks)
{
    for (const QJsonValue child : folder.value(QStringLiteral("children")).toArray()) {
        const QJsonObject entry = child.toObject();
        const QString type = entry.value(QStringLiteral("type")).toString();
        if (type == u"url") {
            addBookmark(
                source, bookmarks,
                {entry.value(QStringLiteral("name")).toString(), entry.value(QStringLiteral("url")).toString()});
        } else if (type == u"folder") {
            // The reader's own nesting limit keeps this shallow.
            readChromiumFolder(source, entry, bookmarks);
        }
    }
}

QList<Bookmark> readChromiumFile(const Source &source)
{
    const QByteArray bytes = readSourceFile(source, largestTextSource);
    checkNotBinary(source, bytes);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::DeepNesting) {
        refuse(source,
               QStringLiteral("文件里的文件夹嵌套太深（第 %1 个字节处），不像是浏览器的书签文件").arg(error.offset));
    }
    if (error.error != QJsonParseError::NoError) {
        refuse(source, QStringLiteral("文件已损坏或被截断（第 %1 个字节处出错）").arg(error.offset));
    }
    const QJsonObject roots = document.object().value(QStringLiteral("roots")).toObject();
    if (roots.isEmpty()) {
        refuse(source, QStringLiteral("文件里没有书签栏等书签的根，不是浏览器的书签文件"));
    }
    QList<Bookmark> bookmarks;
    // The bookmark bar first, as the browser shows it; then the rest.
    QStringList order{QStringLiteral("bookmark_bar"), QStringLiteral("other"), QStringLiteral("synced")};
    for (const QString &key : roots.keys()) {
        if (!order.contains(key)) {
            order.append(key);
        }
    }
    for (const QString &key : order) {
        readChromiumFolder(source, roots.value(key).toObject(), bookmarks);
    }
    return bookmarks;
}

struct PlacesRow
{
    qint64 id = 0;
    qint64 parent = 0;
    int type = 0;
    qint64 position = 0;
    QString title;
    QString address;
    QString guid;
};

// How long reading a profile's bookmarks may take: a real one is read in well under a second, and
// a database made to multiply its rows must not hold the panel.
constexpr int longestQuerySeconds = 5;

struct QueryDeadline
{
    QDeadlineTimer deadline;
    bool passed = false;
};

// SQLite asks this every so many steps of a statement; non-zero interrupts it.
int interruptAfterDeadline(void *context)
{
    auto *deadline = static_cast<QueryDeadline *>(context);
    deadline->passed = deadline->passed || deadline->deadline.hasExpired();
    return deadline->passed ? 1 : 0;
}

// Why the database is not a Firefox bookmark database that can be read safely, or empty when it is.
// Only real tables are read: a view or a trigger runs what the file's maker wrote, and a view can
// multiply its rows without end.
QString unsafeSchema(QSqlDatabase &database)
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT type, name, COALESCE(sql, '') FROM sqlite_master"))) {
        return QStringLiteral("数据库已损坏或不是 Firefox 的书签数据库");
    }
    QSet<QString> tables;
    while (query.next()) {
        const QString type = query.value(0).toString();
        const QString name = query.value(1).toString();
        if (type == u"trigger") {
            return QStringLiteral("数据库含有触发器，不是 Firefox 的书签数据库");
        }
        if (name == u"moz_bookmarks" || name == u"moz_places") {
            // A virtual table's rows come from code, not from the file.
            if (type != u"table"
                || query.value(2).toString().simplified().startsWith(u"CREATE VIRTUAL", Qt::CaseInsensitive)) {
                return QStringLiteral("数据库里的 %1 不是数据表，不是 Firefox 的书签数据库").arg(name);
            }
            tables.insert(name);
        }
    }
    if (query.lastError().isValid() || tables.size() != 2) {
        return QStringLiteral("数据库已损坏或不是 Firefox 的书签数据库");
    }
    return {};
}

QList<PlacesRow> queryPlaces(const Source &source, const QString &copy)
{
    static int connections = 0;
    const QString connection = QStringLiteral("favourites-import-%1").arg(++connections);
    QList<PlacesRow> rows;
    QString failure;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (!database.isValid()) {
            failure = QStringLiteral("缺少读取数据库所需的 SQLite 驱动");
        } else {
            database.setDatabaseName(copy);
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QueryDeadline deadline{QDeadlineTimer(std::chrono::seconds(longestQuerySeconds))};
            if (!database.open()) {
                // The driver's own words are English and name nothing a user can act on.
                failure = QStringLiteral("数据库无法打开，可能已损坏或正被占用");
            } else {
                auto *handle = *static_cast<sqlite3 *const *>(database.driver()->handle().constData());
                sqlite3_progress_handler(handle, 1000, interruptAfterDeadline, &deadline);
                QSqlQuery pragma(database);
                if (!pragma.exec(QStringLiteral("PRAGMA trusted_schema = OFF"))) {
                    failure = QStringLiteral("数据库已损坏或不是 Firefox 的书签数据库");
                } else {
                    failure = unsafeSchema(database);
                }
                QSqlQuery query(database);
                query.setForwardOnly(true);
                // A bookmark's own title, else the page's. One row more than any source may hold
                // shows a database with too many, without reading the rest.
                if (failure.isEmpty()
                    && query.exec(
                        QStringLiteral("SELECT b.id, b.parent, b.type, b.position, COALESCE(b.title, p.title, ''), "
                                       "COALESCE(p.url, ''), COALESCE(b.guid, '') "
                                       "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk LIMIT %1")
                            .arg(mostBookmarks + 1))) {
                    while (query.next()) {
                        if (rows.size() >= mostBookmarks) {
                            failure = QStringLiteral("书签超过 %1 个，太多了").arg(mostBookmarks);
                            break;
                        }
                        rows.append({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toInt(),
                                     query.value(3).toLongLong(), query.value(4).toString(), query.value(5).toString(),
                                     query.value(6).toString()});
                    }
                }
                if (deadline.passed) {
                    failure = QStringLiteral("读取超过 %1 秒仍未完成，数据库可能已损坏或是人为构造的")
                                  .arg(longestQuerySeconds);
                } else if (failure.isEmpty() && query.lastError().isValid()) {
                    failure = QStringLiteral("数据库已损坏或不是 Firefox 的书签数据库");
                }
                query.finish();
                sqlite3_progress_handler(handle, 0, nullptr, nullptr);
                database.close();
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty()) {
        refuse(source, failure);
    }
    return rows;
}

// Copies a regular file of at most `largest` bytes, a piece at a time; a pipe or a device is
// refused without waiting on it.
void copyRegularFile(const QString &path, const QString &destination, qint64 largest)
{
    const QString reading = QStringLiteral("读取文件");
    QFile in;
    FileSystem::openRegularFile(in, path, largest, reading);
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw Failure(FileError::describe(QStringLiteral("写入文件"), destination, errno));
    }
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        errno = 0;
        const qint64 read = in.read(piece.data(), piece.size());
        if (read < 0) {
            throw Failure(FileError::describe(reading, path, errno ? errno : EIO));
        }
        if (read == 0) {
            return;
        }
        // The file may have grown since it was measured.
        copied += read;
        if (copied > largest) {
            throw Failure(FileError::describe(reading, path, FileError::tooLarge(copied, largest)));
        }
        if (out.write(piece.constData(), read) != read) {
            throw Failure(FileError::describe(QStringLiteral("写入文件"), destination, errno ? errno : EIO));
        }
    }
}

QList<Bookmark> readFirefoxProfile(const Source &source)
{
    checkSourceFile(source, largestDatabase);
    // The running browser holds the database locked, and its latest changes may still be in the
    // write-ahead log beside it: both are read from a copy, each through the same checks.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        refuse(source, QStringLiteral("无法复制到临时文件夹"));
    }
    const QString copy = folder.filePath(QStringLiteral("places.sqlite"));
    copyRegularFile(source.path, copy, largestDatabase);
    {
        QFile file(copy);
        if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3\0", 16)) {
            refuse(source, QStringLiteral("文件不是 SQLite 数据库，可能已损坏"));
        }
    }
    const QString log = source.path + QStringLiteral("-wal");
    if (QFileInfo(log).exists() || QFileInfo(log).isSymLink()) {
        copyRegularFile(log, copy + QStringLiteral("-wal"), largestDatabase);
    }
    const QList<PlacesRow> rows = queryPlaces(source, copy);

    QHash<qint64, QList<int>> children;
    QList<int> roots;
    for (int i = 0; i < rows.size(); ++i) {
        (rows[i].parent == 0 ? roots : children[rows[i].parent]).append(i);
    }
    const auto byPosition = [&rows](int a, int b) {
        return rows[a].position != rows[b].position ? rows[a].position < rows[b].position : rows[a].id < rows[b].id;
    };
    QList<Bookmark> bookmarks;
    QSet<qint64> visited;
    QList<int> pending = roots;
    std::sort(pending.begin(), pending.end(), [&](int a, int b) { return byPosition(b, a); });
    while (!pending.isEmpty()) {
        const PlacesRow &row = rows[pending.takeLast()];
        // A damaged table may loop; each entry is read once.
        if (visited.contains(row.id)) {
            continue;
        }
        visited.insert(row.id);
        if (row.type == 1) {
            addBookmark(source, bookmarks, {row.title, row.address});
            continue;
        }
        // Tags are folders of copies of bookmarks kept elsewhere.
        if (row.guid == u"tags________") {
            continue;
        }
        QList<int> inside = children.value(row.id);
        std::sort(inside.begin(), inside.end(), [&](int a, int b) { return byPosition(b, a); });
        pending.append(inside);
    }
    return bookmarks;
}

// Why a bookmark cannot become a bookmark file, or empty when it can.
QString skipReason(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("没有网址");
    }
    if (trimmed.startsWith(QStringLiteral("javascript:"), Qt::CaseInsensitive)) {
        return QStringLiteral("javascript: 脚本，不是网页");
    }
    if (trimmed.startsWith(QStringLiteral("place:"), Qt::CaseInsensitive)) {
        return QStringLiteral("place: 是 Firefox 自己的查询，不是网页");
    }
    // A line break would end the refresh line early.
    for (const QChar c : address) {
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f) {
            return QStringLiteral("网址含有换行等控制字符");
        }
    }
    return {};
}

// The text without invisible characters (category Cf): direction overrides and isolates, marks,
// zero-width spaces and joiners, the byte-order mark. In a file name they hide what it is, such as
// an overridden ".html" shown backwards.
QString withoutFormatCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length
            = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const char32_t c = length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (QChar::category(c) != QChar::Other_Format) {
            kept += QStringView(text).sliced(i, length);
        }
        i += length;
    }
    return kept;
}

// The system the programs were made for keeps names of devices, with any extension, from naming
// files: such a title gets an underscore after the device's name ("NUL.txt" becomes "NUL_.txt").
QString portableTitle(const QString &title)
{
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]) *(?=\\.|$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = reserved.match(title);
    if (!match.hasMatch()) {
        return title;
    }
    return title.first(match.capturedLength(1)) + u'_' + title.sliced(match.capturedLength(1));
}

// The title as a file name: the add dialog's clean-up, after the line breaks and indentation a
// title may carry in a bookmark file are made single spaces, since a name holds no control
// character. Other runs of spaces stay, so a title comes back as it went out.
QString fileTitle(const Bookmark &bookmark)
{
    QString title;
    const QString &text = bookmark.title;
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; };
    for (qsizetype i = 0; i < text.size();) {
        if (!text.at(i).isSpace()) {
            if (!isControl(text.at(i))) {
                title += text.at(i);
            }
            ++i;
            continue;
        }
        qsizetype end = i;
        bool control = false;
        while (end < text.size() && text.at(end).isSpace()) {
            control = control || isControl(text.at(end));
            ++end;
        }
        title += control ? QStringView(u" ") : QStringView(text).sliced(i, end - i);
        i = end;
    }
    title = BookmarkFiles::cleanTitle(withoutFormatCharacters(title).trimmed());
    if (title.isEmpty()) {
        title = BookmarkFiles::cleanTitle(withoutFormatCharacters(bookmark.address).trimmed());
    }
    return title.isEmpty() ? QStringLiteral("未命名") : portableTitle(title);
}

// The title cut, at a whole character, so that with its suffix it still names a file.
QString fittingName(QString title, const QString &suffix)
{
    bool cut = false;
    while (QFile::encodeName(title + suffix + QStringLiteral(".html")).size() > longestName && !title.isEmpty()) {
        title.chop(title.size() >= 2 && title.at(title.size() - 1).isLowSurrogate() ? 2 : 1);
        cut = true;
    }
    return (cut ? title.trimmed() : title) + suffix;
}

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

struct FolderBookmarks
{
    // Titles from the file names, addresses from the refresh lines.
    QList<Bookmark> bookmarks;
    // Files that are not bookmarks: no refresh line, or too large to be one.
    int notBookmarks = 0;
};

// The bookmarks of the favourites folder; a file that cannot be read goes to `unreadable`, which
// may throw.
FolderBookmarks folderBookmarks(const QString &folder, const std::function<void(const QString &path)> &unreadable)
{
    const QString suffix = QStringLiteral(".html");
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (name.endsWith(suffix, Qt::CaseInsensitive) && name.size() > suffix.size()) {
            names.append(name);
        }
    }
    // The favourites window's order.
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);

    FolderBookmarks found;
    for (const QString &name : names) {
        const QString path = BookmarkFiles::listedBookmarkPath(folder, name);
        QFile file(path);
        if (file.size() > largestBookmarkFile) {
            ++found.notBookmarks;
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            unreadable(path);
            continue;
        }
        const QString address = BookmarkFiles::addressOf(file.read(largestBookmarkFile));
        if (address.isEmpty()) {
            ++found.notBookmarks;
            continue;
        }
        found.bookmarks.append({name.chopped(suffix.size()), address});
    }
    return found;
}

// The address as its bookmark file gives it back, in the system's 8-bit encoding.
QString storedAddress(const QString &address)
{
    return BookmarkFiles::addressOf(BookmarkFiles::fileContent(QString(), BookmarkFiles::refreshLine(address)));
}

// The bookmarks already in the favourites folder, for telling whether an imported one is among them:
// by address, the names of their files, in lower case as names are compared.
class KnownBookmarks
{
public:
    // Files written before addresses were made safe for the refresh line compare as written today.
    void add(const QString &name, const QString &address)
    {
        m_names[BookmarkFiles::attributeSafeAddress(address)].insert(name.toLower());
    }

    // Whether a file of this address is named after this title, as the import names it: the title
    // itself or, where that name was taken, the title numbered " (2)", " (3)"...
    bool contains(const QString &title, const QString &address) const
    {
        static const QRegularExpression numbered(QStringLiteral("^.* \\(([0-9]+)\\)$"));
        for (const QString &name : m_names.value(address)) {
            const QRegularExpressionMatch number = numbered.match(name);
            const QString suffix = number.hasMatch() ? QStringLiteral(" (%1)").arg(number.captured(1)) : QString();
            if (name == fittingName(title, QString()).toLower()
                || (!suffix.isEmpty() && name == fittingName(title, suffix).toLower())) {
                return true;
            }
        }
        return false;
    }

private:
    QHash<QString, QSet<QString>> m_names;
};

struct NamedProfile
{
    QString name;
    QString folder;
};

// The profiles Firefox lists in its profiles.ini, under the names the user knows them by, in the
// list's order. A list that is missing, too large, not a regular file or not text gives none.
QList<NamedProfile> firefoxProfiles(const QDir &firefox)
{
    QByteArray bytes;
    try {
        bytes = FileSystem::readRegularFile(firefox.filePath(QStringLiteral("profiles.ini")), largestBookmarkFile,
                                            QStringLiteral("读取文件"));
    } catch (const Failure &) {
        return {};
    }
    if (bytes.contains('\0') || !bytes.isValidUtf8()) {
        return {};
    }
    static const QRegularExpression profileSection(QStringLiteral("^\\[Profile[0-9]+\\]$"));
    QList<NamedProfile> profiles;
    QHash<QString, QString> keys;
    bool inProfile = false;
    const auto finishSection = [&] {
        const QString path = keys.value(QStringLiteral("Path"));
        if (inProfile && !path.isEmpty()) {
            // Without IsRelative, the path's own form tells.
            const bool relative = keys.contains(QStringLiteral("IsRelative"))
                ? keys.value(QStringLiteral("IsRelative")) == u"1"
                : QDir::isRelativePath(path);
            const QString folder = QDir::cleanPath(relative ? firefox.filePath(path) : path);
            const QString name = keys.value(QStringLiteral("Name"));
            profiles.append({name.isEmpty() ? QFileInfo(folder).fileName() : name, folder});
        }
        keys.clear();
    };
    for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            finishSection();
            inProfile = profileSection.match(trimmed).hasMatch();
        } else if (const qsizetype equals = trimmed.indexOf(u'=');
                   equals > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
            keys.insert(trimmed.first(equals).trimmed(), trimmed.sliced(equals + 1).trimmed());
        }
    }
    finishSection();
    return profiles;
}

} // namespace

QList<Source> profilesOnThisMachine()
{
    QList<Source> found;
    const QDir home = QDir::home();
    const auto offer = [&found](Source::Kind kind, const QString &browser, const QString &name, const QString &path) {
        if (!QFileInfo(path).isFile()) {
            return;
        }
        QString shown = QStringLiteral("%1（%2）").arg(browser, name);
        // Two profiles of one name, such as the snap's and the system's, are told apart by their folders.
        if (std::any_of(found.cbegin(), found.cend(), [&shown](const Source &other) { return other.name == shown; })) {
            shown = QStringLiteral("%1（%2，%3）").arg(browser, name, QFileInfo(path).dir().dirName());
        }
        found.append({kind, shown, path});
    };
    const auto look = [&](const QString &folder, const QString &file, Source::Kind kind, const QString &browser) {
        const QDir profiles(home.filePath(folder));
        QSet<QString> named;
        if (kind == Source::Kind::Firefox) {
            for (const NamedProfile &profile : firefoxProfiles(profiles)) {
                named.insert(QFileInfo(profile.folder).canonicalFilePath());
                offer(kind, browser, profile.name, QDir(profile.folder).filePath(file));
            }
        }
        // A profile the browser's list leaves out, or every one when there is no list, goes by its folder's name.
        for (const QString &profile : profiles.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!named.contains(QFileInfo(profiles.filePath(profile)).canonicalFilePath())) {
                offer(kind, browser, profile, profiles.filePath(profile + u'/' + file));
            }
        }
    };
    look(QStringLiteral(".mozilla/firefox"), QStringLiteral("places.sqlite"), Source::Kind::Firefox,
         QStringLiteral("Firefox"));
    look(QStringLiteral("snap/firefox/common/.mozilla/firefox"), QStringLiteral("places.sqlite"), Source::Kind::Firefox,
         QStringLiteral("Firefox"));
    look(QStringLiteral(".config/chromium"), QStringLiteral("Bookmarks"), Source::Kind::Chromium,
         QStringLiteral("Chromium"));
    look(QStringLiteral(".config/google-chrome"), QStringLiteral("Bookmarks"), Source::Kind::Chromium,
         QStringLiteral("Google Chrome"));
    return found;
}

QList<Bookmark> read(const Source &source)
{
    switch (source.kind) {
    case Source::Kind::Firefox:
        return readFirefoxProfile(source);
    case Source::Kind::Chromium:
        return readChromiumFile(source);
    case Source::Kind::BookmarkFile:
        break;
    }
    return readBookmarkFile(source);
}

int ImportReport::skippedCount() const
{
    int count = 0;
    for (const auto &reason : skipped) {
        count += reason.second;
    }
    return count;
}

QString ImportReport::text() const
{
    QString text = cancelled
        ? QStringLiteral("已取消导入：已导入 %1 个收藏（共 %2 个），其余没有导入。").arg(imported).arg(total)
        : QStringLiteral("已导入 %1 个收藏。").arg(imported);
    if (!skipped.isEmpty()) {
        text += QStringLiteral("\n跳过 %1 个：").arg(skippedCount());
        for (const auto &[reason, count] : skipped) {
            text += QStringLiteral("\n  %1：%2 个").arg(reason).arg(count);
        }
    }
    return text;
}

ImportReport importBookmarks(const QList<Bookmark> &bookmarks, const Progress &progress)
{
    const QString folder = BookmarkFiles::favouritesFolder();
    if (!QFileInfo(folder).isDir()) {
        throw Failure(QStringLiteral("找不到收藏文件夹 %1").arg(folder));
    }
    // Names are compared ignoring case, as on the system the programs were made for, where
    // "News.html" would replace "news.html".
    QSet<QString> taken;
    for (const QString &entry :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        taken.insert(entry.toLower());
    }
    // One that cannot be read is left out of the comparison: at worst its bookmark comes in again.
    KnownBookmarks known;
    for (const Bookmark &bookmark : folderBookmarks(folder, [](const QString &) {}).bookmarks) {
        known.add(bookmark.title, bookmark.address);
    }
    // By the exact title: titles alike in case alone may be cut to names of different lengths.
    QHash<QString, int> nextNumber;
    ImportReport report;
    report.total = int(bookmarks.size());
    QHash<QString, int> skippedCounts;
    QStringList reasons;
    const auto skip = [&](const QString &reason) {
        if (!skippedCounts.contains(reason)) {
            reasons.append(reason);
        }
        ++skippedCounts[reason];
    };
    const auto finish = [&] {
        for (const QString &reason : reasons) {
            report.skipped.append({reason, skippedCounts.value(reason)});
        }
    };
    try {
        for (qsizetype index = 0; index < bookmarks.size(); ++index) {
            if (progress && !progress(int(index), int(bookmarks.size()))) {
                report.cancelled = true;
                break;
            }
            const Bookmark &bookmark = bookmarks.at(index);
            const QString reason = skipReason(bookmark.address);
            if (!reason.isEmpty()) {
                skip(reason);
                continue;
            }
            const QString title = fileTitle(bookmark);
            const QString address = storedAddress(bookmark.address);
            // Importing the same file again, or a bookmark it holds twice, doubles nothing.
            if (known.contains(title, address)) {
                skip(QStringLiteral("已在收藏中"));
                continue;
            }
            QString name = fittingName(title, QString());
            if (taken.contains((name + QStringLiteral(".html")).toLower())) {
                // Taken names are never freed during an import, so a number passed once stays taken:
                // each title's search goes on where its last one stopped instead of from 2.
                int &number = nextNumber[title];
                number = std::max(number, 2);
                for (name = fittingName(title, QStringLiteral(" (%1)").arg(number));
                     taken.contains((name + QStringLiteral(".html")).toLower());) {
                    name = fittingName(title, QStringLiteral(" (%1)").arg(++number));
                }
                ++number;
            }
            FileSystem::checkPortableName(name + QStringLiteral(".html"));
            FileSystem::writeNew(BookmarkFiles::bookmarkFilePath(name),
                                 BookmarkFiles::fileContent(name, BookmarkFiles::refreshLine(bookmark.address)));
            taken.insert((name + QStringLiteral(".html")).toLower());
            known.add(name, address);
            ++report.imported;
        }
    } catch (const Failure &failure) {
        try {
            FileSystem::syncFolder(folder);
        } catch (const Failure &) {
            // The failure that stopped the import is the one to tell.
        }
        throw Failure(QStringLiteral("导入在中途停止：已导入 %1 个收藏（共 %2 个），其余没有导入。\n%3")
                          .arg(report.imported)
                          .arg(bookmarks.size())
                          .arg(failure.description()));
    }
    // The files were written without waiting for the disk, one by one; here they all reach it.
    FileSystem::syncFolder(folder);
    finish();
    return report;
}

QByteArray bookmarkFileContent(const QList<Bookmark> &bookmarks)
{
    QByteArray out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                     "<!-- This is an automatically generated file.\n"
                     "     It will be read and overwritten.\n"
                     "     DO NOT EDIT! -->\n"
                     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                     "<TITLE>Bookmarks</TITLE>\n"
                     "<H1>Bookmarks</H1>\n"
                     "<DL><p>\n";
    for (const Bookmark &bookmark : bookmarks) {
        out += "    <DT><A HREF=\"" + xmlEscaped(bookmark.address).toUtf8() + "\">"
            + xmlEscaped(bookmark.title).toUtf8() + "</A>\n";
    }
    out += "</DL><p>\n";
    return out;
}

ExportReport exportBookmarks(const QString &destination)
{
    const QString folder = BookmarkFiles::favouritesFolder();
    if (!QFileInfo(folder).isDir()) {
        throw Failure(QStringLiteral("找不到收藏文件夹 %1").arg(folder));
    }
    const FolderBookmarks found = folderBookmarks(folder, [](const QString &path) {
        throw Failure(FileError::describe(QStringLiteral("读取文件"), path, errno));
    });
    FileSystem::replaceAtomically(destination, bookmarkFileContent(found.bookmarks));
    return {int(found.bookmarks.size()), found.notBookmarks};
}

} // namespace favourites::FavouritesExchange
