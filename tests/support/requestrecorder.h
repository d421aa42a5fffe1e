#pragma once

#include <QList>
#include <QMutex>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Sees every page request of the engine; requests that would leave this machine are recorded and
// blocked, so tests observe what the browser asks for without any network.
class RequestRecorder : public QWebEngineUrlRequestInterceptor
{
public:
    RequestRecorder();
    ~RequestRecorder() override;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    QList<QUrl> pages() const;
    void clear();

private:
    mutable QMutex m_mutex;
    QList<QUrl> m_pages;
};
