#include "browser/history/historystore.h"

#include "platform/browserdata.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace browser {

namespace {

// Longer addresses (a page's own data in its address) are not worth a row.
constexpr qsizetype longestKeptAddress = 8 * 1024;

// A page without a title is kept with an empty one: a null string would be stored as no value at all.
QString storedTitle(const QString &title)
{
    return title.isNull() ? QStringLiteral("") : title.left(1000);
}

QString likePattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', QLatin1String("\\\\"))
        .replace(u'%', QLatin1String("\\%"))
        .replace(u'_', QLatin1String("\\_"));
    return u'%' + escaped + u'%';
}

// The condition a search puts on a visit or a page, and its values: the text anywhere in the title or
// the address, taken literally.
const QString titleOrAddressHolds = QStringLiteral("(title LIKE ? ESCAPE '\\' OR address LIKE ? ESCAPE '\\')");

void bindTitleOrAddressHolds(QSqlQuery &query, const QString &text)
{
    const QString pattern = likePattern(text);
    query.addBindValue(pattern);
    query.addBindValue(pattern);
}

} // namespace

// Lives on the store's thread: the database connection belongs to the thread that made it.
class HistoryStore::Worker : public QObject
{
public:
    explicit Worker(QString path)
        : m_path(std::move(path))
        , m_connection(QStringLiteral("history-%1").arg(quintptr(this)))
    {
    }

    ~Worker() override
    {
        // The connection goes only once no handle to it is left.
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }

    QString error;

    // Null when the database cannot be used; the reason is in error.
    QSqlDatabase *database()
    {
        if (!m_opened) {
            m_opened = true;
            open();
        }
        return m_usable ? &m_database : nullptr;
    }

    void exec(const QString &statement, const QVariantList &values = {})
    {
        QSqlDatabase *db = database();
        if (!db) {
            return;
        }
        QSqlQuery query(*db);
        query.prepare(statement);
        for (const QVariant &value : values) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            error = query.lastError().text();
            qWarning("历史记录没有写入：%s", qPrintable(error));
        }
    }

    void forgetPutAsideCopy()
    {
        const QString aside = putAsidePath();
        if (QFileInfo::exists(aside) && !QFile::remove(aside)) {
            error = QStringLiteral("无法删除 %1").arg(aside);
        }
    }

    // After visits were deleted, each page counts what is left of it, and a page with none goes.
    void forgetPagesWithoutVisits()
    {
        if (database()) {
            rebuildPages();
        }
    }

private:
    // Where a damaged history is put aside.
    QString putAsidePath() const { return m_path + QStringLiteral(".damaged"); }

    void open()
    {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        m_database.setDatabaseName(m_path);
        if (!m_database.open() || !prepareSchema()) {
            // A damaged file is put aside, not thrown away, and the history starts again.
            m_database.close();
            const QString aside = putAsidePath();
            QFile::remove(aside);
            if (QFileInfo::exists(m_path) && !QFile::rename(m_path, aside)) {
                error = QStringLiteral("历史记录无法使用：%1").arg(m_path);
                qWarning("%s", qPrintable(error));
                return;
            }
            qWarning("历史记录文件已损坏，已移到 %s，重新开始记录。", qPrintable(aside));
            if (!m_database.open() || !prepareSchema()) {
                error = QStringLiteral("历史记录无法使用：%1").arg(m_database.lastError().text());
                qWarning("%s", qPrintable(error));
                return;
            }
        }
        m_usable = true;
    }

    bool prepareSchema()
    {
        QSqlQuery query(m_database);
        const bool made = query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
            && query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS visits (id INTEGER PRIMARY KEY, "
                                         "address TEXT NOT NULL, title TEXT NOT NULL DEFAULT '', "
                                         "visited INTEGER NOT NULL)"))
            && query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS visits_by_time ON visits (visited)"))
            && query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS visits_by_address ON visits (address)"))
            // One row per page, kept with the visits, so that suggestions look through pages, not visits.
            && query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pages (address TEXT PRIMARY KEY, "
                                         "title TEXT NOT NULL DEFAULT '', visits INTEGER NOT NULL, "
                                         "last_visited INTEGER NOT NULL)"));
        if (!made || !query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pages), EXISTS (SELECT 1 FROM visits)"))
            || !query.next()) {
            return false;
        }
        // Visits written without their pages (by an older browser, or by hand) get them.
        return query.value(0).toBool() || !query.value(1).toBool() || rebuildPages();
    }

public:
    bool rebuildPages()
    {
        QSqlQuery query(m_database);
        // With MAX(), SQLite takes the other columns from the row that has the maximum: the latest title.
        return query.exec(QStringLiteral("DELETE FROM pages"))
            && query.exec(QStringLiteral("INSERT INTO pages (address, title, visits, last_visited) "
                                         "SELECT address, title, COUNT(*), MAX(visited) FROM visits GROUP BY address"));
    }

private:
    QString m_path;
    QString m_connection;
    QSqlDatabase m_database;
    bool m_opened = false;
    bool m_usable = false;
};

HistoryStore::HistoryStore(const QString &path)
    : m_worker(new Worker(path))
{
    m_thread.setObjectName(QStringLiteral("history"));
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

HistoryStore::~HistoryStore()
{
    // What was asked is written before the program goes on: the thread ends only after the writes queued
    // before this.
    QMetaObject::invokeMethod(m_worker, [this] { m_thread.quit(); });
    m_thread.wait();
}

QString HistoryStore::defaultPath()
{
    return platform::BrowserData::dataFolder() + QStringLiteral("/history.sqlite");
}

bool HistoryStore::isKept(const QUrl &address)
{
    const QString scheme = address.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file"))
        && address.toEncoded().size() <= longestKeptAddress;
}

void HistoryStore::record(const QUrl &address, const QString &title, const QDateTime &time)
{
    if (!isKept(address)) {
        return;
    }
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, address, title, time] {
        const QVariantList values{address.toString(), storedTitle(title), time.toMSecsSinceEpoch()};
        worker->exec(QStringLiteral("INSERT INTO visits (address, title, visited) VALUES (?, ?, ?)"), values);
        worker->exec(QStringLiteral("INSERT INTO pages (address, title, visits, last_visited) VALUES (?, ?, 1, ?) "
                                    "ON CONFLICT (address) DO UPDATE SET title = excluded.title, "
                                    "visits = visits + 1, last_visited = MAX(last_visited, excluded.last_visited)"),
                     values);
    });
}

void HistoryStore::retitle(const QUrl &address, const QString &title)
{
    if (!isKept(address)) {
        return;
    }
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, address, title] {
        const QVariantList values{storedTitle(title), address.toString()};
        worker->exec(QStringLiteral("UPDATE visits SET title = ? WHERE id = "
                                    "(SELECT id FROM visits WHERE address = ? ORDER BY visited DESC, id DESC LIMIT 1)"),
                     values);
        worker->exec(QStringLiteral("UPDATE pages SET title = ? WHERE address = ?"), values);
    });
}

void HistoryStore::read(const std::function<bool(QSqlQuery &)> &work)
{
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            if (QSqlDatabase *db = m_worker->database()) {
                QSqlQuery query(*db);
                if (!work(query)) {
                    m_worker->error = query.lastError().text();
                }
            }
        },
        Qt::BlockingQueuedConnection);
}

QList<HistoryStore::Visit> HistoryStore::visits(const QString &containing, int most)
{
    QList<Visit> found;
    read([&](QSqlQuery &query) {
        if (containing.isEmpty()) {
            query.prepare(QStringLiteral("SELECT id, address, title, visited FROM visits "
                                         "ORDER BY visited DESC, id DESC LIMIT ?"));
        } else {
            query.prepare(QStringLiteral("SELECT id, address, title, visited FROM visits WHERE ") + titleOrAddressHolds
                          + QStringLiteral(" ORDER BY visited DESC, id DESC LIMIT ?"));
            bindTitleOrAddressHolds(query, containing);
        }
        query.addBindValue(most);
        if (!query.exec()) {
            return false;
        }
        while (query.next()) {
            found.append({query.value(0).toLongLong(), QUrl(query.value(1).toString()), query.value(2).toString(),
                          QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong())});
        }
        return true;
    });
    return found;
}

namespace {

// Each visit counts, a page seen today fully, one last seen a day ago half, three days ago a quarter.
QString scoreExpression(qint64 now)
{
    return QStringLiteral("(visits * 1.0 / (1.0 + (%1 - last_visited) / 86400000.0))").arg(now);
}

} // namespace

QList<HistoryStore::Match> HistoryStore::frequentMatches(const QString &containing, int most)
{
    QList<Match> found;
    if (containing.isEmpty()) {
        return found;
    }
    read([&](QSqlQuery &query) {
        query.prepare(
            QStringLiteral("SELECT address, title, %1 AS score FROM pages WHERE %2 ORDER BY score DESC LIMIT ?")
                .arg(scoreExpression(QDateTime::currentMSecsSinceEpoch()), titleOrAddressHolds));
        bindTitleOrAddressHolds(query, containing);
        query.addBindValue(most);
        if (!query.exec()) {
            return false;
        }
        while (query.next()) {
            found.append({QUrl(query.value(0).toString()), query.value(1).toString(), query.value(2).toDouble()});
        }
        return true;
    });
    return found;
}

QHash<QString, double> HistoryStore::scores(const QStringList &addresses)
{
    QHash<QString, double> found;
    if (addresses.isEmpty()) {
        return found;
    }
    read([&](QSqlQuery &query) {
        query.prepare(QStringLiteral("SELECT %1 FROM pages WHERE address = ?")
                          .arg(scoreExpression(QDateTime::currentMSecsSinceEpoch())));
        for (const QString &address : addresses) {
            query.addBindValue(address);
            if (!query.exec()) {
                return false;
            }
            if (query.next()) {
                found.insert(address, query.value(0).toDouble());
            }
        }
        return true;
    });
    return found;
}

void HistoryStore::remove(qint64 id)
{
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            m_worker->exec(QStringLiteral("DELETE FROM visits WHERE id = ?"), {id});
            m_worker->forgetPagesWithoutVisits();
        },
        Qt::BlockingQueuedConnection);
}

void HistoryStore::removeDay(QDate day)
{
    const qint64 from = day.startOfDay().toMSecsSinceEpoch();
    const qint64 to = day.addDays(1).startOfDay().toMSecsSinceEpoch();
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            m_worker->exec(QStringLiteral("DELETE FROM visits WHERE visited >= ? AND visited < ?"), {from, to});
            m_worker->forgetPagesWithoutVisits();
        },
        Qt::BlockingQueuedConnection);
}

bool HistoryStore::clear()
{
    bool cleared = false;
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            if (!m_worker->database()) {
                return;
            }
            m_worker->error.clear();
            m_worker->exec(QStringLiteral("DELETE FROM visits"));
            m_worker->exec(QStringLiteral("DELETE FROM pages"));
            // What was deleted leaves no trace in the file's free pages or its log either.
            m_worker->exec(QStringLiteral("VACUUM"));
            m_worker->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            // A damaged history put aside earlier is a whole copy of older visits: it goes too.
            m_worker->forgetPutAsideCopy();
            cleared = m_worker->error.isEmpty();
        },
        Qt::BlockingQueuedConnection);
    return cleared;
}

QString HistoryStore::error()
{
    QString reason;
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            m_worker->database();
            reason = m_worker->error;
        },
        Qt::BlockingQueuedConnection);
    return reason;
}

} // namespace browser
