/*
 * Presents one Qt WebEngine download request as the program's Download. Reads of name, path,
 * bytes, state and failure go straight to the request, and the engine's state and interrupt
 * reasons are mapped onto the program's enums. The constructor turns the request's byte and state
 * signals into `changed`. `accept` must set the directory and file name before the engine is told
 * to go on.
 */
#include "platform/web/qtwebengine/qtwebenginedownload.h"

#include "platform/web/qtwebengine/qtwebengineview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>

namespace platform {

bool QtWebEngineDownload::discardPartialFile()
{
    // The engine writes under a name of its own until the download is complete.
    bool removed = false;
    // Both the final name and the same name with ".download" are tried. Calling `remove` before
    // `|| removed` keeps a first success from skipping the second file. The result is true when
    // either file went.
    for (const QString &written : {path(), path() + QStringLiteral(".download")}) {
        const QFileInfo partial(written);
        // Only plain files are removed: a symbolic link, a folder or a missing path is left alone.
        if (partial.isFile() && !partial.isSymLink()) {
            removed = QFile::remove(written) || removed;
        }
    }
    return removed;
}

WebView *QtWebEngineDownload::origin() const
{
    QWebEnginePage *page = m_request->page();
    // `QtWebEngineView::connectPage` sets this property on each page it connects. A request
    // without a page, or a property that holds no WebView, gives null.
    return page ? qobject_cast<WebView *>(page->property(QtWebEngineView::viewProperty).value<QObject *>()) : nullptr;
}

QtWebEngineDownload::QtWebEngineDownload(QWebEngineDownloadRequest *request)
    : Download(request)
    , m_request(request)
{
    // All three signals map to the same `changed`, so a listener has to read every value again.
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, &Download::changed);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, &Download::changed);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, &Download::changed);
}

QString QtWebEngineDownload::suggestedFileName() const
{
    // The engine's own pick from the site's name: made safe for a file name, and not taken yet.
    return m_request->downloadFileName();
}

QString QtWebEngineDownload::path() const
{
    // Until `accept` runs, this is the engine's own default directory and name.
    return QDir(m_request->downloadDirectory()).filePath(m_request->downloadFileName());
}

qint64 QtWebEngineDownload::receivedBytes() const
{
    return m_request->receivedBytes();
}

qint64 QtWebEngineDownload::totalBytes() const
{
    return m_request->totalBytes();
}

Download::State QtWebEngineDownload::state() const
{
    switch (m_request->state()) {
    case QWebEngineDownloadRequest::DownloadRequested:
        return State::Requested;
    case QWebEngineDownloadRequest::DownloadInProgress:
        return State::InProgress;
    case QWebEngineDownloadRequest::DownloadCompleted:
        return State::Completed;
    case QWebEngineDownloadRequest::DownloadCancelled:
        return State::Cancelled;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        // Interrupted, and any state not listed above, falls through to the return below.
        break;
    }
    return State::Interrupted;
}

Download::Failure QtWebEngineDownload::failure() const
{
    using Request = QWebEngineDownloadRequest;
    switch (m_request->interruptReason()) {
    case Request::NoReason:
        return Failure::None;
    case Request::FileAccessDenied:
        return Failure::AccessDenied;
    case Request::FileNoSpace:
        return Failure::NoSpace;
    case Request::FileNameTooLong:
        return Failure::NameTooLong;
    case Request::FileTooLarge:
        return Failure::TooLarge;
    case Request::NetworkFailed:
    // Several engine reasons collapse into one Failure here, and `default` turns every unlisted
    // reason into Other.
    case Request::NetworkDisconnected:
        return Failure::Network;
    case Request::NetworkTimeout:
        return Failure::NetworkTimeout;
    case Request::NetworkServerDown:
    case Request::ServerUnreachable:
        return Failure::ServerUnreachable;
    case Request::ServerFailed:
    case Request::ServerBadContent:
        return Failure::ServerFailed;
    case Request::ServerUnauthorized:
    case Request::ServerForbidden:
        return Failure::ServerRefused;
    case Request::ServerCertProblem:
        return Failure::ServerCertificate;
    case Request::UserCanceled:
        return Failure::Cancelled;
    default:
        return Failure::Other;
    }
}

void QtWebEngineDownload::accept(const QString &path)
{
    // For example, "/home/u/a.zip" becomes directory "/home/u" and name "a.zip". A relative path
    // is first resolved against the current directory.
    const QFileInfo file(path);
    m_request->setDownloadDirectory(file.absolutePath());
    m_request->setDownloadFileName(file.fileName());
    m_request->accept();
}

void QtWebEngineDownload::cancel()
{
    m_request->cancel();
}

} // namespace platform
