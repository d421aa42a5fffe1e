/*
 * Carries out the file steps that need direct system calls: opening a path for reading without
 * blocking, syncing a folder's file system, ignoring the file-size signal, and stamping a file's
 * state. Failures are thrown as common::Failure in FileError's wording.
 */
#include "platform/filesystem.h"

#include "common/failure.h"
#include "platform/fileerror.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The file steps that need calls of Linux's own.
namespace platform::FileSystem {

void openRegularFile(QFile &file, const QString &path, qint64 largest, const QString &action, bool followLinks)
{
    // O_NONBLOCK makes opening a pipe with no writer return at once. O_NOCTTY keeps a terminal
    // from becoming the controlling one. O_NOFOLLOW makes a final link fail with ELOOP.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int error = errno;
        // With O_NOFOLLOW, ELOOP means the last part of the path is a link, so it is told as one.
        if (error == ELOOP && !followLinks) {
            throw common::Failure(FileError::describe(action, path, FileError::notRegularFile(path)));
        }
        throw common::Failure(FileError::describe(action, path, error));
    }
    struct stat status
    {
    };
    // fstat checks the file actually opened, not whatever the path names by now.
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw common::Failure(FileError::describe(action, path, error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        throw common::Failure(FileError::describe(action, path, FileError::notRegularFile(path)));
    }
    // Checked before anything is read: with largest 1000, a 1001-byte file fails here.
    if (status.st_size > largest) {
        ::close(fd);
        throw common::Failure(FileError::describe(action, path, FileError::tooLarge(status.st_size, largest)));
    }
    // A regular file reads the same either way; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Once open, the QFile owns the descriptor and closes it; only on failure is it closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int error = errno;
        ::close(fd);
        throw common::Failure(FileError::describe(action, path, error));
    }
}

void syncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // syncfs flushes the whole file system holding the folder, not only that folder's files.
    if (descriptor < 0 || ::syncfs(descriptor) != 0) {
        const int error = errno;
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        throw common::Failure(FileError::describe(QStringLiteral("写入文件夹"), folder, error));
    }
    ::close(descriptor);
}

void ignoreFileSizeSignal()
{
    // By default this signal ends the process; ignored, the write fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
}

QByteArray stamp(const QString &path)
{
    struct stat status
    {
    };
    // Follows links, so the stamp is the target's; e.g. device 64769, inode 12, mtime 5.25 s, 42
    // bytes gives "64769:12:5.250000000:42".
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    // A replacement is a new file, so the inode tells it even within the clock's resolution.
    return QByteArray::number(qulonglong(status.st_dev)) + ':' + QByteArray::number(qulonglong(status.st_ino)) + ':'
        + QByteArray::number(qlonglong(status.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(status.st_mtim.tv_nsec)) + ':' + QByteArray::number(qlonglong(status.st_size));
}

} // namespace platform::FileSystem
