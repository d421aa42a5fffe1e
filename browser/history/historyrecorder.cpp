/*
 * Attached to one web view as its child, so it goes with it. Each successful load of a kept
 * address records a visit. A later title change retitles that visit only while the view has
 * finished loading and still shows that address.
 */
#include "browser/history/historyrecorder.h"

#include "browser/history/historystore.h"
#include "platform/web/webview.h"

namespace browser {

HistoryRecorder::HistoryRecorder(platform::WebView *web, std::function<HistoryStore &()> store)
    : QObject(web)
    , m_web(web)
    , m_store(std::move(store))
{
    using platform::WebView;
    connect(web, &WebView::LoadSucceeded, this, [this](const QUrl &address) {
        // A failed or non-kept load clears m_kept, so its title changes never reach the store.
        m_kept = HistoryStore::isKept(address) ? address : QUrl();
        if (m_kept.isValid()) {
            m_store().record(address, m_web->LocationName());
        }
    });
    connect(web, &WebView::LoadFailed, this, [this] { m_kept.clear(); });
    connect(web, &WebView::TitleChange, this, [this](const QString &title) {
        if (m_kept.isValid() && !m_web->isLoading() && QUrl(m_web->LocationURL()) == m_kept) {
            m_store().retitle(m_kept, title);
        }
    });
}

} // namespace browser
