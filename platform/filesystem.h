#pragma once

#include <QString>

namespace platform {

class FileSystem
{
public:
    // Names on the system the programs were made for ignore case. The exact name wins; otherwise
    // the first entry of the same folder whose name differs only in case. Gives the path unchanged
    // when nothing matches.
    static QString findIgnoringCase(const QString &path);
};

} // namespace platform
