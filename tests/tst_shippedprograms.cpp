// The shipped programs, started from a copy of their application folder, or installed and started
// as their desktop entries say, as separate processes and driven with real X input. Only what a
// person or another program could observe is checked: windows and their titles, files on disk,
// requests reaching a server on 127.0.0.1, and the screen.

#include "e2e/installedapp.h"
#include "e2e/shippedapp.h"
#include "e2e/xdisplay.h"
#include "support/filecontent.h"
#include "support/localserver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>

namespace {

constexpr int slow = 20000; // a cold engine start on a busy machine

QByteArray page(const QString &title, const QString &script = QString())
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>html, body { margin: 0; height: 100%; background: #ffffff; }</style></head>"
                          "<body><script>%2</script></body></html>")
        .arg(title, script)
        .toUtf8();
}

QString browserTitle(const QString &pageTitle)
{
    return pageTitle + QStringLiteral(" - 爱Lunvale http://www.lunvale.example");
}

// The files a running program has mapped: its libraries among them.
QByteArray mappedFiles(const QProcess *program)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program->processId()));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

const QString skinChangerCaption = QStringLiteral("Zav皮肤更换器  Velto工作室 velto.example");

} // namespace

class TestShippedPrograms : public QObject
{
    Q_OBJECT

    XDisplay x;

    QList<XDisplay::Window> windowsTitled(const QProcess *process, const QString &title) const
    {
        QList<XDisplay::Window> found;
        for (const XDisplay::Window &window : x.windowsOf(process->processId())) {
            if (window.title == title) {
                found << window;
            }
        }
        return found;
    }

    // Every shown window's title, for a failure's message.
    QString titlesOf(const QProcess *process) const
    {
        QStringList titles;
        for (const XDisplay::Window &window : x.windowsOf(process->processId())) {
            titles << window.title;
        }
        return QStringLiteral("windows: ") + titles.join(QStringLiteral(" | "));
    }

    // The browser's window once its splash has gone, showing the page of this title; none (id 0)
    // when that does not come.
    XDisplay::Window browserWindowAfterSplash(const QProcess *browser, const QString &pageTitle) const
    {
        (void)QTest::qWaitFor(
            [&] {
                return windowsTitled(browser, QStringLiteral("我的最爱")).isEmpty()
                    && windowsTitled(browser, browserTitle(pageTitle)).size() == 1;
            },
            slow);
        return windowsTitled(browser, browserTitle(pageTitle)).value(0);
    }

    // Pixels of exactly this colour in the window.
    int pixelsOf(const XDisplay::Window &window, QRgb colour) const
    {
        const QImage shot = x.grab(window.geometry);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
            for (int i = 0; i < shot.width(); ++i) {
                count += (line[i] & 0xffffff) == (colour & 0xffffff);
            }
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        if (x.windowManagerRuns()) {
            QSKIP("needs a display without a window manager, such as the private one ./scripts/test starts");
        }
    }

    void startsWithSplashOpensPageWindowsAndEndsAtLastClose()
    {
        LocalServer server;
        server.serve("/home.html",
                     page("首页", "document.addEventListener('click', () => window.open('/second.html'));"));
        server.serve("/second.html", page("第二页"));
        ShippedApp app;
        app.setHomePage(server.url("/home.html"));

        QElapsedTimer sinceStart;
        sinceStart.start();
        QProcess *browser = app.start(QStringLiteral("Quorincom"));

        // The splash stands above the browser window while the home page loads.
        QTRY_VERIFY_WITH_TIMEOUT(!windowsTitled(browser, QStringLiteral("我的最爱")).isEmpty(), slow);
        const XDisplay::Window splash = windowsTitled(browser, QStringLiteral("我的最爱")).first();
        QCOMPARE(splash.geometry.size(), QSize(594, 445));
        QTRY_VERIFY_WITH_TIMEOUT(server.requests.contains("/home.html"), slow);
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, browserTitle("首页")).size() == 1, slow);
        const QList<XDisplay::Window> stack = x.windowsOf(browser->processId());
        if (!windowsTitled(browser, QStringLiteral("我的最爱")).isEmpty()) {
            QCOMPARE(stack.last().title, QStringLiteral("我的最爱"));
        }

        const XDisplay::Window first = browserWindowAfterSplash(browser, "首页");
        QVERIFY(first.id);
        QVERIFY2(sinceStart.elapsed() >= 3000, "the splash shows for three seconds");

        // A click in the page opens a second browser window.
        x.click(first.geometry.center() + QPoint(0, first.geometry.height() / 4));
        QTRY_VERIFY_WITH_TIMEOUT(server.requests.contains("/second.html"), slow);
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, browserTitle("第二页")).size() == 1, slow);
        const XDisplay::Window second = windowsTitled(browser, browserTitle("第二页")).first();

        x.askToClose(second);
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, browserTitle("第二页")).isEmpty(), slow);
        QVERIFY(!browser->waitForFinished(1000));

        // The last browser window takes the program with it.
        x.askToClose(first);
        QVERIFY(browser->waitForFinished(slow));
        QCOMPARE(browser->exitStatus(), QProcess::NormalExit);
        QCOMPARE(browser->exitCode(), 0);
    }

    // Each engine is a library of its own, loaded when chosen: the other engine's libraries are never
    // mapped, and the page really is shown by the chosen one.
    void pagesRunOnTheChosenEngineAlone()
    {
        const bool onWebKit = qgetenv("LUNVALE_ENGINE") != "chromium";
        LocalServer server;
        server.serve("/home.html", page("首页"));
        ShippedApp app;
        app.setHomePage(server.url("/home.html"));
        QProcess *browser = app.start(QStringLiteral("Quorincom"));
        QVERIFY(browserWindowAfterSplash(browser, "首页").id);

        const QByteArray mapped = mappedFiles(browser);
        QCOMPARE(mapped.contains("/liblunvale-webkit.so"), onWebKit);
        QCOMPARE(mapped.contains("/libwebkit2gtk-4.1.so"), onWebKit);
        QCOMPARE(mapped.contains("/liblunvale-chromium.so"), !onWebKit);
        QCOMPARE(mapped.contains("/libQt6WebEngineCore.so"), !onWebKit);
        const QByteArray head = server.requestHeads.value(server.requests.indexOf("/home.html"));
        QVERIFY2(head.contains("AppleWebKit/"), head.constData());
        QCOMPARE(head.contains("Chrome/"), !onWebKit);
    }

    // Without the chosen engine's library (or a system library it needs) the browser runs on the other
    // and says why; without both it ends at once and says why, before any window.
    void aMissingEngineGivesWayToTheOther_data()
    {
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("runs");
        // The missing engine's system library, which must not be loaded either.
        QTest::addColumn<QString>("unmapped");
        const bool onWebKit = qgetenv("LUNVALE_ENGINE") != "chromium";
        QTest::newRow("the chosen engine")
            << QStringList{onWebKit ? "liblunvale-webkit.so" : "liblunvale-chromium.so"}
            << (onWebKit ? QStringLiteral("无法加载网页引擎 WebKit，改用 Chromium")
                         : QStringLiteral("无法加载网页引擎 Chromium，改用 WebKit"))
            << true << (onWebKit ? QStringLiteral("/libwebkit2gtk-4.1.so") : QStringLiteral("/libQt6WebEngineCore.so"));
        QTest::newRow("both engines") << QStringList{"liblunvale-webkit.so", "liblunvale-chromium.so"}
                                      << QStringLiteral("无法加载网页引擎") << false << QString();
    }

    void aMissingEngineGivesWayToTheOther()
    {
        QFETCH(QStringList, removed);
        QFETCH(QString, told);
        QFETCH(bool, runs);
        QFETCH(QString, unmapped);
        LocalServer server;
        server.serve("/home.html", page("首页"));
        ShippedApp app;
        app.setHomePage(server.url("/home.html"));
        for (const QString &name : removed) {
            QVERIFY(QFile::remove(app.filePath(name)));
        }
        app.keepErrorOutput();
        QProcess *browser = app.start(QStringLiteral("Quorincom"));
        if (runs) {
            QVERIFY(browserWindowAfterSplash(browser, "首页").id);
            QString errors;
            QTRY_VERIFY2((errors += QString::fromUtf8(browser->readAllStandardError())).contains(told),
                         qPrintable(errors));
            QVERIFY(!mappedFiles(browser).contains(unmapped.toUtf8()));
        } else {
            QVERIFY(browser->waitForFinished(slow));
            QCOMPARE(browser->exitStatus(), QProcess::NormalExit);
            QCOMPARE(browser->exitCode(), 1);
            const QString errors = QString::fromUtf8(browser->readAllStandardError());
            QVERIFY2(errors.contains(told + " WebKit") && errors.contains(told + " Chromium"), qPrintable(errors));
            QVERIFY(!server.requests.contains("/home.html"));
        }
    }

    void addressesFromOtherProgramsOpenInWindows()
    {
        LocalServer server;
        server.serve("/home.html", page("首页"));
        for (const char *name : {"/a.html", "/b.html", "/c.html"}) {
            server.serve(name, page(QString::fromLatin1(name).mid(1, 1)));
        }
        ShippedApp app;
        app.setHomePage(server.url("/home.html"));

        // The first address takes the first window's place of the home page.
        QProcess *browser = app.start(QStringLiteral("Quorincom"), {server.url("/a.html").toString()});
        const XDisplay::Window first = browserWindowAfterSplash(browser, "a");
        QVERIFY(first.id);
        QVERIFY(windowsTitled(browser, browserTitle("首页")).isEmpty());

        // A second start hands its addresses over and ends; the running browser opens them, no splash.
        QProcess *second = app.start(QStringLiteral("Quorincom"),
                                     {server.url("/b.html").toString(), server.url("/c.html").toString()});
        QVERIFY(second->waitForFinished(slow));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, browserTitle("b")).size() == 1, slow);
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, browserTitle("c")).size() == 1, slow);
        QVERIFY(server.requests.contains("/b.html") && server.requests.contains("/c.html"));
        QVERIFY(windowsTitled(browser, QStringLiteral("我的最爱")).isEmpty());

        // Every window was counted: the last of the three closed ends the program.
        for (const char *title : {"a", "b"}) {
            x.askToClose(windowsTitled(browser, browserTitle(title)).first());
            QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, browserTitle(title)).isEmpty(), slow);
            QVERIFY(!browser->waitForFinished(500));
        }
        x.askToClose(windowsTitled(browser, browserTitle("c")).first());
        QVERIFY(browser->waitForFinished(slow));
        QCOMPARE(browser->exitCode(), 0);
    }

    // The zoom keys' choice for a site is seen by the site's page when the browser next starts: the
    // page tells the server how many of its own pixels wide the window is, fewer the larger the zoom.
    void siteZoomLastsIntoTheNextRun()
    {
        LocalServer server;
        server.serve("/zoom.html",
                     page("缩放",
                          "const tell = () => fetch('/width?' + innerWidth);"
                          "addEventListener('load', tell); addEventListener('resize', tell);"));
        ShippedApp app;
        app.setHomePage(server.url("/zoom.html"));
        const auto widthsTold = [&server] {
            QList<int> widths;
            for (const QString &request : std::as_const(server.requests)) {
                if (request.startsWith("/width?")) {
                    widths << request.mid(7).toInt();
                }
            }
            return widths;
        };

        QProcess *first = app.start(QStringLiteral("Quorincom"));
        const XDisplay::Window window = browserWindowAfterSplash(first, "缩放");
        QVERIFY(window.id);
        QTRY_VERIFY_WITH_TIMEOUT(!widthsTold().isEmpty(), slow);
        // The window may still take its size after the page's first word.
        QTest::qWait(1000);
        const int plain = widthsTold().last();
        QVERIFY(plain > 400);
        x.pressKey(window, QStringLiteral("ctrl+plus"));
        x.pressKey(window, QStringLiteral("ctrl+plus"));
        const auto zoomedTo125 = [&] { return qAbs(widthsTold().last() * 1.25 - plain) < 4; };
        QTRY_VERIFY_WITH_TIMEOUT(zoomedTo125(), slow);
        x.askToClose(window);
        QVERIFY(first->waitForFinished(slow));

        server.requests.clear();
        QProcess *second = app.start(QStringLiteral("Quorincom"));
        const XDisplay::Window again = browserWindowAfterSplash(second, "缩放");
        QVERIFY(again.id);
        QTRY_VERIFY_WITH_TIMEOUT(!widthsTold().isEmpty() && zoomedTo125(), slow);
        x.askToClose(again);
        QVERIFY(second->waitForFinished(slow));
    }

    void windowsOfAKilledBrowserComeBackWithEnter()
    {
        LocalServer server;
        server.serve("/home.html", page("首页"));
        QStringList addresses;
        for (const char *name : {"/a.html", "/b.html", "/c.html"}) {
            server.serve(name, page(QString::fromLatin1(name).mid(1, 1)));
            addresses << server.url(name).toString();
        }
        ShippedApp app;
        app.setHomePage(server.url("/home.html"));
        const QString session = app.dataFile(QStringLiteral("Quorincom/session.json"));

        QProcess *browser = app.start(QStringLiteral("Quorincom"), addresses);
        for (const char *title : {"a", "b", "c"}) {
            QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, browserTitle(title)).size() == 1, slow);
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(addresses.begin(), addresses.end(),
                                             [&](const QString &a) { return readAll(session).contains(a.toUtf8()); }),
                                 slow);
        browser->kill();
        QVERIFY(browser->waitForFinished(slow));

        // The next start opens its first window as usual, then asks; Enter is 恢复.
        QProcess *again = app.start(QStringLiteral("Quorincom"));
        QTRY_VERIFY_WITH_TIMEOUT(!windowsTitled(again, QStringLiteral("恢复窗口")).isEmpty(), slow);
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(again, browserTitle("首页")).size() == 1, slow);
        x.pressKey(windowsTitled(again, QStringLiteral("恢复窗口")).first(), QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(again, QStringLiteral("恢复窗口")).isEmpty(), slow);
        for (const char *title : {"a", "b", "c"}) {
            QTRY_VERIFY2_WITH_TIMEOUT(windowsTitled(again, browserTitle(title)).size() == 1,
                                      qPrintable(titlesOf(again)), slow);
        }
        QTRY_VERIFY_WITH_TIMEOUT(readAll(session).contains(server.url("/home.html").toEncoded()), slow);

        // Closing every window is a normal end: nothing is left to offer.
        for (const char *title : {"首页", "a", "b", "c"}) {
            x.askToClose(windowsTitled(again, browserTitle(title)).first());
        }
        QVERIFY(again->waitForFinished(slow));
        QCOMPARE(again->exitCode(), 0);
        QVERIFY(!QFile::exists(session));
    }

    void bookmarkIsAddedListedOpenedAndDeleted()
    {
        LocalServer server;
        server.serve("/home.html",
                     page("首页", "document.addEventListener('click', () => location.href = '/keep.html');"));
        server.serve("/keep.html", page("值得收藏"));
        ShippedApp app;
        app.setHomePage(server.url("/home.html"));
        QProcess *browser = app.start(QStringLiteral("Quorincom"));
        const XDisplay::Window window = browserWindowAfterSplash(browser, "首页");
        QVERIFY(window.id);
        // Away from the home page, so that only the bookmark can bring this page back.
        x.click(window.geometry.center());
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, browserTitle("值得收藏")).size() == 1, slow);
        const QString bookmark = app.filePath(QStringLiteral("收藏/值得收藏.html"));

        // The favourites picture is the second from the right end of the toolbar.
        x.click(window.geometry.topRight() + QPoint(-73, 23));
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, QStringLiteral("收藏")).size() == 1, slow);
        const XDisplay::Window favourites = windowsTitled(browser, QStringLiteral("收藏")).first();

        // "添 加", then "确 定" in the dialog it opens, filled from the page.
        x.click(favourites.geometry.topLeft() + QPoint(144, 180));
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, QStringLiteral("添加")).size() == 1, slow);
        const XDisplay::Window dialog = windowsTitled(browser, QStringLiteral("添加")).first();
        x.click(dialog.geometry.topLeft() + QPoint(396, 16));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bookmark), slow);
        QVERIFY(readAll(bookmark).contains(server.url("/keep.html").toEncoded()));
        // The dialog says so and goes once that is read.
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, QStringLiteral("提示")).size() == 1, slow);
        x.pressKey(windowsTitled(browser, QStringLiteral("提示")).first(), QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, QStringLiteral("添加")).isEmpty(), slow);

        // The new bookmark is the list's only row: choose it and "转 到" opens it in a new window.
        const qsizetype requestsBefore = server.requests.count("/keep.html");
        x.click(favourites.geometry.topLeft() + QPoint(48, 16));
        x.click(favourites.geometry.topLeft() + QPoint(48, 180));
        QTRY_VERIFY_WITH_TIMEOUT(server.requests.count("/keep.html") > requestsBefore, slow);
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, browserTitle("值得收藏")).size() == 2, slow);
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, QStringLiteral("收藏")).isEmpty(), slow);

        // Open the favourites again, choose the bookmark, "删 除" and confirm.
        x.click(window.geometry.topRight() + QPoint(-73, 23));
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, QStringLiteral("收藏")).size() == 1, slow);
        x.click(favourites.geometry.topLeft() + QPoint(48, 16));
        x.click(favourites.geometry.topLeft() + QPoint(240, 180));
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(browser, QStringLiteral("提示")).size() == 1, slow);
        QVERIFY(QFile::exists(bookmark));
        x.pressKey(windowsTitled(browser, QStringLiteral("提示")).first(), QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(bookmark), slow);
        QCOMPARE(QDir(app.filePath(QStringLiteral("收藏"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void chosenSkinIsSeenInTheNextBrowserWindow()
    {
        LocalServer server;
        server.serve("/plain.html", page("皮肤"));
        ShippedApp app;
        app.setHomePage(server.url("/plain.html"));
        const QString night = app.filePath(QStringLiteral("Vovu/夜空黑.zav"));
        const QRgb nightWindow = qRgb(0x1d, 0x20, 0x27);
        // One skin in the folder, so that it is the list's first row.
        for (const QString &name : QDir(app.filePath(QStringLiteral("Vovu"))).entryList(QDir::Files)) {
            if (app.filePath(QStringLiteral("Vovu/") + name) != night) {
                QVERIFY(QFile::remove(app.filePath(QStringLiteral("Vovu/") + name)));
            }
        }

        QProcess *before = app.start(QStringLiteral("Quorincom"));
        const XDisplay::Window oldLook = browserWindowAfterSplash(before, "皮肤");
        QVERIFY(oldLook.id);
        QCOMPARE(pixelsOf(oldLook, nightWindow), 0);
        x.askToClose(oldLook);
        QVERIFY(before->waitForFinished(slow));

        QProcess *changer = app.start(QStringLiteral("Vovu.exe"));
        const QString &caption = skinChangerCaption;
        QTRY_VERIFY_WITH_TIMEOUT(!windowsTitled(changer, caption).isEmpty(), slow);
        const XDisplay::Window form = windowsTitled(changer, caption).first();
        x.click(form.geometry.topLeft() + QPoint(58, 32));
        // The preview: the skin changer's own window takes the chosen skin at once.
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(form, nightWindow) > 1000, slow);
        QVERIFY(readAll(app.filePath(QStringLiteral("Vovu.zav"))) != readAll(night));

        x.click(form.geometry.topLeft() + QPoint(300, 40));
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(changer, QStringLiteral("提示")).size() == 1, slow);
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), readAll(night));
        x.pressKey(windowsTitled(changer, QStringLiteral("提示")).first(), QStringLiteral("Return"));
        x.askToClose(form);
        QVERIFY(changer->waitForFinished(slow));

        QProcess *after = app.start(QStringLiteral("Quorincom"));
        const XDisplay::Window newLook = browserWindowAfterSplash(after, "皮肤");
        QVERIFY(newLook.id);
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(newLook, nightWindow) > 1000, slow);
    }

    // Under `ulimit -f 1` the skin changer's write fails: it says so and keeps the current skin,
    // where the limit's signal would otherwise end it without a word.
    void fileSizeLimitIsToldAndKeepsTheCurrentSkin()
    {
        ShippedApp app;
        const QString night = app.filePath(QStringLiteral("Vovu/夜空黑.zav"));
        for (const QString &name : QDir(app.filePath(QStringLiteral("Vovu"))).entryList(QDir::Files)) {
            if (app.filePath(QStringLiteral("Vovu/") + name) != night) {
                QVERIFY(QFile::remove(app.filePath(QStringLiteral("Vovu/") + name)));
            }
        }
        const QByteArray current = readAll(app.filePath(QStringLiteral("Vovu.zav")));
        QVERIFY(readAll(night).size() > 1024);

        QProcess *changer = app.start(QStringLiteral("Vovu.exe"), {}, 1024);
        const QString &caption = skinChangerCaption;
        QTRY_VERIFY_WITH_TIMEOUT(!windowsTitled(changer, caption).isEmpty(), slow);
        const XDisplay::Window form = windowsTitled(changer, caption).first();
        x.click(form.geometry.topLeft() + QPoint(58, 32));
        x.click(form.geometry.topLeft() + QPoint(300, 40));
        QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(changer, QStringLiteral("错误")).size() == 1, slow);
        QCOMPARE(changer->state(), QProcess::Running);
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), current);
        QCOMPARE(QFileInfo(app.filePath(QStringLiteral("Vovu.zav")))
                     .dir()
                     .entryList({QStringLiteral("*Vovu.zav*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("Vovu.zav")});
        x.pressKey(windowsTitled(changer, QStringLiteral("错误")).first(), QStringLiteral("Return"));
        x.askToClose(form);
        QVERIFY(changer->waitForFinished(slow));
        QCOMPARE(changer->exitStatus(), QProcess::NormalExit);
    }

    void desktopEntriesStartTheProgramsInTheCurrentSkin()
    {
        LocalServer server;
        server.serve("/plain.html", page("皮肤"));
        InstalledApp app;
        app.setHomePage(server.url("/plain.html"));
        const QRgb nightWindow = qRgb(0x1d, 0x20, 0x27);
        // The user's choice, saved beside the programs.
        QVERIFY(QFile::remove(app.filePath(QStringLiteral("Vovu.zav"))));
        QVERIFY(QFile::copy(app.filePath(QStringLiteral("Vovu/夜空黑.zav")), app.filePath(QStringLiteral("Vovu.zav"))));
        // As from a menu: whatever folder the desktop is in, it is not the application folder.
        QVERIFY(QDir::current() != QDir(app.folder()));

        QProcess *browser = app.startAsDesktopEntry(QStringLiteral("example.lunvale.Quorincom"));
        const XDisplay::Window window = browserWindowAfterSplash(browser, "皮肤");
        QVERIFY(window.id);
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(window, nightWindow) > 1000, slow);

        QProcess *changer = app.startAsDesktopEntry(QStringLiteral("example.lunvale.Vovu"));
        QTRY_VERIFY_WITH_TIMEOUT(!windowsTitled(changer, skinChangerCaption).isEmpty(), slow);
        const XDisplay::Window form = windowsTitled(changer, skinChangerCaption).first();
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(form, nightWindow) > 1000, slow);
    }
};

int main(int argc, char *argv[])
{
    // The test only watches and grabs the screen; it shows no window of its own.
    QApplication app(argc, argv);
    TestShippedPrograms test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shippedprograms.moc"
