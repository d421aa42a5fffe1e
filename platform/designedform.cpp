/*
 * Sets up a small tool window: title, icon, frame buttons, and a size converted from twips to
 * pixels, with centring left to the window's first show.
 */
#include "platform/designedform.h"

#include "common/windowplacement.h"

#include <QIcon>
#include <QWidget>

namespace platform {

void setUpToolWindow(QWidget *window, const QString &title, const QIcon &icon, float widthTwips, float heightTwips)
{
    window->setWindowTitle(title);
    window->setWindowIcon(icon);
    // The hints name each frame button wanted; leaving out the maximize hint gives a window with
    // minimize and close only.
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint);
    window->resize(Twips::toPixels(widthTwips), Twips::toPixels(heightTwips));
    common::centreOnFirstShow(window);
}

} // namespace platform
