#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QPalette>
#include <QString>

#include <map>

namespace zavskin {

// What Skin_AttachEx gives back; every value but Ok leaves the program's look as it was.
enum class Status : int {
    Ok = 0,
    NoApplication = 1, // no QApplication in the calling program
    WrongThread = 2,   // called from a thread other than the application's
    BadArgument = 3,   // no file name, an overlong one, or a reserved text that is not empty
    NotFound = 4,      // missing, or not a regular file
    Unreadable = 5,
    TooLarge = 6,
    NotText = 7, // NUL bytes, control characters or invalid UTF-8
    BadHeader = 8,
    UnsupportedVersion = 9,
    LineTooLong = 10,
    BadLine = 11,
    UnknownKey = 12, // a key or a section the format does not have
    Duplicate = 13,
    BadColour = 14,
    Missing = 15, // the name, the palette section or one of its required roles
    BadStyle = 16,
    Internal = 17,
};

inline constexpr int formatVersion = 1;
inline constexpr qsizetype maxFileBytes = 64 * 1024;
inline constexpr qsizetype maxLineBytes = 1024;
inline constexpr qsizetype maxStyleBytes = 32 * 1024;
inline constexpr qsizetype maxNameLength = 64;
inline constexpr qsizetype maxPathBytes = 16 * 1024;
// The largest lengths a style rule may set, in pixels: widths, heights and icons; then padding,
// margins, borders and spacing, which add up in widgets inside widgets.
inline constexpr int maxLengthPixels = 256;
inline constexpr int maxBoxPixels = 64;
// The largest font a style rule may set, in pixels (72 points).
inline constexpr int maxFontPixels = 96;

struct Skin
{
    QString name;
    // Only the roles the file names; the rest are derived when the palette is made.
    std::map<QPalette::ColorRole, QColor> colours;
    QString style;
};

struct Parsed
{
    Status status = Status::Internal;
    int line = 0; // 1-based line of the fault, 0 when it is not tied to a line
    QString message;
    Skin skin;

    bool ok() const { return status == Status::Ok; }
};

// Reads nothing but the bytes given; never throws.
Parsed parse(QByteArrayView bytes);

// Checks the file's size before reading it, and reads at most one byte past the cap.
Parsed readFile(const QString &path);

// The full palette a skin stands for, missing roles derived from the given ones.
QPalette makePalette(const Skin &skin);

// Sets the skin on the running QApplication. Only fails without one, or off its thread.
Status apply(const Skin &skin);

// The whole of Skin_AttachEx: never throws, never shows anything.
int attach(const char *skinFile, const char *reserved) noexcept;

} // namespace zavskin
