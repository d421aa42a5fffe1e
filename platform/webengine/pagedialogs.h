#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace platform {

// The dialogs a page's scripts and the engine ask for, in the product's language: a page's alert,
// confirm and prompt, and the question whether to go on to a site whose certificate is not good.
namespace PageDialogs {

void alert(QWidget *parent, const QUrl &origin, const QString &message);
bool confirm(QWidget *parent, const QUrl &origin, const QString &message);
// False when the user cancels; *answer is then left alone.
bool prompt(QWidget *parent, const QUrl &origin, const QString &message, const QString &suggested, QString *answer);

struct CertificateProblem
{
    QString host;
    QString what;     // what is wrong, in words a user understands
    bool overridable; // whether the engine lets the user go on all the same
};
// True only when the user chose to go on; "返回" is the default.
bool goOnDespiteCertificate(QWidget *parent, const CertificateProblem &problem);

} // namespace PageDialogs

} // namespace platform
