#pragma once

#include <QString>

namespace browser {

// Whether a browser window keeps what its pages leave behind. A private window writes nothing of its
// pages to disk (no history, cookies, cache, downloads list or zoom), and the windows its pages open
// are private too.
enum class WindowPrivacy { normal, offTheRecord };

// The program's name in a window's title: a private window says so there.
inline QString programNameFor(WindowPrivacy privacy)
{
    return privacy == WindowPrivacy::offTheRecord ? QStringLiteral("爱Lunvale（隐私）") : QStringLiteral("爱Lunvale");
}

} // namespace browser
