#include "browser/splash/splashpicture.h"

#include "common/failure.h"
#include "platform/fileerror.h"
#include "platform/filesystem.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cerrno>
#include <limits>

namespace browser {

namespace {
// What the decoder may hold: far beyond any screen, far below what would exhaust memory.
constexpr qint64 largestDecodedPixelCount = 64LL * 1024 * 1024;
// What it may read through, even when it holds less: a reduced decode still visits every part of
// the picture. Beyond the largest camera photos, short of a picture that only claims to be huge.
constexpr qint64 largestPixelCount = 256LL * 1024 * 1024;

qint64 pixels(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

// The size the decoder works at when asked for the shown size. A JPEG decodes at 1/8, 2/8 ... 8/8
// of its full size, the smallest of these that still covers the shown size; the other formats
// decode whole and are scaled afterwards.
QSize decodedSize(const QByteArray &format, const QSize &full, const QSize &shown)
{
    if (format != "jpeg" || shown.isEmpty()) {
        return full;
    }
    for (qint64 eighths = 1; eighths < 8; ++eighths) {
        const qint64 width = (full.width() * eighths + 7) / 8;
        const qint64 height = (full.height() * eighths + 7) / 8;
        if (width >= shown.width() && height >= shown.height()) {
            return QSize(int(width), int(height));
        }
    }
    return full;
}

// Why the reader could not read the picture, in the programs' own words; the reader keeps no
// error number, so a file it could not open is looked at again.
QString cannotRead(const QImageReader &reader, const QString &path)
{
    using namespace platform;
    const QString reading = QStringLiteral("读取图片");
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError:
        if (const int error = FileError::pathError(path)) {
            return FileError::describe(reading, path, error);
        }
        if (!QFileInfo(path).isFile()) {
            return FileError::describe(reading, path, FileError::notRegularFile(path));
        }
        if (QFile file(path); !file.open(QIODevice::ReadOnly)) {
            return FileError::describe(reading, path, errno);
        }
        return FileError::describe(reading, path, EIO);
    case QImageReader::UnsupportedFormatError:
        return FileError::describe(reading, path, QStringLiteral("这不是可以识别的图片"));
    case QImageReader::InvalidDataError:
        return FileError::describe(reading, path, QStringLiteral("图片已损坏或不完整"));
    case QImageReader::UnknownError:
        break;
    }
    return FileError::describe(reading, path, QStringLiteral("未知错误"));
}
} // namespace

QImage readSplashPicture(const QString &path, const QSize &shownSize)
{
    const QString found = platform::FileSystem::findIgnoringCase(path);
    // A pipe or a device in place of the picture is told at once, never waited on.
    QFile file(found);
    if (found.startsWith(u':')) {
        // The program's own picture, built in.
        file.open(QIODevice::ReadOnly);
    } else {
        platform::FileSystem::openRegularFile(file, found, std::numeric_limits<qint64>::max(),
                                              QStringLiteral("读取图片"));
    }
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) {
        throw common::Failure(cannotRead(reader, found));
    }
    if (pixels(size) > largestPixelCount
        || pixels(decodedSize(reader.format(), size, shownSize)) > largestDecodedPixelCount) {
        const QString tooLarge = QStringLiteral("图片过大：%1 × %2").arg(size.width()).arg(size.height());
        throw common::Failure(platform::FileError::describe(QStringLiteral("读取图片"), found, tooLarge));
    }
    // Picture decoders can skip detail they will not show, which saves both time and memory.
    reader.setScaledSize(shownSize);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw common::Failure(cannotRead(reader, found));
    }
    return image;
}

} // namespace browser
