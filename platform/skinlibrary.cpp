#include "platform/skinlibrary.h"

#include "common/applicationfolder.h"
#include "common/failure.h"
#include "platform/fileerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace platform {

SkinLibrary::SkinLibrary(QString libraryPath)
    : m_path(std::move(libraryPath))
{
}

void SkinLibrary::attach(const QString &skinFile, const QString &reserved)
{
    if (!m_attach) {
        // The loader's own messages are in English and name no cause a user can act on; the file's
        // state is looked at first, so that each cause is told in the programs' own words.
        const QString loading = QStringLiteral("加载皮肤库文件");
        if (const int error = FileError::pathError(m_path)) {
            throw common::Failure(FileError::describe(loading, m_path, error));
        }
        if (!QFileInfo(m_path).isFile()) {
            throw common::Failure(FileError::describe(loading, m_path, FileError::notRegularFile(m_path)));
        }
        if (QFile probe(m_path); !probe.open(QIODevice::ReadOnly)) {
            throw common::Failure(FileError::describe(loading, m_path, errno));
        }
        m_library.setFileName(m_path);
        if (!m_library.load()) {
            throw common::Failure(
                FileError::describe(loading, m_path, QStringLiteral("这不是可用的库文件，或缺少它所需的其他库")));
        }
        m_attach = reinterpret_cast<AttachFunction>(m_library.resolve("Skin_AttachEx"));
        if (!m_attach) {
            throw common::Failure(FileError::describe(loading, m_path, QStringLiteral("库中没有入口 Skin_AttachEx")));
        }
    }
    const QByteArray file = skinFile.toLocal8Bit();
    const QByteArray second = reserved.toLocal8Bit();
    m_attach(file.constData(), second.constData());
}

} // namespace platform
