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
} // namespace SiteAddresses

} // namespace common
