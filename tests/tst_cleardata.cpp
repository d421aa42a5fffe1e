/*
 * Tests clearing history, site data, cache and the downloads list through the settings panel's
 * ClearDataDialog, both with a listening browser and with none. init gives each test fresh data
 * and cache folders under runs(), set through BrowserData::setFoldersForTesting. It also sets up a
 * LocalServer whose pages store a cookie and a local-storage value and report the value in their
 * titles, and an AppFolderFixture. cleanup drops the fixture and the server, clears the folder
 * override and drops the folders object. clearThroughThePanel clicks the dialog as a user would.
 * The tests then check the message box, page titles, request heads and files on disk.
 */
#include "support/appfolderfixture.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/downloads/downloadswindow.h"
#include "browser/history/historystore.h"
#include "browser/window/form1.h"
#include "common/applicationfolder.h"
#include "platform/browserdata.h"
#include "platform/instance/runninginstance.h"
#include "platform/web/webview.h"
#include "settingspanel/cleardatadialog.h"
#include "settingspanel/internetoptionsdialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using browser::Form1;
using platform::DataKind;
using platform::DataKinds;
using settingspanel::ClearDataDialog;
namespace BrowserData = platform::BrowserData;

// Registers the flags type so that a QTest data column can hold it.
Q_DECLARE_METATYPE(DataKinds)

namespace {

// Makes the parent folders and a four-byte file; qFatal ends the run at once if that fails,
// because every later check assumes the file is there.
void makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("data") != 4) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// Makes the link's parent folders first; the target is not created, so the link may dangle.
void makeLink(const QString &target, const QString &link)
{
    QDir().mkpath(QFileInfo(link).absolutePath());
    if (!QFile::link(target, link)) {
        qFatal("cannot link %s", qPrintable(link));
    }
}

// Whether anything is at the path, a dangling link included.
bool present(const QString &path)
{
    // QFileInfo::exists follows links, so a link to nothing would read as absent without the
    // isSymLink check.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// The head of the last request for that path.
QByteArray lastHead(const LocalServer &server, const QString &path)
{
    // Walks back from the newest request, so a path fetched twice gives its latest head; requests
    // and requestHeads are read by the same index. A path never requested gives an empty array.
    for (qsizetype i = server.requests.size() - 1; i >= 0; --i) {
        if (server.requests.at(i) == path) {
            return server.requestHeads.value(i);
        }
    }
    return {};
}

// What the user does: opens the dialog from the panel, ticks the kinds by clicking and presses 清除.
void clearThroughThePanel(DataKinds kinds)
{
    settingspanel::InternetOptionsDialog panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The dialog appears as a child of the panel after the click, so its visibility is waited for
    // with QTRY_VERIFY.
    QTest::mouseClick(panel.clearData(), Qt::LeftButton);
    auto *dialog = panel.findChild<ClearDataDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // Each box is paired with its flag, so the loop below can bring every box to the wanted state
    // whatever it showed at first.
    const QList<std::pair<QCheckBox *, DataKind>> boxes{{dialog->history(), DataKind::History},
                                                        {dialog->siteData(), DataKind::SiteData},
                                                        {dialog->cache(), DataKind::Cache},
                                                        {dialog->downloads(), DataKind::Downloads}};
    for (const auto &[box, kind] : boxes) {
        // A click toggles the box, so only a box whose state differs from the wanted one is
        // clicked.
        if (box->isChecked() != kinds.testFlag(kind)) {
            // On the box's square, which takes the click wherever the layout stretched the box.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
    }
    // chosen() must equal the kinds before the button is pressed, which proves the clicks landed.
    QCOMPARE(dialog->chosen(), kinds);
    QTest::mouseClick(dialog->clear(), Qt::LeftButton);
}

} // namespace

class TestClearData : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folders;
    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<LocalServer> m_server;

    // The paths of the data/ and cache/ folders inside the test's folder; init passes them with an
    // empty name.
    QString dataPath(const QString &name) const { return m_folders->filePath(QStringLiteral("data/") + name); }
    QString cachePath(const QString &name) const { return m_folders->filePath(QStringLiteral("cache/") + name); }

    // Whether the window comes to the page, and the page sets its title to that.
    bool shows(Form1 *window, const QString &path, const QString &title)
    {
        const QString address = m_server->url(path).toString();
        // Polls for up to 20000 ms until the address, the title and the end of loading all match;
        // false on timeout, so callers wrap it in QVERIFY.
        return QTest::qWaitFor(
            [&] {
                return window->Web->LocationURL() == address && window->Web->LocationName() == title
                    && !window->Web->isLoading();
            },
            20000);
    }

    bool load(Form1 *window, const QString &path, const QString &title)
    {
        window->Web->Navigate(m_server->url(path).toString());
        return shows(window, path, title);
    }

    // The engines' own processes write their last files a moment after the browser went: each test's
    // folders stay until the next run of the program on that engine, in its own test data folder.
    QString runs() const
    {
        // testsOnWebKit picks the folder, so each engine's runs are kept and cleared apart.
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + (testsOnWebKit() ? "/runs-webkit" : "/runs-chromium");
    }

private slots:
    void initTestCase()
    {
        // Removes what earlier runs left, once before the first test, then makes the folder again.
        QDir(runs()).removeRecursively();
        QVERIFY(QDir().mkpath(runs()));
    }

    void init()
    {
        // QTemporaryDir replaces XXXXXX with a unique name; auto-remove is off so the folder
        // outlives the test.
        m_folders = std::make_unique<QTemporaryDir>(runs() + "/XXXXXX");
        m_folders->setAutoRemove(false);
        BrowserData::setFoldersForTesting(dataPath({}), cachePath({}));
        m_server = std::make_unique<LocalServer>();
        // /store sets a one-hour cookie and a local-storage entry, then retitles itself, so the
        // title 已存入 shows the script ran.
        m_server->serve("/store",
                        "<title>存入中</title><script>document.cookie = 'visitor=1; max-age=3600; path=/';"
                        "localStorage.setItem('kept', 'yes'); document.title = '已存入';</script>");
        // Each look page titles itself with the stored value, or 无 when there is none, so the
        // title tells whether site storage survived.
        const QByteArray look
            = "<script>document.title = '本地存储：' + (localStorage.getItem('kept') || '无');</script>";
        for (const char *path : {"/look", "/look-again", "/look-after-restart"}) {
            m_server->serve(path, look);
        }
        m_app = std::make_unique<AppFolderFixture>();
    }

    void cleanup()
    {
        m_app.reset();
        m_server.reset();
        BrowserData::setFoldersForTesting({}, {});
        m_folders.reset();
    }

    void runningBrowserClearsWhatWasChosen_data()
    {
        QTest::addColumn<DataKinds>("kinds");
        QTest::newRow("the three ticked at first") << (DataKind::History | DataKind::SiteData | DataKind::Cache);
        QTest::newRow("cookies and site data only") << DataKinds(DataKind::SiteData);
        QTest::newRow("history only") << DataKinds(DataKind::History);
        QTest::newRow("downloads list only") << DataKinds(DataKind::Downloads);
    }

    void runningBrowserClearsWhatWasChosen()
    {
        QFETCH(DataKinds, kinds);
        // Listening makes this browser the running instance, so the panel's clearing reaches it
        // and not only the files.
        m_app->browser.listenForHandOvers(
            std::make_unique<platform::RunningInstance>(common::ApplicationFolder::path()));
        Form1 *window = m_app->browser.openWindow(m_server->url("/store").toString());
        QVERIFY(shows(window, "/store", "已存入"));
        QVERIFY(load(window, "/look", "本地存储：yes"));
        // The cookie from /store must already be sent here; otherwise its absence later would
        // prove nothing.
        QVERIFY2(lastHead(*m_server, "/look").contains("visitor=1"), lastHead(*m_server, "/look").constData());
        // One visit each for /store and /look.
        QTRY_COMPARE(m_app->browser.history().visits().size(), 2);
        // A download of an earlier run, finished, in the list.
        QFile list(m_app->downloadListFile());
        QVERIFY(list.open(QIODevice::WriteOnly));
        // A one-entry list written straight to the file; DownloadsWindow reads it back to confirm
        // it parses.
        list.write(R"({"version":1,"downloads":[{"path":"/tmp/earlier.bin","size":3,)"
                   R"("started":"2026-01-01T00:00:00.000Z","state":"completed"}]})");
        list.close();
        QCOMPARE(browser::DownloadsWindow(m_app->downloadListFile()).rows().size(), 1);
        // A damaged history of an earlier run, put aside: a whole copy of the old visits.
        QFile damaged(dataPath("history.sqlite.damaged"));
        QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write("old visits") > 0);
        damaged.close();

        clearThroughThePanel(kinds);
        // Exactly one box, whose text begins with 已清除： and BrowserData::describe of the chosen
        // kinds.
        QCOMPARE(m_app->boxes.size(), 1);
        const QString told = m_app->boxes.at(0).text;
        QVERIFY2(told.startsWith("已清除：" + BrowserData::describe(kinds)), qPrintable(told));

        // Each check follows its flag: for "downloads list only", the visits and the damaged copy
        // stay while both download lists are empty.
        QCOMPARE(m_app->browser.history().visits().isEmpty(), kinds.testFlag(DataKind::History));
        QCOMPARE(QFileInfo::exists(damaged.fileName()), !kinds.testFlag(DataKind::History));
        QCOMPARE(m_app->browser.downloads()->rows().isEmpty(), kinds.testFlag(DataKind::Downloads));
        QCOMPARE(browser::DownloadsWindow(m_app->downloadListFile()).rows().isEmpty(),
                 kinds.testFlag(DataKind::Downloads));
        const bool siteData = kinds.testFlag(DataKind::SiteData);
        // Qt WebEngine 6.4 keeps what pages stored, and its cache, until it opens its profile again, and says so.
        const bool storageNow = siteData && testsOnWebKit();
        // later is true only off WebKit and when site data or cache was chosen; the message must
        // name 下次启动 exactly then.
        const bool later = !testsOnWebKit() && (kinds & (DataKind::SiteData | DataKind::Cache));
        QVERIFY2(told.contains("下次启动") == later, qPrintable(told));
        // The stored value reads 无 at once only on WebKit with site data cleared; every other row
        // still reads yes in this run.
        QVERIFY(load(window, "/look-again", storageNow ? "本地存储：无" : "本地存储：yes"));
        // Once site data is cleared, the cookie is no longer sent in this run on either engine.
        QCOMPARE(lastHead(*m_server, "/look-again").contains("visitor=1"), !siteData);

        // The next start finds what was left, and nothing of what was cleared.
        const int visits = m_app->browser.history().visits().size();
        // Dropping and recreating the fixture stands for a restart on the same folders.
        m_app.reset();
        m_app = std::make_unique<AppFolderFixture>();
        window = m_app->browser.openWindow(m_server->url("/look-after-restart").toString());
        // After the restart, clearing site data leaves no stored value on either engine.
        QVERIFY(shows(window, "/look-after-restart", siteData ? "本地存储：无" : "本地存储：yes"));
        QCOMPARE(lastHead(*m_server, "/look-after-restart").contains("visitor=1"), !siteData);
        // The count grows by exactly one over what was left, so cleared visits did not come back.
        QTRY_COMPARE(m_app->browser.history().visits().size(), visits + 1);
    }

    void withoutBrowserTheFilesOfTheChosenKindsGo_data()
    {
        QTest::addColumn<DataKinds>("kinds");
        QTest::newRow("history") << DataKinds(DataKind::History);
        QTest::newRow("cookies and site data") << DataKinds(DataKind::SiteData);
        QTest::newRow("cache") << DataKinds(DataKind::Cache);
        QTest::newRow("downloads") << DataKinds(DataKind::Downloads);
        QTest::newRow("all four") << (DataKind::History | DataKind::SiteData | DataKind::Cache | DataKind::Downloads);
    }

    void withoutBrowserTheFilesOfTheChosenKindsGo()
    {
        QFETCH(DataKinds, kinds);
        // Folders no engine has open; the fixture's browser does not listen, so none runs for the panel.
        const QTemporaryDir folders;
        BrowserData::setFoldersForTesting(folders.filePath("data"), folders.filePath("cache"));
        const auto data = [&](const QString &name) { return folders.filePath("data/" + name); };
        const auto cache = [&](const QString &name) { return folders.filePath("cache/" + name); };
        // Links from the data folder point into outside, to check that clearing removes a link and
        // not what it points to.
        const QString outside = folders.filePath("outside");
        makeFile(outside + "/keep.txt");
        makeFile(outside + "/indexeddb/db");

        // For each kind, the paths that must go; CacheStorage under the cache folder counts as
        // site data.
        const QMap<DataKind, QStringList> goes{
            {DataKind::History,
             {data("history.sqlite"), data("history.sqlite-wal"), data("history.sqlite-shm"),
              data("QtWebEngine/Default/Visited Links")}},
            {DataKind::SiteData,
             {data("webkit/cookies.sqlite"), data("webkit/storage/a1/LocalStorage.sqlite3"),
              data("webkit/storage/link-out"), data("QtWebEngine/Default/Cookies"),
              data("QtWebEngine/Default/Local Storage/leveldb/000003.log"), data("QtWebEngine/Default/IndexedDB"),
              cache("webkit/CacheStorage/salt")}},
            {DataKind::Cache,
             {cache("webkit/WebKitCache/Version 16/Records/x"), cache("QtWebEngine/Default/Cache/data_0")}},
            {DataKind::Downloads, {data("downloads.json")}},
        };
        // Settings, and the sites' HTTPS promises, are no browsing data.
        const QStringList stays{data("sitezoom.json"), data("QtWebEngine/Default/Preferences"),
                                cache("webkit/hsts-storage.sqlite")};
        for (const QStringList &paths : goes) {
            for (const QString &path : paths) {
                // link-out becomes a link to the whole outside folder and IndexedDB a link to
                // outside/indexeddb; every other path becomes a file.
                if (path.endsWith("link-out")) {
                    makeLink(outside, path);
                } else if (path.endsWith("IndexedDB")) {
                    makeLink(outside + "/indexeddb", path);
                } else {
                    makeFile(path);
                }
            }
        }
        for (const QString &path : stays) {
            makeFile(path);
        }

        clearThroughThePanel(kinds);
        QCOMPARE(m_app->boxes.size(), 1);
        QVERIFY2(m_app->boxes.at(0).text.startsWith("已清除："), qPrintable(m_app->boxes.at(0).text));
        for (auto kind = goes.cbegin(); kind != goes.cend(); ++kind) {
            for (const QString &path : kind.value()) {
                // A path must be gone exactly when its kind was chosen and present otherwise.
                QVERIFY2(present(path) != kinds.testFlag(kind.key()), qPrintable(path));
            }
        }
        // Settings, the HSTS store and the files behind the links must survive in every row.
        for (const QString &path : stays + QStringList{outside + "/keep.txt", outside + "/indexeddb/db"}) {
            QVERIFY2(present(path), qPrintable(path));
        }
    }

    void aLinkOnTheWayIsNotFollowed()
    {
        const QTemporaryDir folders;
        const QString outside = folders.filePath("outside");
        makeFile(outside + "/Default/Cache/data_0");
        // cache/QtWebEngine is a link to outside, so cache/QtWebEngine/Default really lives
        // outside the cache folder.
        makeLink(outside, folders.filePath("cache/QtWebEngine"));
        makeFile(folders.filePath("cache/webkit/WebKitCache/x"));

        // removeInside returns the paths it would not remove: the one reached through the link and
        // the one climbing out with "..". A missing folder is not listed.
        const QStringList failed = BrowserData::removeInside(
            folders.filePath("cache"), {"QtWebEngine/Default", "webkit/WebKitCache", "../outside", "missing/folder"});
        QCOMPARE(failed,
                 (QStringList{folders.filePath("cache/QtWebEngine/Default"), folders.filePath("cache/../outside")}));
        // The file behind the link survives, while the plain folder is removed.
        QVERIFY(QFileInfo::exists(outside + "/Default/Cache/data_0"));
        QVERIFY(!present(folders.filePath("cache/webkit/WebKitCache")));
    }
};

LUNVALE_TEST_MAIN(TestClearData)
#include "tst_cleardata.moc"
