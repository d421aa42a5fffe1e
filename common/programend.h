#pragma once

#include <functional>

namespace common {

// Ends the program at once: no further close step of any window runs.
// Tests replace the ending so that the test process itself goes on.
namespace ProgramEnd {

void end(int exitCode = 0);
void setHandlerForTesting(std::function<void(int)> handler);

} // namespace ProgramEnd

} // namespace common
