/*
 * Counts downloads for each view and the page shown in it. A page's first download passes, and its
 * second asks the user once; that answer stands for each later download while the same page stays
 * in the same view. A null view always passes.
 */
#include "browser/downloads/multipledownloads.h"

#include "common/messagebox.h"
#include "platform/web/webview.h"

#include <QUrl>

namespace browser {

bool MultipleDownloads::mayStart(platform::WebView *view)
{
    if (!view) {
        return true;
    }
    // operator[] makes an empty Page for a new view; its null view mismatches, so the reset below
    // fills it.
    Page &page = m_pages[view];
    const QString address = view->LocationURL();
    // Another page in the view, or another view where a closed one was: a fresh start.
    if (page.view != view || page.address != address) {
        page = Page{view, address, 0, std::nullopt};
    }
    // Post-increment: the first call sees 0.
    if (page.asked++ == 0) {
        return true;
    }
    if (!page.allowed) {
        const QString host = QUrl(address).host();
        page.allowed
            = common::MessageBox::show(
                  QStringLiteral("%1 想要下载多个文件。允许吗？").arg(host.isEmpty() ? QStringLiteral("此网页") : host),
                  QStringLiteral("下载"), common::MessageBox::Buttons::YesNo, common::MessageBox::Icon::Question,
                  QString(), nullptr, view)
            == common::MessageBox::Answer::Yes;
    }
    return *page.allowed;
}

} // namespace browser
