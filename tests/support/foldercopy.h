#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

// Copies a folder and everything below it into another, made if missing, as a user copying an
// application folder would. A file that cannot be copied ends the program: nothing can be measured
// or tested on half a copy.
inline void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(QDir(from).absolutePath());
    QDirIterator entries(source.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        const QString target = to + '/' + source.relativeFilePath(entry.filePath());
        const bool copied = entry.isDir() ? QDir().mkpath(target) : QFile::copy(entry.filePath(), target);
        if (!copied) {
            qFatal("cannot copy %s", qPrintable(entry.filePath()));
        }
    }
}
