// The zoom of each site: chosen with the real zoom keys in a real window, kept in a real file that a
// browser started afresh reads, shown and reset by the badge inside the address field.

#define QTEST_QPA_MOUSE_HANDLING

#include "support/appfolderfixture.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/page/sitezoom.h"
#include "browser/window/form1.h"
#include "platform/web/webview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using browser::Form1;

// The helpers' checks end the test at their first failure, as checks in the test itself do.
#define LOAD(window, address)                                                                                          \
    do {                                                                                                               \
        load(window, address);                                                                                         \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)
#define VERIFY_BADGE(window, shown)                                                                                    \
    do {                                                                                                               \
        verifyBadge(window, shown);                                                                                    \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

class TestSiteZoom : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<LocalServer> m_server;
    QPointer<Form1> m_window;

    // The same pages under another site's name: the server's own, named localhost.
    QUrl onOtherSite(const QString &path) const
    {
        QUrl address = m_server->url(path);
        address.setHost(QStringLiteral("localhost"));
        return address;
    }

    void load(Form1 *window, const QUrl &address)
    {
        window->Web->Navigate(address.toString());
        QTRY_COMPARE_WITH_TIMEOUT(window->URLtxt->text(), address.toString(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Web->isLoading(), 20000);
    }

    Form1 *openWindow()
    {
        Form1 *window = m_app->browser.openWindow();
        window->setGeometry(0, 0, 1000, 700);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) {
            qWarning("the window did not become active");
        }
        return window;
    }

    // As a person presses them: to whatever has the keyboard in the window.
    static void press(Form1 *window, const QKeySequence &keys)
    {
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keySequence(target, keys);
    }

    // The zoom the page is really drawn at, as its script measures its window.
    static double drawnZoom(Form1 *window)
    {
        // Kept by the callback too, which may come after a wait that gave up.
        auto width = std::make_shared<QVariant>();
        window->Web->runJavaScript("window.innerWidth", [width](const QVariant &value) { *width = value; });
        if (!QTest::qWaitFor([&width] { return width->isValid(); }, 10000) || width->toDouble() <= 0) {
            return 0;
        }
        return window->Web->width() / width->toDouble();
    }

    static QLabel *badge(Form1 *window) { return window->URLtxt->findChild<QLabel *>(QStringLiteral("zoomBadge")); }

    // The badge shows this zoom, at the right inside the field, the field's text kept clear of it.
    static void verifyBadge(Form1 *window, const QString &shown)
    {
        QLabel *zoomBadge = badge(window);
        QVERIFY(zoomBadge);
        QLineEdit *field = window->URLtxt;
        if (shown.isEmpty()) {
            QTRY_VERIFY(zoomBadge->isHidden());
            QCOMPARE(field->textMargins().right(), 0);
            return;
        }
        QTRY_VERIFY(zoomBadge->isVisible());
        QCOMPARE(zoomBadge->text(), shown);
        QCOMPARE(zoomBadge->geometry().right(), field->width() - 1);
        QCOMPARE(zoomBadge->height(), field->height());
        QVERIFY(field->textMargins().right() >= zoomBadge->width());
    }

private slots:
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        m_server = std::make_unique<LocalServer>();
        for (const char *page : {"/a", "/b"}) {
            m_server->serve(page, QByteArray("<title>") + page + "</title><p>some text to zoom</p>");
        }
        m_window = openWindow();
    }

    void cleanup()
    {
        m_window.clear();
        m_server.reset();
        m_app.reset();
    }

    // The zoom keys' choice is the site's from then on: in a browser started afresh on the same
    // user data, and in every window, but not on another site.
    void zoomLastsAcrossARestart()
    {
        QTemporaryDir userData;
        const QString file = userData.filePath("sitezoom.json");
        m_app->browser.siteZoom().setPath(file);
        LOAD(m_window, m_server->url("/a"));
        VERIFY_BADGE(m_window, QString());
        m_window->URLtxt->setFocus();
        press(m_window, QKeySequence("Ctrl++"));
        press(m_window, QKeySequence("Ctrl++"));
        QCOMPARE(m_window->Web->zoomFactor(), 1.25);
        VERIFY_BADGE(m_window, "125%");
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(drawnZoom(m_window) - 1.25) < 0.03, 20000);

        // Another site has its own, and coming back gives the site's again.
        LOAD(m_window, onOtherSite("/a"));
        QCOMPARE(m_window->Web->zoomFactor(), 1.0);
        VERIFY_BADGE(m_window, QString());
        press(m_window, QKeySequence("Ctrl+-"));
        QCOMPARE(m_window->Web->zoomFactor(), 0.9);
        LOAD(m_window, m_server->url("/b"));
        QCOMPARE(m_window->Web->zoomFactor(), 1.25);

        // The browser goes with all its windows, and a new one starts on the same user data.
        m_window.clear();
        m_app.reset();
        m_app = std::make_unique<AppFolderFixture>();
        m_app->browser.siteZoom().setPath(file);
        m_window = openWindow();
        LOAD(m_window, m_server->url("/a"));
        QTRY_COMPARE(m_window->Web->zoomFactor(), 1.25);
        VERIFY_BADGE(m_window, "125%");
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(drawnZoom(m_window) - 1.25) < 0.03, 20000);
        Form1 *second = openWindow();
        LOAD(second, onOtherSite("/b"));
        QCOMPARE(second->Web->zoomFactor(), 0.9);
        VERIFY_BADGE(second, "90%");
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(drawnZoom(second) - 0.9) < 0.03, 20000);
        QVERIFY(m_app->boxes.isEmpty());
    }

    // A script's move within the page is no new page: the zoom the user has stays, also on a page
    // that is no web site's and so has none remembered.
    void moveWithinThePageKeepsTheZoom_data()
    {
        QTest::addColumn<bool>("webSite");
        QTest::newRow("a web site") << true;
        QTest::newRow("a local file") << false;
    }

    void moveWithinThePageKeepsTheZoom()
    {
        QFETCH(bool, webSite);
        QTemporaryDir folder;
        QFile page(folder.filePath("page.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<title>local</title><p>a local page</p>");
        page.close();
        LOAD(m_window, webSite ? m_server->url("/a") : QUrl::fromLocalFile(page.fileName()));
        m_window->URLtxt->setFocus();
        press(m_window, QKeySequence("Ctrl++"));
        QCOMPARE(m_window->Web->zoomFactor(), 1.1);
        m_window->Web->runJavaScript("location.hash = 'moved';");
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Web->LocationURL().endsWith("#moved"), 20000);
        QTest::qWait(200);
        QCOMPARE(m_window->Web->zoomFactor(), 1.1);
        VERIFY_BADGE(m_window, "110%");
        // Only web sites are remembered.
        QCOMPARE(QFile::exists(m_app->siteZoomFile()), webSite);
    }

    // The wheel with Ctrl held, through the X server as a person's: the same steps as the keys, the
    // badge shows them and the site keeps them; the page does not scroll instead.
    void ctrlAndTheWheelZoomLikeTheKeys()
    {
        m_server->serve("/long", "<title>long</title><div style='height:5000px'>long</div>");
        LOAD(m_window, m_server->url("/long"));
        m_window->raise();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // The engines drop input that comes before the page's first frame.
        QTRY_VERIFY_WITH_TIMEOUT(drawnZoom(m_window) > 0, 20000);
        QTest::qWait(300);
        const QPoint page = m_window->Web->mapToGlobal(m_window->Web->rect().center());
        const auto wheel = [&page](const QString &button) {
            QProcess::execute("xdotool",
                              {"mousemove", QString::number(page.x()), QString::number(page.y()), "keydown", "ctrl",
                               "click", "--delay", "100", button, "keyup", "ctrl"});
        };
        wheel("4");
        wheel("4");
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->zoomFactor(), 1.25, 20000);
        VERIFY_BADGE(m_window, "125%");
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(drawnZoom(m_window) - 1.25) < 0.03, 20000);
        wheel("5");
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->zoomFactor(), 1.1, 20000);
        QTest::qWait(300);
        QCOMPARE(m_window->Web->zoomFactor(), 1.1);
        QCOMPARE(browser::SiteZoom(m_app->siteZoomFile()).zoomFor("127.0.0.1"), 1.1);
        auto scrolled = std::make_shared<QVariant>();
        m_window->Web->runJavaScript("scrollY", [scrolled](const QVariant &value) { *scrolled = value; });
        QTRY_VERIFY(scrolled->isValid());
        QCOMPARE(scrolled->toInt(), 0);
    }

    void resetGoesBackTo100AndForgetsTheSite_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+0") << "keys";
        QTest::newRow("a click on the badge") << "badge";
    }

    void resetGoesBackTo100AndForgetsTheSite()
    {
        QFETCH(QString, how);
        LOAD(m_window, onOtherSite("/a"));
        m_window->URLtxt->setFocus();
        press(m_window, QKeySequence("Ctrl+-"));
        LOAD(m_window, m_server->url("/a"));
        press(m_window, QKeySequence("Ctrl+-"));
        press(m_window, QKeySequence("Ctrl+-"));
        VERIFY_BADGE(m_window, "80%");
        // The connection badge at the left keeps its room beside the zoom badge.
        const int left = m_window->URLtxt->textMargins().left();
        QVERIFY(left > 0);

        if (how == "keys") {
            press(m_window, QKeySequence("Ctrl+0"));
        } else {
            QTest::mouseClick(badge(m_window), Qt::LeftButton);
        }
        QTRY_COMPARE(m_window->Web->zoomFactor(), 1.0);
        VERIFY_BADGE(m_window, QString());
        QCOMPARE(m_window->URLtxt->textMargins().left(), left);

        // What a later start reads: the site forgotten, the other site kept.
        browser::SiteZoom later(m_app->siteZoomFile());
        QCOMPARE(later.zoomFor("127.0.0.1"), 1.0);
        QCOMPARE(later.zoomFor("localhost"), 0.9);
        QVERIFY(m_app->boxes.isEmpty());
    }

    // The file never grows past what a reader takes: at the most sites, all with the longest names,
    // a new site's zoom takes the place of the one changed longest ago.
    void fullFileMakesRoomForANewSite()
    {
        const auto name = [](int i) { return QString::number(i).rightJustified(253, u'a'); };
        QJsonArray sites;
        for (int i = 0; i < browser::SiteZoom::mostSites; ++i) {
            sites.append(QJsonObject{{"site", name(i)}, {"zoom", 1.5}});
        }
        QFile file(m_app->siteZoomFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"version", 1}, {"sites", sites}}).toJson());
        file.close();

        LOAD(m_window, m_server->url("/a"));
        m_window->URLtxt->setFocus();
        press(m_window, QKeySequence("Ctrl+-"));
        QVERIFY(m_app->boxes.isEmpty());
        browser::SiteZoom later(m_app->siteZoomFile());
        QCOMPARE(later.zoomFor("127.0.0.1"), 0.9);
        QCOMPARE(later.zoomFor(name(0)), 1.0);
        QCOMPARE(later.zoomFor(name(1)), 1.5);
        QCOMPARE(later.zoomFor(name(browser::SiteZoom::mostSites - 1)), 1.5);
    }

    void badFileIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::addColumn<qreal>("otherSiteAfter");
        QTest::newRow("not JSON") << QByteArray("{\"version\": 1, \"sites\": [{\"site\": \"127.0.0.1\", \"zo") << false
                                  << 1.0;
        QTest::newRow("JSON of another shape") << QByteArray("[1, 2, 3]") << false << 1.0;
        QTest::newRow("another version") << QByteArray(R"({"version": 2, "sites": [{"site": "127.0.0.1", "zoom": 2}]})")
                                         << false << 1.0;
        QByteArray huge = R"({"version": 1, "sites": [{"site": "127.0.0.1", "zoom": 2}]})";
        huge += QByteArray(600 * 1024, ' ');
        QTest::newRow("larger than any file of ours") << huge << false << 1.0;
        QTest::newRow("bad entries beside a good one")
            << QByteArray(R"({"version": 1, "sites": [{"site": "127.0.0.1", "zoom": "big"},
                              {"site": "127.0.0.1", "zoom": 99}, {"site": "127.0.0.1", "zoom": -1},
                              {"site": "", "zoom": 2}, {"site": "LOCALHOST", "zoom": 3}, 7,
                              {"site": "localhost", "zoom": 1.5}]})")
            << false << 1.5;
        QTest::newRow("a folder in its place") << QByteArray() << true << 1.0;
    }

    // Whatever is in the file, the page opens at 100 % without a word; the keys still zoom, and the
    // next change writes a good file in place of a damaged one, keeping what was good in it. A file
    // that cannot be written is told once.
    void badFileIsIgnored()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folderInItsPlace);
        QFETCH(qreal, otherSiteAfter);
        const QString file = m_app->siteZoomFile();
        if (folderInItsPlace) {
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile damaged(file);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            QCOMPARE(damaged.write(content), content.size());
        }

        LOAD(m_window, m_server->url("/a"));
        QCOMPARE(m_window->Web->zoomFactor(), 1.0);
        VERIFY_BADGE(m_window, QString());
        QVERIFY(m_app->boxes.isEmpty());
        m_window->URLtxt->setFocus();
        press(m_window, QKeySequence("Ctrl++"));
        press(m_window, QKeySequence("Ctrl++"));
        QCOMPARE(m_window->Web->zoomFactor(), 1.25);
        VERIFY_BADGE(m_window, "125%");

        if (folderInItsPlace) {
            QCOMPARE(m_app->boxes.size(), 1);
            QVERIFY2(m_app->boxes.at(0).text.contains("缩放"), qPrintable(m_app->boxes.at(0).text));
            QVERIFY(QFileInfo(file).isDir());
            return;
        }
        QVERIFY(m_app->boxes.isEmpty());
        browser::SiteZoom later(file);
        QCOMPARE(later.zoomFor("127.0.0.1"), 1.25);
        QCOMPARE(later.zoomFor("localhost"), otherSiteAfter);
    }
};

LUNVALE_TEST_MAIN(TestSiteZoom)
#include "tst_sitezoom.moc"
