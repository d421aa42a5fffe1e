#include "platform/web/enginebackend.h"
#include "platform/web/webkit/webkitengine.h"

// What the browser looks up when it loads this library.
extern "C" Q_DECL_EXPORT platform::EngineBackend *lunvale_webkit_backend()
{
    static platform::EngineBackendOf<platform::WebKitEngine> backend;
    return &backend;
}
