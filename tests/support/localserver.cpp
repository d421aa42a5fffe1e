/*
 * Serves fixed answers over HTTP/1.1 on a free port of 127.0.0.1. Each socket is answered once its
 * request head has fully arrived: the path and head are recorded, then the registered content or a
 * 404 page is written and the connection closed.
 */
#include "localserver.h"

#include <QTcpSocket>

LocalServer::LocalServer()
{
    // Port 0 lets the system choose a free port; url reads it back through serverPort.
    if (!listen(QHostAddress::LocalHost, 0)) {
        qFatal("cannot listen on 127.0.0.1");
    }
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            // readyRead may fire several times before the head is complete; answer returns early
            // until then.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void LocalServer::serve(const QString &path, const QByteArray &body, const QByteArray &contentType,
                        const QByteArray &extraHeaders, const QByteArray &status)
{
    // Serving a path again replaces its earlier content.
    m_pages.insert(path, {body, contentType, extraHeaders, status});
}

QUrl LocalServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

void LocalServer::answer(QTcpSocket *socket)
{
    const QByteArray request = socket->peek(socket->bytesAvailable());
    // peek leaves the bytes in the socket, so a partial head builds up until the blank line
    // arrives.
    if (!request.contains("\r\n\r\n")) {
        return;
    }
    socket->readAll();
    // The path is the request line's second word, query included, so GET /a?b HTTP/1.1 records
    // /a?b and looks up that exact key.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromUtf8(words.at(1)) : QString();
    requests.append(path);
    requestHeads.append(request.left(request.indexOf("\r\n\r\n")));

    const bool known = m_pages.contains(path);
    const Content content = known
        ? m_pages.value(path)
        : Content{"<html><body>not found</body></html>", "text/html; charset=utf-8", {}, "404 Not Found"};
    QByteArray response = "HTTP/1.1 " + content.status + "\r\n";
    if (!content.contentType.isEmpty()) {
        response += "Content-Type: " + content.contentType + "\r\n";
    }
    // Connection: close and an exact Content-Length tell the client where the body ends.
    response += content.extraHeaders + "Connection: close\r\nContent-Length: " + QByteArray::number(content.body.size())
        + "\r\n\r\n" + content.body;
    socket->write(response);
    socket->disconnectFromHost();
}
