/*
 * Centres a window on its screen's available area, either at once or through a one-shot event
 * filter that acts on the window's first Show event, then removes and deletes itself.
 */
#include "common/windowplacement.h"

#include <QEvent>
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

namespace {
class FirstShowCentring : public QObject
{
public:
    explicit FirstShowCentring(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    // Returning false lets the Show event still reach the window; deleteLater waits until the
    // filter has returned.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            centreOnScreen(static_cast<QWidget *>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
} // namespace

void centreOnFirstShow(QWidget *window)
{
    new FirstShowCentring(window);
}

} // namespace common
