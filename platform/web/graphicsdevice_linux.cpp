#include "platform/web/graphicsdevice.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

// A device node of the kernel's graphics drivers.
bool graphicsDevicePresent()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    return !dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System).isEmpty()
        || QFileInfo::exists(QStringLiteral("/dev/nvidia0"));
}

} // namespace platform
