#include "platform/web/enginelibrary.h"

#include <QFileInfo>

#include <cstdlib>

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

namespace {

// A library put ahead of every other by the user or the system is there to stand in for some of
// their functions; the engine's libraries must keep finding it.
bool librariesPreloaded()
{
    if (const char *preload = std::getenv("LD_PRELOAD"); preload && *preload) {
        return true;
    }
    return QFileInfo(QStringLiteral("/etc/ld.so.preload")).size() > 0;
}

} // namespace

void loadSystemEngine(const char *library)
{
    // The address sanitizer's run-time refuses a library bound this way.
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(library)
    return;
#else
    if (!library || !*library || librariesPreloaded()) {
        return;
    }
    // Loaded after Qt, the engine's hundred-odd libraries would look up each of their symbols in Qt's
    // libraries first, which costs a start about 40 ms on this engine; bound first among themselves,
    // they find them where they are. Nothing here is lost if it fails: the engine's own library then
    // loads them the usual way and says what is missing.
    dlopen(library, RTLD_LAZY | RTLD_LOCAL | RTLD_DEEPBIND);
#endif
}

} // namespace platform::EngineLibrary
