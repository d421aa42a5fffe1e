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

    void serve(const QString &path, const QByteArray &html);
    QUrl url(const QString &path) const;

    QStringList requests;

private:
    void answer(QTcpSocket *socket);

    QHash<QString, QByteArray> m_pages;
};
