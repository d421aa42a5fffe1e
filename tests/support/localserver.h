#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

// A small web server on 127.0.0.1 for the tests' pages; it remembers every path it was asked for.
class LocalServer : public QTcpServer
{
    Q_OBJECT
public:
    LocalServer();

    // A page; or, with a type and headers, any other content; or, with a status, another answer. An
    // empty type sends none.
    void serve(const QString &path, const QByteArray &body,
               const QByteArray &contentType = QByteArrayLiteral("text/html; charset=utf-8"),
               const QByteArray &extraHeaders = QByteArray(), const QByteArray &status = QByteArrayLiteral("200 OK"));
    QUrl url(const QString &path) const;

    QStringList requests;
    // Each request's head as it came: the request line and the headers.
    QList<QByteArray> requestHeads;

private:
    void answer(QTcpSocket *socket);

    struct Content
    {
        QByteArray body;
        QByteArray contentType;
        QByteArray extraHeaders;
        QByteArray status;
    };
    QHash<QString, Content> m_pages;
};
