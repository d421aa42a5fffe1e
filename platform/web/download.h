#pragma once

#include <QObject>
#include <QString>

namespace platform {

class WebView;

// A file a page offers for download. Nothing is written until accept() names where; the engine
// drops a download that is not accepted before the handler of its request returns.
class Download : public QObject
{
    Q_OBJECT
public:
    enum class State { Requested, InProgress, Completed, Cancelled, Interrupted };
    enum class Failure {
        None,
        AccessDenied,
        NoSpace,
        NameTooLong,
        TooLarge,
        Network,
        NetworkTimeout,
        ServerUnreachable,
        ServerFailed,
        ServerRefused,
        ServerCertificate,
        Cancelled,
        Other
    };

    using QObject::QObject;

    virtual QString suggestedFileName() const = 0;
    // Where the file goes once accepted.
    virtual QString path() const = 0;
    virtual qint64 receivedBytes() const = 0;
    // -1 or 0 when the site did not say.
    virtual qint64 totalBytes() const = 0;
    virtual State state() const = 0;
    virtual Failure failure() const = 0;
    // The web view whose page asked for the file; null when the engine does not say.
    virtual WebView *origin() const = 0;

    virtual void accept(const QString &path) = 0;
    virtual void cancel() = 0;
    // Removes what an interrupted download wrote, so that no part is taken for the whole file; true
    // when there was something to remove. Never removes anything but regular files.
    virtual bool discardPartialFile() = 0;

    bool isRunning() const { return state() == State::Requested || state() == State::InProgress; }

signals:
    // Progress, size or state changed.
    void changed();
};

} // namespace platform
