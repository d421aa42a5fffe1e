#include "platform/filesystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include "common/failure.h"
#include "platform/fileerror.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::FileSystem {

namespace {

// The mode's own bits: what the current user may do says nothing about this for the superuser.
constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// The longest name the file systems here take, less what the temporary file beside it adds.
constexpr qsizetype longestName = 255 - 7;

// A folder marked read-only gets no new, replaced or removed files, whoever runs the program.
void checkWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        throw common::Failure(QStringLiteral("找不到文件夹 %1").arg(folder));
    }
    if (!(info.permissions() & anyWrite)) {
        throw common::Failure(QStringLiteral("文件夹 %1 是只读的").arg(folder));
    }
}

} // namespace

QString findIgnoringCase(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder = info.dir();
    const QStringList entries
        = folder.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QString found;
    QDateTime foundTime;
    for (const QString &entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) != 0) {
            continue;
        }
        const QDateTime modified = QFileInfo(folder.filePath(entry)).lastModified();
        const bool exact = entry == info.fileName();
        if (found.isEmpty() || modified > foundTime || (modified == foundTime && exact)) {
            found = entry;
            foundTime = modified;
        }
    }
    // The exact name comes back as it was given.
    return found.isEmpty() || found == info.fileName() ? path : folder.filePath(found);
}

void replaceAtomically(const QString &destination, const QByteArray &bytes)
{
    const QString writing = QStringLiteral("写入文件");
    const QFileInfo existing(destination);
    if (QFile::encodeName(existing.fileName()).size() > longestName) {
        throw common::Failure(
            FileError::describe(writing, destination, QStringLiteral("文件名过长（最多 %1 字节）").arg(longestName)));
    }
    checkWritableFolder(existing.absolutePath());
    // A file marked read-only is not replaced, whoever runs the program.
    if (existing.exists() && !(existing.permissions() & anyWrite)) {
        throw common::Failure(QStringLiteral("文件 %1 是只读的，无法替换").arg(destination));
    }
    if (existing.isDir()) {
        throw common::Failure(FileError::describe(writing, destination, EISDIR));
    }
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly)) {
        throw common::Failure(FileError::describe(writing, destination, errno));
    }
    // commit() alone can report success after a short write, so every step is checked here.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int error = errno;
        file.cancelWriting();
        file.commit();
        throw common::Failure(FileError::describe(writing, destination, error));
    }
    if (!file.commit()) {
        throw common::Failure(FileError::describe(writing, destination, errno));
    }
}

void writeNew(const QString &destination, const QByteArray &bytes)
{
    const QString writing = QStringLiteral("写入文件");
    const QFileInfo info(destination);
    if (QFile::encodeName(info.fileName()).size() > longestName) {
        throw common::Failure(
            FileError::describe(writing, destination, QStringLiteral("文件名过长（最多 %1 字节）").arg(longestName)));
    }
    checkWritableFolder(info.absolutePath());
    if (info.exists() || info.isSymLink()) {
        throw common::Failure(FileError::describe(writing, destination, EEXIST));
    }
    // A hidden name without the destination's suffix, so no list of the folder shows it.
    QFile temporary;
    for (int attempt = 0;; ++attempt) {
        temporary.setFileName(info.absolutePath() + QStringLiteral("/.new-%1-%2").arg(getpid()).arg(attempt));
        if (temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            break;
        }
        if (errno != EEXIST || attempt > 1000) {
            throw common::Failure(FileError::describe(writing, destination, errno));
        }
    }
    if (temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        const int error = errno;
        // Removed by name: a file that failed to flush would try again on close and keep itself.
        temporary.close();
        QFile::remove(temporary.fileName());
        throw common::Failure(FileError::describe(writing, destination, error));
    }
    temporary.close();
    // Refuses an existing destination, so nothing the user had is replaced.
    if (!QFile::rename(temporary.fileName(), destination)) {
        const int error = QFileInfo::exists(destination) ? EEXIST : errno;
        QFile::remove(temporary.fileName());
        throw common::Failure(FileError::describe(writing, destination, error));
    }
}

void syncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 || ::syncfs(descriptor) != 0) {
        const int error = errno;
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        throw common::Failure(FileError::describe(QStringLiteral("写入文件夹"), folder, error));
    }
    ::close(descriptor);
}

void copyReplacing(const QString &source, const QString &destination)
{
    if (source.isEmpty()) {
        throw common::Failure(QStringLiteral("没有选择要复制的文件"));
    }
    const QString reading = QStringLiteral("读取文件");
    if (const int error = FileError::pathError(source)) {
        throw common::Failure(FileError::describe(reading, source, error));
    }
    // Anything but a regular file (a folder, a pipe, a device) could block or never end.
    if (!QFileInfo(source).isFile()) {
        throw common::Failure(FileError::describe(reading, source, FileError::notRegularFile(source)));
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        throw common::Failure(FileError::describe(reading, source, errno));
    }
    errno = 0;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        throw common::Failure(FileError::describe(reading, source, errno));
    }
    replaceAtomically(destination, bytes);
}

void checkPortableName(const QString &name)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : name) {
        if (refused.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f) {
            throw common::Failure(
                QStringLiteral("文件名不能含有下列字符：\\ / : * ? \" < > | 及控制字符（%1）").arg(name.simplified()));
        }
    }
    if (name.isEmpty() || name == u"." || name == u"..") {
        throw common::Failure(QStringLiteral("文件名“%1”无效").arg(name));
    }
}

QByteArray encode(const QString &text, const QByteArray &encodingName)
{
    const auto makeEncoder = [&encodingName] {
        return encodingName.isEmpty() ? QStringEncoder(QStringConverter::System)
                                      : QStringEncoder(encodingName.constData());
    };
    QStringEncoder encoder = makeEncoder();
    if (!encoder.isValid()) {
        throw common::Failure(QStringLiteral("不支持的编码 %1").arg(QString::fromLatin1(encodingName)));
    }
    QByteArray bytes;
    // One character at a time, so that a character the encoding lacks becomes exactly one "?".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray one = encoder.encode(QStringView(text).mid(i, length));
        if (encoder.hasError() || one.isEmpty()) {
            bytes += '?';
            // An encoder keeps its error once it has one.
            encoder = makeEncoder();
        } else {
            bytes += one;
        }
        i += length - 1;
    }
    return bytes;
}

void removeFile(const QString &path)
{
    const QString removing = QStringLiteral("删除文件");
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        if (const int error = FileError::pathError(path)) {
            throw common::Failure(FileError::describe(removing, path, error));
        }
    }
    if (info.isSymLink() || !info.isFile()) {
        throw common::Failure(FileError::describe(removing, path, FileError::notRegularFile(path)));
    }
    checkWritableFolder(info.absolutePath());
    QFile file(path);
    if (!file.remove()) {
        throw common::Failure(FileError::describe(removing, path, errno));
    }
}

} // namespace platform::FileSystem
