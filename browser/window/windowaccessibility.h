#pragma once

namespace browser {

// What assistive technology (a screen reader) sees of a browser window: each picture button as a
// push button named by its tooltip, with a press action; the hidden picture holders and the
// address box's frame pictures, which only draw, not at all. Installed once; more calls do nothing.
void installWindowAccessibility();

} // namespace browser
