#pragma once

#include "browser/downloads/saveplace.h"

#include <functional>

class QPrinter;

namespace browser {

// The questions the browser puts to the user through the system's own dialogs, answered by a test in
// place of a person when set. Empty members show the dialogs.
struct BrowserHooks
{
    // Where a download goes; empty when the user cancels.
    SavePlace::Chooser chooseSavePlace;
    // Sets the printer up as the user chose, and says whether to print.
    std::function<bool(QPrinter *printer)> choosePrinter;
};

} // namespace browser
