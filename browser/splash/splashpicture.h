#pragma once

#include <QPixmap>
#include <QString>

namespace browser {

// Reads the user's splash picture. A missing, unreadable, damaged or absurdly large file is a failure.
QPixmap loadSplashPicture(const QString &path);

} // namespace browser
