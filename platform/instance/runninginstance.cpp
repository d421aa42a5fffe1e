#include "platform/instance/runninginstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr quint32 messageMagic = 0x4c564131; // "LVA1": addresses handed over
constexpr quint32 commandMagic = 0x4c564331; // "LVC1": a command's name and its arguments
constexpr quint32 answerMagic = 0x4c565231;  // "LVR1": a command's failures and notes
constexpr int answerWait = 5000;
constexpr int connectWait = 1000;
const QByteArray taken = QByteArrayLiteral("taken\n");

// A partial message that long is a stranger holding the connection open.
constexpr int messageWait = 5000;
// A command is answered once carried out, which may take a while: the connection lasts that long at most.
constexpr int commandWait = 120000;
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

QByteArray framed(const QByteArray &body)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << quint32(body.size());
    return message + body;
}

template<typename... Parts>
QByteArray encodeMessage(quint32 magic, const Parts &...parts)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << magic;
    (out << ... << parts);
    return framed(body);
}

// The list is read a string at a time: a count taken on trust would have the whole list reserved
// first, however many the message claims. Each string takes at least four bytes.
bool readList(QDataStream &in, qint64 size, QStringList &list)
{
    quint32 count = 0;
    in >> count;
    constexpr qint64 smallestString = sizeof(quint32);
    if (in.status() != QDataStream::Ok || qint64(count) > (size - in.device()->pos()) / smallestString) {
        return false;
    }
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString text;
        in >> text;
        list << text;
    }
    return in.status() == QDataStream::Ok;
}

struct Message
{
    quint32 magic = 0;
    // Only a command has a name; its list is the arguments, a hand-over's the addresses.
    QString command;
    QStringList list;
};

// What a message holds, or nothing when it is not one of ours.
std::optional<Message> decodeMessage(const QByteArray &body)
{
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    Message message;
    in >> message.magic;
    if (message.magic == commandMagic) {
        in >> message.command;
    }
    if (in.status() != QDataStream::Ok || (message.magic != messageMagic && message.magic != commandMagic)
        || !readList(in, body.size(), message.list) || !in.atEnd()) {
        return std::nullopt;
    }
    return message;
}

// The failures and notes of a command's answer, or nothing when it is not one.
std::optional<std::pair<QStringList, QStringList>> decodeAnswer(const QByteArray &body)
{
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    in >> magic;
    std::pair<QStringList, QStringList> answer;
    if (in.status() != QDataStream::Ok || magic != answerMagic || !readList(in, body.size(), answer.first)
        || !readList(in, body.size(), answer.second) || !in.atEnd()) {
        return std::nullopt;
    }
    return answer;
}

// The length of the framed message at the start of the bytes, when they hold all of it.
std::optional<quint32> wholeMessage(const QByteArray &bytes)
{
    if (bytes.size() < qsizetype(sizeof(quint32))) {
        return std::nullopt;
    }
    QDataStream header(bytes);
    quint32 length = 0;
    header >> length;
    if (length > RunningInstance::largestMessage || bytes.size() < qsizetype(sizeof(quint32) + length)) {
        return std::nullopt;
    }
    return length;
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
    socket.write(encodeMessage(messageMagic, addresses));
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

RunningInstance::Answer RunningInstance::ask(const QString &command, const QStringList &arguments, int wait)
{
    Answer answer;
    if (m_socketPath.isEmpty()) {
        return answer;
    }
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectWait) || !peerIsThisUser(socket)) {
        return answer;
    }
    answer.status = Answer::Status::Unanswered;
    socket.write(encodeMessage(commandMagic, command, arguments));
    // The event loop runs while the answer is awaited: the running program may be this very process.
    QEventLoop loop;
    QByteArray received;
    const auto take = [&] {
        received += socket.readAll();
        const std::optional<quint32> length = wholeMessage(received);
        if (length) {
            if (const auto decoded = decodeAnswer(received.mid(sizeof(quint32), *length))) {
                answer = {Answer::Status::Answered, decoded->first, decoded->second};
            }
            loop.quit();
        } else if (received.size() > qsizetype(sizeof(quint32)) + largestMessage) {
            loop.quit();
        }
    };
    connect(&socket, &QLocalSocket::readyRead, &loop, take);
    connect(&socket, &QLocalSocket::disconnected, &loop, [&] {
        take();
        loop.quit();
    });
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    if (socket.state() == QLocalSocket::ConnectedState) {
        loop.exec();
    }
    return answer;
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
            auto *limit = new QTimer(socket);
            limit->setSingleShot(true);
            connect(limit, &QTimer::timeout, socket, &QLocalSocket::abort);
            limit->start(messageWait);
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
    const std::optional<Message> message = decodeMessage(socket->read(length));
    if (!message) {
        socket->abort();
        return;
    }
    // One message for each connection: whatever follows it is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (message->magic == commandMagic) {
        if (auto *limit = socket->findChild<QTimer *>()) {
            limit->start(commandWait);
        }
        // Whoever takes the command answers once; when nobody does, the other program hears so at once.
        struct Pending
        {
            QPointer<QLocalSocket> socket;
            bool answered = false;
            ~Pending()
            {
                if (!answered && socket) {
                    socket->disconnectFromServer();
                }
            }
        };
        auto pending = std::make_shared<Pending>();
        pending->socket = socket;
        emit commandArrived(message->command, message->list,
                            [pending](const QStringList &failures, const QStringList &notes) {
                                if (pending->answered || !pending->socket) {
                                    return;
                                }
                                pending->answered = true;
                                pending->socket->write(encodeMessage(answerMagic, failures, notes));
                                pending->socket->flush();
                                pending->socket->disconnectFromServer();
                            });
        return;
    }
    // Answered first: the other start must not give up and open the pages itself while the
    // windows open here.
    socket->write(taken);
    socket->flush();
    socket->disconnectFromServer();
    emit addressesArrived(message->list);
}

} // namespace platform
