#pragma once

#include "platform/web/pagerequests.h"

#include <QHash>
#include <QString>

namespace browser {

// What the user answered to certificate problems in this run of the program: going on for a site is
// remembered for that host, that problem and that certificate only, and so is a refusal, which is
// forgotten once the host loads with a certificate the engine trusts.
class CertificateExceptions
{
public:
    enum class Decision { Ask, GoOn, Refuse };

    Decision decision(const platform::CertificateError &error) const;
    void remember(const platform::CertificateError &error, bool goOn);
    void loadedWithTrustedCertificate(const QString &host);
    // Whether the user chose to go on despite a certificate problem of this host.
    bool wentOnDespiteProblem(const QString &host) const;

private:
    static QString keyOf(const platform::CertificateError &error);

    // Keyed by host, problem and certificate; true where the user chose to go on.
    QHash<QString, bool> m_answers;
};

} // namespace browser
