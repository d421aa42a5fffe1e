#include "platform/web/enginelibrary.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace platform::EngineLibrary {

// The folder of the library this function is in, wherever the program was started from: the
// shipped programs and the tests alike load the engines that sit beside it.
QString folder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&folder), &info) == 0 || !info.dli_fname) {
        return {};
    }
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace platform::EngineLibrary
