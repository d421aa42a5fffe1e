#pragma once

#include "platform/twips.h"

#include <QString>

#include <utility>

class QIcon;
class QWidget;

namespace platform {

// A control made elsewhere on its window, named and placed by its twips as the form designs it.
template<typename Control>
Control *designed(Control *control, const char *name, const TwipsRect &place)
{
    control->setObjectName(QString::fromLatin1(name));
    Twips::place(control, place);
    return control;
}

// A control as a form designs it: made on its window with the given constructor arguments, named,
// and placed by its twips.
template<typename Control, typename... Arguments>
Control *designedControl(QWidget *window, const char *name, const TwipsRect &place, Arguments &&...arguments)
{
    return designed(new Control(std::forward<Arguments>(arguments)..., window), name, place);
}

// The small tool windows of both programs: a sizable border with a minimize box and no maximize
// box, a client area of the designed twips, centred on the screen when first shown.
void setUpToolWindow(QWidget *window, const QString &title, const QIcon &icon, float widthTwips, float heightTwips);

} // namespace platform
