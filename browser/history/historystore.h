#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

class QSqlQuery;

namespace browser {

// The pages the browser's windows showed, kept in a database in the user's data folder. Writes go to a
// thread of their own, so no page load waits on the disk; the database is opened at the first use, not
// on the way to the first page. Reads wait for the writes asked before them.
class HistoryStore
{
public:
    struct Visit
    {
        qint64 id = 0;
        QUrl address;
        QString title;
        QDateTime time;
    };

    // The database file; its folder is made when needed.
    explicit HistoryStore(const QString &path);
    ~HistoryStore();

    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // The database the browser keeps for the user.
    static QString defaultPath();
    // Only the web's and the user's own pages are kept: not data:, about:, scripts or the browser's pages.
    static bool isKept(const QUrl &address);

    void record(const QUrl &address, const QString &title, const QDateTime &time = QDateTime::currentDateTime());
    // A page that names itself after it loaded: its latest visit takes the name.
    void retitle(const QUrl &address, const QString &title);

    struct Match
    {
        QUrl address;
        QString title;
        // Higher for a page visited often and lately.
        double score = 0;
    };
    // The pages whose latest title or address holds the text, the best first: each visit counts, a
    // recent one more than an old one.
    QList<Match> frequentMatches(const QString &containing, int most);
    // How much the visits to each of these addresses count, as in frequentMatches; absent when never visited.
    QHash<QString, double> scores(const QStringList &addresses);

    // Newest first; those whose title or address holds the text, when there is one.
    QList<Visit> visits(const QString &containing = {}, int most = 2000);
    void remove(qint64 id);
    // Every visit of that day, in local time.
    void removeDay(QDate day);
    // Every visit; false when the database could not be changed, and error() tells why.
    bool clear();

    // Why the database could not be used, or empty.
    QString error();

private:
    class Worker;
    // Runs the work with a query on the store's thread and waits for it; false from it keeps the query's error.
    void read(const std::function<bool(QSqlQuery &)> &work);

    QThread m_thread;
    Worker *m_worker;
};

} // namespace browser
