#include "browser/splash/splashpicture.h"

#include "common/failure.h"
#include "platform/filesystem.h"

#include <QImageReader>

namespace browser {

namespace {
// Far beyond any screen, far below what would exhaust memory.
constexpr qint64 largestPixelCount = 64LL * 1024 * 1024;
} // namespace

QImage readSplashPicture(const QString &path, const QSize &shownSize)
{
    QImageReader reader(platform::FileSystem::findIgnoringCase(path));
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) {
        throw common::Failure(reader.errorString());
    }
    if (qint64(size.width()) * size.height() > largestPixelCount) {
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
