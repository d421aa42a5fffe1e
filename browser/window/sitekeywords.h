#pragma once

#include <QList>
#include <QString>

namespace browser {

// A short word typed into the address field and the site it stands for.
struct SiteKeyword
{
    QString keyword;
    QString target;
};

// The fifteen keywords, in the order they are tried.
const QList<SiteKeyword> &siteKeywords();

} // namespace browser
