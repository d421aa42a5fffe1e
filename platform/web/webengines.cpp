#include "platform/web/webengine.h"

#include "platform/web/qtwebengine/qtwebengine.h"

namespace platform {

WebEngine::~WebEngine() = default;

namespace WebEngines {

void prepareApplication()
{
    QtWebEngine::prepareApplication();
}

void prepareWindows()
{
    QtWebEngine::prepareWindows();
}

std::unique_ptr<WebEngine> create()
{
    return std::make_unique<QtWebEngine>();
}

} // namespace WebEngines

} // namespace platform
