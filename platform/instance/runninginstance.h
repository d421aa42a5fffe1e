#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running program per user and key (the browser's key is its application folder): a later start
// hands its addresses to the running one through a local socket in the user's runtime folder, which
// only that user can reach. Both ends check that the other runs as the same user; without a
// private runtime folder there is no hand-over.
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

    QString socketPath() const { return m_socketPath; }

    // What one hand-over may carry at most; anything larger is dropped unread.
    static constexpr qint64 largestMessage = 1024 * 1024;

signals:
    void addressesArrived(const QStringList &addresses);

private:
    void receive(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    int m_connections = 0;
};

} // namespace platform
