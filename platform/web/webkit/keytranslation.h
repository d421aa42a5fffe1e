#pragma once

#include <Qt>

namespace platform {

// A key that the page did not take, from GDK's key value and modifier state to Qt's key, so that the
// window's shortcuts and Tab work while the page has the keyboard. Qt::Key_unknown for keys Qt
// would not name.
QKeyCombination qtKeyFromGdk(unsigned keyval, unsigned state);

} // namespace platform
