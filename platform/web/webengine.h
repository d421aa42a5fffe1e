#pragma once

#include "platform/browserdata.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

class Download;
class WebView;

// One web engine with the profile all its views share: cookies, cache and site data kept under the
// user's data folder, as a system browser control keeps them, or, for private windows, in memory only.
// Whoever owns it keeps it until every view it made is gone.
class WebEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~WebEngine() override;

    virtual WebView *createView(QWidget *parent) = 0;

    // Clears what the profile keeps of these kinds (cookies and site data, the cache, visited links)
    // and then tells how it went, perhaps later; the kinds it keeps nothing of are no work. Not called
    // when the engine went first.
    virtual void clearData(DataKinds kinds, std::function<void(const ClearReport &)> done) = 0;

signals:
    // A page offers a file. The handler accepts it with a path, or cancels it, before returning.
    void DownloadRequested(platform::Download *download);
};

// The engine the browser runs on.
namespace WebEngines {

// The engine is WebKit unless the settings or LUNVALE_ENGINE ("webkit" or "chromium") say otherwise.
// Must run before the application object is made.
void prepareApplication();
// Must run after the application object is made and before any window is.
void prepareWindows();

// Where a profile keeps cookies, cache and site data.
enum class Profile {
    // In the user's data and cache folders, from one run to the next.
    persistent,
    // In memory only, gone with the engine: nothing of its pages is written to disk.
    offTheRecord
};

std::unique_ptr<WebEngine> create(Profile profile = Profile::persistent);

// Each engine's name and version, and which one the browser runs on, for --version.
QString versions();

} // namespace WebEngines

} // namespace platform
