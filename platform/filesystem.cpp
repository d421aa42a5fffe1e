#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/failure.h"

namespace platform {

QString FileSystem::findIgnoringCase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        return path;
    }
    const QDir folder = info.dir();
    const QStringList entries = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            return folder.filePath(entry);
        }
    }
    return path;
}

void FileSystem::replaceAtomically(const QString &destination, const QByteArray &bytes)
{
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly)) {
        throw common::Failure(QStringLiteral("无法写入文件 %1：%2").arg(destination, file.errorString()));
    }
    // commit() alone can report success after a short write, so every step is checked here.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        throw common::Failure(QStringLiteral("无法写入文件 %1：%2").arg(destination, reason));
    }
    if (!file.commit()) {
        throw common::Failure(QStringLiteral("无法写入文件 %1：%2").arg(destination, file.errorString()));
    }
}

void FileSystem::copyReplacing(const QString &source, const QString &destination)
{
    if (source.isEmpty()) {
        throw common::Failure(QStringLiteral("没有选择要复制的文件"));
    }
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) {
        throw common::Failure(QStringLiteral("无法读取文件 %1：%2").arg(source, in.errorString()));
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        throw common::Failure(QStringLiteral("无法读取文件 %1：%2").arg(source, in.errorString()));
    }
    replaceAtomically(destination, bytes);
}

} // namespace platform
