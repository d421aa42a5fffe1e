#include "platform/skinlibrary.h"

#include "common/failure.h"

#include <QFileInfo>

namespace platform {

SkinLibrary::SkinLibrary(QString libraryPath)
    : m_path(std::move(libraryPath))
{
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
