#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// What a page's script asks of the user: an alert, a confirmation or a line of text. The handler fills in the answer
// before it returns.
struct ScriptDialog
{
    // LeavePage: the page asks whether to leave it (its beforeunload handler); accepted leaves.
    enum class Kind { Alert, Confirm, Prompt, LeavePage };
    Kind kind = Kind::Alert;
    QUrl origin;
    QString message;
    QString defaultText;

    bool accepted = false;
    QString text;
};

// A site or a proxy asks for a user name and password. Declined unless the handler accepts.
struct SignIn
{
    QString host;
    QString realm;

    bool accepted = false;
    QString user;
    QString password;
};

// A site whose certificate the engine does not trust. answer(true) goes on all the same, which the
// engine allows only where overridable; answer must be called once, now or later.
struct CertificateError
{
    enum class Problem { Expired, WrongHost, UntrustedAuthority, Revoked, Other };
    QUrl address;
    Problem problem = Problem::Other;
    bool overridable = false;
    // The certificate itself, so that going on for one certificate never accepts another.
    QByteArray fingerprint;
    std::function<void(bool goOn)> answer;
};

// Why a page did not load, in the engine's terms mapped to what a person can act on.
struct LoadFailure
{
    enum class Reason {
        NameNotFound,
        Refused,
        TimedOut,
        ClosedWithoutAnswer,
        Reset,
        NoNetwork,
        Unreachable,
        TooManyRedirects,
        Certificate,
        FileNotFound,
        AccessDenied,
        // A port that engines keep for other protocols.
        RestrictedPort,
        // The server answered with an error status and nothing a page can show; the code is the status.
        ErrorAnswer,
        // The process that showed the page ended; the browser and its other windows go on.
        PageCrashed,
        Other
    };
    QUrl address;
    Reason reason = Reason::Other;
    // The engine's own number, shown only as a detail.
    int code = 0;
};

} // namespace platform
