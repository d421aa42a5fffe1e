#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

class QWidget;

namespace platform {
struct SignIn;
} // namespace platform

namespace browser {

// The dialogs a page's scripts and the engine ask for, in the product's language: a page's alert,
// confirm and prompt, a site's sign-in, and the question whether to go on to a site whose
// certificate is not good.
namespace PageDialogs {

// The dialogs of the sites a window showed. From a page's second dialog on, the box offers to
// block the site's dialogs; a blocked site gets no box again while its window lasts, reloaded or not.
class Limit
{
public:
    bool blocked(const QUrl &origin) const;
    // Whether the dialog about to show offers the block.
    bool offersBlock() const { return m_askedOnThisPage; }
    void closed(const QUrl &origin, bool blockChosen);
    // The window shows another page: its first dialog offers no block again.
    void pageChanged() { m_askedOnThisPage = false; }

private:
    static QString siteOf(const QUrl &origin);

    bool m_askedOnThisPage = false;
    QSet<QString> m_blockedSites;
};

// A blocked page's alert returns at once, its confirm and prompt as cancelled; its question whether
// to leave the page says yes, since a page that may not ask must not keep the user either.
void alert(QWidget *parent, const QUrl &origin, const QString &message, Limit &limit);
bool confirm(QWidget *parent, const QUrl &origin, const QString &message, Limit &limit);
bool leavePage(QWidget *parent, const QUrl &origin, const QString &message, Limit &limit);
// False when the user cancels; *answer is then left alone.
bool prompt(QWidget *parent, const QUrl &origin, const QString &message, const QString &suggested, QString *answer,
            Limit &limit);

struct CertificateProblem
{
    QString host;
    QString what;     // what is wrong, in words a user understands
    bool overridable; // whether the engine lets the user go on all the same
};
// True only when the user chose to go on; "返回" is the default.
bool goOnDespiteCertificate(QWidget *parent, const CertificateProblem &problem);

// Asks for the user name and password; fills them in and accepts unless the user cancels.
void signIn(QWidget *parent, platform::SignIn &request);

} // namespace PageDialogs

} // namespace browser
