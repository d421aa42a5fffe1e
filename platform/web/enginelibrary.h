#pragma once

#include "platform/browsersettings.h"

#include <QString>

namespace platform {

class EngineBackend;

// Loads an engine's library from beside our own libraries, once, and keeps it for the program's life.
namespace EngineLibrary {

// The engine's back-end, or null with the reason in *error when its library, or a library it
// needs, cannot be loaded.
EngineBackend *load(BrowserSettings::PageEngine engine, QString *error);

// Loads the system library an engine's library is built on, ahead of it, in the way that starts it
// soonest on this system; nothing when that is not possible (the engine's library then reports it).
void loadSystemEngine(const char *library);

// The folder that holds our libraries: the application folder. Each system finds it its own way.
QString folder();

} // namespace EngineLibrary

} // namespace platform
