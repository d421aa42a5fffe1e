#pragma once

#include "browser/downloads/downloadhistory.h"

#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
namespace platform {
class Download;
} // namespace platform

namespace browser {

// One download in the downloads window: its name, folder and time, its size, progress and speed,
// and what can be done with it. A row of a past run shows how it ended.
class DownloadRow : public QFrame
{
    Q_OBJECT
public:
    DownloadRow(platform::Download *download, QWidget *parent);
    DownloadRow(const DownloadHistory::Entry &past, QWidget *parent);

    QString path() const;
    QString statusText() const;
    bool isRunning() const;
    // Shows how the download stands; for a finished one, also whether its file is still where it was
    // saved.
    void showState();

    QLabel *const name;
    // The folder and the date and time the download started.
    QLabel *const details;
    QLabel *const status;
    QProgressBar *const progress;
    QPushButton *const open;
    QPushButton *const openFolder;
    QPushButton *const cancel;
    // Takes the row off the list; the file stays.
    QPushButton *const remove;

private:
    DownloadRow(const QString &path, const QDateTime &started, QWidget *parent);
    void showPast();
    // A completed download whose file was moved or deleted since.
    bool showIfGone();

    QPointer<platform::Download> m_download;
    const QString m_path;
    const QDateTime m_started;
    DownloadHistory::Entry m_past;
    // What an interrupted download left was removed: nobody mistakes it for the whole file.
    bool m_partialFileRemoved = false;
    bool m_interruptionSeen = false;
};

// The program's one downloads window, "下载": every download the user chose a place for, in this run
// and in past ones, kept in the list file given.
class DownloadsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadsWindow(const QString &listFile = DownloadHistory::defaultPath(), QWidget *parent = nullptr);

    // Whether a download outlives this run in the list file: a private window's never does.
    enum class Keeping { remembered, thisRunOnly };

    // Lists an accepted download, newest first, and shows the window.
    void add(platform::Download *download, Keeping keeping = Keeping::remembered);
    // Takes every download that is not running off the list and out of the list file; files stay.
    void forgetFinished();

    // Oldest first.
    QList<DownloadRow *> rows() const;
    int runningCount() const;

    // Brings the window to the front, with every download listed.
    void showAndRaise();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void insert(DownloadRow *row, std::optional<DownloadHistory::Id> entry);
    // Off the window only; the list file is the caller's.
    void takeOff(DownloadRow *row);
    void recordEnd(platform::Download *download, DownloadHistory::Id entry);

    QVBoxLayout *m_rows;
    DownloadHistory m_history;
    // The list file's entry of each row that has one.
    QHash<const DownloadRow *, DownloadHistory::Id> m_entries;
};

} // namespace browser
