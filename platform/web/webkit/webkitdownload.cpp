/*
 * Wraps one WebKitGTK download as the browser's Download: the constructor holds a reference to the
 * engine's download and hooks four of its signals, and the other methods turn those signals into
 * state and changed() emissions. When the engine asks for a destination, offer() cleans up the
 * suggested name and emits the engine's DownloadRequested. A receiver must call accept() with a
 * path during that emission, or the download is cancelled. After that, received data, failure and
 * finish move m_state from Requested through InProgress to Completed, Cancelled or Interrupted.
 * cancel() and fail() delete the partial file whenever a download ends cancelled.
 */
#include "platform/web/webkit/webkitdownload.h"

#include "platform/web/webkit/webkitengine.h"
#include "platform/web/webkit/webkitview.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

// Last: its X headers define names that Qt's headers use.
#include "platform/web/webkit/gtkheaders.h"

namespace platform {

// Each handler receives this object as user data and casts it back. The destructor disconnects
// every handler registered with that data, so no handler is left pointing at a deleted object.
WebKitEngineDownload::WebKitEngineDownload(WebKitDownload *download, WebKitEngine *engine)
    : Download(engine)
    , m_download(WEBKIT_DOWNLOAD(g_object_ref(download)))
    , m_engine(engine)
{
    g_signal_connect(download, "decide-destination",
                     G_CALLBACK(+[](WebKitDownload *, const gchar *suggested, gpointer self) -> gboolean {
                         auto *that = static_cast<WebKitEngineDownload *>(self);
                         if (!that->offer(QString::fromUtf8(suggested))) {
                             webkit_download_cancel(that->m_download);
                         }
                         // TRUE tells the engine that the destination question was answered here,
                         // whether accept() set a path or the download was cancelled.
                         return TRUE;
                     }),
                     this);
    g_signal_connect(download, "received-data", G_CALLBACK(+[](WebKitDownload *, guint64, gpointer self) {
                         auto *that = static_cast<WebKitEngineDownload *>(self);
                         // Each chunk emits changed() again, so watchers can read receivedBytes()
                         // and totalBytes() afresh.
                         that->m_state = State::InProgress;
                         emit that->changed();
                     }),
                     this);
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload *, GError *error, gpointer self) {
                         // A missing error becomes code -1. That matches none of the cases in
                         // fail(), so it is filed as Failure::Other.
                         static_cast<WebKitEngineDownload *>(self)->fail(error ? error->code : -1);
                     }),
                     this);
    g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload *, gpointer self) {
                         static_cast<WebKitEngineDownload *>(self)->finish();
                     }),
                     this);
}

WebKitEngineDownload::~WebKitEngineDownload()
{
    g_signal_handlers_disconnect_by_data(m_download, this);
    g_object_unref(m_download);
}

bool WebKitEngineDownload::offer(const QString &suggested)
{
    // The engine's pick from the site's name, reduced to a plain file name.
    m_suggested = QFileInfo(suggested).fileName();
    // Example: a suggested ".bashrc" becomes "下载.bashrc", and an empty name becomes "下载" alone, so
    // the file is never hidden or nameless.
    if (m_suggested.isEmpty() || m_suggested.startsWith(u'.')) {
        m_suggested = QStringLiteral("下载") + m_suggested;
    }
    emit m_engine->DownloadRequested(this);
    // The check reads m_path and m_state right after the emission returns. Only an accept() or
    // cancel() made by a receiver during DownloadRequested counts. A false result makes the
    // decide-destination handler cancel the engine's download.
    if (m_state != State::Requested || m_path.isEmpty()) {
        return false;
    }
    m_state = State::InProgress;
    return true;
}

WebView *WebKitEngineDownload::origin() const
{
    WebKitWebView *web = webkit_download_get_web_view(m_download);
    return web ? static_cast<WebKitView *>(g_object_get_data(G_OBJECT(web), WebKitView::viewData)) : nullptr;
}

void WebKitEngineDownload::fail(int code)
{
    // cancel() has already set the state and failure. The engine's failure report that follows
    // only removes the file again, with no second changed().
    if (m_state == State::Cancelled) {
        removePartialFile();
        return;
    }
    switch (code) {
    case WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER:
        m_state = State::Cancelled;
        m_failure = Failure::Cancelled;
        removePartialFile();
        break;
    case WEBKIT_DOWNLOAD_ERROR_DESTINATION:
        m_state = State::Interrupted;
        m_failure = Failure::AccessDenied;
        break;
    case WEBKIT_DOWNLOAD_ERROR_NETWORK:
        m_state = State::Interrupted;
        m_failure = Failure::Network;
        break;
    default:
        m_state = State::Interrupted;
        m_failure = Failure::Other;
        break;
    }
    emit changed();
}

bool WebKitEngineDownload::discardPartialFile()
{
    const QFileInfo partial(m_path);
    // Removes only a regular file that is not a symbolic link. It returns false for an empty path,
    // a missing file, or a failed removal.
    return !m_path.isEmpty() && partial.isFile() && !partial.isSymLink() && QFile::remove(m_path);
}

void WebKitEngineDownload::removePartialFile()
{
    // A cancelled download leaves nothing behind, as the engine writes straight into the chosen file.
    if (!m_path.isEmpty()) {
        QFile::remove(m_path);
    }
}

void WebKitEngineDownload::finish()
{
    // "finished" follows "failed" too.
    if (m_state == State::InProgress || m_state == State::Requested) {
        // Example: a download that was never given a path keeps an empty m_path, so it ends
        // Cancelled here even when the engine reports it finished.
        m_state = m_path.isEmpty() ? State::Cancelled : State::Completed;
        emit changed();
    }
}

QString WebKitEngineDownload::suggestedFileName() const
{
    return m_suggested;
}

QString WebKitEngineDownload::path() const
{
    return m_path;
}

qint64 WebKitEngineDownload::receivedBytes() const
{
    return qint64(webkit_download_get_received_data_length(m_download));
}

qint64 WebKitEngineDownload::totalBytes() const
{
    WebKitURIResponse *response = webkit_download_get_response(m_download);
    // Before any response has arrived, the total is 0.
    return response ? qint64(webkit_uri_response_get_content_length(response)) : 0;
}

Download::State WebKitEngineDownload::state() const
{
    return m_state;
}

Download::Failure WebKitEngineDownload::failure() const
{
    return m_failure;
}

void WebKitEngineDownload::accept(const QString &path)
{
    // Has no effect after cancel(), after offer() has moved past Requested, or with an empty path.
    // In the empty-path case offer() then treats the download as refused.
    if (m_state != State::Requested || path.isEmpty()) {
        return;
    }
    // The path is made absolute so the file URI handed to the engine names one place, whatever the
    // working directory.
    m_path = QFileInfo(path).absoluteFilePath();
    const QByteArray uri = QUrl::fromLocalFile(m_path).toEncoded();
    // The browser asked the user before choosing a file that exists.
    webkit_download_set_allow_overwrite(m_download, TRUE);
    webkit_download_set_destination(m_download, uri.constData());
}

void WebKitEngineDownload::cancel()
{
    // Cancelled during DownloadRequested: offer() sees the state change and returns false, and its
    // caller then cancels the engine's download. Nothing more is needed here, and changed() is not
    // emitted.
    if (m_state == State::Requested) {
        m_state = State::Cancelled;
        m_failure = Failure::Cancelled;
        return;
    }
    if (m_state == State::InProgress) {
        m_state = State::Cancelled;
        m_failure = Failure::Cancelled;
        // The engine answers the cancel with a failure. fail() finds the state already Cancelled,
        // so it only removes the file again.
        webkit_download_cancel(m_download);
        removePartialFile();
        emit changed();
    }
}

} // namespace platform
