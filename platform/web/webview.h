#pragma once

#include "platform/browsersettings.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QPrinter;

namespace platform {

struct CertificateError;
struct LoadFailure;
struct ScriptDialog;
struct SignIn;

// The embedded web view of a browser window: the members and events its window uses, the same on
// every engine. The web view itself is the object that a new-window request hands back. Each engine
// implements the few primitives below; what the members make of them is the same everywhere.
class WebView : public QWidget
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    void GoBack();
    void GoForward();
    // The home page the browser settings name, or the start page beside the program.
    void GoHome();
    void Navigate(const QString &address);
    void Navigate2(const QString &address);
    void Stop();
    void Refresh();

    QString LocationName() const;
    QString LocationURL() const;
    // The address a browser command asked for while its page loads and has not yet taken the
    // view's place; empty otherwise. A page's own move to another address is not shown before it
    // commits, so a page cannot make the field show a site it is not.
    QString addressBeingLoaded() const;
    // Whether the text, as Navigate would open it, is longer than an engine opens; such text loads nothing.
    bool isTooLongAnAddress(const QString &address);
    // The longest address the engines open, in bytes as sent.
    static constexpr qsizetype longestAddress = 2 * 1024 * 1024;

    // What a desktop browser offers beyond the members above.

    // The keyboard focus goes into the page once the next navigation commits, so that the page's
    // own autofocus works and typing reaches the page.
    virtual void focusPageWhenNavigationCommits() = 0;
    virtual bool isLoading() const = 0;
    virtual qreal zoomFactor() const = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    // Looks for the text in the page, forwards or backwards from the current match; the count
    // comes through FindResult. Empty text ends the search.
    virtual void find(const QString &text, bool backward) = 0;
    // Prints the page with a printer the user set up; the view keeps it until PrintFinished.
    virtual void print(std::unique_ptr<QPrinter> printer) = 0;
    virtual bool isPrinting() const = 0;
    virtual void exitFullScreen() = 0;
    // Shows the browser's own page in place of a page that failed to load. The failed address stays
    // the page's address: Refresh, and Back or Forward to it, ask the site again.
    virtual void showFailurePage(const QString &html, const QUrl &failedAddress) = 0;
    // Runs a script in the page; the result, converted to Qt's types, comes to the callback later.
    virtual void runJavaScript(const QString &script, const std::function<void(const QVariant &)> &result = {}) = 0;
    // The page's back and forward list with its current entry, as this engine keeps it; empty when
    // there is none.
    virtual QByteArray navigationHistory() const = 0;
    // Puts back a list that navigationHistory of this engine gave and loads its current entry, at
    // this address; false, with nothing loaded, when the engine cannot read it.
    bool restoreNavigationHistory(const QByteArray &saved, const QUrl &current);

signals:
    void ProgressChange(int Progress, int ProgressMax);
    void DownloadBegin();
    void DownloadComplete();
    // The page's address changed: a load committed, or a script moved within the page.
    void AddressChange();
    // The page's title changed, also when its script set it after the load.
    void TitleChange(const QString &title);
    // The page asked to close the window it is in.
    void WindowClosing();
    // The page went into full screen, or left it.
    void FullScreenChange(bool on);
    void FindResult(int matches, int activeMatch);
    void PrintFinished(bool printed);
    // Raised inside the engine's request, only for the user's own click or key: a handler puts the web
    // view for the new page into *ppDisp.
    void NewWindow2(platform::WebView **ppDisp, bool *Cancel);

    // What the page asks of the person in front of it. The first two are answered before the handler
    // returns; a certificate error may be answered later.
    void ScriptDialogRequested(platform::ScriptDialog *dialog);
    void SignInRequested(platform::SignIn *request);
    void CertificateErrorRaised(const std::shared_ptr<platform::CertificateError> &error);
    // A page could not be loaded; the handler may show a page of its own with showFailurePage.
    void LoadFailed(const platform::LoadFailure &failure);
    // A page from this address finished loading.
    void LoadSucceeded(const QUrl &address);

protected:
    virtual void load(const QUrl &address) = 0;
    // False when there is no page to go to.
    virtual bool back() = 0;
    virtual bool forward() = 0;
    // A command that asked for the keyboard to go into the page loaded nothing: a later address change
    // of the page, such as a script's, must not take the keyboard.
    virtual void forgetPageFocusRequest() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual QString title() const = 0;
    virtual QUrl url() const = 0;
    virtual bool restoreHistory(const QByteArray &saved) = 0;

private:
    void ask(const QUrl &address);

    QUrl m_addressAsked;
    // Read once for the view, and again only when the store's file changed.
    BrowserSettings::Cache m_settings;
};

} // namespace platform
