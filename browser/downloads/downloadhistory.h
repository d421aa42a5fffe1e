#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace browser {

// The downloads of past runs, kept in a small file in the user's data folder so that the downloads
// window lists them after a restart. An entry is written when a download is accepted and again when
// it ends; never on progress. The whole file is replaced at each change, so a crash leaves the last
// one whole.
class DownloadHistory
{
public:
    // How a download ended; running is also what a download still going when the program ended left.
    enum class Outcome { running, completed, cancelled, interrupted };

    struct Entry
    {
        // Where the file went: its name and folder.
        QString path;
        // What was received, or the size the site gave while it runs; -1 when not known.
        qint64 size = -1;
        QDateTime started;
        Outcome outcome = Outcome::running;
    };

    // Tells this run's entries apart, also two of the same path; never written.
    using Id = quint64;

    explicit DownloadHistory(QString path = defaultPath());

    // The file under the user's data folder.
    static QString defaultPath();
    QString path() const { return m_path; }

    // Reads the file once; later calls keep what is known. A missing file is no entry; a damaged or
    // oversized one gives none and is put aside (renamed with ".damaged") with a warning, so that the
    // next write does not destroy it. A bad entry costs only itself.
    void load();

    // Oldest first, with their ids at the same places.
    QList<Entry> entries() const;
    QList<Id> ids() const { return m_ids; }

    // Each change is written at once. A file that cannot be written costs a warning, never the
    // download: the list is then kept for this run only.
    Id add(const Entry &entry);
    // The end of a running entry; an entry that already ended, or is gone, stays as it is.
    void end(Id id, Outcome outcome, qint64 size);
    void remove(Id id);
    // Every entry but these goes.
    void keepOnly(const QList<Id> &ids);

    // Beyond this many entries the oldest goes.
    static constexpr int mostEntries = 1000;
    // A larger file was not written by the browser; what is written is kept below it.
    static constexpr qint64 largestFile = 4 * 1024 * 1024;
    // Longer paths are not file paths on the systems the browser runs on.
    static constexpr qsizetype longestPath = 4096;

private:
    void save();
    void putAside(const char *why) const;

    QString m_path;
    bool m_loaded = false;
    Id m_nextId = 1;
    QList<Entry> m_entries;
    QList<Id> m_ids;
};

} // namespace browser
