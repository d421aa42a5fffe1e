#pragma once

namespace browser {

// What a new window's load step sends it to: its home page, or nothing when it is given its page at
// once, by the page that asked for a window or as an address (the home page's load would only be
// thrown away).
enum class FirstPage { home, askingPage };

} // namespace browser
