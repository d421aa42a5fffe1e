#include "platform/web/enginelibrary.h"

#include "platform/web/enginebackend.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace platform::EngineLibrary {

namespace {

struct LibraryName
{
    const char *file;
    const char *entry;
    // The engine's own system library, where loading it first makes a difference.
    const char *systemLibrary;
};

LibraryName nameOf(BrowserSettings::PageEngine engine)
{
    if (engine == BrowserSettings::PageEngine::WebKit) {
        return {LUNVALE_WEBKIT_LIBRARY, "lunvale_webkit_backend", LUNVALE_WEBKIT_SYSTEM_LIBRARY};
    }
    return {LUNVALE_CHROMIUM_LIBRARY, "lunvale_chromium_backend", nullptr};
}

} // namespace

EngineBackend *load(BrowserSettings::PageEngine engine, QString *error)
{
    static EngineBackend *loaded[2] = {};
    EngineBackend *&backend = loaded[engine == BrowserSettings::PageEngine::WebKit ? 0 : 1];
    if (backend) {
        return backend;
    }
    const LibraryName name = nameOf(engine);
    // Never unloaded: the engine's threads and its objects in GLib and Qt live as long as the program.
    const QString file = QDir(folder()).filePath(QString::fromLatin1(name.file));
    // Only for an engine that is here: a missing one must not leave the system's engine mapped.
    if (QFileInfo::exists(file)) {
        loadSystemEngine(name.systemLibrary);
    }
    QLibrary library(file);
    // Every symbol now: a library from another build fails here, with its reason, not at a later call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        *error = library.errorString();
        return nullptr;
    }
    using Entry = EngineBackend *(*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(name.entry));
    if (!entry) {
        *error = library.errorString();
        return nullptr;
    }
    backend = entry();
    return backend;
}

} // namespace platform::EngineLibrary
