/*
 * Turns an error number or a path's state into a Chinese cause, and joins an action, a path and a
 * cause into one failure sentence.
 */
#include "platform/fileerror.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace platform::FileError {

namespace {
// Shared so that EISDIR and a folder found by lstat read alike.
const QString folderCause = QStringLiteral("这是一个文件夹，不是文件");
} // namespace

QString cause(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EFBIG:
        return QStringLiteral("文件超出了允许的大小");
    case ENAMETOOLONG:
        return QStringLiteral("文件名过长");
    case EISDIR:
        return folderCause;
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EEXIST:
        return QStringLiteral("已有同名的文件");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同时打开的文件过多");
    case EIO:
        return QStringLiteral("读写磁盘时出错");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正在使用中");
    case ELOOP:
        return QStringLiteral("链接的层数过多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    // Zero means the call left no error number, so no number is shown.
    case 0:
        return QStringLiteral("未知错误");
    // An unlisted number keeps its value in the text, e.g. 999 gives "未知错误（错误号 999）".
    default:
        return QStringLiteral("未知错误（错误号 %1）").arg(error);
    }
}

QString notRegularFile(const QString &path)
{
    struct stat status
    {
    };
    // lstat looks at a link itself rather than at its target, so a link reads as a link. When the
    // path cannot be looked at, the error number's cause is given instead.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return cause(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return folderCause;
    }
    if (S_ISLNK(status.st_mode)) {
        return QStringLiteral("这是一个链接，不是普通文件");
    }
    return QStringLiteral("这不是一个普通文件");
}

int pathError(const QString &path)
{
    struct stat status
    {
    };
    // stat follows links, so a link whose target is missing gives ENOENT.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? 0 : errno;
}

QString tooLarge(qint64 size, qint64 largest)
{
    return QStringLiteral("文件过大（%1 字节，最多 %2 字节）").arg(size).arg(largest);
}

QString describe(const QString &action, const QString &path, const QString &cause)
{
    return QStringLiteral("无法%1 %2：%3").arg(action, path, cause);
}

QString describe(const QString &action, const QString &path, int error)
{
    return describe(action, path, cause(error));
}

} // namespace platform::FileError
