#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

namespace platform {
class WebView;
} // namespace platform

namespace browser {

class HistoryStore;

// Keeps the pages one web view shows in the history: each page that loaded, with its title, and the
// title the page gives itself later. The browser's own pages in place of failed ones are not kept.
class HistoryRecorder : public QObject
{
    Q_OBJECT
public:
    // The store is asked for only when there is something to keep.
    HistoryRecorder(platform::WebView *web, std::function<HistoryStore &()> store);

private:
    platform::WebView *m_web;
    std::function<HistoryStore &()> m_store;
    // The page last kept, while the view still shows it.
    QUrl m_kept;
};

} // namespace browser
