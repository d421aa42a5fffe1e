#include "zavskin/zavskin.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <optional>

namespace zavskin {

namespace {

// One key a [palette] line may use, the palette role it sets, and whether the file must give it.
struct RoleName
{
    const char *name;
    QPalette::ColorRole role;
    bool required;
};

// The eight required roles come first; the final check walks this order, so a file lacking both
// window and text is reported for window.
constexpr std::array roleNames{
    RoleName{"window", QPalette::Window, true},
    RoleName{"windowText", QPalette::WindowText, true},
    RoleName{"base", QPalette::Base, true},
    RoleName{"text", QPalette::Text, true},
    RoleName{"button", QPalette::Button, true},
    RoleName{"buttonText", QPalette::ButtonText, true},
    RoleName{"highlight", QPalette::Highlight, true},
    RoleName{"highlightedText", QPalette::HighlightedText, true},
    RoleName{"alternateBase", QPalette::AlternateBase, false},
    RoleName{"toolTipBase", QPalette::ToolTipBase, false},
    RoleName{"toolTipText", QPalette::ToolTipText, false},
    RoleName{"link", QPalette::Link, false},
    RoleName{"linkVisited", QPalette::LinkVisited, false},
    RoleName{"placeholderText", QPalette::PlaceholderText, false},
    RoleName{"brightText", QPalette::BrightText, false},
};

// The match ignores case, so "WindowText" and "windowtext" find the same entry; parse reports a
// nullptr as UnknownKey.
const RoleName *findRole(const QString &key)
{
    for (const RoleName &r : roleNames) {
        if (key.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0) {
            return &r;
        }
    }
    return nullptr;
}

// The returned Parsed carries only the fault; its skin stays empty.
Parsed failure(Status status, int line, QString message)
{
    Parsed p;
    p.status = status;
    p.line = line;
    p.message = std::move(message);
    return p;
}

std::optional<QColor> parseColour(const QString &text)
{
    // Only the six-digit #rrggbb form passes; other forms QColor::fromString would take, such as
    // "#abc" or a colour name, give nullopt here.
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    return QColor::fromString(text);
}

// Only the byte-level faults, so that nothing is decoded before the file is known to be text.
std::optional<Parsed> checkBytes(QByteArrayView bytes)
{
    // A file of exactly maxFileBytes (65536) passes. readFile reads one byte more, so an oversized
    // file arrives here with 65537 bytes.
    if (bytes.size() > maxFileBytes) {
        return failure(Status::TooLarge, 0, QStringLiteral("file is larger than %1 bytes").arg(maxFileBytes));
    }
    if (bytes.isEmpty()) {
        return failure(Status::BadHeader, 1, QStringLiteral("file is empty"));
    }
    // line is 1-based and counts newlines; lineStart is the index of the current line's first
    // byte.
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
            continue;
        }
        // Tab and CR are let through so CRLF files pass; NUL, the other bytes below 0x20 and DEL
        // are refused. Bytes from 0x80 up pass here and are judged later by the UTF-8 decoder.
        // Byte 0x0b, for instance, gives "control byte 0x0b".
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) {
            return failure(Status::NotText, line, QStringLiteral("control byte 0x%1").arg(c, 2, 16, QLatin1Char('0')));
        }
        // i - lineStart is the byte's offset in its line, so a 1024-byte line passes and its
        // 1025th byte fails. A trailing CR counts, and so does every byte of a multi-byte
        // character.
        if (i - lineStart >= maxLineBytes) {
            return failure(Status::LineTooLong, line, QStringLiteral("line is longer than %1 bytes").arg(maxLineBytes));
        }
    }
    return std::nullopt;
}

// Every length a skin sets is held to a size that a desktop window could sensibly have: a rule such
// as "* { min-width: 20000px }" is valid style text, yet makes every window huge enough to exhaust
// memory. Colours, weights and the like are not lengths and are not looked at.
bool setsGeometry(const QString &property)
{
    // The whole name must match, ignoring case: "min-width", "padding-left", "border",
    // "border-top-left-radius" and "font-size" do, while "color", "border-color" and "font-weight"
    // do not.
    static const QRegularExpression geometry(
        QStringLiteral("^(?:(?:min-|max-)?(?:width|height)|(?:padding|margin)(?:-(?:top|right|bottom|left))?"
                       "|border(?:-(?:top|right|bottom|left))?(?:-(?:width|radius))?"
                       "|border-(?:top|bottom)-(?:left|right)-radius|border-radius|outline(?:-width|-radius)?"
                       "|spacing|icon-size|font|font-size|top|right|bottom|left)$"),
        QRegularExpression::CaseInsensitiveOption);
    return geometry.match(property).hasMatch();
}

std::optional<QString> checkLengths(const QString &property, QString value)
{
    if (!setsGeometry(property)) {
        return std::nullopt;
    }
    // Colours and quoted names carry numbers that are not lengths.
    static const QRegularExpression notLengths(QStringLiteral("\"[^\"]*\"|'[^']*'|#[0-9A-Za-z]*|\\b(?:rgba?|hsva?|hsla?"
                                                              "|q(?:linear|radial|conical)gradient)\\s*\\([^)]*\\)"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Each removed part becomes one space, so "1px #102030" gives only the 1px, and "rgb(255, 0,
    // 0)" gives no numbers.
    value.replace(notLengths, QStringLiteral(" "));
    // The look-behind stops a match from starting after a word character, a dot or a hyphen. A
    // leading minus is matched but left out of group 1, so "-300px" is measured as 300. Group 2
    // takes the letters or % that follow as the unit.
    static const QRegularExpression number(QStringLiteral("(?<![\\w.\\-])-?(\\d+(?:\\.\\d*)?|\\.\\d+)([A-Za-z%]*)"));
    // Of the names setsGeometry accepts, only "font" and "font-size" start this way.
    const bool isFont = property.startsWith(QLatin1String("font"), Qt::CaseInsensitive);
    static const QRegularExpression box(QStringLiteral("^(?:padding|margin|border|outline|spacing)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The limits are 96 for fonts, 64 for padding, margins, borders (radii included), outlines and
    // spacing, and 256 for everything else, such as widths, heights and icon-size.
    const int pixels = isFont ? maxFontPixels : box.match(property).hasMatch() ? maxBoxPixels : maxLengthPixels;
    for (QRegularExpressionMatchIterator it = number.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double amount = m.captured(1).toDouble();
        const QString unit = m.captured(2).toLower();
        // The limit in each unit, near enough in pixels at the usual 96 dots an inch.
        double limit = 0;
        // In "font: 700 12px", the 700 is held to 1000 as a weight, and the 12px to 96.
        if (unit.isEmpty()) {
            // A plain number in the font shorthand is a weight; elsewhere it is pixels.
            limit = property.compare(QLatin1String("font"), Qt::CaseInsensitive) == 0 ? 1000 : pixels;
        } else if (unit == u"px") {
            // The number itself is compared, so "256px" passes for a width and "257px" fails.
            limit = pixels;
        } else if (unit == u"pt") {
            // Integer arithmetic: 96 pixels give 72 points, 64 give 48 and 256 give 192.
            limit = pixels * 3 / 4;
        } else if (unit == u"em" || unit == u"ex") {
            // Integer division: 96 gives 6, 64 gives 4 and 256 gives 16, so "font-size: 7em"
            // fails.
            limit = pixels / 16;
        } else {
            // Any other unit, "%" and "cm" among them, is refused outright rather than converted.
            return QStringLiteral("unknown unit in %1: %2").arg(property, m.captured().left(40));
        }
        // A value equal to the limit passes. A bare number is reported with "px" as its unit.
        if (amount > limit) {
            return QStringLiteral("%1 is too large: %2 (at most %3%4)")
                .arg(property, m.captured().left(40), QString::number(limit),
                     unit.isEmpty() ? QStringLiteral("px") : unit);
        }
    }
    return std::nullopt;
}

// The style section is handed to Qt as it is, so it is held to a plain shape of rules, and may not
// reach outside the file (pictures, imports) or set widget properties.
std::optional<QString> checkStyle(const QString &style)
{
    // The cap is on UTF-8 bytes, not on QString length.
    if (style.toUtf8().size() > maxStyleBytes) {
        return QStringLiteral("style section is larger than %1 bytes").arg(maxStyleBytes);
    }
    // plain collects everything outside comments and quoted text, and the forbidden-word scan at
    // the end reads only this.
    QString plain;
    plain.reserve(style.size());
    bool inBlock = false;
    QString selector;
    QString declaration;
    // An empty declaration, as in ";;" or "; }", is accepted. Any other must be a letter-led name,
    // a colon and a non-blank value, and its lengths are then checked.
    const auto checkDeclaration = [](const QString &text) -> std::optional<QString> {
        static const QRegularExpression shape(QStringLiteral("^[A-Za-z][A-Za-z-]*\\s*:\\s*\\S"));
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            return std::nullopt;
        }
        if (shape.match(trimmed).hasMatch()) {
            // The shape match ensures a colon is present. Only the first colon splits name from
            // value.
            const qsizetype colon = trimmed.indexOf(u':');
            return checkLengths(trimmed.left(colon).trimmed(), trimmed.mid(colon + 1));
        }
        return QStringLiteral("not a declaration: %1").arg(trimmed.left(40));
    };

    // One pass, with inBlock telling whether the scan is between '{' and '}'. selector gathers the
    // text before a '{', and declaration gathers the text since the last '{' or ';'.
    for (qsizetype i = 0; i < style.size(); ++i) {
        const QChar c = style.at(i);
        if (c == u'/' && i + 1 < style.size() && style.at(i + 1) == u'*') {
            const qsizetype end = style.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                return QStringLiteral("comment is not closed");
            }
            i = end + 1;
            continue;
        }
        // A quote must close on its own line. The quoted text, quotes included, goes into the
        // current buffer whole, so a '{', '}' or ';' inside it neither opens nor ends anything.
        if (c == u'"' || c == u'\'') {
            const qsizetype end = style.indexOf(c, i + 1);
            const qsizetype lineEnd = style.indexOf(u'\n', i + 1);
            if (end < 0 || (lineEnd >= 0 && lineEnd < end)) {
                return QStringLiteral("quoted text is not closed");
            }
            (inBlock ? declaration : selector) += style.mid(i, end - i + 1);
            i = end;
            continue;
        }
        // Outside comments and quotes, a backslash or '@' is refused anywhere, so there are no
        // escapes and no at-rules.
        if (c == u'\\' || c == u'@') {
            return QStringLiteral("'%1' is not allowed in style rules").arg(c);
        }
        plain += c;
        if (!inBlock) {
            if (c == u'{') {
                // A selector may hold only letters, digits, whitespace and the listed punctuation;
                // a parenthesis or a '+' makes it fail.
                static const QRegularExpression selectorShape(
                    QStringLiteral("^[A-Za-z0-9_\\-.#*>:,!\\[\\]=~|^$\"'\\s]+$"));
                if (selector.trimmed().isEmpty()) {
                    return QStringLiteral("rule without a selector");
                }
                if (!selectorShape.match(selector).hasMatch()) {
                    return QStringLiteral("not a selector: %1").arg(selector.trimmed().left(40));
                }
                selector.clear();
                inBlock = true;
            } else if (c == u'}' || c == u';') {
                return QStringLiteral("'%1' outside a rule").arg(c);
            } else {
                selector += c;
            }
        } else {
            // A '{' inside a block is refused, so blocks never nest.
            if (c == u'{') {
                return QStringLiteral("nested '{'");
            }
            // Each ';' or '}' ends a declaration and checks it. A '}' also closes the block, while
            // after a ';' the block stays open for the next declaration.
            if (c == u';' || c == u'}') {
                if (auto fault = checkDeclaration(declaration)) {
                    return fault;
                }
                declaration.clear();
                inBlock = c != u'}';
            } else {
                declaration += c;
            }
        }
    }
    // A style made only of whitespace and comments passes both checks.
    if (inBlock) {
        return QStringLiteral("rule is not closed");
    }
    if (!selector.trimmed().isEmpty()) {
        return QStringLiteral("selector without a rule");
    }
    // The scan runs over plain, so these words are found in selectors as well as in values, and
    // "URL (" matches too.
    static const QRegularExpression forbidden(QStringLiteral("url\\s*\\(|qproperty-"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = forbidden.match(plain); m.hasMatch()) {
        return QStringLiteral("'%1' is not allowed in style rules").arg(m.captured());
    }
    return std::nullopt;
}

} // namespace

Parsed parse(QByteArrayView bytes)
{
    try {
        // The bytes are checked before any decoding.
        if (auto fault = checkBytes(bytes)) {
            return *fault;
        }
        // The BOM bytes are all 0x80 or above and pass checkBytes. Dropping them lets the header
        // match the first line.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            bytes = bytes.sliced(3);
        }
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        // With the Stateless flag set, an invalid or cut-off sequence sets hasError rather than
        // being held for a later call.
        if (decoder.hasError()) {
            return failure(Status::NotText, 0, QStringLiteral("not valid UTF-8"));
        }

        // split always gives at least one element, so first() has one even when only a BOM was
        // present.
        const QStringList lines = text.split(u'\n');
        // The header must start the line, "ZAV" is case-sensitive, and trailing blanks or a CR are
        // allowed.
        static const QRegularExpression header(QStringLiteral("^ZAV[ \\t]+([0-9]+)[ \\t\\r]*$"));
        const QRegularExpressionMatch headerMatch = header.match(lines.first());
        if (!headerMatch.hasMatch()) {
            return failure(Status::BadHeader, 1, QStringLiteral("first line must be \"ZAV %1\"").arg(formatVersion));
        }
        bool numeric = false;
        // Digits beyond int range make numeric false and fail here too. "01" reads as 1 and is
        // accepted.
        if (headerMatch.captured(1).toInt(&numeric) != formatVersion || !numeric) {
            return failure(Status::UnsupportedVersion, 1,
                           QStringLiteral("version %1 is not supported").arg(headerMatch.captured(1).left(20)));
        }

        enum class Section { Head, Palette, Style };
        Section section = Section::Head;
        bool sawPalette = false;
        bool sawName = false;
        Parsed result;
        QStringList styleLines;

        // i starts past the header; lineNumber is 1-based for messages.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const int lineNumber = int(i + 1);
            QString line = lines.at(i);
            // The CR of a CRLF line is removed before style lines are kept, so the style text
            // never holds it.
            if (line.endsWith(u'\r')) {
                line.chop(1);
            }
            // In the style section, every line is kept as it is, including blank lines, '#' lines
            // and lines that look like section headers.
            if (section == Section::Style) {
                styleLines << line;
                continue;
            }
            const QString trimmed = line.trimmed();
            // Outside the style section, blank lines and '#' lines are skipped.
            if (trimmed.isEmpty() || trimmed.startsWith(u'#')) {
                continue;
            }
            if (trimmed.startsWith(u'[')) {
                if (!trimmed.endsWith(u']')) {
                    return failure(Status::BadLine, lineNumber, QStringLiteral("section line must end with ']'"));
                }
                // The name is trimmed and lowered, so "[ Palette ]" opens the palette section.
                const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
                if (name == QLatin1String("palette")) {
                    // [style] needs no such check, because no later line is read as a section.
                    if (sawPalette) {
                        return failure(Status::Duplicate, lineNumber, QStringLiteral("second [palette] section"));
                    }
                    sawPalette = true;
                    section = Section::Palette;
                } else if (name == QLatin1String("style")) {
                    section = Section::Style;
                } else {
                    return failure(Status::UnknownKey, lineNumber, QStringLiteral("unknown section [%1]").arg(name));
                }
                continue;
            }
            const qsizetype equals = trimmed.indexOf(u'=');
            // A line with no '=' (-1), or with one as its first character (an empty key), is
            // refused.
            if (equals <= 0) {
                return failure(Status::BadLine, lineNumber, QStringLiteral("expected \"key = value\""));
            }
            const QString key = trimmed.left(equals).trimmed();
            // Only the first '=' splits the line; any later ones stay in the value.
            const QString value = trimmed.mid(equals + 1).trimmed();

            if (section == Section::Head) {
                if (key.compare(QLatin1String("name"), Qt::CaseInsensitive) != 0) {
                    return failure(Status::UnknownKey, lineNumber, QStringLiteral("unknown key \"%1\"").arg(key));
                }
                if (sawName) {
                    return failure(Status::Duplicate, lineNumber, QStringLiteral("second name"));
                }
                if (value.isEmpty()) {
                    return failure(Status::Missing, lineNumber, QStringLiteral("name is empty"));
                }
                // The limit counts QString characters (UTF-16 units), not bytes.
                if (value.size() > maxNameLength) {
                    return failure(Status::BadLine, lineNumber,
                                   QStringLiteral("name is longer than %1 characters").arg(maxNameLength));
                }
                sawName = true;
                result.skin.name = value;
                continue;
            }

            const RoleName *role = findRole(key);
            if (!role) {
                return failure(Status::UnknownKey, lineNumber, QStringLiteral("unknown colour role \"%1\"").arg(key));
            }
            // Duplicates are found by role, so "window" followed by "WINDOW" counts as a second
            // window.
            if (result.skin.colours.count(role->role)) {
                return failure(Status::Duplicate, lineNumber, QStringLiteral("second \"%1\"").arg(key));
            }
            const std::optional<QColor> colour = parseColour(value);
            if (!colour) {
                return failure(Status::BadColour, lineNumber,
                               QStringLiteral("\"%1\" is not a #rrggbb colour").arg(value.left(40)));
            }
            result.skin.colours.emplace(role->role, *colour);
        }

        if (!sawName) {
            return failure(Status::Missing, 0, QStringLiteral("no name"));
        }
        if (!sawPalette) {
            return failure(Status::Missing, 0, QStringLiteral("no [palette] section"));
        }
        for (const RoleName &r : roleNames) {
            if (r.required && !result.skin.colours.count(r.role)) {
                return failure(Status::Missing, 0, QStringLiteral("palette has no \"%1\"").arg(QLatin1String(r.name)));
            }
        }
        result.skin.style = styleLines.join(u'\n');
        if (auto fault = checkStyle(result.skin.style)) {
            return failure(Status::BadStyle, 0, *fault);
        }
        // Parsed starts out as Internal, so only this line makes a result ok.
        result.status = Status::Ok;
        return result;
    } catch (...) {
        // Any exception, whatever its kind, is reported as Internal.
        return failure(Status::Internal, 0, QStringLiteral("out of memory"));
    }
}

Parsed readFile(const QString &path)
{
    try {
        if (path.isEmpty()) {
            return failure(Status::BadArgument, 0, QStringLiteral("no file name"));
        }
        const QFileInfo info(path);
        // Anything but a regular file (a folder, a pipe, a device) could block or never end.
        if (!info.exists() || !info.isFile()) {
            return failure(Status::NotFound, 0, QStringLiteral("%1 is not a file").arg(path));
        }
        // The size on record turns away an oversized file before it is opened.
        if (info.size() > maxFileBytes) {
            return failure(Status::TooLarge, 0, QStringLiteral("file is larger than %1 bytes").arg(maxFileBytes));
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return failure(Status::Unreadable, 0, file.errorString());
        }
        // The file may have grown since it was measured.
        const QByteArray bytes = file.read(maxFileBytes + 1);
        // Reading up to 65537 bytes lets checkBytes report TooLarge for a file that grew, without
        // reading the rest; a read fault gives Unreadable with the device's message.
        if (file.error() != QFileDevice::NoError) {
            return failure(Status::Unreadable, 0, file.errorString());
        }
        // All content checks happen in parse.
        return parse(bytes);
    } catch (...) {
        return failure(Status::Internal, 0, QStringLiteral("out of memory"));
    }
}

} // namespace zavskin
