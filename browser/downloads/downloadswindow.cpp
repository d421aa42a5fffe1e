/*
 * Each DownloadRow shows one download: a live one follows its platform::Download through the
 * changed signal, and a past one shows the history entry it was built from. The window reads the
 * history once when it is built and puts every row at the top of m_rows. It keeps the history id
 * of each row that has one in m_entries. A remembered download gets an entry when it is added, and
 * recordEnd writes its outcome once the state leaves Requested and InProgress. Removing a row, or
 * forgetting the finished ones, takes it off the layout and, where it has an id, out of the
 * history; rows look at their files again whenever the window comes up.
 */
#include "browser/downloads/downloadswindow.h"

#include "common/errorpolicy.h"
#include "platform/processstart.h"
#include "platform/web/download.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace browser {

namespace {

// Base 1024 with one decimal: 1536 bytes give 1.5 in the kilobyte unit.
QString dataSize(qint64 bytes)
{
    return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// The reason shown after the failure text of an interrupted download. None, Other and any failure
// not listed fall through to the general message about writing the file.
QString interruption(platform::Download::Failure failure)
{
    using Failure = platform::Download::Failure;
    switch (failure) {
    case Failure::AccessDenied:
        return QStringLiteral("没有权限写入该位置");
    case Failure::NoSpace:
        return QStringLiteral("磁盘已满");
    case Failure::NameTooLong:
        return QStringLiteral("文件名过长");
    case Failure::TooLarge:
        return QStringLiteral("文件太大");
    case Failure::Network:
        return QStringLiteral("网络连接中断");
    case Failure::NetworkTimeout:
        return QStringLiteral("网络连接超时");
    case Failure::ServerUnreachable:
        return QStringLiteral("无法连接服务器");
    case Failure::ServerFailed:
        return QStringLiteral("服务器出错");
    case Failure::ServerRefused:
        return QStringLiteral("服务器拒绝了下载");
    case Failure::ServerCertificate:
        return QStringLiteral("服务器的安全证书有问题");
    case Failure::Cancelled:
        return QStringLiteral("已取消");
    case Failure::None:
    case Failure::Other:
        break;
    }
    return QStringLiteral("写入文件时出错");
}

} // namespace

// The part both kinds of row share: labels, bar and buttons laid out, and the two open buttons
// wired. Cancel is wired only by the live row's constructor and remove only by
// DownloadsWindow::insert; which buttons are on is left to showState.
DownloadRow::DownloadRow(const QString &path, const QDateTime &started, QWidget *parent)
    : QFrame(parent)
    , name(new QLabel)
    , details(new QLabel)
    , status(new QLabel)
    , progress(new QProgressBar)
    , open(new QPushButton(QStringLiteral("打开")))
    , openFolder(new QPushButton(QStringLiteral("打开所在文件夹")))
    , cancel(new QPushButton(QStringLiteral("取消")))
    , remove(new QPushButton(QStringLiteral("移除")))
    , m_path(path)
    , m_started(started)
{
    setFrameShape(QFrame::StyledPanel);
    // A file's name is the site's choice: shown as text, never as markup.
    name->setTextFormat(Qt::PlainText);
    // The folder path and the status are plain text for the same reason.
    details->setTextFormat(Qt::PlainText);
    status->setTextFormat(Qt::PlainText);
    const QFileInfo file(path);
    name->setText(file.fileName());
    // The folder in the system's separators and the start in local time, split by a full-width
    // space.
    details->setText(QStringLiteral("%1　%2").arg(
        QDir::toNativeSeparators(file.absolutePath()),
        QLocale(QLocale::Chinese, QLocale::China).toString(started.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm"))));
    progress->setTextVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(openFolder);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(details);
    layout->addWidget(progress);
    layout->addWidget(status);
    layout->addLayout(buttons);

    using common::ErrorPolicy::messageBox;
    // Both open buttons run the desktop's opening inside ErrorPolicy::messageBox, titled 错误 with
    // the stop icon.
    const auto openWithDesktop = [](const QString &path) {
        messageBox(QStringLiteral("错误"), common::MessageBox::Icon::Stop,
                   [&path] { platform::ProcessStart::openWithDesktop(path); });
    };
    // m_path is read at click time: open takes the file, and openFolder takes its folder.
    connect(open, &QPushButton::clicked, this, [this, openWithDesktop] { openWithDesktop(m_path); });
    connect(openFolder, &QPushButton::clicked, this,
            [this, openWithDesktop] { openWithDesktop(QFileInfo(m_path).absolutePath()); });
}

// Its start is the moment the row is made, which is also where the speed is measured from.
DownloadRow::DownloadRow(platform::Download *download, QWidget *parent)
    : DownloadRow(download->path(), QDateTime::currentDateTime(), parent)
{
    // A QPointer: if the engine deletes the download it turns null, and showState then treats the
    // row as ended.
    m_download = download;
    connect(cancel, &QPushButton::clicked, download, &platform::Download::cancel);
    // Every change of the download is shown as it comes; the call below shows the first state.
    connect(download, &platform::Download::changed, this, &DownloadRow::showState);
    showState();
}

// showState tells a past row by its started time being valid; a live row's m_past keeps the
// default, invalid one.
DownloadRow::DownloadRow(const DownloadHistory::Entry &past, QWidget *parent)
    : DownloadRow(past.path, past.started, parent)
{
    m_past = past;
    showState();
}

QString DownloadRow::path() const
{
    return m_path;
}

// False for past rows and for a download the engine has deleted.
bool DownloadRow::isRunning() const
{
    return m_download && m_download->isRunning();
}

QString DownloadRow::statusText() const
{
    return status->text();
}

// Sets text, bar and buttons from the stored outcome alone; nothing here reads a download.
void DownloadRow::showPast()
{
    using Outcome = DownloadHistory::Outcome;
    const bool completed = m_past.outcome == Outcome::completed;
    switch (m_past.outcome) {
    case Outcome::completed:
        status->setText(m_past.size >= 0 ? QStringLiteral("已完成，%1").arg(dataSize(m_past.size))
                                         : QStringLiteral("已完成"));
        break;
    case Outcome::cancelled:
        status->setText(QStringLiteral("已取消"));
        break;
    case Outcome::interrupted:
        status->setText(QStringLiteral("下载失败"));
        break;
    case Outcome::running:
        // The program ended while it ran.
        status->setText(QStringLiteral("未完成"));
        break;
    }
    // A range of 0 to 1 gives a full bar for a completed entry and an empty one otherwise.
    progress->setRange(0, 1);
    progress->setValue(completed ? 1 : 0);
    cancel->setEnabled(false);
    remove->setEnabled(true);
    open->setEnabled(completed);
    openFolder->setEnabled(completed);
    // The file is looked at last, so that a moved or deleted file's text replaces the completed
    // one.
    if (completed) {
        showIfGone();
    }
}

// Returns true when nothing is at the path any longer. The folder button then stays on only if the
// folder still exists, as for a file deleted from a folder that remains.
bool DownloadRow::showIfGone()
{
    if (QFileInfo(m_path).isFile()) {
        return false;
    }
    status->setText(QStringLiteral("文件已不存在"));
    open->setEnabled(false);
    openFolder->setEnabled(QFileInfo(QFileInfo(m_path).absolutePath()).isDir());
    return true;
}

void DownloadRow::showState()
{
    // A live row whose download was deleted keeps what it last showed. A completed one, seen by
    // its open button being on, is checked for its file again.
    if (!m_download) {
        // A past run's download, or one whose engine let it go: as it ended.
        if (m_past.started.isValid()) {
            showPast();
        } else if (open->isEnabled()) {
            showIfGone();
        }
        return;
    }
    // Read once, so that the bar, the text and the speed below agree.
    const qint64 received = m_download->receivedBytes();
    const qint64 total = m_download->totalBytes();
    using State = platform::Download::State;
    switch (m_download->state()) {
    case State::Completed:
        status->setText(QStringLiteral("已完成，%1").arg(dataSize(received)));
        progress->setRange(0, 1);
        progress->setValue(1);
        break;
    case State::Cancelled:
        status->setText(QStringLiteral("已取消"));
        break;
    case State::Interrupted:
        // std::exchange sets the flag and returns its old value, so discardPartialFile runs only
        // at the first interrupted showing; later changes and showings reuse its result.
        if (!std::exchange(m_interruptionSeen, true)) {
            m_partialFileRemoved = m_download->discardPartialFile();
        }
        status->setText(QStringLiteral("下载失败：%1").arg(interruption(m_download->failure()))
                        + (m_partialFileRemoved ? QStringLiteral("。未下载完的文件已删除") : QString()));
        break;
    default: {
        // Average speed since the row was made, with the time held at 1 ms or more so it never
        // divides by zero. For example, 3,145,728 bytes after 1500 ms give 2,097,152 bytes a
        // second, shown as 2.0 in the megabyte unit.
        const double seconds
            = std::max<qint64>(1, QDateTime::currentMSecsSinceEpoch() - m_started.toMSecsSinceEpoch()) / 1000.0;
        const QString speed = QStringLiteral("%1/秒").arg(dataSize(qint64(received / seconds)));
        if (total > 0) {
            // Per mille keeps the bar in int while the product stays in qint64: 250 of 1000 bytes
            // gives 250, a quarter.
            progress->setRange(0, 1000);
            progress->setValue(int(received * 1000 / total));
            status->setText(QStringLiteral("%1 / %2，%3").arg(dataSize(received), dataSize(total), speed));
        } else {
            // The site did not say how large the file is.
            progress->setRange(0, 0);
            status->setText(QStringLiteral("%1，%2").arg(dataSize(received), speed));
        }
        break;
    }
    }
    // Buttons follow the state at this moment: cancel while running, remove once not, open only
    // when completed, and the folder also while running. Cancelled and interrupted downloads keep
    // the bar as it last was.
    const bool running = m_download->isRunning();
    const bool completed = m_download->state() == State::Completed;
    cancel->setEnabled(running);
    remove->setEnabled(!running);
    open->setEnabled(completed);
    openFolder->setEnabled(completed || running);
    if (completed) {
        showIfGone();
    }
}

DownloadsWindow::DownloadsWindow(const QString &listFile, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_rows(new QVBoxLayout)
    , m_history(listFile)
{
    setObjectName(QStringLiteral("downloads"));
    setWindowTitle(QStringLiteral("下载"));
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->addLayout(m_rows);
    listLayout->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(460, 320);

    // Each entry becomes a row inserted at the top in turn, so the newest ends up first, and its
    // id at the same index goes into m_entries.
    m_history.load();
    const QList<DownloadHistory::Entry> past = m_history.entries();
    const QList<DownloadHistory::Id> ids = m_history.ids();
    for (qsizetype i = 0; i < past.size(); ++i) {
        insert(new DownloadRow(past[i], this), ids[i]);
    }
}

// A download kept for this run only gets no history entry, so nothing is written for it and
// removing its row touches no file.
void DownloadsWindow::add(platform::Download *download, Keeping keeping)
{
    auto *row = new DownloadRow(download, this);
    std::optional<DownloadHistory::Id> entry;
    if (keeping == Keeping::remembered) {
        const qint64 total = download->totalBytes();
        // The size the site gave, or -1 when it gave none or zero.
        entry = m_history.add({download->path(), total > 0 ? total : -1, QDateTime::currentDateTime(),
                               DownloadHistory::Outcome::running});
        // Written again only at the end: progress is not worth a write.
        connect(download, &platform::Download::changed, this,
                [this, download, id = *entry] { recordEnd(download, id); });
        // Called once now as well, for a download that has already ended by this point and may not
        // signal a change again.
        recordEnd(download, *entry);
    }
    // Live rows go on top, above every past one.
    insert(row, entry);
    show();
    raise();
}

// Writes only ends; Requested and InProgress write nothing. DownloadHistory::end leaves an ended
// entry as it is, so a changed signal after the end alters nothing recorded.
void DownloadsWindow::recordEnd(platform::Download *download, DownloadHistory::Id entry)
{
    using State = platform::Download::State;
    using Outcome = DownloadHistory::Outcome;
    switch (download->state()) {
    case State::Completed:
        m_history.end(entry, Outcome::completed, download->receivedBytes());
        break;
    case State::Cancelled:
        m_history.end(entry, Outcome::cancelled, download->receivedBytes());
        break;
    case State::Interrupted:
        m_history.end(entry, Outcome::interrupted, download->receivedBytes());
        break;
    case State::Requested:
    case State::InProgress:
        break;
    }
}

void DownloadsWindow::insert(DownloadRow *row, std::optional<DownloadHistory::Id> entry)
{
    m_rows->insertWidget(0, row);
    if (entry) {
        m_entries.insert(row, *entry);
    }
    // The row is taken off first and its id looked up after. The lookup goes by the pointer, which
    // the deferred delete has not yet freed.
    connect(row->remove, &QPushButton::clicked, this, [this, row] {
        takeOff(row);
        if (const auto entry = m_entries.find(row); entry != m_entries.end()) {
            m_history.remove(*entry);
        }
        m_entries.remove(row);
    });
}

void DownloadsWindow::takeOff(DownloadRow *row)
{
    // Unparenting takes the row out of rows() and runningCount at once, though it lives on until
    // the deferred delete.
    m_rows->removeWidget(row);
    // Its own button may be what asked: the row goes once that click is over.
    row->setParent(nullptr);
    row->deleteLater();
}

// Running rows keep their ids, and every other row leaves the window and m_entries. keepOnly then
// drops every other history entry, so the file keeps only the running downloads' entries.
void DownloadsWindow::forgetFinished()
{
    QList<DownloadHistory::Id> running;
    for (DownloadRow *row : rows()) {
        // A running row without an entry, kept for this run only, stays but adds no id.
        if (row->isRunning()) {
            if (const auto entry = m_entries.find(row); entry != m_entries.end()) {
                running.append(*entry);
            }
        } else {
            takeOff(row);
            m_entries.remove(row);
        }
    }
    m_history.keepOnly(running);
}

QList<DownloadRow *> DownloadsWindow::rows() const
{
    return findChildren<DownloadRow *>();
}

// Counts rows whose download still exists and runs; past rows never count.
int DownloadsWindow::runningCount() const
{
    const QList<DownloadRow *> all = rows();
    return int(std::count_if(all.cbegin(), all.cend(), [](const DownloadRow *row) { return row->isRunning(); }));
}

void DownloadsWindow::showEvent(QShowEvent *event)
{
    // Files are moved and deleted behind the window's back: looked at each time it comes up.
    for (DownloadRow *row : rows()) {
        row->showState();
    }
    QWidget::showEvent(event);
}

// show() on a window that is already visible sends no show event, so its rows are refreshed here;
// a hidden one gets that from showEvent.
void DownloadsWindow::showAndRaise()
{
    if (isVisible()) {
        for (DownloadRow *row : rows()) {
            row->showState();
        }
    }
    show();
    raise();
    activateWindow();
}

} // namespace browser
