/*
 * Turns the window's browser commands into the engine's primitives, and keeps the address a
 * command asked for until the page commits or the load ends. Navigate reads typed text with the
 * search engine from the settings, refuses text that names no place, and hands the result to ask.
 * ask records the address before loading it, so that addressBeingLoaded can report it during the
 * load. A command that loads nothing calls forgetPageFocusRequest, so that a focus request left
 * over from it cannot take the keyboard later.
 */
#include "platform/web/webview.h"

#include "common/applicationfolder.h"
#include "common/failure.h"
#include "platform/web/addresstext.h"

#include <QFileInfo>

namespace platform {

WebView::WebView(QWidget *parent)
    : QWidget(parent)
{
    // Connected before any window's handlers, so that they read the address after the change.
    connect(this, &WebView::AddressChange, this, [this] { m_addressAsked.clear(); });
    // After a download completes or a load fails, the asked address is forgotten only if no load
    // is under way, so that a load started in between keeps its address.
    const auto forgetUnlessLoading = [this] {
        if (!isLoading()) {
            m_addressAsked.clear();
        }
    };
    connect(this, &WebView::DownloadComplete, this, forgetUnlessLoading);
    connect(this, &WebView::LoadFailed, this, forgetUnlessLoading);
}

WebView::~WebView() = default;

void WebView::GoBack()
{
    // back() returns false when there is no page to go to, so nothing loads and the focus request
    // made for this command is dropped.
    if (!back()) {
        forgetPageFocusRequest();
    }
}

void WebView::GoForward()
{
    if (!forward()) {
        forgetPageFocusRequest();
    }
}

void WebView::GoHome()
{
    const QString home = m_settings.values().homePage;
    if (!home.isEmpty()) {
        Navigate(home);
        return;
    }
    const QString startPage = common::ApplicationFolder::separatorJoin(QStringLiteral("start.html"));
    if (!QFileInfo(startPage).isFile()) {
        // The request is dropped before throwing, because nothing will load.
        forgetPageFocusRequest();
        throw common::Failure(QStringLiteral("找不到起始页 %1").arg(startPage));
    }
    ask(QUrl::fromLocalFile(startPage));
}

void WebView::Navigate(const QString &address)
{
    const QUrl url = addressFromText(address, m_settings.values().searchEngine);
    // Text that names no place leaves the page as it was.
    const bool needsHost = url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"ftp";
    if (url.isValid() && !(needsHost && url.host().isEmpty())) {
        ask(url);
    } else {
        forgetPageFocusRequest();
    }
}

void WebView::Navigate2(const QString &address)
{
    Navigate(address);
}

void WebView::Stop()
{
    stop();
}

void WebView::Refresh()
{
    reload();
}

QString WebView::LocationName() const
{
    return title();
}

QString WebView::LocationURL() const
{
    return url().toString();
}

QString WebView::addressBeingLoaded() const
{
    return m_addressAsked.toString();
}

bool WebView::isTooLongAnAddress(const QString &address)
{
    // Encoding can only lengthen the text: a short text needs no encoding to tell.
    return address.size() * 9 > longestAddress
        && addressFromText(address, m_settings.values().searchEngine).toEncoded().size() > longestAddress;
}

bool WebView::restoreNavigationHistory(const QByteArray &saved, const QUrl &current)
{
    // Set before restoreHistory so that the restored entry reports this address while it loads. It
    // is cleared again when nothing was restored.
    m_addressAsked = current;
    if (saved.isEmpty() || !restoreHistory(saved)) {
        m_addressAsked.clear();
        return false;
    }
    return true;
}

void WebView::ask(const QUrl &address)
{
    // Recorded before load so that addressBeingLoaded reports it from the start. The constructor's
    // AddressChange handler clears it once the page commits.
    m_addressAsked = address;
    load(address);
}

} // namespace platform
