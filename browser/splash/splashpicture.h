#pragma once

#include <QPixmap>
#include <QString>

namespace browser {

// Reads a splash picture at the size it is shown, stretched: a large photo is never held whole.
// A missing, unreadable, damaged or absurdly large file is a failure.
QPixmap loadSplashPicture(const QString &path, const QSize &shownSize);

} // namespace browser
