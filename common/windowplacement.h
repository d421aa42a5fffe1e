#pragma once

class QWidget;

namespace common {

// Puts a window in the middle of the screen it is on.
void centreOnScreen(QWidget *window);

// Puts a window in the middle of its screen the first time it is shown, and never again.
void centreOnFirstShow(QWidget *window);

} // namespace common
