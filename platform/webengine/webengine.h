#pragma once

class QWebEngineProfile;

namespace platform {

// The engine profile that every web view of the program shares: persistent, under the user's data
// folder, as a system browser control keeps its cookies and cache.
namespace WebEngine {

QWebEngineProfile *profile();

// Must run before the application object is made.
void prepareApplication();

} // namespace WebEngine

} // namespace platform
