#include "common/windowplacement.h"

#include <QScreen>
#include <QWidget>

namespace common {

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen()) {
        QRect place = window->frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}

} // namespace common
