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

QString dataSize(qint64 bytes)
{
    return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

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

DownloadRow::DownloadRow(platform::Download *download, QWidget *parent)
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
    name->setText(QFileInfo(download->path()).fileName());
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
    const auto openWithDesktop = [](const QString &path) {
        messageBox(QStringLiteral("错误"), common::MessageBox::Icon::Stop,
                   [&path] { platform::ProcessStart::openWithDesktop(path); });
    };
    connect(open, &QPushButton::clicked, this, [this, openWithDesktop] { openWithDesktop(path()); });
    connect(openFolder, &QPushButton::clicked, this,
            [this, openWithDesktop] { openWithDesktop(QFileInfo(path()).absolutePath()); });
    connect(cancel, &QPushButton::clicked, download, &platform::Download::cancel);
    connect(download, &platform::Download::changed, this, &DownloadRow::showState);
    showState();
}

QString DownloadRow::path() const
{
    return m_download->path();
}

bool DownloadRow::isRunning() const
{
    return m_download && m_download->isRunning();
}

QString DownloadRow::statusText() const
{
    return status->text();
}

void DownloadRow::showState()
{
    if (!m_download) {
        return;
    }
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
        if (!std::exchange(m_interruptionSeen, true)) {
            m_partialFileRemoved = m_download->discardPartialFile();
        }
        status->setText(QStringLiteral("下载失败：%1").arg(interruption(m_download->failure()))
                        + (m_partialFileRemoved ? QStringLiteral("。未下载完的文件已删除") : QString()));
        break;
    default: {
        const double seconds = std::max<qint64>(1, QDateTime::currentMSecsSinceEpoch() - m_startedAt) / 1000.0;
        const QString speed = QStringLiteral("%1/秒").arg(dataSize(qint64(received / seconds)));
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
    const bool running = m_download->isRunning();
    const bool completed = m_download->state() == State::Completed;
    cancel->setEnabled(running);
    open->setEnabled(completed);
    openFolder->setEnabled(completed || running);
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
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(460, 320);
}

void DownloadsWindow::add(platform::Download *download)
{
    m_rows->insertWidget(0, new DownloadRow(download, this));
    show();
    raise();
}

QList<DownloadRow *> DownloadsWindow::rows() const
{
    return findChildren<DownloadRow *>();
}

int DownloadsWindow::runningCount() const
{
    const QList<DownloadRow *> all = rows();
    return int(std::count_if(all.cbegin(), all.cend(), [](const DownloadRow *row) { return row->isRunning(); }));
}

void DownloadsWindow::showAndRaise()
{
    show();
    raise();
    activateWindow();
}

} // namespace browser
