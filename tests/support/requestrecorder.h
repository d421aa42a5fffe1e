#pragma once

#include <QList>
#include <QMutex>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

namespace browser {
class Browser;
}

// Sees every page request of the engine; requests that would leave this machine are recorded and
// blocked, so tests observe what the browser asks for without any network.
class RequestRecorder : public QWebEngineUrlRequestInterceptor
{
public:
    explicit RequestRecorder(browser::Browser &browser);
    ~RequestRecorder() override;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    QList<QUrl> pages() const;
    void clear();

private:
    browser::Browser &m_browser;
    mutable QMutex m_mutex;
    QList<QUrl> m_pages;
};
