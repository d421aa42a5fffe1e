#include "platform/web/addresstext.h"

#include <QDir>
#include <QHostAddress>
#include <QRegularExpression>
#include <QUrlQuery>

namespace platform {

namespace {

// The host a bare text would name, without a port, path, query or fragment.
QString hostPart(const QString &text)
{
    QString host = text.left(text.indexOf(QRegularExpression(QStringLiteral("[/?#]"))));
    if (host.startsWith(u'[')) {
        return host.mid(1, host.indexOf(u']') - 1);
    }
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon >= 0 && host.count(u':') == 1) {
        host.truncate(colon);
    }
    return host;
}

bool namesAPlace(const QString &trimmed)
{
    if (trimmed.contains(QRegularExpression(QStringLiteral("\\s")))) {
        return false;
    }
    const QString host = hostPart(trimmed);
    // Anything with a dot may be a host; an IPv6 address has none.
    return host.contains(u'.') || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
}

} // namespace

QUrl searchAddress(const QString &words, BrowserSettings::SearchEngine engine)
{
    using BrowserSettings::SearchEngine;
    QUrl address;
    QString key;
    switch (engine) {
    case SearchEngine::Baidu:
        address = QUrl(QStringLiteral("https://www.baidu.com/s"));
        key = QStringLiteral("wd");
        break;
    case SearchEngine::Bing:
        address = QUrl(QStringLiteral("https://cn.bing.com/search"));
        key = QStringLiteral("q");
        break;
    case SearchEngine::Sogou:
        address = QUrl(QStringLiteral("https://www.sogou.com/web"));
        key = QStringLiteral("query");
        break;
    case SearchEngine::None:
        return QUrl();
    }
    QUrlQuery query;
    // Every character of the words stays a character of the query, "&" and "#" included.
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(words)));
    address.setQuery(query);
    return address;
}

QUrl addressFromText(const QString &text, BrowserSettings::SearchEngine engine)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return QUrl();
    }
    // A path names a local file exactly, whatever characters its names hold.
    if (text.startsWith(u'/')) {
        return QUrl::fromLocalFile(text);
    }
    if (trimmed.startsWith(QLatin1String("./")) || trimmed.startsWith(QLatin1String("../"))
        || trimmed.startsWith(u'~')) {
        return QUrl::fromUserInput(trimmed, QDir::currentPath(), QUrl::AssumeLocalFile);
    }
    const QUrl asTyped(trimmed, QUrl::TolerantMode);
    const bool schemeOfItsOwn = asTyped.scheme() == u"about" || asTyped.scheme() == u"data";
    if (!asTyped.scheme().isEmpty() && (trimmed.contains(QLatin1String("://")) || schemeOfItsOwn)) {
        return asTyped;
    }
    if (!namesAPlace(trimmed)) {
        return searchAddress(trimmed, engine);
    }
    return QUrl(QStringLiteral("http://") + trimmed, QUrl::TolerantMode);
}

} // namespace platform
