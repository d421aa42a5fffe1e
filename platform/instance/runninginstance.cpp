#include "platform/instance/runninginstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr quint32 messageMagic = 0x4c564131; // "LVA1"
constexpr int answerWait = 5000;
constexpr int connectWait = 1000;
const QByteArray taken = QByteArrayLiteral("taken\n");

// A partial message that long is a stranger holding the connection open.
constexpr int messageWait = 5000;
// Starts come one at a time; more connections at once are a flood.
constexpr int mostConnections = 16;

// Whether only this user can put a socket into the folder: a real folder of his own that nobody
// else may write into. Another user's socket there would receive the addresses handed over.
bool isPrivateFolder(const QString &folder)
{
    struct stat info = {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The socket's path in the user's runtime folder; empty when there is no private folder, and the
// program then runs without hand-over.
QString socketPathFor(const QString &key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!isPrivateFolder(folder)) {
        return {};
    }
    return folder + QStringLiteral("/lunvale-") + QString::fromLatin1(digest);
}

// Whether the program at the socket's other end runs as this user.
bool peerIsThisUser(const QLocalSocket &socket)
{
    struct ucred peer = {};
    socklen_t size = sizeof(peer);
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && size == sizeof(peer) && peer.uid == ::geteuid();
}

QByteArray encodeMessage(const QStringList &addresses)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << messageMagic << addresses;
    QByteArray message;
    QDataStream framed(&message, QIODevice::WriteOnly);
    framed << quint32(body.size());
    return message + body;
}

// The addresses a message holds, or nothing when it is not one of ours.
std::optional<QStringList> decodeMessage(const QByteArray &body)
{
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    // The list is read an address at a time: a count taken on trust would have the whole list
    // reserved first, however many the message claims. Each address takes at least four bytes.
    constexpr qint64 smallestAddress = sizeof(quint32);
    if (in.status() != QDataStream::Ok || magic != messageMagic
        || qint64(count) > (body.size() - in.device()->pos()) / smallestAddress) {
        return std::nullopt;
    }
    QStringList addresses;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString address;
        in >> address;
        addresses << address;
    }
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        return std::nullopt;
    }
    return addresses;
}

} // namespace

RunningInstance::RunningInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPathFor(key))
{
}

RunningInstance::~RunningInstance() = default;

bool RunningInstance::handOver(const QStringList &addresses)
{
    if (m_socketPath.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectWait) || !peerIsThisUser(socket)) {
        return false;
    }
    socket.write(encodeMessage(addresses));
    if (!socket.waitForBytesWritten(answerWait)) {
        return false;
    }
    // The running program answers as soon as it has the message, before it opens the windows.
    QByteArray answer;
    while (answer.size() < taken.size() && socket.waitForReadyRead(answerWait)) {
        answer += socket.readAll();
    }
    return answer == taken;
}

bool RunningInstance::listen()
{
    if (m_socketPath.isEmpty()) {
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // A socket file left by a program that ended without removing it answers nobody.
        if (m_server->serverError() != QAbstractSocket::AddressInUseError) {
            return false;
        }
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(connectWait)) {
            return false;
        }
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath)) {
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (m_connections >= mostConnections || !peerIsThisUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ++m_connections;
            connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
            QTimer::singleShot(messageWait, socket, [socket] { socket->abort(); });
        }
    });
    return true;
}

void RunningInstance::receive(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < qint64(sizeof(quint32))) {
        return;
    }
    QDataStream header(socket->peek(sizeof(quint32)));
    quint32 length = 0;
    header >> length;
    if (length > largestMessage) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(sizeof(quint32)) + length) {
        return;
    }
    socket->read(sizeof(quint32));
    const std::optional<QStringList> addresses = decodeMessage(socket->read(length));
    if (!addresses) {
        socket->abort();
        return;
    }
    // Answered first: the other start must not give up and open the pages itself while the
    // windows open here.
    socket->write(taken);
    socket->flush();
    socket->disconnectFromServer();
    emit addressesArrived(*addresses);
}

} // namespace platform
