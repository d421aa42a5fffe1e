#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/pagewaits.h"
#include "support/restoreonexit.h"
#include "support/testmain.h"

#include "browser/favourites/shoucangjia.h"
#include "browser/window/form1.h"
#include "browser/window/pagetracker.h"
#include "browser/window/windowcount.h"
#include "common/failure.h"
#include "platform/browsersettings.h"
#include "platform/instance/runninginstance.h"
#include "platform/web/webview.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>

#include <future>

#include <sys/stat.h>

using browser::Form1;
namespace WindowCount = browser::WindowCount;

namespace {
// A real click of the user's at the page's top left corner, where the tests' pages put their link.
void clickInPage(platform::WebView *web, Qt::MouseButton button = Qt::LeftButton)
{
    clickInPage(web, QPoint(20, 20), button);
}

browser::Form1 *otherWindowThan(browser::Form1 *first)
{
    const QList<browser::Form1 *> windows = openBrowserWindows();
    return windows.at(0) == first ? windows.at(1) : windows.at(0);
}

// A link over the whole top left corner, so that a click there is certain to land on it.
const QByteArray bigLinkStyle = "<style>body{margin:0} a{display:block;width:300px;height:200px}</style>";
} // namespace

class TestWindowLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        for (Form1 *window : openBrowserWindows()) {
            delete window;
        }
        platform::BrowserSettings::setHomePage(QString());
    }

    void countTextIsReadAsANumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "3" << 3.0;
        QTest::newRow("leading blanks and trailing letters") << "  2x" << 2.0;
        QTest::newRow("negative") << "-1" << -1.0;
        QTest::newRow("not a number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }

    void countTextIsReadAsANumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(WindowCount::valueOf(text), value);
        QCOMPARE(WindowCount::textOf(value + 1), QString::number(int(value) + 1));
    }

    void pageAsksForANewWindow()
    {
        AppFolderFixture app;
        LocalServer server;
        server.serve("/opener",
                     "<html><head><title>opener</title>" + bigLinkStyle
                         + "</head><body><a id='open' href='/popup' target='_blank'>open</a></body></html>");
        server.serve("/popup", "<html><head><title>popup</title></head><body>new window</body></html>");

        Form1 *first = app.browser.openWindow();
        QCOMPARE(app.browser.windowCount(), QString("1"));
        QVERIFY(loadAndWait(first->Web, server.url("/opener")));
        QVERIFY(readyForInput(first));

        clickInPage(first->Web);
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        QCOMPARE(app.browser.windowCount(), QString("2"));
        QPointer<Form1> second = otherWindowThan(first);
        QTRY_COMPARE_WITH_TIMEOUT(second->Web->LocationURL(), server.url("/popup").toString(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(second->Web->LocationName(), QString("popup"), 20000);
        QVERIFY(second->isMaximized());
        QCOMPARE(first->Web->LocationURL(), server.url("/opener").toString());

        QVERIFY(second->close());
        QCOMPARE(app.browser.windowCount(), QString("1"));
        QCOMPARE(app.programEnds, 0);
        QVERIFY(first->close());
        QCOMPARE(app.browser.windowCount(), QString("0"));
        QCOMPARE(app.programEnds, 1);
        QVERIFY(app.boxes.isEmpty());
    }

    // What a page does with its window goes through the window's own close and title.
    void pageClosesItsWindowAndRetitlesIt()
    {
        AppFolderFixture app;
        LocalServer server;
        server.serve("/opener", "<title>opener</title>" + bigLinkStyle + "<a href='/popup' target='_blank'>open</a>");
        server.serve("/popup",
                     "<title>popup</title><script>window.onload = () => setTimeout(() => "
                     "{ document.title = 'later'; }, 0);</script>");
        Form1 *first = app.browser.openWindow();
        QVERIFY(loadAndWait(first->Web, server.url("/opener")));
        QVERIFY(readyForInput(first));
        clickInPage(first->Web);
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        QPointer<Form1> second
            = openBrowserWindows().at(0) == first ? openBrowserWindows().at(1) : openBrowserWindows().at(0);

        // The title the script sets after the load, in the load's title format.
        QTRY_COMPARE_WITH_TIMEOUT(second->windowTitle(), browser::PageTracker::titleFor("later"), 20000);

        second->Web->runJavaScript("window.close();");
        QTRY_VERIFY_WITH_TIMEOUT(!second, 20000);
        QCOMPARE(app.browser.windowCount(), QString("1"));
        QCOMPARE(app.programEnds, 0);
        QVERIFY(first->isVisible());
        QVERIFY(app.boxes.isEmpty());
    }

    // A page's script alone gets no window, however it asks: no window, no request, no box.
    void scriptWithoutTheUserGetsNoWindow_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("window.open in a loop on load")
            << QByteArray("for (let i = 0; i < 20; ++i) { if (window.open('/popup' + i)) opened++; }");
        QTest::newRow("target=_blank link clicked by the script")
            << QByteArray("const a = document.createElement('a'); a.href = '/popup'; a.target = '_blank';"
                          "document.body.appendChild(a); a.click();");
        QTest::newRow("window.open from a timer") << QByteArray("await new Promise(done => setTimeout(done, 0));"
                                                                "if (window.open('/popup')) opened++;");
    }

    void scriptWithoutTheUserGetsNoWindow()
    {
        QFETCH(QByteArray, script);
        AppFolderFixture app;
        LocalServer server;
        // The page says what it got, then asks for a last page: when that comes, the script has run.
        server.serve("/storm",
                     "<html><head><title>storm</title></head><body><script>(async () => { let opened = 0;" + script
                         + "document.title = 'opened ' + opened; fetch('/sentinel'); })();"
                           "</script></body></html>");
        server.serve("/sentinel", "done", "text/plain");
        for (int i = 0; i < 20; ++i) {
            server.serve(QStringLiteral("/popup%1").arg(i), "<html><title>popup</title></html>");
        }
        server.serve("/popup", "<html><title>popup</title></html>");

        Form1 *first = app.browser.openWindow();
        QVERIFY(loadAndWait(first->Web, server.url("/storm")));
        QTRY_VERIFY_WITH_TIMEOUT(server.requests.contains("/sentinel"), 20000);
        QTRY_COMPARE(first->Web->LocationName(), QString("opened 0"));

        // A click of the user's after the storm opens its one window, so any window of the storm
        // would have come before it.
        server.serve("/clicked",
                     "<html><head><title>clicked</title>" + bigLinkStyle
                         + "</head><body><a href='/popup' target='_blank'>open</a></body></html>");
        QVERIFY(loadAndWait(first->Web, server.url("/clicked")));
        QVERIFY(readyForInput(first));
        clickInPage(first->Web);
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(otherWindowThan(first)->Web->LocationName(), QString("popup"), 20000);
        QCOMPARE(openBrowserWindows().size(), 2);
        QCOMPARE(app.browser.windowCount(), QString("2"));
        QCOMPARE(server.requests.count("/popup"), 1);
        for (int i = 0; i < 20; ++i) {
            QVERIFY(!server.requests.contains(QStringLiteral("/popup%1").arg(i)));
        }
        QVERIFY(app.boxes.isEmpty());
    }

    // A click on a button whose handler calls window.open opens exactly one window.
    void clickOnAScriptButtonOpensOneWindow()
    {
        AppFolderFixture app;
        LocalServer server;
        server.serve("/button",
                     "<html><head><title>button</title>" + bigLinkStyle
                         + "</head><body><a href='#' onclick=\"window.open('/popup'); return false;\">"
                           "open</a></body></html>");
        server.serve("/popup", "<html><title>popup</title></html>");

        Form1 *first = app.browser.openWindow();
        QVERIFY(loadAndWait(first->Web, server.url("/button")));
        QVERIFY(readyForInput(first));
        clickInPage(first->Web);
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(otherWindowThan(first)->Web->LocationName(), QString("popup"), 20000);
        QCOMPARE(openBrowserWindows().size(), 2);
        QCOMPARE(server.requests.count("/popup"), 1);
    }

    // Print views, payment forms and previews open an empty window and write into it; the program
    // and its other windows live on, and the new window shows what its opener wrote.
    void openerWritesIntoTheWindowItOpened_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("window.open('') then document.write")
            << QByteArray("var w = window.open(''); w.document.write('<title>写入</title><h1>写入的内容</h1>');"
                          "w.document.close();");
        QTest::newRow("window.open('about:blank') then innerHTML")
            << QByteArray("var w = window.open('about:blank'); w.document.title = '写入';"
                          "w.document.body.innerHTML = '<h1>写入的内容</h1>';");
    }

    void openerWritesIntoTheWindowItOpened()
    {
        QFETCH(QByteArray, script);
        AppFolderFixture app;
        LocalServer server;
        server.serve("/opener",
                     "<html><head><title>opener</title>" + bigLinkStyle + "</head><body><a href='#' onclick=\"" + script
                         + " return false;\">open</a></body></html>");

        Form1 *first = app.browser.openWindow();
        QVERIFY(loadAndWait(first->Web, server.url("/opener")));
        QVERIFY(readyForInput(first));
        clickInPage(first->Web);
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        Form1 *second = otherWindowThan(first);
        QTRY_COMPARE_WITH_TIMEOUT(second->Web->LocationName(), QString("写入"), 20000);
        QString text;
        second->Web->runJavaScript("document.body.innerText", [&](const QVariant &value) { text = value.toString(); });
        QTRY_COMPARE_WITH_TIMEOUT(text, QString("写入的内容"), 20000);
        // The opener's window still answers.
        QString title;
        first->Web->runJavaScript("document.title", [&](const QVariant &value) { title = value.toString(); });
        QTRY_VERIFY_WITH_TIMEOUT(title.startsWith("opener"), 20000);
    }

    // A frame from another site writes a script into the window it opened, and later markup that is
    // inert where it is written. Whatever the window shows of it never runs as the page the frame is
    // in, and the written script runs no more than the once the frame's own window runs it.
    void framedSiteWritingIntoItsWindowRunsNothingAsItsHost()
    {
        AppFolderFixture app;
        LocalServer host;
        LocalServer framed;
        // The host by name, the frame by number: two sites, each with cookies of its own.
        QUrl hostPage = host.url("/host");
        hostPage.setHost("localhost");
        host.serve("/host",
                   "<title>host</title><style>body{margin:0} iframe{border:0;width:400px;height:300px}</style>"
                   "<script>document.cookie = 'hostcookie=1'; localStorage.setItem('secret', 'hostsecret');"
                   "</script><iframe onload=\"document.title = 'framed'\" src='"
                       + framed.url("/frame").toEncoded() + "'></iframe>");
        framed.serve("/frame",
                     bigLinkStyle + R"(<script>
            var report = "new Image().src = ')"
                         + framed.url("/ran").toEncoded() + R"(?' + encodeURIComponent("
                + "self.origin + ' ' + document.cookie + ' ' + localStorage.getItem('secret'));";
            function openAndWrite() {
                var w = window.open('');
                w.document.write('<title>written</title><scr' + 'ipt>' + report + '</scr' + 'ipt>');
                w.document.close();
                setTimeout(function () {
                    w.document.body.insertAdjacentHTML('beforeend', '<scr' + 'ipt>' + report + '</scr' + 'ipt>');
                    w.document.title = 'written again';
                }, 300);
            }
            </script><a href='#' onclick='openAndWrite(); return false;'>open</a>)");

        Form1 *first = app.browser.openWindow();
        QVERIFY(loadAndWait(first->Web, hostPage));
        QTRY_COMPARE_WITH_TIMEOUT(first->Web->LocationName(), QString("framed"), 20000);
        QVERIFY(readyForInput(first));
        // A click the engine lost is tried again, as a person clicks again when nothing opens.
        for (int attempt = 0; attempt < 3 && openBrowserWindows().size() < 2; ++attempt) {
            clickThroughX(first->Web, QPoint(20, 20));
            (void)QTest::qWaitFor([] { return openBrowserWindows().size() == 2; }, 5000);
        }
        QCOMPARE(openBrowserWindows().size(), 2);
        // Time for the title changes and for every copy to run what it could.
        QTest::qWait(4000);

        const QStringList runs = framed.requests.filter("/ran");
        for (const QString &run : runs) {
            const QString seen = QUrl::fromPercentEncoding(run.toUtf8());
            QVERIFY2(!seen.contains("hostsecret") && !seen.contains("hostcookie") && !seen.contains("localhost"),
                     qPrintable(seen));
        }
        QVERIFY2(runs.size() <= 1, qPrintable(runs.join('\n')));
    }

    void contextMenuOpensTheLinkInANewWindow()
    {
        AppFolderFixture app;
        LocalServer server;
        server.serve("/menu",
                     "<html><head><title>menu</title>" + bigLinkStyle
                         + "</head><body><a href='/popup'>open</a></body></html>");
        server.serve("/popup", "<html><title>popup</title></html>");

        Form1 *first = app.browser.openWindow();
        QVERIFY(loadAndWait(first->Web, server.url("/menu")));
        QVERIFY(readyForInput(first));
        clickInPage(first->Web, Qt::RightButton);
        QMenu *menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()), 20000);
        QAction *inNewWindow = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == QString("在新窗口中打开链接")) {
                inNewWindow = action;
            }
        }
        QVERIFY(inNewWindow);
        // A browser without tabs offers no tab.
        for (const QAction *action : menu->actions()) {
            QVERIFY2(!action->text().contains("页签") && !action->text().contains("标签页"),
                     qPrintable(action->text()));
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(inNewWindow).center());
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(otherWindowThan(first)->Web->LocationName(), QString("popup"), 20000);
        QCOMPARE(first->Web->LocationURL(), server.url("/menu").toString());
    }

    // A page whose process dies takes only its own window's page with it.
    void deadPageProcessLeavesTheOtherWindowsAndTheProgram()
    {
        AppFolderFixture app;
        LocalServer server;
        server.serve("/one", "<title>one</title>");
        server.serve("/two", "<title>two</title>");
        Form1 *first = app.browser.openWindow();
        Form1 *second = app.browser.openWindow();
        QVERIFY(loadAndWait(first->Web, server.url("/one")));
        QVERIFY(loadAndWait(second->Web, server.url("/two")));

        killPageProcess(second->Web);
        QTRY_COMPARE_WITH_TIMEOUT(second->Web->LocationName(), QString("网页已崩溃"), 20000);
        QCOMPARE(second->Web->LocationURL(), server.url("/two").toString());
        QCOMPARE(first->Web->LocationName(), QString("one"));
        QVERIFY(loadAndWait(first->Web, server.url("/two")));
        QTRY_COMPARE(first->Web->LocationName(), QString("two"));

        // Refresh brings the page back.
        const qsizetype asked = server.requests.count("/two");
        second->Web->Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(second->Web->LocationName(), QString("two"), 20000);
        QCOMPARE(server.requests.count("/two"), asked + 1);
        QCOMPARE(app.programEnds, 0);
        QVERIFY(app.boxes.isEmpty());
    }

    void lastOfThreeClosesEndsTheProgram_data()
    {
        QTest::addColumn<QList<int>>("closingOrder");
        QTest::newRow("first to last") << QList<int>{0, 1, 2};
        QTest::newRow("last to first") << QList<int>{2, 1, 0};
        QTest::newRow("middle first") << QList<int>{1, 2, 0};
    }

    void lastOfThreeClosesEndsTheProgram()
    {
        QFETCH(QList<int>, closingOrder);
        AppFolderFixture app;
        QList<QPointer<Form1>> windows{app.browser.openWindow(), app.browser.openWindow(), app.browser.openWindow()};
        QCOMPARE(app.browser.windowCount(), QString("3"));
        QStringList counts;
        for (int index : closingOrder) {
            windows.at(index)->close();
            counts << app.browser.windowCount();
            QCOMPARE(app.programEnds, counts.last() == "0" ? 1 : 0);
        }
        QCOMPARE(counts, (QStringList{"2", "1", "0"}));
        // Without a skin library beside the program the windows opened plainly and said nothing.
        QVERIFY(app.boxes.isEmpty());
        // The favourites window came into being hidden with the first count.
        QVERIFY(!app.browser.favourites()->isVisible());
    }

    void aHandOverOpensAtMostItsShareOfWindows()
    {
        AppFolderFixture app;
        app.browser.listenForHandOvers(std::make_unique<platform::RunningInstance>(app.path()));
        const int most = browser::Browser::mostWindowsPerHandOver;
        const QStringList addresses(most + 5, QStringLiteral("about:blank"));
        std::future<bool> second
            = std::async(std::launch::async, [&] { return platform::RunningInstance(app.path()).handOver(addresses); });
        QTRY_VERIFY_WITH_TIMEOUT(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 20000);
        QVERIFY(second.get());
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), most, 20000);
        QCOMPARE(app.browser.windowCount(), QString::number(most));
        QTRY_COMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes.first().text, QString("一次最多打开 %1 个窗口，其余 5 个网址没有打开。").arg(most));
    }

    // Windows opened on addresses (the command line, a hand-over, the windows left open last time)
    // ask for those pages alone. A home page load replaced at once by another now and then left a
    // new WebKit view with neither, a window that stayed blank: one in twenty or so, hence the rounds.
    void windowsOpenedOnAddressesShowThem()
    {
        AppFolderFixture app;
        LocalServer server;
        server.serve("/home", "<html><head><title>home</title></head></html>");
        QStringList addresses;
        for (const QString name : {"a", "b", "c", "d"}) {
            server.serve("/" + name, ("<html><head><title>" + name + "</title></head></html>").toUtf8());
            addresses << server.url("/" + name).toString();
        }
        platform::BrowserSettings::setHomePage(server.url("/home").toString());
        const auto titles = [] {
            QStringList shown;
            for (const Form1 *window : openBrowserWindows()) {
                shown << window->Web->LocationName();
            }
            shown.sort();
            return shown;
        };

        for (int round = 0; round < 10; ++round) {
            app.browser.openWindows(addresses);
            QTRY_COMPARE_WITH_TIMEOUT(titles(), QStringList({"a", "b", "c", "d"}), 20000);
            for (Form1 *window : openBrowserWindows()) {
                QVERIFY(window->close());
            }
        }
        QVERIFY2(!server.requests.contains("/home"), qPrintable(server.requests.join(' ')));
    }

    void homePageComesFromTheBrowserSettings()
    {
        AppFolderFixture app;
        LocalServer server;
        server.serve("/home", "<html><head><title>home</title></head></html>");

        app.copyResource(QStringLiteral(":/app/start.html"), "start.html");
        Form1 *withStartPage = app.browser.openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(withStartPage->Web->LocationURL(),
                                  QUrl::fromLocalFile(app.filePath("start.html")).toString(), 20000);

        platform::BrowserSettings::setHomePage(server.url("/home").toString());
        Form1 *withHomePage = app.browser.openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(withHomePage->Web->LocationName(), QString("home"), 20000);
        QVERIFY(server.requests.contains("/home"));
    }

    // What the store must not take: a home page that is a script or a page's content would run in
    // every new window, and a store too large would be dropped whole by its next read.
    void settingsThatWouldHarmAreRefused_data()
    {
        QTest::addColumn<QString>("homePage");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("script")
            << "javascript:alert(document.cookie)"
            << "主页只能是网页（http 或 https）、本机文件或 about: 页：javascript:alert(document.cookie)";
        QTest::newRow("page content")
            << "data:text/html,<script>alert(1)</script>"
            << "主页只能是网页（http 或 https）、本机文件或 about: 页：data:text/html,<script>alert(1)</script>";
        QTest::newRow("larger than the store")
            << "http://127.0.0.1/" + QString(70 * 1024, u'a') << "设置太大，没有保存：最多 64 KB，这些设置需要 71 KB。";
        QTest::newRow("a host and port only") << "localhost:8080/home" << QString();
        QTest::newRow("a local file") << "file:///tmp/home.html" << QString();
    }

    void settingsThatWouldHarmAreRefused()
    {
        QFETCH(QString, homePage);
        QFETCH(QString, refusal);
        platform::BrowserSettings::setHomePage("http://127.0.0.1:1/before");
        try {
            platform::BrowserSettings::setHomePage(homePage);
            QCOMPARE(QString(), refusal);
            QCOMPARE(platform::BrowserSettings::homePage(), homePage);
        } catch (const common::Failure &failure) {
            QCOMPARE(failure.description(), refusal);
            QCOMPARE(platform::BrowserSettings::homePage(), QString("http://127.0.0.1:1/before"));
        }
    }

    // A store someone wrote by hand with a script for its home page: the window opens the start page.
    void scriptInTheStoreIsNoHomePage()
    {
        AppFolderFixture app;
        app.copyResource(QStringLiteral(":/app/start.html"), "start.html");
        platform::BrowserSettings::setHomePage("http://127.0.0.1:1/home");
        QFile store(platform::BrowserSettings::storePath());
        QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
        store.write("{\"version\":1,\"homePage\":\"javascript:document.title='ran'\"}");
        store.close();
        QCOMPARE(platform::BrowserSettings::homePage(), QString());
        Form1 *window = app.browser.openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(window->Web->LocationURL(),
                                  QUrl::fromLocalFile(app.filePath("start.html")).toString(), 20000);
    }

    void damagedSettingsStoreReadsAsNothingSet()
    {
        platform::BrowserSettings::setHomePage("http://127.0.0.1:1/home");
        QCOMPARE(platform::BrowserSettings::homePage(), QString("http://127.0.0.1:1/home"));
        QFile store(platform::BrowserSettings::storePath());
        QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
        store.write("{\"version\":1,\"homePage\":\"http://");
        store.close();
        QCOMPARE(platform::BrowserSettings::homePage(), QString());
    }

    // A pipe in place of the store would hold a reader forever: it reads as nothing set, at once,
    // and the window opens on the start page.
    void pipeInPlaceOfTheSettingsStoreReadsAsNothingSet()
    {
        AppFolderFixture app;
        app.copyResource(QStringLiteral(":/app/start.html"), "start.html");
        const QString store = platform::BrowserSettings::storePath();
        QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
        QFile::remove(store);
        const RestoreOnExit pipe = removeOnExit(store);
        QCOMPARE(mkfifo(QFile::encodeName(store).constData(), 0600), 0);
        QCOMPARE(platform::BrowserSettings::homePage(), QString());
        Form1 *window = app.browser.openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(window->Web->LocationURL(),
                                  QUrl::fromLocalFile(app.filePath("start.html")).toString(), 20000);
        QVERIFY(app.boxes.isEmpty());
    }
};

LUNVALE_TEST_MAIN(TestWindowLifecycle)
#include "tst_windowlifecycle.moc"
