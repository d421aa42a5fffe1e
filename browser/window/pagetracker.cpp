#include "browser/window/pagetracker.h"

#include "common/errorpolicy.h"
#include "common/siteaddresses.h"
#include "platform/progressbar.h"
#include "platform/web/webview.h"

#include <QLineEdit>

namespace browser {

PageTracker::PageTracker(platform::WebView *web, platform::ProgressBar *bar, QLineEdit *address, QWidget *window,
                         WindowPrivacy privacy)
    : QObject(window)
    , m_web(web)
    , m_bar(bar)
    , m_address(address)
    , m_window(window)
    , m_privacy(privacy)
{
    using common::ErrorPolicy::passToTopLevel;
    connect(web, &platform::WebView::ProgressChange, this,
            [this](int progress, int progressMax) { passToTopLevel([&] { progressChange(progress, progressMax); }); });
    connect(web, &platform::WebView::DownloadBegin, this, [this] { passToTopLevel([this] { downloadBegin(); }); });
    // A page that commits long before its load ends is shown by its own address meanwhile.
    connect(web, &platform::WebView::AddressChange, this, [this] {
        if (m_web->isLoading()) {
            showPageAddress();
        }
    });
    // A title a script sets after the load reads as the load's title does.
    connect(web, &platform::WebView::TitleChange, this, [this](const QString &title) {
        if (m_completed && !m_web->isLoading()) {
            m_window->setWindowTitle(titleFor(title, m_privacy));
        }
    });
    connect(web, &platform::WebView::DownloadComplete, this,
            [this] { passToTopLevel([this] { downloadComplete(); }); });
    // Only the user's own changes: the page's and the go command's setText do not count.
    connect(address, &QLineEdit::textEdited, this, [this] { m_editedSincePageSetIt = true; });
}

QString PageTracker::titleFor(const QString &pageName, WindowPrivacy privacy)
{
    return pageName + QStringLiteral(" - ") + programNameFor(privacy) + QLatin1Char(' ')
        + common::SiteAddresses::productSite;
}

void PageTracker::progressChange(int progress, int progressMax)
{
    if (progressMax == 0) {
        return;
    }
    m_bar->setMax(float(progressMax));
    // -1 says the download is done: the bar keeps the last position it was given.
    if (progress != -1 && progress <= progressMax) {
        m_bar->setValue(float(progress));
    }
}

void PageTracker::downloadBegin()
{
    showPageAddress();
}

void PageTracker::downloadComplete()
{
    showPageAddress();
    m_window->setWindowTitle(titleFor(m_web->LocationName(), m_privacy));
    m_completed = true;
}

bool PageTracker::hasKeyboard() const
{
    // The window's focus, not the application's: a look at another program does not end the edit.
    return m_window->focusWidget() == m_address;
}

bool PageTracker::userIsEditing() const
{
    return m_editedSincePageSetIt && hasKeyboard();
}

void PageTracker::showPageAddress()
{
    if (userIsEditing()) {
        return;
    }
    const QString asked = m_web->addressBeingLoaded();
    const QString address = asked.isEmpty() ? m_web->LocationURL() : asked;
    m_address->setText(address);
    // From its beginning: the host is what a person checks against a look-alike site. With the
    // keyboard in the field, selected whole, as Ctrl+L leaves it: what is typed next replaces it.
    if (hasKeyboard()) {
        m_address->setSelection(int(address.size()), -int(address.size()));
    } else {
        m_address->setCursorPosition(0);
    }
    m_editedSincePageSetIt = false;
}

} // namespace browser
