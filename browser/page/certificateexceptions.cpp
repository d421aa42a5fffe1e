/*
 * Keeps the user's certificate answers in a hash keyed by host, problem number and certificate
 * fingerprint in hex, joined by newlines. Each problem or certificate on a host is therefore its
 * own entry, while all of a host's entries can still be found by prefix.
 */
#include "browser/page/certificateexceptions.h"

namespace browser {

QString CertificateExceptions::keyOf(const platform::CertificateError &error)
{
    return error.address.host() + QLatin1Char('\n') + QString::number(int(error.problem)) + QLatin1Char('\n')
        + QString::fromLatin1(error.fingerprint.toHex());
}

CertificateExceptions::Decision CertificateExceptions::decision(const platform::CertificateError &error) const
{
    const auto answer = m_answers.constFind(keyOf(error));
    if (answer == m_answers.cend()) {
        return Decision::Ask;
    }
    // A remembered yes counts only while the error is overridable; otherwise even a yes refuses.
    return *answer && error.overridable ? Decision::GoOn : Decision::Refuse;
}

void CertificateExceptions::remember(const platform::CertificateError &error, bool goOn)
{
    m_answers.insert(keyOf(error), goOn);
}

bool CertificateExceptions::wentOnDespiteProblem(const QString &host) const
{
    const QString prefix = host + QLatin1Char('\n');
    for (auto answer = m_answers.cbegin(); answer != m_answers.cend(); ++answer) {
        // The newline ending the prefix keeps host a from matching the entries of host ab.
        if (answer.value() && answer.key().startsWith(prefix)) {
            return true;
        }
    }
    return false;
}

void CertificateExceptions::loadedWithTrustedCertificate(const QString &host)
{
    const QString prefix = host + QLatin1Char('\n');
    for (auto answer = m_answers.begin(); answer != m_answers.end();) {
        // Only refusals for the host are dropped, and go-ons stay. erase returns the following
        // iterator, so the loop moves on in both branches.
        answer = answer.key().startsWith(prefix) && !answer.value() ? m_answers.erase(answer) : std::next(answer);
    }
}

} // namespace browser
