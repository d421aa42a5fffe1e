/*
 * Browser creates every browser window and tracks it, and builds its shared parts only when first
 * asked for them: the favourites window that holds the window count, the downloads window, the
 * history store, the address suggestions, the skin library and the off-the-record engine. Each
 * window from createWindow gets address completion, and a history recorder when it is a normal
 * window. Its address changes, successful loads and destruction all call sessionChanged, so the
 * session keeper can follow the open windows. A closed window moves from m_windows to
 * m_windowsBeingDeleted and, when it is normal and restorable, into a bounded list that
 * reopenClosedWindow draws from.
 */
#include "browser/browser.h"

#include "browser/downloads/downloadswindow.h"
#include "browser/downloads/saveplace.h"
#include "browser/favourites/shoucangjia.h"
#include "browser/history/addresssuggestions.h"
#include "browser/history/historyrecorder.h"
#include "browser/history/historystore.h"
#include "browser/history/historywindow.h"
#include "browser/session/sessionfile.h"
#include "browser/session/sessionkeeper.h"
#include "browser/window/addresscompletion.h"
#include "browser/window/form1.h"
#include "browser/window/keyboardshortcuts.h"
#include "browser/window/windowcount.h"
#include "common/applicationfolder.h"
#include "common/errorpolicy.h"
#include "common/messagebox.h"
#include "platform/instance/runninginstance.h"
#include "platform/skinlibrary.h"
#include "platform/web/download.h"
#include "platform/web/webengine.h"
#include "platform/web/webview.h"

#include <QLineEdit>

namespace browser {

Browser::Browser(BrowserHooks hooks)
    : m_hooks(std::move(hooks))
    , m_engine(platform::WebEngines::create())
{
    // The engine is the connection's context, so the lambda cannot run once the engine is gone;
    // downloads from this profile are remembered across runs.
    QObject::connect(m_engine.get(), &platform::WebEngine::DownloadRequested, m_engine.get(),
                     [this](platform::Download *download) { downloadRequested(download, WindowPrivacy::normal); });
    // The returned watcher is owned here and lives as long as the browser.
    m_windowInput = KeyboardShortcuts::watchAllWindows();
}

Browser::~Browser()
{
    // Windows that go with the browser are not closed by the user: the session file stays as it is.
    m_session.reset();
    // Every window goes with the browser, none of their close steps run; the engine's views first.
    for (const QPointer<Form1> &window : std::as_const(m_windows) + std::as_const(m_windowsBeingDeleted)) {
        // An entry whose window the event loop has already deleted reads as null, and deleting
        // null does nothing. These deletions come before any member is destroyed, so every view
        // goes before the engines.
        delete window.data();
    }
    delete m_downloads.data();
    delete m_favourites.data();
    delete m_historyWindow.data();
}

platform::WebEngine &Browser::engine(WindowPrivacy privacy)
{
    if (privacy == WindowPrivacy::normal) {
        return *m_engine;
    }
    // The off-the-record engine is made at the first request for it. Its downloads are routed as
    // offTheRecord, so they are listed for this run only.
    if (!m_privateEngine) {
        m_privateEngine = platform::WebEngines::create(platform::WebEngines::Profile::offTheRecord);
        QObject::connect(
            m_privateEngine.get(), &platform::WebEngine::DownloadRequested, m_privateEngine.get(),
            [this](platform::Download *download) { downloadRequested(download, WindowPrivacy::offTheRecord); });
    }
    return *m_privateEngine;
}

platform::SkinLibrary &Browser::skinLibrary()
{
    // The library is bound at the first call and then reused for as long as the browser runs.
    if (!m_skinLibrary) {
        m_skinLibrary = std::make_unique<platform::SkinLibrary>(
            common::ApplicationFolder::separatorJoin(QStringLiteral("Vovu.dll")));
    }
    return *m_skinLibrary;
}

SHOUcangjia *Browser::favourites()
{
    // If the window was deleted elsewhere, the QPointer reads null and a fresh one is made at the
    // next call.
    if (!m_favourites) {
        m_favourites = new SHOUcangjia(*this);
    }
    return m_favourites;
}

DownloadsWindow *Browser::downloads()
{
    if (!m_downloads) {
        // An empty m_downloadListFile means the default path, so setDownloadListFile has effect
        // only before this first call.
        m_downloads
            = new DownloadsWindow(m_downloadListFile.isEmpty() ? DownloadHistory::defaultPath() : m_downloadListFile);
    }
    return m_downloads;
}

HistoryStore &Browser::history()
{
    if (!m_history) {
        m_history = std::make_unique<HistoryStore>(HistoryStore::defaultPath());
    }
    return *m_history;
}

AddressSuggestions &Browser::suggestions()
{
    if (!m_suggestions) {
        // The suggestions draw on the history store, so calling history() here makes the store
        // first if needed.
        m_suggestions = std::make_unique<AddressSuggestions>(history());
    }
    return *m_suggestions;
}

void Browser::showHistory()
{
    if (!m_historyWindow) {
        // An address picked in the history window opens a new browser window through this
        // callback.
        m_historyWindow = new HistoryWindow(history(), [this](const QString &address) { openWindow(address); });
    }
    m_historyWindow->showAndRaise();
}

void Browser::showDownloads()
{
    downloads()->showAndRaise();
}

bool Browser::mayClose(Form1 *window)
{
    // With no downloads window nothing can be running, and the window is not made just to ask.
    const int running = m_downloads ? m_downloads->runningCount() : 0;
    // The count is compared as text, so the question comes only when the field reads exactly "1".
    // For example, 2 running downloads with the count at "3" closes without asking.
    if (running == 0 || windowCount() != QLatin1String("1")) {
        return true;
    }
    return common::MessageBox::show(QStringLiteral("有 %1 个下载正在进行，仍要退出吗？").arg(running),
                                    QStringLiteral("提示"), common::MessageBox::Buttons::OkCancel,
                                    common::MessageBox::Icon::Question, QString(), nullptr, window)
        == common::MessageBox::Answer::Ok;
}

QList<Form1 *> Browser::windows() const
{
    QList<Form1 *> open;
    // Windows already deleted are skipped.
    for (const QPointer<Form1> &window : m_windows) {
        if (window) {
            open.append(window);
        }
    }
    return open;
}

void Browser::activateNextWindow(Form1 *from, bool backwards)
{
    QList<Form1 *> shown = windows();
    // A window made for a page's request is not shown until the page is ready.
    shown.removeIf([from](Form1 *window) { return window != from && !window->isVisible(); });
    const qsizetype at = shown.indexOf(from);
    // A window outside the list, or one with no other shown window, has nowhere to move.
    if (at < 0 || shown.size() < 2) {
        return;
    }
    // Adding size-1 steps back without a negative index. With 3 windows and at = 2, forward gives
    // (2+1)%3 = 0, the first window, and backwards gives (2+2)%3 = 1.
    Form1 *next = shown.at((at + (backwards ? shown.size() - 1 : 1)) % shown.size());
    // The minimized flag is cleared before raising, or the window would stay minimized when
    // activated.
    if (next->isMinimized()) {
        next->setWindowState(next->windowState() & ~Qt::WindowMinimized);
    }
    next->raise();
    next->activateWindow();
}

Form1 *Browser::createWindow(FirstPage firstPage, WindowPrivacy privacy)
{
    // Null entries left by deleted windows are pruned, so the list does not grow with every window
    // ever opened.
    m_windows.removeAll(nullptr);
    auto *window = new Form1(*this, firstPage, privacy);
    m_windows.append(window);
    if (privacy == WindowPrivacy::normal) {
        // Private windows get no recorder, so their pages never reach the history store. The store
        // is fetched through the callback, so it is not made before it is used.
        new HistoryRecorder(window->Web, [this]() -> HistoryStore & { return history(); });
    }
    new AddressCompletion(window->URLtxt, [this]() -> AddressSuggestions & { return suggestions(); });
    QObject::connect(window->Web, &platform::WebView::AddressChange, window, [this] { sessionChanged(); });
    QObject::connect(window->Web, &platform::WebView::LoadSucceeded, window, [this] { sessionChanged(); });
    // The window is the object being destroyed, so the engine serves as the connection's context.
    QObject::connect(window, &QObject::destroyed, m_engine.get(), [this] { sessionChanged(); });
    // The new window is counted in the session at once, before any page loads.
    sessionChanged();
    return window;
}

void Browser::showWindow(Form1 *window)
{
    window->showMaximized();
}

Form1 *Browser::openWindow(WindowPrivacy privacy)
{
    Form1 *window = createWindow(FirstPage::home, privacy);
    showWindow(window);
    return window;
}

Form1 *Browser::openWindow(const QString &address)
{
    // Given its page, the window asks for that one only: a home page load replaced at once by
    // another now and then left a new view with neither.
    Form1 *window = createWindow(FirstPage::askingPage);
    window->Web->Navigate(address);
    showWindow(window);
    return window;
}

Form1 *Browser::openWindows(const QStringList &addresses)
{
    if (addresses.isEmpty()) {
        // An empty list still opens one normal window on the home page.
        return openWindow();
    }
    Form1 *first = nullptr;
    for (const QString &address : addresses) {
        Form1 *window = openWindow(address);
        // Only the first window opened is kept and returned.
        first = first ? first : window;
    }
    return first;
}

void Browser::keepSession(const QString &path)
{
    // The keeper reads the current restorable addresses through this callback whenever it needs
    // them.
    m_session = std::make_unique<SessionKeeper>(path, [this] { return restorableAddresses(); });
    // The previous run's windows stay in the file until the user answered.
    m_session->hold(!m_session->leftOpen().isEmpty());
}

void Browser::offerToRestoreSession()
{
    // Nothing is offered without a keeper or without windows left open by the previous run.
    if (!m_session || m_session->leftOpen().isEmpty()) {
        return;
    }
    const QStringList leftOpen = m_session->takeLeftOpen();
    const QList<Form1 *> open = windows();
    // The dialog is placed over the first open window, or over nothing when no window is open.
    const auto answer = common::MessageBox::show(QStringLiteral("要恢复上次的 %1 个窗口吗？").arg(leftOpen.size()),
                                                 QStringLiteral("恢复窗口"), common::MessageBox::Buttons::RestoreOrNot,
                                                 common::MessageBox::Icon::Question, QString(), nullptr,
                                                 open.isEmpty() ? nullptr : open.first());
    if (answer == common::MessageBox::Answer::Yes) {
        common::ErrorPolicy::passToTopLevel([&] {
            for (const QString &address : leftOpen) {
                openWindow(address);
            }
        });
    }
    // Whether the user answered yes or no, the hold is released and the current windows are
    // written to the file.
    if (m_session) {
        m_session->hold(false);
        sessionChanged();
    }
}

void Browser::endSession()
{
    if (m_session) {
        m_session->endCleanly();
    }
}

void Browser::windowClosed(Form1 *window)
{
    // The address is read while the window is still listed, before it is removed.
    const QString address = window->Web->LocationURL();
    // A private window leaves nothing to reopen.
    if (window->privacy() == WindowPrivacy::normal && SessionFile::isRestorable(QUrl(address))) {
        // The same address closed twice keeps only its latest entry. When the list goes past
        // mostClosedWindows, for example to 21, the oldest entry is dropped.
        m_closedWindows.removeIf([&address](const ClosedWindow &closed) { return closed.address == address; });
        m_closedWindows.append({address, window->Web->navigationHistory()});
        if (m_closedWindows.size() > mostClosedWindows) {
            m_closedWindows.removeFirst();
        }
    }
    m_windows.removeAll(window);
    m_windowsBeingDeleted.removeAll(nullptr);
    // The window stays reachable until it is deleted, so the destructor can delete it before the
    // engines.
    m_windowsBeingDeleted.append(window);
    // Closing the last window ends the session cleanly, so nothing is offered at the next start;
    // otherwise the file follows the remaining windows.
    if (windows().isEmpty()) {
        endSession();
    } else {
        sessionChanged();
    }
}

bool Browser::reopenClosedWindow()
{
    if (m_closedWindows.isEmpty()) {
        return false;
    }
    // The window closed most recently comes back first.
    const ClosedWindow closed = m_closedWindows.takeLast();
    Form1 *window = createWindow(FirstPage::askingPage);
    // When the saved back and forward list cannot be restored, the window just loads the address.
    if (!window->Web->restoreNavigationHistory(closed.navigationHistory, QUrl(closed.address))) {
        window->Web->Navigate(closed.address);
    }
    showWindow(window);
    return true;
}

void Browser::sessionChanged()
{
    if (m_session) {
        m_session->changed();
    }
}

QStringList Browser::restorableAddresses() const
{
    QStringList addresses;
    // Private windows and unrestorable addresses are left out, and the list stops at
    // SessionFile::mostWindows.
    for (Form1 *window : windows()) {
        const QString address = window->Web->LocationURL();
        if (window->privacy() == WindowPrivacy::normal && SessionFile::isRestorable(QUrl(address))
            && addresses.size() < SessionFile::mostWindows) {
            addresses << address;
        }
    }
    return addresses;
}

void Browser::listenForHandOvers(std::unique_ptr<platform::RunningInstance> instance)
{
    m_instance = std::move(instance);
    m_instance->listen();
    QObject::connect(m_instance.get(), &platform::RunningInstance::addressesArrived, m_instance.get(),
                     [this](const QStringList &more) {
                         common::ErrorPolicy::passToTopLevel([&] {
                             // Each window costs a page process: a flood of addresses must not
                             // take the machine's memory.
                             Form1 *window = openWindows(more.mid(0, mostWindowsPerHandOver));
                             // Any non-empty list opens at least one window, so a window is always
                             // returned here. For example, 25 addresses open 20 windows, and the
                             // message reports 5 not opened.
                             window->raise();
                             window->activateWindow();
                             if (more.size() > mostWindowsPerHandOver) {
                                 common::MessageBox::show(
                                     QStringLiteral("一次最多打开 %1 个窗口，其余 %2 个网址没有打开。")
                                         .arg(mostWindowsPerHandOver)
                                         .arg(more.size() - mostWindowsPerHandOver),
                                     QStringLiteral("提示"));
                             }
                         });
                     });
    QObject::connect(
        m_instance.get(), &platform::RunningInstance::commandArrived, m_instance.get(),
        [this](const QString &command, const QStringList &arguments, const platform::RunningInstance::Reply &reply) {
            const std::optional<platform::DataKinds> kinds = platform::BrowserData::fromNames(arguments);
            // Only "clear-data" with names that all parse is carried out; anything else gets a
            // failure reply naming the request.
            if (command != u"clear-data" || !kinds) {
                reply({QStringLiteral("浏览器不认识这个请求：%1 %2").arg(command, arguments.join(u' '))}, {});
                return;
            }
            // The reply is copied into the callback, so it can still answer after this lambda
            // returns.
            clearBrowsingData(*kinds,
                              [reply](const platform::ClearReport &report) { reply(report.failures, report.notes); });
        });
}

void Browser::clearBrowsingData(platform::DataKinds kinds, std::function<void(const platform::ClearReport &)> done)
{
    using platform::DataKind;
    platform::ClearReport report;
    if (kinds & DataKind::History) {
        // The database's error goes to the log. The history window is refilled whether or not the
        // clear worked.
        if (!history().clear()) {
            // The database's own reason is in English: it goes to the log, the user gets ours.
            qWarning("浏览历史记录没有清除：%s", qPrintable(history().error()));
            report.failures << QStringLiteral("浏览历史记录没有清除：历史记录数据库无法写入。");
        }
        if (m_historyWindow) {
            m_historyWindow->refill();
        }
    }
    if (kinds & DataKind::Downloads) {
        report.add(forgetFinishedDownloads());
    }
    // Only the normal profile's engine is asked. The report so far is captured by copy and merged
    // with the engine's report before done runs.
    engine().clearData(kinds, [report, done = std::move(done)](const platform::ClearReport &engine) mutable {
        report.add(engine);
        done(report);
    });
}

platform::ClearReport Browser::forgetFinishedDownloads()
{
    // Running downloads stay listed; every other entry leaves the window and the list file.
    downloads()->forgetFinished();
    // Forgetting finished downloads adds no failures or notes to the report.
    return {};
}

void Browser::downloadRequested(platform::Download *download, WindowPrivacy privacy)
{
    // A download refused by the multiple-downloads rule for its origin is cancelled and never
    // reaches the downloads list.
    if (!m_multipleDownloads.mayStart(download->origin())) {
        download->cancel();
        return;
    }
    // A private window's downloads are listed while the browser runs, never written to the list file.
    SavePlace::ask(download, m_hooks.chooseSavePlace, *downloads(),
                   privacy == WindowPrivacy::offTheRecord ? DownloadsWindow::Keeping::thisRunOnly
                                                          : DownloadsWindow::Keeping::remembered);
}

QString Browser::windowCount()
{
    // The count lives in the favourites window's field as text; countIn and countOut change it by
    // one and return the new text.
    return favourites()->cks->text();
}

QString Browser::countIn()
{
    return WindowCount::add(favourites()->cks, 1);
}

QString Browser::countOut()
{
    return WindowCount::add(favourites()->cks, -1);
}

} // namespace browser
