/*
 * Checks that a browser window's progress bar, address field and title follow its page and the
 * user's typing. Each test builds a fresh application-folder fixture and a local server with two
 * titled pages. Tests that need a page to keep loading use HeldServer. A page whose picture, or
 * which itself, sits on the HeldServer stays unfinished until release() answers it. Every test
 * navigates through the window's Web view and waits on title, LocationName or DownloadComplete
 * before checking the widgets.
 */
#include "support/appfolderfixture.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/window/form1.h"
#include "browser/window/pagetracker.h"
#include "platform/progressbar.h"
#include "platform/web/webview.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using browser::Form1;

namespace {

// Takes requests and answers none of them until released, so that a page that asks for it stays loading.
class HeldServer : public QTcpServer
{
public:
    // Port 0 lets the system pick a free port, so url() must read serverPort() after listen.
    HeldServer() { listen(QHostAddress::LocalHost, 0); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/held.png").arg(serverPort())); }
    // True once a connection has been queued and not yet taken by release(). This shows the page's
    // request reached this server.
    bool isHolding() const { return hasPendingConnections(); }
    void release()
    {
        // Drains every queued connection. Each gets an empty 404 and is closed, which lets the
        // waiting load end. Each socket deletes itself once it disconnects.
        while (QTcpSocket *socket = nextPendingConnection()) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
};

} // namespace

class TestPageTracking : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<LocalServer> m_server;

private slots:
    void init()
    {
        // Built anew for each test, so windows, settings and served pages never carry over between
        // tests.
        m_app = std::make_unique<AppFolderFixture>();
        m_server = std::make_unique<LocalServer>();
        m_server->serve("/one", "<html><head><title>第一页</title></head><body>one</body></html>");
        m_server->serve("/two", "<html><head><title>Two &amp; more</title></head><body>two</body></html>");
    }

    void cleanup()
    {
        // The server goes before the application fixture.
        m_server.reset();
        m_app.reset();
    }

    void progressFollowsTheReports_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("progressMax");
        QTest::addColumn<float>("max");
        QTest::addColumn<float>("value");
        // The bar starts at a maximum of 100 and a position of 30.
        QTest::newRow("maximum 0 changes nothing") << 50 << 0 << 100.f << 30.f;
        // Rows start from max 100, value 30. "40 of 200" sets both. "300 of 200" takes only the
        // maximum, so value stays 30. "-1" leaves everything. "5 of 10" lowers the maximum below
        // the old 30 and moves the value to 5.
        QTest::newRow("40 of 200") << 40 << 200 << 200.f << 40.f;
        QTest::newRow("past the maximum sets only the maximum") << 300 << 200 << 200.f << 30.f;
        QTest::newRow("done keeps the position") << -1 << 100 << 100.f << 30.f;
        QTest::newRow("maximum below the position is taken") << 5 << 10 << 10.f << 5.f;
        QTest::newRow("equal to the maximum") << 80 << 80 << 80.f << 80.f;
    }

    void progressFollowsTheReports()
    {
        QFETCH(int, progress);
        QFETCH(int, progressMax);
        QFETCH(float, max);
        QFETCH(float, value);
        Form1 window(m_app->browser);
        window.Jindutiao->setValue(30);
        // The report is emitted directly on the view's signal, so no page is loaded and only the
        // window's handling of it is checked.
        emit window.Web->ProgressChange(progress, progressMax);
        QCOMPARE(window.Jindutiao->Max(), max);
        QCOMPARE(window.Jindutiao->Value(), value);
        QCOMPARE(window.Jindutiao->Min(), 0.f);
    }

    void aLoadedPageSetsBarAddressAndTitle()
    {
        Form1 window(m_app->browser);
        window.show();
        QCOMPARE(window.windowTitle(), Form1::initialTitle());
        QSignalSpy progress(window.Web, &platform::WebView::ProgressChange);
        QSignalSpy complete(window.Web, &platform::WebView::DownloadComplete);
        // The expected title is the page title followed by a fixed suffix. The later tests get the
        // same text from PageTracker::titleFor.
        window.Web->Navigate(m_server->url("/one").toString());
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QString("第一页 - 爱Lunvale http://www.lunvale.example"),
                                  20000);
        QCOMPARE(window.URLtxt->text(), m_server->url("/one").toString());

        // Progress starts at 0, never falls, reaches the top, and ends with the done report.
        QVERIFY(progress.size() >= 2);
        QCOMPARE(progress.first().at(0).toInt(), 0);
        int last = 0;
        // The last report is left out of the loop because it is the -1 done report, which would
        // break the never-falls check.
        for (int i = 0; i < progress.size() - 1; ++i) {
            QVERIFY(progress.at(i).at(0).toInt() >= last);
            last = progress.at(i).at(0).toInt();
        }
        QCOMPARE(last, 100);
        QCOMPARE(progress.last().at(0).toInt(), -1);
        QCOMPARE(window.Jindutiao->Value(), 100.f);
    }

    // The page at /slow keeps loading until release(): its picture is held back by a second server.
    void whatTheUserTypesOutlivesTheLoad_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("kept");
        QTest::newRow("typed, the keyboard still in the field") << "typed.example"
                                                                << "" << true;
        QTest::newRow("typed, then another window took the keyboard") << "typed.example"
                                                                      << "other window" << true;
        QTest::newRow("typed, then the keyboard went into the page") << "typed.example"
                                                                     << "page" << false;
        QTest::newRow("Ctrl+L without typing") << ""
                                               << "" << false;
    }

    void whatTheUserTypesOutlivesTheLoad()
    {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(bool, kept);
        HeldServer held;
        // Long, so that its end alone would fill the field.
        const QString path = "/slow?" + QString(300, u'q');
        // The page itself answers, but its picture points at the held server. It commits and takes
        // its title while its load never ends.
        m_server->serve(path, "<title>slow</title><img src='" + held.url().toEncoded() + "'>");
        const QString address = m_server->url(path).toString();

        Form1 window(m_app->browser);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Web->Navigate(m_server->url("/one").toString());
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), browser::PageTracker::titleFor("第一页"), 20000);
        QSignalSpy complete(window.Web, &platform::WebView::DownloadComplete);
        window.Web->Navigate(address);
        // LocationName turning into the page title shows the navigation committed, although the
        // held picture keeps it loading.
        QTRY_COMPARE_WITH_TIMEOUT(window.Web->LocationName(), QString("slow"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(held.isHolding(), 20000);
        // No DownloadComplete yet, so everything typed below happens during the load.
        QVERIFY(complete.isEmpty());

        // Falls back to the window when no widget has the keyboard, so the shortcut is always
        // delivered somewhere.
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : &window, QKeySequence("Ctrl+L"));
        QTRY_VERIFY(window.URLtxt->hasFocus());
        // The page committed: the field shows it although its load goes on.
        QCOMPARE(window.URLtxt->selectedText(), address);
        QTest::keyClicks(window.URLtxt, typed);
        QWidget other;
        if (then == "other window") {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else if (then == "page") {
            // Setting the focus on the view is the "keyboard went into the page" case; an empty
            // "then" leaves the keyboard in the field.
            window.Web->setFocus(Qt::MouseFocusReason);
        }
        // Ends the load, so the window's load-end handling decides whether the typed text
        // survives.
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(complete.size(), 1, 20000);

        QCOMPARE(window.windowTitle(), browser::PageTracker::titleFor("slow"));
        // Typed text survives while focus stayed in the field or left only for another window.
        // Once the page took the keyboard, or nothing was typed, the committed address replaces
        // it.
        QCOMPARE(window.URLtxt->text(), kept ? typed : address);
        if (kept) {
            QCOMPARE(window.URLtxt->cursorPosition(), int(typed.size()));
            return;
        }
        // Shown from its start, where the host is.
        QCOMPARE(window.URLtxt->cursorPosition(), 0);
        // Only when the field still has the keyboard is the address expected to be selected.
        if (then.isEmpty()) {
            // The keyboard is still in the field: selected whole, so that typing replaces it.
            QCOMPARE(window.URLtxt->selectedText(), address);
            QTest::keyClicks(window.URLtxt, "new");
            QCOMPARE(window.URLtxt->text(), QString("new"));
        }
    }

    // The held address never answers, so its load neither commits nor ends while the field is read.
    void theFieldShowsTheAddressBeingLoaded_data()
    {
        QTest::addColumn<bool>("askedByTheBrowser");
        QTest::addColumn<bool>("showsTheNewAddress");
        QTest::newRow("asked from the field: the address being loaded") << true << true;
        // A page could otherwise show a site it is not while its own load waits.
        QTest::newRow("asked by the page: its own address until the new one commits") << false << false;
    }

    void theFieldShowsTheAddressBeingLoaded()
    {
        QFETCH(bool, askedByTheBrowser);
        QFETCH(bool, showsTheNewAddress);
        // Here the held address is the page itself, so its request is never answered and it can
        // neither commit nor finish.
        HeldServer held;
        Form1 window(m_app->browser);
        window.show();
        const QString first = m_server->url("/one").toString();
        window.Web->Navigate(first);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), browser::PageTracker::titleFor("第一页"), 20000);
        QCOMPARE(window.URLtxt->text(), first);

        QSignalSpy begin(window.Web, &platform::WebView::DownloadBegin);
        const QString next = held.url().toString();
        if (askedByTheBrowser) {
            // Navigate is a request from the browser; setting location.href from script is one
            // from the page. The two rows expect different field contents.
            window.Web->Navigate(next);
        } else {
            window.Web->runJavaScript("location.href = '" + next + "'");
        }
        QTRY_VERIFY_WITH_TIMEOUT(held.isHolding(), 20000);
        // DownloadBegin has fired and the held server has the request, so the field is read while
        // the load is known to be under way.
        QTRY_VERIFY_WITH_TIMEOUT(!begin.isEmpty(), 20000);
        QVERIFY(window.Web->isLoading());
        QCOMPARE(window.URLtxt->text(), showsTheNewAddress ? next : first);
        QCOMPARE(window.URLtxt->cursorPosition(), 0);
        // Answers the pending request before the held server goes out of scope at the end of the
        // test.
        held.release();
    }

    void eachWindowFollowsItsOwnPage()
    {
        Form1 first(m_app->browser);
        Form1 second(m_app->browser);
        // These values are set by hand on the first window, which never loads anything. The second
        // window's load must leave them untouched.
        first.URLtxt->setText("first's own");
        first.Jindutiao->setValue(7);
        second.Web->Navigate(m_server->url("/one").toString());
        QTRY_COMPARE_WITH_TIMEOUT(second.windowTitle(), browser::PageTracker::titleFor("第一页"), 20000);
        QCOMPARE(first.windowTitle(), Form1::initialTitle());
        QCOMPARE(first.URLtxt->text(), QString("first's own"));
        QCOMPARE(first.Jindutiao->Value(), 7.f);
    }
};

LUNVALE_TEST_MAIN(TestPageTracking)
#include "tst_pagetracking.moc"
