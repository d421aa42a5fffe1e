#include "platform/web/enginebackend.h"
#include "platform/web/qtwebengine/qtwebengine.h"

// What the browser looks up when it loads this library.
extern "C" Q_DECL_EXPORT platform::EngineBackend *lunvale_chromium_backend()
{
    static platform::EngineBackendOf<platform::QtWebEngine> backend;
    return &backend;
}
