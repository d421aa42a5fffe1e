#pragma once

#include <QString>
#include <QStringList>

namespace browser {

// The addresses another program hands the browser on its command line, made independent of the
// folder it was started from: a file named relative to that folder becomes its full path, so that
// a running browser elsewhere opens the same file. Options (words starting with "-") are not addresses.
QStringList startAddresses(const QStringList &arguments, const QString &currentFolder);

} // namespace browser
