#pragma once

#include <QLabel>

class QLineEdit;

namespace platform {
class WebView;
} // namespace platform

namespace browser {

class CertificateExceptions;

// How safe the page's connection is, shown at the left inside the address field, where it moves no
// control: a padlock for https, "不安全" for plain http, a warning where the user went on despite a
// certificate problem. Nothing for the browser's own and local pages.
class ConnectionBadge : public QLabel
{
    Q_OBJECT
public:
    enum class Safety { None, Secure, NotSecure, CertificateAccepted };

    ConnectionBadge(QLineEdit *field, platform::WebView *web, const CertificateExceptions &certificates);

    Safety safety() const { return m_safety; }

private:
    void follow();
    void showSafety(Safety safety);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLineEdit *m_field;
    platform::WebView *m_web;
    const CertificateExceptions &m_certificates;
    Safety m_safety = Safety::None;
};

} // namespace browser
