#pragma once

#include "platform/web/download.h"

typedef struct _WebKitDownload WebKitDownload;

namespace platform {

class WebKitEngine;

// A WebKitGTK download: offered to the browser once the engine knows the file's name, and dropped
// unless the browser accepts it then. Kept with the engine, for the session's list of downloads.
class WebKitEngineDownload : public Download
{
    Q_OBJECT
public:
    WebKitEngineDownload(WebKitDownload *download, WebKitEngine *engine);
    ~WebKitEngineDownload() override;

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
    // Returns true when the browser took the file.
    bool offer(const QString &suggested);
    void fail(int code);
    void finish();
    void removePartialFile();

    WebKitDownload *m_download;
    WebKitEngine *m_engine;
    QString m_suggested;
    QString m_path;
    State m_state = State::Requested;
    Failure m_failure = Failure::None;
};

} // namespace platform
