#pragma once

#include "browser/page/pagedialogs.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace platform {
class WebView;
struct CertificateError;
struct LoadFailure;
struct ScriptDialog;
} // namespace platform

namespace browser {

class CertificateExceptions;

// Answers what one window's page asks of the user: its script's dialogs, a site's sign-in, a
// certificate the engine does not trust, and a load that failed.
class PageAnswers : public QObject
{
    Q_OBJECT
public:
    PageAnswers(platform::WebView *web, CertificateExceptions &certificates);

private:
    void scriptDialog(platform::ScriptDialog *dialog);
    void certificateError(const std::shared_ptr<platform::CertificateError> &error);
    void loadFailed(const platform::LoadFailure &failure);

    platform::WebView *m_web;
    CertificateExceptions &m_certificates;
    PageDialogs::Limit m_dialogs;
    // The address whose certificate the user just refused.
    QUrl m_refused;
    // A page may bring any number of frames from sites with bad certificates: it is asked about once.
    bool m_certificateAskedOnThisPage = false;
};

} // namespace browser
