#include "support/appfolderfixture.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/window/form1.h"
#include "browser/window/pagetracker.h"
#include "platform/progressbar.h"
#include "platform/web/webview.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <memory>

using browser::Form1;

class TestPageTracking : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<LocalServer> m_server;

private slots:
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        m_server = std::make_unique<LocalServer>();
        m_server->serve("/one", "<html><head><title>第一页</title></head><body>one</body></html>");
        m_server->serve("/two", "<html><head><title>Two &amp; more</title></head><body>two</body></html>");
    }

    void cleanup()
    {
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
        window.Web->Navigate(m_server->url("/one").toString());
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QString("第一页 - 爱Lunvale http://www.lunvale.example"),
                                  20000);
        QCOMPARE(window.URLtxt->text(), m_server->url("/one").toString());

        // Progress starts at 0, never falls, reaches the top, and ends with the done report.
        QVERIFY(progress.size() >= 2);
        QCOMPARE(progress.first().at(0).toInt(), 0);
        int last = 0;
        for (int i = 0; i < progress.size() - 1; ++i) {
            QVERIFY(progress.at(i).at(0).toInt() >= last);
            last = progress.at(i).at(0).toInt();
        }
        QCOMPARE(last, 100);
        QCOMPARE(progress.last().at(0).toInt(), -1);
        QCOMPARE(window.Jindutiao->Value(), 100.f);
    }

    void typedAddressIsOverwrittenByTheLoad()
    {
        Form1 window(m_app->browser);
        window.show();
        window.activateWindow();
        window.URLtxt->setFocus();
        QSignalSpy begin(window.Web, &platform::WebView::DownloadBegin);
        window.Web->Navigate(m_server->url("/two").toString());
        QTest::keyClicks(window.URLtxt, "still typing");
        QTRY_VERIFY_WITH_TIMEOUT(!begin.isEmpty(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), browser::PageTracker::titleFor("Two & more"), 20000);
        QCOMPARE(window.URLtxt->text(), m_server->url("/two").toString());
    }

    void eachWindowFollowsItsOwnPage()
    {
        Form1 first(m_app->browser);
        Form1 second(m_app->browser);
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
