#pragma once

#include <QString>

namespace platform {

// One wording for every failed file and library operation, so that the same cause reads the same
// wherever the programs meet it, in the user's own language, with the path it concerns.
namespace FileError {

// The cause, from the error number the failing call left in errno; read it right after the call,
// as the next one may change it.
QString cause(int error);

// The cause for a path that is there but is neither a regular file nor, for a folder, what was
// asked for: a folder, a pipe, a device, a link.
QString notRegularFile(const QString &path);

// The error number that the path's own state gives (missing, name too long, no permission on the
// way to it), or 0 when the path can be looked at.
int pathError(const QString &path);

// The cause for a file of this many bytes where at most the largest is taken.
QString tooLarge(qint64 size, qint64 largest);

// "无法<action> <path>：<cause>", e.g. "无法读取文件 /a/b.zav：没有访问权限".
QString describe(const QString &action, const QString &path, const QString &cause);
QString describe(const QString &action, const QString &path, int error);

} // namespace FileError

} // namespace platform
