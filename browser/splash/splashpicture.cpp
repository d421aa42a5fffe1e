#include "browser/splash/splashpicture.h"

#include "common/failure.h"
#include "platform/filesystem.h"

#include <QImageReader>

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
} // namespace

QImage readSplashPicture(const QString &path, const QSize &shownSize)
{
    QImageReader reader(platform::FileSystem::findIgnoringCase(path));
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) {
        throw common::Failure(reader.errorString());
    }
    if (pixels(size) > largestPixelCount
        || pixels(decodedSize(reader.format(), size, shownSize)) > largestDecodedPixelCount) {
        throw common::Failure(QStringLiteral("图片过大：%1 × %2").arg(size.width()).arg(size.height()));
    }
    // Picture decoders can skip detail they will not show, which saves both time and memory.
    reader.setScaledSize(shownSize);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw common::Failure(reader.errorString());
    }
    return image;
}

} // namespace browser
