#pragma once

namespace platform {

// Whether the kernel offers a graphics device. How to tell is each system's own: defined in the
// file for the system the programs are built for.
bool graphicsDevicePresent();

} // namespace platform
