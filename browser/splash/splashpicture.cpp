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
// What the decoder may hold, counted as the reader counts it, four bytes a pixel: 64 million
// pixels, far beyond any screen, far below what would exhaust memory. A JPEG asked for its shown
// size decodes at a fraction of its full size and is held to this at that size.
constexpr int largestDecodeMegabytes = 256;
// What it may read through, even when it holds less: a reduced decode still visits every part of
// the picture. Beyond the largest camera photos, short of a picture that only claims to be huge.
constexpr qint64 largestPixelCount = 256LL * 1024 * 1024;

qint64 pixels(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

QString tooLarge(const QString &path, const QSize &size)
{
    const QString cause = QStringLiteral("图片过大：%1 × %2").arg(size.width()).arg(size.height());
    return platform::FileError::describe(QStringLiteral("读取图片"), path, cause);
}

// Why the reader could not read the picture, in the programs' own words; the reader keeps no
// error number, so a file it could not open is looked at again.
QString cannotRead(const QImageReader &reader, const QString &path, const QSize &size)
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
        // The reader tells a picture its limit refused only as data it could not read.
        if (pixels(size) * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024) {
            return tooLarge(path, size);
        }
        return FileError::describe(reading, path, QStringLiteral("图片已损坏或不完整"));
    case QImageReader::UnknownError:
        break;
    }
    return FileError::describe(reading, path, QStringLiteral("未知错误"));
}
} // namespace

QImage readSplashPicture(const QString &path, const QSize &shownSize)
{
    // The limit is the process's own; set once, before the first picture is read.
    [[maybe_unused]] static const bool limited = [] {
        QImageReader::setAllocationLimit(largestDecodeMegabytes);
        return true;
    }();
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
        throw common::Failure(cannotRead(reader, found, size));
    }
    if (pixels(size) > largestPixelCount) {
        throw common::Failure(tooLarge(found, size));
    }
    // Picture decoders can skip detail they will not show, which saves both time and memory.
    reader.setScaledSize(shownSize);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw common::Failure(cannotRead(reader, found, size));
    }
    return image;
}

} // namespace browser
