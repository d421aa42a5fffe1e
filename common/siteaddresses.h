#pragma once

#include <QString>

namespace common {

// The product and its maker have no public sites: their hosts lie under the reserved ".example"
// domain, so no stranger's site ever receives our users' clicks.
namespace SiteAddresses {
inline const QString productSite = QStringLiteral("http://www.lunvale.example");
inline const QString makerSite = QStringLiteral("http://www.velto.example");
inline const QString makerName = QStringLiteral("Velto工作室");
inline const QString makerDomain = QStringLiteral("velto.example");
inline const QString makerForum = QStringLiteral("http://bbs.velto.example/");
inline const QString feedbackPage = makerSite + QStringLiteral("/thread-17-1-1.html");
inline const QString productForum = makerSite + QStringLiteral("/forum-velto-1.html");
// The start page of a well-known web portal, tagged with where the visit comes from.
inline const QString portalStartPage = QStringLiteral("http://www.hao123.com/?kquorin");
inline const QString authorName = QStringLiteral("林小泉");
inline const QString authorQQ = QStringLiteral("12345678");
} // namespace SiteAddresses

} // namespace common
