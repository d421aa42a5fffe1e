#include "platform/web/qtwebengine/scenegraphchoice.h"

#include "platform/web/graphicsdevice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <utility>

namespace platform::SceneGraphChoice {

namespace {

QString openGlRenderer()
{
    QOpenGLContext context;
    if (!context.create()) {
        return QString();
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) {
        return QString();
    }
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = QString::fromLatin1(name ? name : "");
    context.doneCurrent();
    return renderer;
}

bool userChose()
{
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

Facts factsOfThisMachine()
{
    Facts facts;
    facts.userChose = userChose();
    facts.graphicsDevice = graphicsDevicePresent();
    // Making a context costs time at every start; without a device there is nothing to ask.
    if (!facts.userChose && facts.graphicsDevice) {
        facts.openGlRenderer = openGlRenderer();
    }
    return facts;
}

// The engine makes an OpenGL context while the application object is made, to share with its
// views. Drawn in software, nothing uses it, yet on a machine without a graphics processor it loads
// the processor's OpenGL emulation: about 55 MiB mapped and 0.1 s at every start. Turning the X
// display's OpenGL off while the application object is made keeps it from being loaded at all.
constexpr char xcbOpenGl[] = "QT_XCB_GL_INTEGRATION";

bool openGlTurnedOff = false;
QtMessageHandler passOn = nullptr;

// The context refused, and the engine finding no OpenGL for a view it draws in software, are what
// was asked for: not worth two lines on every start.
void withoutOpenGlNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && (message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context"))
            || message.startsWith(QLatin1String("No suitable graphics backend found")))) {
        return;
    }
    passOn(type, context, message);
}

} // namespace

bool softwareWanted(const Facts &facts)
{
    if (facts.userChose) {
        return false;
    }
    if (!facts.graphicsDevice || facts.openGlRenderer.isEmpty()) {
        return true;
    }
    // A display served without the graphics processor (a virtual or remote X server) emulates
    // OpenGL even on a machine that has one.
    static const QStringList emulated{QStringLiteral("llvmpipe"), QStringLiteral("softpipe"), QStringLiteral("swrast"),
                                      QStringLiteral("software")};
    for (const QString &name : emulated) {
        if (facts.openGlRenderer.contains(name, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void beforeApplication()
{
    if (userChose() || graphicsDevicePresent()) {
        return;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (!qEnvironmentVariableIsSet(xcbOpenGl)) {
        openGlTurnedOff = true;
        qputenv(xcbOpenGl, "none");
        passOn = qInstallMessageHandler(withoutOpenGlNotices);
    }
}

void apply()
{
    if (std::exchange(openGlTurnedOff, false)) {
        // The display read the setting when the application object was made; programs started from
        // here get the user's own environment.
        qunsetenv(xcbOpenGl);
    }
    if (softwareWanted(factsOfThisMachine())) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

} // namespace platform::SceneGraphChoice
