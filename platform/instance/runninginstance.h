#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running program per user and key (the browser's key is its application folder): a later start
// hands its addresses to the running one through a local socket in the user's runtime folder, which
// only that user can reach. Both ends check that the other runs as the same user; without a
// private runtime folder there is no hand-over.
// Other programs of the same folder, such as the settings panel, send the running one commands the
// same way and wait for its answer.
class RunningInstance : public QObject
{
    Q_OBJECT
public:
    explicit RunningInstance(const QString &key, QObject *parent = nullptr);
    ~RunningInstance() override;

    // Hands the addresses (perhaps none) to the running program and waits until it has taken them.
    // False when no program runs, or it did not answer: nothing was handed over then.
    bool handOver(const QStringList &addresses);

    // Becomes the running program: later starts' addresses arrive through addressesArrived.
    // False when the socket cannot be made; the program then simply runs on its own.
    bool listen();

    // The running program's answer to a command: what could not be done and what the user should
    // know besides, a sentence each.
    struct Answer
    {
        enum class Status {
            // No program runs (or there is no private runtime folder): nobody took the command.
            NotRunning,
            // A program runs but gave no answer in time, or did not understand the command.
            Unanswered,
            Answered,
        };
        Status status = Status::NotRunning;
        QStringList failures;
        QStringList notes;
    };
    // Sends a command to the running program and waits for its answer, the event loop running, at
    // most that many milliseconds.
    Answer ask(const QString &command, const QStringList &arguments, int wait = 60000);

    // Answers a command that arrived; only the first call counts. A connection gone by then is no error.
    using Reply = std::function<void(const QStringList &failures, const QStringList &notes)>;

    QString socketPath() const { return m_socketPath; }

    // What one hand-over may carry at most; anything larger is dropped unread.
    static constexpr qint64 largestMessage = 1024 * 1024;

signals:
    void addressesArrived(const QStringList &addresses);
    // The command is answered through the reply once carried out; the other program waits until then.
    void commandArrived(const QString &command, const QStringList &arguments,
                        const platform::RunningInstance::Reply &reply);

private:
    void receive(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    int m_connections = 0;
};

} // namespace platform
