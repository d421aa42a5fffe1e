/*
 * Lists downloads in a window of their own, one DownloadRow per QWebEngineDownloadRequest, with
 * the newest on top. Each row reads everything it shows from its request. The request's byte and
 * state signals all call update(), which rewrites the status line and the progress bar and decides
 * which buttons work. The cancel button talks to the request directly, while both open buttons
 * work from path(), which joins the request's folder and file name. Status words come from
 * interruption() and sizes from dataSize(), both in Chinese.
 */
#include "platform/web/qtwebengine/downloadswindow.h"

#include "common/errorpolicy.h"
#include "platform/processstart.h"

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
#include <QWebEngineDownloadRequest>

#include <algorithm>

namespace platform {

namespace {

// Sizes are written with one decimal in Qt's traditional format, where each unit is 1024 of the
// one below, using a Chinese locale.
QString dataSize(qint64 bytes)
{
    return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Groups the engine's interrupt reasons into the few a user can act on. Several reasons share one
// text, and any reason not named here falls to a general write failure.
QString interruption(QWebEngineDownloadRequest::DownloadInterruptReason reason)
{
    using Request = QWebEngineDownloadRequest;
    switch (reason) {
    case Request::FileAccessDenied:
        return QStringLiteral("没有权限写入该位置");
    case Request::FileNoSpace:
        return QStringLiteral("磁盘已满");
    case Request::FileNameTooLong:
        return QStringLiteral("文件名过长");
    case Request::FileTooLarge:
        return QStringLiteral("文件太大");
    case Request::NetworkFailed:
    case Request::NetworkDisconnected:
        return QStringLiteral("网络连接中断");
    case Request::NetworkTimeout:
        return QStringLiteral("网络连接超时");
    case Request::NetworkServerDown:
    case Request::ServerUnreachable:
        return QStringLiteral("无法连接服务器");
    case Request::ServerFailed:
    case Request::ServerBadContent:
        return QStringLiteral("服务器出错");
    case Request::ServerUnauthorized:
    case Request::ServerForbidden:
        return QStringLiteral("服务器拒绝了下载");
    case Request::ServerCertProblem:
        return QStringLiteral("服务器的安全证书有问题");
    case Request::UserCanceled:
        return QStringLiteral("已取消");
    default:
        return QStringLiteral("写入文件时出错");
    }
}

} // namespace

// The start time is when the row is made, so the speed shown counts from the moment the window
// learns of the download.
DownloadRow::DownloadRow(QWebEngineDownloadRequest *download, QWidget *parent)
    : QFrame(parent)
    , name(new QLabel)
    , status(new QLabel)
    , progress(new QProgressBar)
    , open(new QPushButton(QStringLiteral("打开")))
    , openFolder(new QPushButton(QStringLiteral("打开所在文件夹")))
    , cancel(new QPushButton(QStringLiteral("取消")))
    , m_download(download)
    , m_startedAt(QDateTime::currentMSecsSinceEpoch())
{
    setFrameShape(QFrame::StyledPanel);
    // A file's name is the site's choice: shown as text, never as markup.
    name->setTextFormat(Qt::PlainText);
    status->setTextFormat(Qt::PlainText);
    name->setText(download->downloadFileName());
    progress->setTextVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(openFolder);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(progress);
    layout->addWidget(status);
    layout->addLayout(buttons);

    using common::ErrorPolicy::messageBox;
    // Both open buttons share this wrapper, which hands the desktop opening to messageBox with an
    // error title and a stop icon.
    const auto openWithDesktop = [](const QString &path) {
        messageBox(QStringLiteral("错误"), common::MessageBox::Icon::Stop,
                   [&path] { ProcessStart::openWithDesktop(path); });
    };
    connect(open, &QPushButton::clicked, this, [this, openWithDesktop] { openWithDesktop(path()); });
    connect(openFolder, &QPushButton::clicked, this,
            [this, openWithDesktop] { openWithDesktop(QFileInfo(path()).absolutePath()); });
    // Cancel goes straight to the request. The row itself changes only when the request's
    // stateChanged reaches update().
    connect(cancel, &QPushButton::clicked, download, &QWebEngineDownloadRequest::cancel);
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadRow::update);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadRow::update);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, &DownloadRow::update);
    // Fills the row once now, because a request may already have bytes or a final state before any
    // signal arrives.
    update();
}

QString DownloadRow::path() const
{
    // The file's place is the request's folder joined with its name, which is the same path both
    // open buttons use.
    return QDir(m_download->downloadDirectory()).filePath(m_download->downloadFileName());
}

QString DownloadRow::statusText() const
{
    return status->text();
}

void DownloadRow::update()
{
    const qint64 received = m_download->receivedBytes();
    const qint64 total = m_download->totalBytes();
    switch (m_download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        status->setText(QStringLiteral("已完成，%1").arg(dataSize(received)));
        progress->setRange(0, 1);
        progress->setValue(1);
        break;
    // Cancelled and interrupted rows leave the bar where it stopped, so it still shows how far the
    // file got.
    case QWebEngineDownloadRequest::DownloadCancelled:
        status->setText(QStringLiteral("已取消"));
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        status->setText(QStringLiteral("下载失败：%1").arg(interruption(m_download->interruptReason())));
        break;
    default: {
        // Average speed since the row was made, floored at 1 ms so the first call never divides by
        // zero. For example, 2,000,000 bytes after 4,000 ms shows about 500,000 bytes a second,
        // formatted by dataSize.
        const double seconds = std::max<qint64>(1, QDateTime::currentMSecsSinceEpoch() - m_startedAt) / 1000.0;
        const QString speed = QStringLiteral("%1/秒").arg(dataSize(qint64(received / seconds)));
        // With a known size the bar shows a share in thousandths: 250 of 1,000 bytes sets 250.
        // With no size, a range of 0 to 0 turns the bar into a busy indicator.
        if (total > 0) {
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
    // Open needs a finished file, the folder can also be opened while the download runs, and
    // cancel works only on a request that is still running.
    const auto state = m_download->state();
    const bool running = state == QWebEngineDownloadRequest::DownloadRequested
        || state == QWebEngineDownloadRequest::DownloadInProgress;
    cancel->setEnabled(running);
    open->setEnabled(m_download->state() == QWebEngineDownloadRequest::DownloadCompleted);
    openFolder->setEnabled(m_download->state() == QWebEngineDownloadRequest::DownloadCompleted || running);
}

DownloadsWindow::DownloadsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_rows(new QVBoxLayout)
{
    setObjectName(QStringLiteral("downloads"));
    setWindowTitle(QStringLiteral("下载"));
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->addLayout(m_rows);
    listLayout->addStretch();
    auto *scroll = new QScrollArea;
    // widgetResizable lets the list take the scroll area's width, so the rows stretch across it.
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(460, 320);
}

void DownloadsWindow::add(QWebEngineDownloadRequest *download)
{
    // Index 0 puts the newest download on top. The stretch under m_rows keeps the rows together at
    // the top of the list.
    m_rows->insertWidget(0, new DownloadRow(download, this));
    // Every new download shows and raises the window, even one the user had closed.
    show();
    raise();
}

QList<DownloadRow *> DownloadsWindow::rows() const
{
    // Rows are reparented into the scrolled list, which is still inside this window. findChildren
    // searches descendants recursively by default, so it finds every row.
    return findChildren<DownloadRow *>();
}

} // namespace platform
