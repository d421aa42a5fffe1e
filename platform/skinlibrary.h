#pragma once

#include <QLibrary>
#include <QString>

namespace platform {

// The skin library's one entry point, bound by name at its first call from one library file.
class SkinLibrary
{
public:
    // The library is loaded only from this full path, never through a search.
    explicit SkinLibrary(QString libraryPath);

    // The largest skin file the library takes; anything larger is refused before it is read.
    static constexpr qint64 largestSkinFile = 64 * 1024;

    // Hands a skin file to the library; the result the library gives is not used.
    // A library file or entry point that cannot be found is a failure, tried again at the next call.
    void attach(const QString &skinFile, const QString &reserved);

private:
    using AttachFunction = int (*)(const char *, const char *);

    QString m_path;
    QLibrary m_library;
    AttachFunction m_attach = nullptr;
};

} // namespace platform
