#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
namespace platform {
class Download;
} // namespace platform

namespace browser {

// One download in the downloads window: its name, size, progress and speed, and what can be done
// with it.
class DownloadRow : public QFrame
{
    Q_OBJECT
public:
    DownloadRow(platform::Download *download, QWidget *parent);

    QString path() const;
    QString statusText() const;
    bool isRunning() const;

    QLabel *const name;
    QLabel *const status;
    QProgressBar *const progress;
    QPushButton *const open;
    QPushButton *const openFolder;
    QPushButton *const cancel;

private:
    void showState();

    QPointer<platform::Download> m_download;
    qint64 m_startedAt;
    // What an interrupted download left was removed: nobody mistakes it for the whole file.
    bool m_partialFileRemoved = false;
    bool m_interruptionSeen = false;
};

// The program's one downloads window, "下载": every download the user chose a place for.
class DownloadsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadsWindow(QWidget *parent = nullptr);

    // Lists an accepted download, newest first, and shows the window.
    void add(platform::Download *download);

    QList<DownloadRow *> rows() const;
    int runningCount() const;

    // Brings the window to the front, with every download of this run listed.
    void showAndRaise();

private:
    QVBoxLayout *m_rows;
};

} // namespace browser
