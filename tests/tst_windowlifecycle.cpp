#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/favourites/shoucangjia.h"
#include "browser/window/form1.h"
#include "browser/window/pagetracker.h"
#include "browser/window/windowcount.h"
#include "platform/browsersettings.h"
#include "platform/webengine/webview.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QWebEnginePage>

using browser::Form1;
namespace WindowCount = browser::WindowCount;

namespace {
bool loadAndWait(platform::WebView *web, const QUrl &url)
{
    QSignalSpy complete(web, &platform::WebView::DownloadComplete);
    web->Navigate(url.toString());
    return complete.wait(20000);
}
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
                     "<html><head><title>opener</title></head><body>"
                     "<a id='open' href='/popup' target='_blank'>open</a></body></html>");
        server.serve("/popup", "<html><head><title>popup</title></head><body>new window</body></html>");

        Form1 *first = app.browser.openWindow();
        QCOMPARE(app.browser.windowCount(), QString("1"));
        QVERIFY(loadAndWait(first->Web, server.url("/opener")));

        first->Web->page()->runJavaScript("document.getElementById('open').click();");
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        QCOMPARE(app.browser.windowCount(), QString("2"));
        QPointer<Form1> second
            = openBrowserWindows().at(0) == first ? openBrowserWindows().at(1) : openBrowserWindows().at(0);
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
        server.serve("/opener", "<title>opener</title><a id='open' href='/popup' target='_blank'>open</a>");
        server.serve("/popup",
                     "<title>popup</title><script>window.onload = () => setTimeout(() => "
                     "{ document.title = 'later'; }, 0);</script>");
        Form1 *first = app.browser.openWindow();
        QVERIFY(loadAndWait(first->Web, server.url("/opener")));
        first->Web->page()->runJavaScript("document.getElementById('open').click();");
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        QPointer<Form1> second
            = openBrowserWindows().at(0) == first ? openBrowserWindows().at(1) : openBrowserWindows().at(0);

        // The title the script sets after the load, in the load's title format.
        QTRY_COMPARE_WITH_TIMEOUT(second->windowTitle(), browser::PageTracker::titleFor("later"), 20000);

        second->Web->page()->runJavaScript("window.close();");
        QTRY_VERIFY_WITH_TIMEOUT(!second, 20000);
        QCOMPARE(app.browser.windowCount(), QString("1"));
        QCOMPARE(app.programEnds, 0);
        QVERIFY(first->isVisible());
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
};

LUNVALE_TEST_MAIN(TestWindowLifecycle)
#include "tst_windowlifecycle.moc"
