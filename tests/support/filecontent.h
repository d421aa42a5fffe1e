#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes. An unreadable file gives a text naming it, so that two missing files never compare equal.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : "(unreadable: " + path.toUtf8() + ")";
}
