#pragma once

// The bookmark files live with the settings panel's import and export, which both programs use.
#include "platform/favourites/bookmarkfiles.h"

namespace browser {

namespace BookmarkFiles = platform::BookmarkFiles;

} // namespace browser
