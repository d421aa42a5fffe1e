#include "platform/skinlibrary.h"

#include "common/applicationfolder.h"
#include "common/failure.h"

#include <QFileInfo>

#include <map>
#include <memory>

namespace platform {

SkinLibrary::SkinLibrary(QString libraryPath)
    : m_path(std::move(libraryPath))
{
}

SkinLibrary &SkinLibrary::besideProgram(const QString &fileName)
{
    // Kept for the program's life: the library stays loaded once bound, as the system would keep it.
    static std::map<QString, std::unique_ptr<SkinLibrary>> bindings;
    const QString path = common::ApplicationFolder::separatorJoin(fileName);
    std::unique_ptr<SkinLibrary> &binding = bindings[path];
    if (!binding) {
        binding = std::make_unique<SkinLibrary>(path);
    }
    return *binding;
}

void SkinLibrary::attach(const QString &skinFile, const QString &reserved)
{
    if (!m_attach) {
        if (!QFileInfo(m_path).isFile()) {
            throw common::Failure(QStringLiteral("找不到皮肤库文件 %1").arg(m_path));
        }
        m_library.setFileName(m_path);
        if (!m_library.load()) {
            throw common::Failure(m_library.errorString());
        }
        m_attach = reinterpret_cast<AttachFunction>(m_library.resolve("Skin_AttachEx"));
        if (!m_attach) {
            throw common::Failure(m_library.errorString());
        }
    }
    const QByteArray file = skinFile.toLocal8Bit();
    const QByteArray second = reserved.toLocal8Bit();
    m_attach(file.constData(), second.constData());
}

} // namespace platform
