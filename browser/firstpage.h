#pragma once

namespace browser {

// What a new window's load step sends it to: its home page, or nothing when the engine fills it
// at once with the page that asked for a window (the home page's load would only be thrown away).
enum class FirstPage { home, askingPage };

} // namespace browser
