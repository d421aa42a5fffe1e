/*
 * Decides at start whether Qt Quick should draw in software. It first gathers facts: whether an
 * environment variable already chose a backend, whether graphics device nodes exist, and the
 * renderer name from a throwaway OpenGL context. softwareWanted then reads these facts, and a
 * choice made by the user always wins.
 */
#include "platform/webengine/scenegraphchoice.h"

#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace platform::SceneGraphChoice {

namespace {

bool graphicsDevicePresent()
{
    // Render or card nodes under /dev/dri, or the first NVIDIA node, count as a graphics device.
    const QDir dri(QStringLiteral("/dev/dri"));
    return !dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System).isEmpty()
        || QFileInfo::exists(QStringLiteral("/dev/nvidia0"));
}

QString openGlRenderer()
{
    QOpenGLContext context;
    if (!context.create()) {
        return QString();
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // If the context cannot be made current, the renderer name comes back empty, which is read as
    // no usable OpenGL.
    if (!context.makeCurrent(&surface)) {
        return QString();
    }
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = QString::fromLatin1(name ? name : "");
    context.doneCurrent();
    return renderer;
}

Facts factsOfThisMachine()
{
    Facts facts;
    facts.userChose = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    facts.graphicsDevice = graphicsDevicePresent();
    // Making a context costs time at every start; without a device there is nothing to ask.
    if (!facts.userChose && facts.graphicsDevice) {
        facts.openGlRenderer = openGlRenderer();
    }
    return facts;
}

} // namespace

bool softwareWanted(const Facts &facts)
{
    if (facts.userChose) {
        return false;
    }
    // An empty renderer name means no context could be made, so software drawing is chosen.
    if (!facts.graphicsDevice || facts.openGlRenderer.isEmpty()) {
        return true;
    }
    // A display served without the graphics processor (a virtual or remote X server) emulates
    // OpenGL even on a machine that has one.
    static const QStringList emulated{QStringLiteral("llvmpipe"), QStringLiteral("softpipe"), QStringLiteral("swrast"),
                                      QStringLiteral("software")};
    for (const QString &name : emulated) {
        // A renderer string containing, for example, "LLVMpipe" matches here, because the
        // comparison ignores case.
        if (facts.openGlRenderer.contains(name, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void apply()
{
    if (softwareWanted(factsOfThisMachine())) {
        // Otherwise nothing is set and the graphics API is left to Qt.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

} // namespace platform::SceneGraphChoice
