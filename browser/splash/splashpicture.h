#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace browser {

// Reads a splash picture at the size it is shown, stretched: a large photo is never held whole.
// A missing, unreadable, damaged or absurdly large file is a failure. Safe on any thread.
QImage readSplashPicture(const QString &path, const QSize &shownSize);

} // namespace browser
