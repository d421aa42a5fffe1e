#include "platform/instance/runninginstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <optional>

namespace platform {

namespace {

constexpr quint32 messageMagic = 0x4c564131; // "LVA1"
constexpr int answerWait = 5000;
constexpr int connectWait = 1000;
const QByteArray taken = QByteArrayLiteral("taken\n");

QString socketPathFor(const QString &key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder + QStringLiteral("/lunvale-") + QString::fromLatin1(digest);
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
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectWait)) {
        return false;
    }
    socket.write(encodeMessage(addresses));
    if (!socket.waitForBytesWritten(answerWait)) {
        return false;
    }
    // The running program answers once it has opened the windows.
    QByteArray answer;
    while (answer.size() < taken.size() && socket.waitForReadyRead(answerWait)) {
        answer += socket.readAll();
    }
    return answer == taken;
}

bool RunningInstance::listen()
{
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
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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
    emit addressesArrived(*addresses);
    socket->write(taken);
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace platform
