#pragma once

#include "platform/web/webengine.h"

#include <QString>

#include <memory>

namespace platform {

// What an engine's library gives the browser: the steps around the application object, its engines
// and its version. Each library exports one, through a C function named in EngineLibrary.
class EngineBackend
{
public:
    virtual ~EngineBackend() = default;

    virtual void prepareApplication() = 0;
    virtual void prepareWindows() = 0;
    virtual std::unique_ptr<WebEngine> create(WebEngines::Profile profile) = 0;
    virtual QString version() const = 0;
};

// The back-end of an engine class with the static steps every engine has.
template<typename Engine>
class EngineBackendOf final : public EngineBackend
{
public:
    void prepareApplication() override { Engine::prepareApplication(); }
    void prepareWindows() override { Engine::prepareWindows(); }
    std::unique_ptr<WebEngine> create(WebEngines::Profile profile) override
    {
        return std::make_unique<Engine>(profile);
    }
    QString version() const override { return Engine::version(); }
};

} // namespace platform
