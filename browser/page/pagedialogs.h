#pragma once

#include <QElapsedTimer>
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

// One page's run of dialogs. A page that asks again soon after its last dialog closed may be
// looping; from then on the box offers to block the page's dialogs, until the page goes elsewhere.
class Limit
{
public:
    bool blocked() const { return m_blocked; }
    // Whether the dialog about to show offers the block.
    bool offersBlock() const;
    void closed(bool blockChosen);
    // The page went elsewhere: a fresh start.
    void reset();

private:
    QElapsedTimer m_sinceLastClosed;
    bool m_blocked = false;
};

inline constexpr qint64 loopingWithinMs = 5000;

// A blocked page's alert returns at once, its confirm and prompt as cancelled.
void alert(QWidget *parent, const QUrl &origin, const QString &message, Limit &limit);
bool confirm(QWidget *parent, const QUrl &origin, const QString &message, Limit &limit);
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
