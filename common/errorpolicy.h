#pragma once

#include "common/messagebox.h"

#include <QString>

#include <functional>
#include <initializer_list>

namespace common {

// The four ways a handler treats failures. No exception may leave a handler into Qt's event loop,
// so every handler body runs inside one of these.
namespace ErrorPolicy {

using Step = std::function<void()>;

// Each failing step is skipped without a message; the next step runs.
void continueOnError(std::initializer_list<Step> steps);

// Stops at the first failure and shows its description in a box with this title and icon.
// Returns false when a failure stopped the body.
bool messageBox(const QString &title, MessageBox::Icon icon, const Step &body);

// Stops at the first failure without a message, keeping what was already done.
bool silentStop(const Step &body);

// Catches nothing of its own: the first failure ends the body and goes to the program's top level.
void passToTopLevel(const Step &body);

// The program's top level: shows the failure's description and ends the program.
void reportToTopLevel(const QString &description);

} // namespace ErrorPolicy

} // namespace common
