#pragma once

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace platform {

// The engine profile that every web view of the program shares: persistent, under the user's data
// folder, as a system browser control keeps its cookies and cache.
class WebEngine
{
public:
    static QWebEngineProfile *profile();

    // Must run before the application object is made.
    static void prepareApplication();

private:
    static void askWhereToSave(QWebEngineDownloadRequest *download);
};

} // namespace platform
