// A browser window driven from the keyboard: each shortcut with real key events on a real window,
// the focus that moves into the page a navigation opens, and what assistive technology is told.

#define QTEST_QPA_MOUSE_HANDLING

#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/requestrecorder.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/favourites/shoucangjia.h"
#include "browser/favourites/tianjia.h"
#include "browser/window/findbox.h"
#include "browser/window/form1.h"
#include "browser/window/keyboardshortcuts.h"
#include "platform/progressbar.h"
#include "platform/web/webview.h"

#include <QAccessible>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

using browser::Form1;

namespace {

// Takes connections and never answers, so a page stays loading.
class SilentServer : public QTcpServer
{
public:
    // Port 0 lets the system pick a free port, and url() reads it back through serverPort(), so
    // each instance has its own address. Nothing ever takes the pending connections or writes a
    // reply, so a browser that connects keeps waiting.
    SilentServer() { listen(QHostAddress::LocalHost, 0); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/forever").arg(serverPort())); }
};

// The engine takes no input before it has painted the page, and a person sees the page before typing into it.
void waitUntilPainted(platform::WebView *web)
{
    // Two nested animation-frame callbacks make sure one frame has been painted before the title
    // changes; the spy on TitleChange then waits up to 20 s for that change.
    QSignalSpy painted(web, &platform::WebView::TitleChange);
    web->runJavaScript("requestAnimationFrame(() => requestAnimationFrame(() => { document.title += ' drawn'; }));");
    QVERIFY(painted.wait(20000));
}

} // namespace

// Each test slot gets a fresh fixture, a fresh local server and one active window from init(), and
// cleanup() removes them again. Keys go through press() or real X events, so shortcuts are reached
// the way a user reaches them.
class TestKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<LocalServer> m_server;
    // A QPointer, so it becomes null when the window is deleted; the close row checks for exactly
    // that.
    QPointer<Form1> m_window;

    // Waits in three stages, each with up to 20 s: the page title appears, loading ends, and then
    // the address field shows the requested URL. A test may only press keys once all three are
    // true.
    void load(Form1 *window, const QString &path, const QString &title)
    {
        window->Web->Navigate(m_server->url(path).toString());
        QTRY_COMPARE_WITH_TIMEOUT(window->Web->LocationName(), title, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Web->isLoading(), 20000);
        // The address field shows the page's address once the load is complete.
        QTRY_COMPARE_WITH_TIMEOUT(window->URLtxt->text(), m_server->url(path).toString(), 20000);
    }

    // Keys go where a person's keys go: to the widget with the focus in the active window.
    void press(const QKeySequence &keys)
    {
        // With no focus widget, for example before anything has been focused, the keys go to the
        // window itself.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.data();
        QTest::keySequence(target, keys);
    }

private slots:
    // Each test starts from a new fixture and server, so request counts and windows never carry
    // over between rows.
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        m_server = std::make_unique<LocalServer>();
        // Serves /1, /2 and /3, titled "page 1" to "page 3"; the tests use the titles to tell
        // where navigation has led.
        for (const char *n : {"1", "2", "3"}) {
            m_server->serve(QString("/%1").arg(n), QByteArray("<title>page ") + n + "</title><p>one two one</p>");
        }
        // The word apple appears exactly three times, which the find row counts on.
        m_server->serve("/find", "<title>find</title><p>apple pear apple plum apple</p>");
        m_window = m_app->browser.openWindow();
        // A fixed size keeps the in-page click points used later inside the page's fields, and an
        // active window is needed before keys can reach it.
        m_window->setGeometry(0, 0, 1000, 700);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.data()));
    }

    // Tears down in the reverse order of init(): the windows first, then the server, then the
    // fixture.
    void cleanup()
    {
        qDeleteAll(openBrowserWindows());
        m_server.reset();
        m_app.reset();
    }

    // Maps each key sequence to the name of an effect; several sequences share one effect, such as
    // three that focus the address field.
    void shortcutDoesWhatItSays_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Ctrl+L") << QKeySequence("Ctrl+L") << "address";
        QTest::newRow("Alt+D") << QKeySequence("Alt+D") << "address";
        QTest::newRow("F6") << QKeySequence("F6") << "address";
        QTest::newRow("F5") << QKeySequence("F5") << "reload";
        QTest::newRow("Ctrl+R") << QKeySequence("Ctrl+R") << "reload";
        QTest::newRow("Esc") << QKeySequence("Esc") << "stop";
        QTest::newRow("Alt+Left") << QKeySequence("Alt+Left") << "back";
        QTest::newRow("Alt+Right") << QKeySequence("Alt+Right") << "forward";
        QTest::newRow("Alt+Home") << QKeySequence("Alt+Home") << "home";
        QTest::newRow("Ctrl+N") << QKeySequence("Ctrl+N") << "new window";
        QTest::newRow("Ctrl+W") << QKeySequence("Ctrl+W") << "close";
        QTest::newRow("Ctrl+F4") << QKeySequence("Ctrl+F4") << "close";
        QTest::newRow("Ctrl+D") << QKeySequence("Ctrl+D") << "add favourite";
        QTest::newRow("Ctrl+F") << QKeySequence("Ctrl+F") << "find";
        QTest::newRow("Ctrl++") << QKeySequence("Ctrl++") << "zoom 1.1";
        QTest::newRow("Ctrl+-") << QKeySequence("Ctrl+-") << "zoom 0.9";
        QTest::newRow("Ctrl+0") << QKeySequence("Ctrl+0") << "zoom 1";
        QTest::newRow("Ctrl+P") << QKeySequence("Ctrl+P") << "print";
        QTest::newRow("F11") << QKeySequence("F11") << "full screen";
    }

    // Every row starts from two history entries with the page focused, so back, forward and reload
    // have a page to act on.
    void shortcutDoesWhatItSays()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, effect);
        platform::WebView *web = m_window->Web;
        load(m_window, "/1", "page 1");
        load(m_window, "/2", "page 2");
        web->setFocus();

        // The address field must take the focus with its whole text selected, so typing replaces
        // the URL.
        if (effect == "address") {
            press(keys);
            QTRY_VERIFY(m_window->URLtxt->hasFocus());
            QCOMPARE(m_window->URLtxt->selectedText(), m_server->url("/2").toString());
        } else if (effect == "reload") {
            // Reload is counted as one more request for /2 at the server.
            const qsizetype before = m_server->requests.count("/2");
            press(keys);
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.count("/2"), before + 1, 20000);
        } else if (effect == "stop") {
            // Lives only for this row; the page's load never finishes, so Esc has something to
            // stop.
            SilentServer silent;
            web->Navigate(silent.url().toString());
            QTRY_VERIFY_WITH_TIMEOUT(web->isLoading(), 20000);
            // Esc is pressed from the address field, not from the page.
            m_window->URLtxt->setFocus();
            press(keys);
            // With Abort, a failing check below ends this row as an expected failure on WebKit, so
            // the check on the fixture's boxes at the end is not reached there.
            if (onWebKit(web)) {
                QEXPECT_FAIL("", "WebKit does not stop a load whose server took the connection and never answers",
                             Abort);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!web->isLoading(), 20000);
        } else if (effect == "back") {
            press(keys);
            QTRY_COMPARE_WITH_TIMEOUT(web->LocationName(), QString("page 1"), 20000);
        } else if (effect == "forward") {
            web->GoBack();
            QTRY_COMPARE_WITH_TIMEOUT(web->LocationName(), QString("page 1"), 20000);
            web->setFocus();
            press(keys);
            QTRY_COMPARE_WITH_TIMEOUT(web->LocationName(), QString("page 2"), 20000);
        } else if (effect == "home") {
            // Records the pages requested from now on; the first one must be the home address.
            RequestRecorder requests(m_app->browser);
            press(keys);
            QTRY_COMPARE_WITH_TIMEOUT(requests.pages().value(0), QUrl("http://www.hao123.com/?kquorin"), 20000);
        } else if (effect == "new window") {
            press(keys);
            // windowCount() returns text, so it is compared with the string "2", and the list of
            // open windows must agree with it.
            QTRY_COMPARE(m_app->browser.windowCount(), QString("2"));
            QCOMPARE(openBrowserWindows().size(), 2);
        } else if (effect == "close") {
            // A second window makes sure closing one does not end the application; the first is
            // made active again so the keys reach it.
            Form1 *other = m_app->browser.openWindow();
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window.data()));
            press(keys);
            QTRY_VERIFY(!m_window);
            QCOMPARE(m_app->browser.windowCount(), QString("1"));
            QVERIFY(other->isVisible());
        } else if (effect == "add favourite") {
            press(keys);
            // The favourites add dialog must already exist and be visible, with the page title in
            // Text1 and its address in Text2.
            browser::Tianjia *dialog = m_app->browser.favourites()->existingAddDialog();
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->Text1->text(), QString("page 2"));
            QCOMPARE(dialog->Text2->text(), m_server->url("/2").toString());
        } else if (effect == "find") {
            // Loads the page with three matches and focuses it again, so Ctrl+F starts from the
            // page.
            load(m_window, "/find", "find");
            web->setFocus();
            press(keys);
            browser::FindBox *box = m_window->shortcuts()->findBox();
            QTRY_VERIFY(box->isVisible() && box->text->hasFocus());
            QTest::keyClicks(box->text, "apple");
            // Typing searches at once; Return and F3 step forward, Shift+F3 steps back, and each
            // step changes the match label to the texts compared here.
            QTRY_COMPARE_WITH_TIMEOUT(box->matches->text(), QString("第 1 个，共 3 个"), 20000);
            QTest::keyClick(box->text, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(box->matches->text(), QString("第 2 个，共 3 个"), 20000);
            QTest::keyClick(box->text, Qt::Key_F3);
            QTRY_COMPARE_WITH_TIMEOUT(box->matches->text(), QString("第 3 个，共 3 个"), 20000);
            QTest::keyClick(box->text, Qt::Key_F3, Qt::ShiftModifier);
            QTRY_COMPARE_WITH_TIMEOUT(box->matches->text(), QString("第 2 个，共 3 个"), 20000);
            // Appending z gives a word the page does not contain, so the label switches to the
            // no-match text.
            QTest::keyClicks(box->text, "z");
            QTRY_COMPARE_WITH_TIMEOUT(box->matches->text(), QString("没有找到"), 20000);
            QTest::keyClick(box->text, Qt::Key_Escape);
            QTRY_VERIFY(!box->isVisible());
        } else if (effect.startsWith("zoom")) {
            press(keys);
            // The expected factor is read from the effect name: "zoom 1.1" gives mid(5) = "1.1",
            // so 1.1.
            QTRY_COMPARE(web->zoomFactor(), effect.mid(5).toDouble());
            // Per window: another window keeps its own.
            Form1 *other = m_app->browser.openWindow();
            // A window opened after zooming still starts at 1.0.
            QCOMPARE(other->Web->zoomFactor(), 1.0);
        } else if (effect == "print") {
            QTemporaryDir folder;
            const QString pdf = folder.filePath("page.pdf");
            QString offered;
            // Replaces the printer dialog: it records the file name the window suggested, sends
            // output to a PDF in the temporary folder, and returns true to accept.
            m_app->browser.hooks().choosePrinter = [&](QPrinter *printer) {
                offered = QFileInfo(printer->outputFileName()).fileName();
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(pdf);
                return true;
            };
            QSignalSpy printed(web, &platform::WebView::PrintFinished);
            press(keys);
            // The first argument of PrintFinished must be true, which marks a successful print.
            QTRY_COMPARE_WITH_TIMEOUT(printed.size(), 1, 30000);
            QVERIFY(printed.at(0).at(0).toBool());
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray document = file.readAll();
            QVERIFY(document.startsWith("%PDF-"));
            // A document with its text and fonts, not pictures of the pages; named after the page.
            QVERIFY(document.contains("/FontFile"));
            // The suggested file name is the page title plus .pdf, for example "page 2.pdf".
            QCOMPARE(offered, web->LocationName() + ".pdf");
        } else if (effect == "full screen") {
            press(keys);
            QTRY_VERIFY(m_window->isFullScreen());
            // Esc must leave full screen even when it is pressed from the address field.
            m_window->URLtxt->setFocus();
            QTest::keyClick(m_window->URLtxt, Qt::Key_Escape);
            QTRY_VERIFY(!m_window->isFullScreen());
        } else {
            QFAIL("no such effect");
        }
        // Every row, whatever its effect, must end with the fixture's boxes list empty.
        QVERIFY(m_app->boxes.isEmpty());
    }

    // A command that loads nothing leaves no request behind: the page's next address change (a script
    // setting location.hash) must not take the keyboard from the address field while the user types.
    // Typing into the find box starts a search at every key; on a page with very many matches the
    // earlier searches are still counting when they are replaced, and must not report "没有找到".
    void findShowsOnlyTheLatestSearchsCount()
    {
        // 20000 copies of "apple " give 20000 matches, enough that a search is still counting when
        // the next key replaces it.
        QByteArray many = "<title>many</title><p>";
        for (int i = 0; i < 20000; ++i) {
            many += "apple ";
        }
        m_server->serve("/many", many);
        load(m_window, "/many", "many");
        QSignalSpy results(m_window->Web, &platform::WebView::FindResult);
        m_window->shortcuts()->findBox()->open();
        browser::FindBox *box = m_window->shortcuts()->findBox();
        QTRY_VERIFY(box->text->hasFocus());
        QTest::keyClicks(box->text, "apple");
        QTRY_COMPARE_WITH_TIMEOUT(box->matches->text(), QString("第 1 个，共 20000 个"), 30000);
        // Backspace leaves "appl", which still matches all 20000, so the final count must not
        // change.
        QTest::keyClick(box->text, Qt::Key_Backspace);
        QTRY_COMPARE_WITH_TIMEOUT(box->matches->text(), QString("第 1 个，共 20000 个"), 30000);
        // Gives the replaced searches time to deliver late results before every FindResult is
        // checked.
        QTest::qWait(500);
        for (const QList<QVariant> &result : results) {
            // Every result the view reported, including those from replaced searches, must have a
            // first argument above zero.
            QVERIFY2(result.at(0).toInt() > 0, "a search reported no match");
        }
    }

    void commandThatLoadsNothingLeavesTheKeyboardAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("后退 on the first page") << "back";
        QTest::newRow("前进 on the last page") << "forward";
        QTest::newRow("Enter on an empty field") << "empty";
    }

    // Each row issues a command with nothing to load: back and forward on a one-page history, or
    // Enter with the address field empty.
    void commandThatLoadsNothingLeavesTheKeyboardAlone()
    {
        QFETCH(QString, command);
        load(m_window, "/1", "page 1");
        if (command == "back") {
            QTest::mouseClick(m_window->pictures.Leftml, Qt::LeftButton);
        } else if (command == "forward") {
            QTest::mouseClick(m_window->pictures.Rightml, Qt::LeftButton);
        } else {
            m_window->URLtxt->setFocus();
            m_window->URLtxt->clear();
            QTest::keyClick(m_window->URLtxt, Qt::Key_Return);
        }
        // The user then types into the address field, and a script changes the page address while
        // that text is still being edited.
        m_window->URLtxt->setFocus();
        QTRY_VERIFY(m_window->URLtxt->hasFocus());
        QTest::keyClicks(m_window->URLtxt, "abc");
        m_window->Web->runJavaScript("location.hash = 'moved';");
        // The address changes when the page reports it, in the same step that would take the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Web->LocationURL().endsWith("#moved"), 20000);
        // The keyboard must still be in the address field after the page has reported its new
        // address.
        QVERIFY(m_window->URLtxt->hasFocus());
    }

    // Keys are given as names for pressKeysInPage, which sends them to the page; the plus row
    // names the key Shift produces.
    void keysThePageLeavesReachTheWindow_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Ctrl+L") << "ctrl+l"
                                << "address";
        QTest::newRow("F5") << "F5"
                            << "reload";
        QTest::newRow("Ctrl+F") << "ctrl+f"
                                << "find";
        QTest::newRow("Ctrl++ needs Shift on the keyboard") << "ctrl+plus"
                                                            << "zoom";
        QTest::newRow("Tab past the page's last field") << "Tab"
                                                        << "leaves the page";
        QTest::newRow("Shift+Tab before the page's first field") << "shift+Tab"
                                                                 << "leaves the page";
    }

    // Real key presses while a field of the page has the keyboard: what the page takes stays
    // there, the window's shortcuts and Tab still work.
    void keysThePageLeavesReachTheWindow()
    {
        QFETCH(QString, keys);
        QFETCH(QString, effect);
        // Applies only to WebKit, whose page is not a Qt widget.
        if (!onWebKit(m_window->Web)) {
            QSKIP("Qt WebEngine's page is a Qt widget: its keys reach the shortcuts as the table above shows");
        }
        m_server->serve("/form",
                        "<title>form</title><style>body{margin:0}</style>"
                        "<input id='field' style='width:300px;height:60px'>");
        load(m_window, "/form", "form");
        waitUntilPainted(m_window->Web);
        // The point (30, 30) lies inside the 300 by 60 field, because the body has no margin.
        clickInPage(m_window->Web, QPoint(30, 30));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(m_window->Web, "document.activeElement.id").toString(), QString("field"),
                                  20000);
        // Typing "ab" first proves the field takes keys, so any later change to its value would
        // mean a shortcut key was typed into it.
        pressKeysInPage(m_window->Web, {"a", "b"});
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(m_window->Web, "document.getElementById('field').value").toString(),
                                  QString("ab"), 20000);
        QVERIFY(!m_window->URLtxt->hasFocus());

        // Request count before the keys, so a reload shows up as exactly one more.
        const qsizetype asked = m_server->requests.count("/form");
        pressKeysInPage(m_window->Web, {keys});
        if (effect == "address") {
            QTRY_VERIFY_WITH_TIMEOUT(m_window->URLtxt->hasFocus(), 20000);
            QCOMPARE(m_window->URLtxt->selectedText(), m_server->url("/form").toString());
        } else if (effect == "reload") {
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.count("/form"), asked + 1, 20000);
        } else if (effect == "find") {
            browser::FindBox *box = m_window->shortcuts()->findBox();
            QTRY_VERIFY_WITH_TIMEOUT(box->isVisible() && box->text->hasFocus(), 20000);
        } else if (effect == "zoom") {
            QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->zoomFactor(), 1.1, 20000);
        } else {
            // Tab must move the focus to a Qt widget outside the web view and all of its children.
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget()
                                         && !m_window->Web->isAncestorOf(QApplication::focusWidget())
                                         && QApplication::focusWidget() != m_window->Web,
                                     20000);
        }
        // None of the keys was typed into the page (which a reload empties).
        if (effect != "reload") {
            QCOMPARE(evaluate(m_window->Web, "document.getElementById('field').value").toString(), QString("ab"));
        }
    }

    void ctrlTabMovesAmongTheWindows_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("fromThePage");
        QTest::newRow("Ctrl+Tab from the address field") << "ctrl+Tab" << false;
        QTest::newRow("Ctrl+Shift+Tab from the address field") << "ctrl+shift+Tab" << false;
        QTest::newRow("Ctrl+Tab from a field of the page") << "ctrl+Tab" << true;
        QTest::newRow("Ctrl+Shift+Tab from a field of the page") << "ctrl+shift+Tab" << true;
    }

    // Three windows, and the keys go round them in the order they were opened, each one in turn on
    // top with the keyboard, the first again after the last; nothing is typed into the page.
    void ctrlTabMovesAmongTheWindows()
    {
        QFETCH(QString, keys);
        QFETCH(bool, fromThePage);
        // The same form is served to all three windows, so each has a field to click into.
        m_server->serve("/form",
                        "<title>form</title><style>body{margin:0}</style>"
                        "<input id='field' style='width:300px;height:60px'>");
        QList<Form1 *> windows{m_window};
        for (int i = 0; i < 2; ++i) {
            windows << m_app->browser.openWindow();
            windows.last()->setGeometry(0, 0, 1000, 700);
        }
        for (Form1 *window : windows) {
            load(window, "/form", "form");
        }
        // A window that is not shown yet, made for a page's request, is passed over.
        Form1 *hidden = m_app->browser.createWindow();
        m_window->raise();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.data()));

        // Any row with shift in its keys walks the windows backwards.
        const bool backwards = keys.contains("shift");
        Form1 *current = m_window;
        for (int step = 1; step <= 3; ++step) {
            if (fromThePage) {
                if (onWebKit(current->Web)) {
                    waitUntilPainted(current->Web);
                    clickInPage(current->Web, QPoint(30, 30));
                } else {
                    // Qt WebEngine's page is a Qt widget: the keyboard is in the page with Qt's focus.
                    current->Web->setFocus();
                    evaluate(current->Web, "document.getElementById('field').focus()");
                }
                QTRY_COMPARE_WITH_TIMEOUT(evaluate(current->Web, "document.activeElement.id").toString(),
                                          QString("field"), 20000);
                pressKeysInPage(current->Web, {keys});
            } else {
                current->URLtxt->setFocus();
                QTRY_VERIFY(current->URLtxt->hasFocus());
                // Through the X server, as a person's keys come: Shift+Tab then arrives as Backtab.
                const QPoint field = current->URLtxt->mapToGlobal(current->URLtxt->rect().center());
                // xdotool moves the pointer onto the address field and types the keys with 30 ms
                // between events.
                QProcess::execute("xdotool",
                                  {"mousemove", QString::number(field.x()), QString::number(field.y()), "key",
                                   "--delay", "30", keys});
            }
            // Forwards, steps 1, 2 and 3 pick indices 1, 2 and 0; backwards, (3 - step) % 3 picks
            // 2, 1 and 0. Both routes end on the first window.
            Form1 *expected = windows.at((backwards ? 3 - step : step) % 3);
            QVERIFY2(QTest::qWaitForWindowActive(expected), qPrintable(QString("step %1").arg(step)));
            QCOMPARE(QApplication::activeWindow(), expected);
            QVERIFY(!hidden->isVisible());
            if (fromThePage) {
                // The window the keys were pressed in must have nothing typed into its field.
                QCOMPARE(evaluate(current->Web, "document.getElementById('field').value").toString(), QString());
            }
            current = expected;
        }
        QCOMPARE(current, m_window.data());
        // The hidden window does not count as an open browser window, so it is deleted here by
        // hand.
        delete hidden;
        QVERIFY(m_app->boxes.isEmpty());
    }

    void mouseBackAndForwardButtons()
    {
        load(m_window, "/1", "page 1");
        load(m_window, "/2", "page 2");
        // Back is clicked on Homeml and forward on the address field, so the mouse's side buttons
        // must work over those widgets too.
        QTest::mouseClick(m_window->pictures.Homeml, Qt::BackButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("page 1"), 20000);
        QTest::mouseClick(m_window->URLtxt, Qt::ForwardButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("page 2"), 20000);
    }

    void pageAsksForFullScreenAndEscLeavesIt()
    {
        m_server->serve("/video", "<title>video</title><div id='v' style='width:50px;height:50px'>video</div>");
        load(m_window, "/video", "video");
        waitUntilPainted(m_window->Web);
        // Full screen needs the user's own action on the page: a real click into it.
        evaluate(m_window->Web,
                 "document.addEventListener('click', () => document.getElementById('v').requestFullscreen())");
        // (20, 20) falls inside the 50 by 50 element, and the click listener asks for full screen
        // from within that user action.
        clickInPage(m_window->Web, QPoint(20, 20));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isFullScreen(), 20000);
        // Both the window and the document must agree that full screen is on.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(m_window->Web, "document.fullscreenElement !== null").toBool(), true, 20000);
        // Esc is pressed from the address field; the document must then leave full screen as well
        // as the window.
        m_window->URLtxt->setFocus();
        QTest::keyClick(m_window->URLtxt, Qt::Key_Escape);
        QTRY_VERIFY(!m_window->isFullScreen());
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(m_window->Web, "document.fullscreenElement === null").toBool(), true, 20000);
    }

    void navigationFromTheAddressFieldPutsTheKeyboardInThePage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("Enter in the address field") << "enter";
        QTest::newRow("the go button") << "go";
        QTest::newRow("a toolbar button") << "refresh";
    }

    void navigationFromTheAddressFieldPutsTheKeyboardInThePage()
    {
        QFETCH(QString, from);
        // The autofocus field must take the keyboard once the page loads.
        m_server->serve("/login", "<title>login</title><p>Password</p><input id='password' autofocus>");
        load(m_window, "/1", "page 1");
        // Refresh reloads the login page and is clicked while the address field has the focus; the
        // other rows type the address and then press Enter or click ZHUANdao.
        if (from == "refresh") {
            load(m_window, "/login", "login");
            const qsizetype before = m_server->requests.count("/login");
            m_window->URLtxt->setFocus();
            QTest::mouseClick(m_window->pictures.Refreashml, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.count("/login"), before + 1, 20000);
        } else {
            m_window->URLtxt->setText(m_server->url("/login").toString());
            m_window->URLtxt->setFocus();
            if (from == "enter") {
                QTest::keyClick(m_window->URLtxt, Qt::Key_Return);
            } else {
                QTest::mouseClick(m_window->pictures.ZHUANdao, Qt::LeftButton);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("login"), 20000);
        // The address field must give up the focus after the load, and the document itself must
        // report that it has the focus.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->URLtxt->hasFocus() && !m_window->Web->isLoading(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(m_window->Web, "document.activeElement.id").toString(), QString("password"),
                                  20000);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(m_window->Web, "document.hasFocus()").toBool(), true, 20000);
        // Typed as a person types: to whatever has the keyboard.
        waitUntilPainted(m_window->Web);
        if (onWebKit(m_window->Web)) {
            // WebKit's page is another toolkit's window: the keys come through the X server.
            pressKeysInPage(m_window->Web, {"s", "e", "c", "r", "e", "t"});
        } else {
            // On Qt WebEngine the keys go to the window's handle and reach whatever widget has the
            // focus.
            for (const char key : std::string_view("secret")) {
                QTest::keyClick(m_window->windowHandle(), key);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(m_window->Web, "document.getElementById('password').value").toString(),
                                  QString("secret"), 20000);
        // Typing into the page must leave the address text unchanged.
        QCOMPARE(m_window->URLtxt->text(), m_server->url("/login").toString());
    }

    // Only the window's direct accessible children are checked.
    void assistiveTechnologyReadsTheWindow()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.data());
        QVERIFY(window);
        QStringList buttons;
        QStringList unnamed;
        QAccessibleInterface *back = nullptr;
        QString addressName;
        QString progressName;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface *child = window->child(i);
            const QString name = child->text(QAccessible::Name);
            if (child->role() == QAccessible::Button) {
                buttons << name;
                // Every button must offer the press action.
                QVERIFY(child->actionInterface()
                        && child->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
                if (name == "后退") {
                    back = child;
                }
            } else if (child->object() == m_window->URLtxt) {
                addressName = name;
            } else if (child->object() == static_cast<QObject *>(m_window->Jindutiao)) {
                progressName = name;
            } else if (name.isEmpty() && child->object() != m_window->Web) {
                unnamed << child->object()->objectName();
            }
        }
        buttons.sort();
        // Both lists are sorted, so only the set of names matters, not the order of the children.
        QStringList expected{"转到", "爱Lunvale就点一下", "收藏", "更多", "后退", "前进", "刷新", "停止", "主页"};
        expected.sort();
        QCOMPARE(buttons, expected);
        QCOMPARE(addressName, QString("地址"));
        QCOMPARE(progressName, QString("加载进度"));
        QCOMPARE(unnamed, QStringList());

        // The press action runs the button's command.
        load(m_window, "/1", "page 1");
        load(m_window, "/2", "page 2");
        // Runs the back button's press action from the accessibility interface, after two pages
        // have been loaded.
        back->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("page 1"), 20000);
    }
};

LUNVALE_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
