#pragma once

#include "platform/browsersettings.h"

#include <QString>
#include <QUrl>

namespace platform {

// What a desktop browser makes of typed text: an address with a scheme as it is, a bare host with
// "http://", a local path as a file address, and text that names no place (it holds a blank, or
// it has no dot and is neither localhost nor an IP address) as a search with the chosen engine.
// Text that yields nothing gives an invalid address.
QUrl addressFromText(const QString &text, BrowserSettings::SearchEngine engine);

// The engine's results page for these words; invalid when no engine is chosen.
QUrl searchAddress(const QString &words, BrowserSettings::SearchEngine engine);

} // namespace platform
