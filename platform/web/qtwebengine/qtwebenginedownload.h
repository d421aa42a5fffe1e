#pragma once

#include "platform/web/download.h"

class QWebEngineDownloadRequest;

namespace platform {

// A download of Qt WebEngine's, lasting as long as the engine's request.
class QtWebEngineDownload : public Download
{
    Q_OBJECT
public:
    explicit QtWebEngineDownload(QWebEngineDownloadRequest *request);

    QString suggestedFileName() const override;
    QString path() const override;
    qint64 receivedBytes() const override;
    qint64 totalBytes() const override;
    State state() const override;
    Failure failure() const override;
    WebView *origin() const override;
    void accept(const QString &path) override;
    void cancel() override;
    bool discardPartialFile() override;

private:
    QWebEngineDownloadRequest *m_request;
};

} // namespace platform
