#include "platform/filesystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryFile>

#include "common/failure.h"
#include "platform/fileerror.h"

#include <cerrno>
#include <functional>
#include <sys/stat.h>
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

// A name the file system takes, with the temporary file beside it, in a folder that may be written.
void checkDestination(const QFileInfo &destination)
{
    if (QFile::encodeName(destination.fileName()).size() > longestName) {
        throw common::Failure(FileError::describe(QStringLiteral("写入文件"), destination.filePath(),
                                                  QStringLiteral("文件名过长（最多 %1 字节）").arg(longestName)));
    }
    checkWritableFolder(destination.absolutePath());
}

// How much a copy holds at once, whatever the size of the file.
constexpr qint64 copyPiece = 16 * 1024;

void writeAll(QFileDevice &file, const char *bytes, qint64 size, const QString &destination)
{
    // A short write is a failure: commit() alone can report success after one.
    errno = 0;
    if (file.write(bytes, size) != size) {
        throw common::Failure(FileError::describe(QStringLiteral("写入文件"), destination, errno ? errno : EIO));
    }
}

// The new content goes to a temporary file beside the destination, which is then renamed over it.
// The fill writes the content, throwing on any failure; the temporary file then goes away.
void writeReplacing(const QString &destination, const std::function<void(QFileDevice &)> &fill)
{
    const QString writing = QStringLiteral("写入文件");
    const QFileInfo existing(destination);
    checkDestination(existing);
    if (existing.isSymLink()) {
        // The link itself is replaced: writing through it would change a file elsewhere, which the
        // user may not even know of.
        QTemporaryFile file(QDir(existing.absolutePath()).filePath(QStringLiteral(".lunvale-XXXXXX")));
        if (!file.open()) {
            throw common::Failure(FileError::describe(writing, destination, errno));
        }
        fill(file);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (!file.flush() || ::fchmod(file.handle(), 0666 & ~mask) != 0 || ::fsync(file.handle()) != 0
            || ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(destination).constData())
                != 0) {
            throw common::Failure(FileError::describe(writing, destination, errno));
        }
        file.setAutoRemove(false);
        return;
    }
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
    if (!existing.exists()) {
        keepAsPrivateAsItsFolder(file, destination);
    }
    try {
        fill(file);
        if (!file.flush()) {
            throw common::Failure(FileError::describe(writing, destination, errno));
        }
    } catch (...) {
        file.cancelWriting();
        file.commit();
        throw;
    }
    if (!file.commit()) {
        throw common::Failure(FileError::describe(writing, destination, errno));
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

void keepAsPrivateAsItsFolder(QFileDevice &file, const QString &destination)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!(QFileInfo(QFileInfo(destination).absolutePath()).permissions() & others)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

void replaceAtomically(const QString &destination, const QByteArray &bytes)
{
    writeReplacing(destination,
                   [&](QFileDevice &file) { writeAll(file, bytes.constData(), bytes.size(), destination); });
}

void writeNew(const QString &destination, const QByteArray &bytes)
{
    const QString writing = QStringLiteral("写入文件");
    const QFileInfo info(destination);
    checkDestination(info);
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

void copyReplacing(const QString &source, const QString &destination, qint64 largest)
{
    if (source.isEmpty()) {
        throw common::Failure(QStringLiteral("没有选择要复制的文件"));
    }
    const QString reading = QStringLiteral("读取文件");
    // A link is not copied: it could reach a private file that the copy would make readable to all.
    QFile in;
    openRegularFile(in, source, largest, reading, false);
    writeReplacing(destination, [&](QFileDevice &out) {
        QByteArray piece(copyPiece, Qt::Uninitialized);
        qint64 copied = 0;
        for (;;) {
            errno = 0;
            const qint64 read = in.read(piece.data(), piece.size());
            if (read < 0) {
                throw common::Failure(FileError::describe(reading, source, errno ? errno : EIO));
            }
            if (read == 0) {
                return;
            }
            // The file may have grown since it was measured.
            copied += read;
            if (copied > largest) {
                throw common::Failure(FileError::describe(reading, source, FileError::tooLarge(copied, largest)));
            }
            writeAll(out, piece.constData(), read, destination);
        }
    });
}

QByteArray readRegularFile(const QString &path, qint64 largest, const QString &action)
{
    QFile file;
    openRegularFile(file, path, largest, action);
    errno = 0;
    QByteArray bytes = file.read(largest + 1);
    if (file.error() != QFileDevice::NoError) {
        throw common::Failure(FileError::describe(action, path, errno ? errno : EIO));
    }
    if (bytes.size() > largest) {
        throw common::Failure(FileError::describe(action, path, FileError::tooLarge(bytes.size(), largest)));
    }
    return bytes;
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
