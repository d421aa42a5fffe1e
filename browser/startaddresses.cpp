/*
 * Turns command-line arguments into addresses, skipping empty arguments and options.
 */
#include "browser/startaddresses.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace browser {

QStringList startAddresses(const QStringList &arguments, const QString &currentFolder)
{
    QStringList addresses;
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(u'-')) {
            continue;
        }
        const bool hasScheme = argument.contains(QLatin1String("://"))
            || argument.startsWith(QLatin1String("about:"), Qt::CaseInsensitive);
        const QFileInfo file(QDir(currentFolder), argument);
        // For example, docs/a.html from /home/u gives /home/u/docs/a.html, while example.com with
        // no such file stays as typed.
        addresses << (!hasScheme && file.exists() ? file.absoluteFilePath() : argument);
    }
    return addresses;
}

} // namespace browser
