#include "requestrecorder.h"

#include "enginepage.h"

RequestRecorder::RequestRecorder(browser::Browser &browser)
    : m_browser(browser)
{
    engineProfile(m_browser)->setUrlRequestInterceptor(this);
}

RequestRecorder::~RequestRecorder()
{
    engineProfile(m_browser)->setUrlRequestInterceptor(nullptr);
}

void RequestRecorder::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The page the browser shows for a failed load comes from a data: address: it is no request,
    // and one for a load of an earlier test may come late, into a later test's record.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        && info.requestUrl().scheme() != QLatin1String("data")) {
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
