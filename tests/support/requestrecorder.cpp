#include "requestrecorder.h"

#include "platform/webengine/webengine.h"

#include <QWebEngineProfile>

RequestRecorder::RequestRecorder()
{
    platform::WebEngine::profile()->setUrlRequestInterceptor(this);
}

RequestRecorder::~RequestRecorder()
{
    platform::WebEngine::profile()->setUrlRequestInterceptor(nullptr);
}

void RequestRecorder::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // A page the browser makes itself (a failed load's page) is no request of the page's.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        && info.requestUrl().scheme() != u"data") {
        QMutexLocker lock(&m_mutex);
        m_pages.append(info.requestUrl());
    }
    const QString host = info.requestUrl().host();
    if (!host.isEmpty() && host != QLatin1String("127.0.0.1")) {
        info.block(true);
    }
}

QList<QUrl> RequestRecorder::pages() const
{
    QMutexLocker lock(&m_mutex);
    return m_pages;
}

void RequestRecorder::clear()
{
    QMutexLocker lock(&m_mutex);
    m_pages.clear();
}
