#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The system's browser settings, which this system does not have, so the platform keeps its own
// small store: the home page that a web view's home command opens, and where text that is no
// address is searched for.
namespace BrowserSettings {

enum class SearchEngine { Baidu, Bing, Sogou, None };
// The web engine the browser's pages run on.
enum class PageEngine { WebKit, Chromium };

// The store's file, under the user's configuration folder.
QString storePath();

// Empty when nothing is set, also when the store is missing or damaged.
QString homePage();

// Web pages (http, https), local files and about: pages; anything else, such as a script, is no home
// page and reads as nothing set.
bool isUsableHomePage(const QString &address);

// Replaces the store at once, so a crash never leaves half a store behind. An empty page clears it.
// Fails for a page that is not usable, and for settings too large for the store.
void setHomePage(const QString &address);

// Baidu when nothing is set, also when the store is missing or damaged.
SearchEngine searchEngine();
void setSearchEngine(SearchEngine engine);

// WebKit when nothing is set, also when the store is missing or damaged. A change applies at the
// browser's next start.
PageEngine pageEngine();
void setPageEngine(PageEngine engine);

// The settings from one read of the store.
struct Values
{
    QString homePage;
    SearchEngine searchEngine = SearchEngine::Baidu;
    PageEngine pageEngine = PageEngine::WebKit;
};
Values read();

// The settings as one reader last saw them: read at the first use, and again only after the store's
// file changed, so that a navigation does not wait on the disk.
class Cache
{
public:
    const Values &values();

private:
    Values m_values;
    bool m_read = false;
    QByteArray m_stamp;
};

} // namespace BrowserSettings

} // namespace platform
