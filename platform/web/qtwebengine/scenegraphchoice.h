#pragma once

#include <QString>

namespace platform {

// How web views are drawn. Where OpenGL is only emulated on the processor, Qt Quick's software
// scene graph starts sooner, opens windows several times faster and maps less memory; where
// there is a graphics processor, OpenGL stays.
namespace SceneGraphChoice {

struct Facts
{
    bool userChose = false;      // the user set Qt Quick's own variables
    bool graphicsDevice = false; // the kernel offers a graphics device
    QString openGlRenderer;      // empty when no OpenGL context could be made
};

bool softwareWanted(const Facts &facts);

// Run before the application object is made. Where the choice needs no OpenGL context to ask
// (no graphics device), it is made here, and the engine's start-up context is not made either.
void beforeApplication();

// Run after the application object is made and before any window is.
void apply();

} // namespace SceneGraphChoice

} // namespace platform
