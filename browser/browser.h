#pragma once

#include "browser/browserhooks.h"
#include "browser/downloads/multipledownloads.h"
#include "browser/firstpage.h"
#include "browser/page/certificateexceptions.h"
#include "browser/page/sitezoom.h"
#include "browser/windowprivacy.h"
#include "platform/browserdata.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {
class RunningInstance;
class SkinLibrary;
class WebEngine;
} // namespace platform

namespace browser {

class DownloadsWindow;
class Form1;
class AddressSuggestions;
class HistoryStore;
class HistoryWindow;
class SessionKeeper;
class SHOUcangjia;

// The one owner of what lives as long as the browser: its windows, the favourites window (and with
// it the count of open browser windows), the downloads window, the web engine and its profile, the
// certificate answers of this run and the listener for links handed over by a second start. It is
// the one way a browser window is opened: by the splash, by a page's request, by a bookmark.
class Browser
{
public:
    explicit Browser(BrowserHooks hooks = {});
    ~Browser();

    // What one hand-over from a second start opens at most; the rest is refused with a message.
    static constexpr int mostWindowsPerHandOver = 20;

    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    // Made hidden at its first use and kept until the browser goes: the window count lives in it.
    SHOUcangjia *favourites();
    // Made at the first download or Ctrl+J, with the downloads of past runs read then; kept until the
    // browser goes.
    DownloadsWindow *downloads();
    // The engine with the profile for windows of this kind; the private windows' one is made at the
    // first private window and kept, in memory only, until the browser goes.
    platform::WebEngine &engine(WindowPrivacy privacy = WindowPrivacy::normal);
    // The file that lists the downloads from one run to the next, when not the one in the user's data
    // folder; only before the downloads window is made.
    void setDownloadListFile(const QString &path) { m_downloadListFile = path; }
    CertificateExceptions &certificates() { return m_certificates; }
    // The zoom of each site, for every window.
    SiteZoom &siteZoom(WindowPrivacy privacy = WindowPrivacy::normal)
    {
        return privacy == WindowPrivacy::offTheRecord ? m_privateSiteZoom : m_siteZoom;
    }
    BrowserHooks &hooks() { return m_hooks; }
    // The browser's copy of the skin library, Vovu.dll beside the program, bound at its first use
    // and kept loaded as long as the browser runs.
    platform::SkinLibrary &skinLibrary();

    // Ctrl+J: the downloads of this run and past ones, at any time.
    void showDownloads();
    // The pages the windows showed, kept across runs; made at its first use.
    HistoryStore &history();
    // Ctrl+H: the history window.
    void showHistory();
    // What the address fields offer while the user types.
    AddressSuggestions &suggestions();
    // Whether this window may close: closing the last one during downloads ends them, so the user is
    // asked first.
    bool mayClose(Form1 *window);

    // The browser windows open now, oldest first.
    QList<Form1 *> windows() const;
    // Ctrl+Tab and Ctrl+Shift+Tab: the window opened after this one (before it, with backwards) is
    // shown on top with the keyboard; after the last comes the first again.
    void activateNextWindow(Form1 *from, bool backwards = false);

    // A new browser window, its load step run (count in, skin, first page), not shown yet.
    Form1 *createWindow(FirstPage firstPage = FirstPage::home, WindowPrivacy privacy = WindowPrivacy::normal);
    // Shows a window made by createWindow: maximized, modeless and without an owner.
    void showWindow(Form1 *window);

    // A new browser window on its home page, shown; Ctrl+Shift+N opens a private one.
    Form1 *openWindow(WindowPrivacy privacy = WindowPrivacy::normal);
    // A new browser window sent on to this address in place of its home page, shown.
    Form1 *openWindow(const QString &address);
    // A window for each address, or one on the home page when there is none; gives the first.
    Form1 *openWindows(const QStringList &addresses);

    // Keeps the open windows' addresses in this file from now on, to be offered after a run that ended
    // without closing them; reads what the previous run left there first.
    void keepSession(const QString &path);
    // When the previous run left windows open: asks whether to reopen them, over the first window.
    void offerToRestoreSession();
    // The program ends normally: nothing is offered at the next start.
    void endSession();
    // A window's close went ahead: its address is kept for reopening, and the session follows.
    void windowClosed(Form1 *window);
    // Ctrl+Shift+T: the window closed last opens again at its address, with its back and forward list;
    // false when none is left.
    bool reopenClosedWindow();

    // How many closed windows can be reopened, the latest last.
    static constexpr int mostClosedWindows = 20;

    // Opens the links that later starts hand over, and carries out the settings panel's commands, for
    // as long as the browser lives.
    void listenForHandOvers(std::unique_ptr<platform::RunningInstance> instance);

    // Clears what the browser keeps of these kinds, in its history store and its engine's profile, then
    // tells how it went (perhaps later, never after the browser went). Safe at any time: nothing is
    // taken from under a window.
    void clearBrowsingData(platform::DataKinds kinds, std::function<void(const platform::ClearReport &)> done);

    // The window count as its field holds it; counting gives back the field's new text.
    QString windowCount();
    QString countIn();
    QString countOut();

private:
    void downloadRequested(platform::Download *download, WindowPrivacy privacy);
    // The list of finished downloads kept across runs.
    platform::ClearReport forgetFinishedDownloads();
    void sessionChanged();
    QStringList restorableAddresses() const;

    BrowserHooks m_hooks;
    CertificateExceptions m_certificates;
    SiteZoom m_siteZoom;
    // Starts from the sites' zooms; what private windows change is not written.
    SiteZoom m_privateSiteZoom{SiteZoom::defaultPath(), SiteZoom::Saving::never};
    MultipleDownloads m_multipleDownloads;
    // Made first and gone last: every view of every window is the engine's.
    std::unique_ptr<platform::WebEngine> m_engine;
    std::unique_ptr<platform::WebEngine> m_privateEngine;
    std::unique_ptr<platform::RunningInstance> m_instance;
    std::unique_ptr<platform::SkinLibrary> m_skinLibrary;
    // Mouse buttons and keys of every browser window, watched once for the whole program.
    std::unique_ptr<QObject> m_windowInput;
    QList<QPointer<Form1>> m_windows;
    // Closed windows the event loop has not deleted yet: their pages must go before the engines.
    QList<QPointer<Form1>> m_windowsBeingDeleted;
    QPointer<SHOUcangjia> m_favourites;
    QPointer<DownloadsWindow> m_downloads;
    QString m_downloadListFile;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<AddressSuggestions> m_suggestions;
    QPointer<HistoryWindow> m_historyWindow;
    std::unique_ptr<SessionKeeper> m_session;
    struct ClosedWindow
    {
        QString address;
        // The page's back and forward list, as its engine saved it; empty when it had none.
        QByteArray navigationHistory;
    };
    // What Ctrl+Shift+T reopens, the latest last.
    QList<ClosedWindow> m_closedWindows;
};

} // namespace browser
