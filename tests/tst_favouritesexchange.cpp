#include "support/appfolderfixture.h"
#include "support/filecontent.h"
#include "support/filesizelimit.h"
#include "support/restoreonexit.h"
#include "support/testmain.h"

#include "browser/favourites/tianjia.h"
#include "common/failure.h"
#include "favourites/bookmarkfiles.h"
#include "favourites/favouritesexchange.h"
#include "settingspanel/internetoptionsdialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace Exchange = favourites::FavouritesExchange;
using settingspanel::InternetOptionsDialog;
using Files = std::map<QString, QByteArray>;

namespace {

// A bookmark file in the shape the other browsers export: unclosed <DT> and <p>, nested folders,
// descriptions, icons, entities, and entries that are no web pages.
const QByteArray exportedBookmarks
    = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
      "<!-- This is an automatically generated file.\n"
      "     It will be read and overwritten.\n"
      "     DO NOT EDIT! -->\n"
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'; script-src 'none'\"></meta>\n"
      "<TITLE>Bookmarks</TITLE>\n"
      "<H1>Bookmarks Menu</H1>\n"
      "\n"
      "<DL><p>\n"
      "    <DT><H3 ADD_DATE=\"1700000000\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks Toolbar</H3>\n"
      "    <DL><p>\n"
      "        <DT><A HREF=\"https://www.baidu.com/\" ADD_DATE=\"1700000000\" "
      "ICON=\"data:image/png;base64,iVBORw0KGgo=\">百度一下，你就知道</A>\n"
      "        <DT><H3>新闻</H3>\n"
      "        <DL><p>\n"
      "            <DT><A HREF=\"http://news.example/a?x=1&amp;y=2\">新闻 | 首页</A>\n"
      "            <DT><A HREF=\"javascript:alert(1)\">Bookmarklet</A>\n"
      "            <DT><A HREF=\"http://other.example/\">百度一下，你就知道</A>\n"
      "        </DL><p>\n"
      "    </DL><p>\n"
      "    <DT><A HREF=\"place:sort=8&amp;maxResults=10\">Recent Tags</A>\n"
      "    <DT><A HREF=\"\">Empty</A>\n"
      "    <DT><A HREF=\"http://a.example/q?s=&quot;x&quot;\">What? &lt;Tom&gt; &amp; \"Jerry\": a/b</A>\n"
      "    <DD>A description of it\n"
      "    <DT><A HREF=\"http://c.example/\">  Lines\n"
      "      across  </A>\n"
      "    <DT><A HREF=\"http://d.example/\"></A>\n"
      "    <DT><A HREF=\"http://e.example/\">.hidden title</A>\n"
      "</DL><p>\n";

const QByteArray chromiumBookmarks
    = "{\n"
      "   \"checksum\": \"0123456789abcdef\",\n"
      "   \"roots\": {\n"
      "      \"bookmark_bar\": {\n"
      "         \"children\": [ {\n"
      "            \"name\": \"Chromium 首页\", \"type\": \"url\", \"url\": \"https://www.chromium.org/\"\n"
      "         }, {\n"
      "            \"children\": [ {\n"
      "               \"name\": \"文档: 2024/1\", \"type\": \"url\", \"url\": \"http://docs.example/?a=1&b=2\"\n"
      "            }, {\n"
      "               \"name\": \"书签小工具\", \"type\": \"url\", \"url\": \"javascript:void(0)\"\n"
      "            } ],\n"
      "            \"name\": \"工作\", \"type\": \"folder\"\n"
      "         } ],\n"
      "         \"name\": \"书签栏\", \"type\": \"folder\"\n"
      "      },\n"
      "      \"other\": {\n"
      "         \"children\": [ { \"name\": \"Chromium 首页\", \"type\": \"url\", \"url\": \"http://second.example/\" "
      "} ],\n"
      "         \"name\": \"其他书签\", \"type\": \"folder\"\n"
      "      },\n"
      "      \"synced\": { \"children\": [ ], \"name\": \"移动设备书签\", \"type\": \"folder\" }\n"
      "   },\n"
      "   \"version\": 1\n"
      "}";

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

Files folderFiles(const QString &folder)
{
    Files files;
    for (const QString &name : entries(folder)) {
        files[name] = readAll(folder + "/" + name);
    }
    return files;
}

// What the add dialog writes for these titles and addresses, typed in and saved by its button.
Files writtenByTheAddDialog(AppFolderFixture &app, const QList<std::pair<QString, QString>> &bookmarks)
{
    const QString folder = app.filePath("收藏");
    const Files before = folderFiles(folder);
    for (const auto &[title, address] : bookmarks) {
        auto *dialog = new browser::Tianjia([] {});
        dialog->prefill(title, address);
        dialog->show();
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    }
    Files written;
    for (const auto &[name, bytes] : folderFiles(folder)) {
        if (!before.count(name)) {
            written[name] = bytes;
            QFile::remove(folder + "/" + name);
        }
    }
    return written;
}

// A Firefox profile's database, reduced to what bookmarks need, held open in write-ahead mode
// with an exclusive lock and its rows still in the log, as a running Firefox leaves it.
class FirefoxProfile
{
public:
    explicit FirefoxProfile(const QString &path)
        : m_connection("firefox-" + path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", m_connection);
        database.setDatabaseName(path);
        QVERIFY2(database.open(), qPrintable(database.lastError().text()));
        run("PRAGMA locking_mode = EXCLUSIVE");
        run("PRAGMA journal_mode = WAL");
        run("PRAGMA wal_autocheckpoint = 0");
        run("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR)");
        run("CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, "
            "parent INTEGER, position INTEGER, title LONGVARCHAR, guid TEXT)");
        run("INSERT INTO moz_places VALUES (100, 'http://one.example/', 'one'), (101, 'http://two.example/', 'two'), "
            "(102, 'https://page.example/x', '页面标题'), (103, 'place:tag=x', NULL), "
            "(104, 'http://another-one.example/', NULL)");
        // Root, menu, toolbar, tags and unfiled; the toolbar's bookmarks stored out of order; a
        // tag's copy of a bookmark; a separator; a bookmark with no title of its own.
        run("INSERT INTO moz_bookmarks VALUES "
            "(1, 2, NULL, 0, 0, '', 'root________'), (2, 2, NULL, 1, 0, 'menu', 'menu________'), "
            "(3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, NULL, 1, 2, 'tags', 'tags________'), "
            "(5, 2, NULL, 1, 3, 'unfiled', 'unfiled_____'), "
            "(10, 1, 101, 3, 1, '第二', 'a1'), (11, 1, 100, 3, 0, '第一', 'a2'), (12, 2, NULL, 3, 2, '文件夹', 'a3'), "
            "(13, 1, 102, 12, 0, NULL, 'a4'), (14, 3, NULL, 12, 1, '', 'a5'), (15, 1, 103, 2, 0, '最近标签', 'a6'), "
            "(16, 2, NULL, 4, 0, 'tag1', 'a7'), (17, 1, 100, 16, 0, '第一', 'a8'), (18, 1, 104, 5, 0, '第一', 'a9')");
    }
    ~FirefoxProfile()
    {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }

    void run(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
    }

private:
    QString m_connection;
};

// The texts of the file dialog's own words that hold an English word, once its list of the folder is
// filled: labels, buttons and their tips, the column headings and each entry's type. Names of
// files and the patterns of the file types are the user's, not the dialog's.
QStringList englishTextsOf(QFileDialog *dialog)
{
    const auto *view = dialog->findChild<QTreeView *>("treeView");
    const auto *model = qobject_cast<const QFileSystemModel *>(view ? view->model() : nullptr);
    if (!model) {
        return {"(no folder list)"};
    }
    const QModelIndex folder = view->rootIndex();
    // The folder is read in the background: a subfolder and a bookmark file, the one its filter shows.
    if (!QTest::qWaitFor([&] { return model->rowCount(folder) == 2; })) {
        return {"(the folder's 2 entries never showed)"};
    }
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        texts << label->text();
    }
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        texts << button->text() << button->toolTip();
    }
    for (int column = 0; column < model->columnCount(folder); ++column) {
        texts << model->headerData(column, Qt::Horizontal).toString();
    }
    for (int row = 0; row < model->rowCount(folder); ++row) {
        texts << model->index(row, 2, folder).data().toString();
    }
    for (const QComboBox *box : dialog->findChildren<QComboBox *>("fileTypeCombo")) {
        for (int i = 0; i < box->count(); ++i) {
            texts << box->itemText(i);
        }
    }
    static const QRegularExpression patterns("\\([^)]*\\)");
    // A word in lower case or capitalised; names such as "HTML" in "HTML 文档" are no English.
    static const QRegularExpression word("[A-Za-z][a-z]+");
    QStringList english;
    for (const QString &text : texts) {
        if (QString(text).remove(patterns).contains(word)) {
            english << text;
        }
    }
    return english;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestFavouritesExchange : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<QTemporaryDir> m_home;
    std::optional<RestoreOnExit> m_homeVariable;
    QString m_chosenFile;

    // In place of the panel's file dialogs: the file the test chose.
    InternetOptionsDialog::FileChooser chosenFile()
    {
        return [this](QWidget *, bool) { return m_chosenFile; };
    }

    QString favourites(const QString &name = QString()) const
    {
        return m_app->filePath("收藏") + (name.isEmpty() ? QString() : "/" + name);
    }
    QString home(const QString &name) const { return m_home->filePath(name); }

    // Imports through the settings panel from the source offered under this name, or from the
    // chosen file for the first entry; returns the box it showed.
    common::MessageBox::Request importThroughPanel(const QString &sourceName, const QString &file = QString())
    {
        m_chosenFile = file;
        InternetOptionsDialog panel(chosenFile());
        panel.show();
        const int index = panel.importSource()->findText(sourceName);
        if (index < 0) {
            common::MessageBox::Request missing;
            missing.text = "(no source named " + sourceName + ")";
            return missing;
        }
        panel.importSource()->setCurrentIndex(index);
        const qsizetype before = m_app->boxes.size();
        QTest::mouseClick(panel.importFavourites(), Qt::LeftButton);
        if (m_app->boxes.size() != before + 1) {
            common::MessageBox::Request notOne;
            notOne.text = QStringLiteral("(no single box)");
            return notOne;
        }
        return m_app->boxes.last();
    }

private slots:
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        QVERIFY(QDir(m_app->path()).mkdir("收藏"));
        // Other browsers' profiles are looked for in the home folder: a fresh one per test.
        m_home = std::make_unique<QTemporaryDir>();
        m_homeVariable.emplace(setEnvironment("HOME", m_home->path().toUtf8()));
    }

    void cleanup()
    {
        m_homeVariable.reset();
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
        m_home.reset();
        m_app.reset();
    }

    void bookmarkFileImportsAsTheAddDialogWrites()
    {
        // An existing bookmark of the same title stays as it is; the imported ones number after it.
        const Files existing = writtenByTheAddDialog(*m_app, {{"百度一下，你就知道", "http://old.example/"}});
        for (const auto &[name, bytes] : existing) {
            writeFile(favourites(name), bytes);
        }
        // The add dialog is given the title as a page would have it and cleans nothing itself;
        // these are the names and addresses the import must arrive at.
        const Files expected = writtenByTheAddDialog(*m_app,
                                                     {
                                                         {"百度一下，你就知道 (2)", "https://www.baidu.com/"},
                                                         {"新闻  首页", "http://news.example/a?x=1&y=2"},
                                                         {"百度一下，你就知道 (3)", "http://other.example/"},
                                                         {"What Tom & Jerry ab", "http://a.example/q?s=\"x\""},
                                                         {"Lines across", "http://c.example/"},
                                                         {"httpd.example", "http://d.example/"},
                                                         {".hidden title", "http://e.example/"},
                                                     });
        QCOMPARE(expected.size(), size_t(7));
        writeFile(home("exported.html"), exportedBookmarks);

        const common::MessageBox::Request box = importThroughPanel("书签文件（HTML）…", home("exported.html"));
        QCOMPARE(box.title, QString("导入收藏"));
        QVERIFY2(box.text.startsWith("已导入 7 个收藏。\n跳过 3 个："), qPrintable(box.text));
        QVERIFY2(box.text.contains("javascript: 脚本，不是网页：1 个"), qPrintable(box.text));
        QVERIFY2(box.text.contains("place: 是 Firefox 自己的查询，不是网页：1 个"), qPrintable(box.text));
        QVERIFY2(box.text.contains("没有网址：1 个"), qPrintable(box.text));

        Files all = expected;
        all.insert(existing.begin(), existing.end());
        QCOMPARE(folderFiles(favourites()), all);
    }

    void otherBrowsersProfilesImportByName()
    {
        const Files fromFirefox = writtenByTheAddDialog(*m_app,
                                                        {
                                                            {"第一", "http://one.example/"},
                                                            {"第二", "http://two.example/"},
                                                            {"页面标题", "https://page.example/x"},
                                                            {"第一 (2)", "http://another-one.example/"},
                                                        });
        const Files fromChromium = writtenByTheAddDialog(*m_app,
                                                         {
                                                             {"Chromium 首页", "https://www.chromium.org/"},
                                                             {"文档 20241", "http://docs.example/?a=1&b=2"},
                                                             {"Chromium 首页 (2)", "http://second.example/"},
                                                         });
        writeFile(home(".config/chromium/Default/Bookmarks"), chromiumBookmarks);
        writeFile(home(".config/google-chrome/Profile 1/Bookmarks"), chromiumBookmarks);
        FirefoxProfile firefox(home(".mozilla/firefox/abcd1234.default-release/places.sqlite"));

        {
            InternetOptionsDialog panel(chosenFile());
            QStringList offered;
            for (int i = 0; i < panel.importSource()->count(); ++i) {
                offered << panel.importSource()->itemText(i);
            }
            QCOMPARE(offered,
                     (QStringList{"书签文件（HTML）…", "Firefox（abcd1234.default-release）", "Chromium（Default）",
                                  "Google Chrome（Profile 1）"}));
        }

        common::MessageBox::Request box = importThroughPanel("Firefox（abcd1234.default-release）");
        QVERIFY2(box.text.startsWith("已导入 4 个收藏。\n跳过 1 个："), qPrintable(box.text));
        QCOMPARE(folderFiles(favourites()), fromFirefox);
        // Read from a copy: the locked database and its log are left as they were.
        QCOMPARE(entries(home(".mozilla/firefox/abcd1234.default-release")),
                 (QStringList{"places.sqlite", "places.sqlite-wal"}));

        QDir(favourites()).removeRecursively();
        QDir().mkdir(favourites());
        box = importThroughPanel("Chromium（Default）");
        QVERIFY2(box.text.startsWith("已导入 3 个收藏。\n跳过 1 个："), qPrintable(box.text));
        QCOMPARE(folderFiles(favourites()), fromChromium);
    }

    void importedAddressCannotLeaveTheRefreshLine()
    {
        writeFile(home("attack.html"),
                  "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A "
                  "HREF=\"http://x.example/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">攻击</A>\n"
                  "<DT><A HREF=\"http://y.example/'onload='alert(2)\">单引号</A>\n</DL><p>\n");
        const common::MessageBox::Request box = importThroughPanel("书签文件（HTML）…", home("attack.html"));
        QCOMPARE(box.text, QString("已导入 2 个收藏。"));
        const QByteArray attack = readAll(favourites("攻击.html"));
        QVERIFY2(!attack.contains("<script"), attack.constData());
        QCOMPARE(attack.count("\r\n"), 6);
        QCOMPARE(favourites::BookmarkFiles::addressOf(attack),
                 QString("http://x.example/%22%3E%3Cscript%3Ealert(1)%3C/script%3E"));
        QCOMPARE(favourites::BookmarkFiles::addressOf(readAll(favourites("单引号.html"))),
                 QString("http://y.example/%27onload=%27alert(2)"));
        // Made safe, it is still the same bookmark: a second import adds nothing.
        QVERIFY2(importThroughPanel("书签文件（HTML）…", home("attack.html")).text.contains("已导入 0 个收藏"),
                 qPrintable(m_app->boxes.last().text));
    }

    void exportThenImportGivesTheSameFolder()
    {
        writeFile(home("exported.html"), exportedBookmarks);
        importThroughPanel("书签文件（HTML）…", home("exported.html"));
        // The add dialog keeps any character of an address (those that could end the refresh line's
        // attribute percent-encoded), and names may hold "&" and "'".
        favourites::BookmarkFiles::writeBookmark(
            "Tom's & Jerry", favourites::BookmarkFiles::refreshLine("http://x.example/?a=<b>&c='d'"));
        writeFile(favourites("readme.html"), "<html>not a bookmark</html>");
        const Files before = folderFiles(favourites());
        QCOMPARE(before.size(), size_t(9));

        m_chosenFile = home("out/收藏夹.html");
        QDir().mkpath(home("out"));
        {
            InternetOptionsDialog panel(chosenFile());
            panel.show();
            QTest::mouseClick(panel.exportFavourites(), Qt::LeftButton);
        }
        QCOMPARE(m_app->boxes.last().title, QString("导出收藏"));
        QVERIFY2(m_app->boxes.last().text.contains("已把 8 个收藏导出到"), qPrintable(m_app->boxes.last().text));
        QVERIFY2(m_app->boxes.last().text.contains("有 1 个文件不是收藏"), qPrintable(m_app->boxes.last().text));
        QCOMPARE(entries(home("out")), QStringList{"收藏夹.html"});
        const QByteArray exported = readAll(home("out/收藏夹.html"));
        QVERIFY(exported.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
        QVERIFY(exported.contains("<DT><A HREF=\"http://x.example/?a=%3Cb%3E&amp;c=%27d%27\">Tom's &amp; Jerry</A>"));

        QDir(favourites()).removeRecursively();
        QDir().mkdir(favourites());
        const common::MessageBox::Request box = importThroughPanel("书签文件（HTML）…", home("out/收藏夹.html"));
        QCOMPARE(box.text, QString("已导入 8 个收藏。"));
        Files expected = before;
        expected.erase("readme.html");
        QCOMPARE(folderFiles(favourites()), expected);
    }

    void firefoxProfileMadeToHarmIsRefused_data()
    {
        QTest::addColumn<QStringList>("statements");
        // A pipe in place of the write-ahead log, which would block the copy forever.
        QTest::addColumn<bool>("pipeAsLog");
        QTest::addColumn<QString>("error");
        const QString places = "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT, title TEXT)";
        const QString bookmarks = "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, "
                                  "parent INTEGER, position INTEGER, title TEXT, guid TEXT)";
        // A few kilobytes that would give rows without end.
        QTest::newRow("moz_bookmarks a view of endless rows")
            << QStringList{places,
                           "CREATE VIEW moz_bookmarks AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                           "n) SELECT i AS id, 1 AS type, 1 AS fk, 0 AS parent, i AS position, 'x' AS title, "
                           "'' AS guid FROM n"}
            << false << "moz_bookmarks 不是数据表";
        QTest::newRow("moz_places a view") << QStringList{bookmarks,
                                                          "CREATE VIEW moz_places AS SELECT 1 AS id, "
                                                          "'http://x.example/' AS url, 'x' AS title"}
                                           << false << "moz_places 不是数据表";
        QTest::newRow("moz_bookmarks a virtual table")
            << QStringList{places,
                           "CREATE VIRTUAL TABLE moz_bookmarks USING fts4(id, type, fk, parent, position, "
                           "title, guid)"}
            << false << "moz_bookmarks 不是数据表";
        QTest::newRow("a trigger") << QStringList{places, bookmarks,
                                                  "CREATE TRIGGER t AFTER INSERT ON moz_places BEGIN "
                                                  "DELETE FROM moz_bookmarks; END"}
                                   << false << "触发器";
        // Without a key on the places, each bookmark meets every copy of its place: 300,000 rows.
        QTest::newRow("tables whose join multiplies the rows")
            << QStringList{"CREATE TABLE moz_places (id INTEGER, url TEXT, title TEXT)", bookmarks,
                           "INSERT INTO moz_places WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "LIMIT 1000) SELECT 1, 'http://x.example/' || i, 'x' FROM n",
                           "INSERT INTO moz_bookmarks WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "LIMIT 300) SELECT i + 10, 1, 1, 0, i, 'x', '' FROM n"}
            << false << "书签超过 200000 个";
        QTest::newRow("places.sqlite-wal a pipe") << QStringList{places, bookmarks} << true << "不是一个普通文件";
    }

    void firefoxProfileMadeToHarmIsRefused()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, pipeAsLog);
        QFETCH(QString, error);
        const QString path = home(".mozilla/firefox/p.default/places.sqlite");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        {
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "made");
            database.setDatabaseName(path);
            QVERIFY(database.open());
            for (const QString &statement : statements) {
                QSqlQuery query(database);
                QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
            }
            database.close();
        }
        QSqlDatabase::removeDatabase("made");
        if (pipeAsLog) {
            QVERIFY(::mkfifo(QFile::encodeName(path + "-wal").constData(), 0600) == 0);
        }
        writeFile(favourites("keep.html"), "kept");

        const common::MessageBox::Request box = importThroughPanel("Firefox（p.default）");
        QVERIFY2(box.text.contains(error), qPrintable(box.text));
        QVERIFY2(box.text.contains("没有导入") || pipeAsLog, qPrintable(box.text));
        QCOMPARE(folderFiles(favourites()), (Files{{"keep.html", "kept"}}));
    }

    void damagedSourceWritesNothing_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QString file = "书签文件（HTML）…";
        const QString html = "exported.html";
        QByteArray binary = exportedBookmarks;
        binary.insert(400, QByteArray("\x00\x01\x02\x00", 4));
        QTest::newRow("bookmark file cut short")
            << file << html << exportedBookmarks.left(exportedBookmarks.indexOf("http://other")) << "被截断";
        QTest::newRow("bookmark file with binary data") << file << html << binary << "二进制";
        // Read a piece at a time: what is wrong far into the file still refuses it whole.
        const QByteArray padding = QByteArray("<!-- padding -->\n").repeated(200000);
        QTest::newRow("bookmark file with binary data past its first pieces")
            << file << html << QByteArray(exportedBookmarks).insert(exportedBookmarks.size() - 20, padding + '\0')
            << "二进制";
        QTest::newRow("bookmark file cut short past its first pieces")
            << file << html << (QByteArray(exportedBookmarks).insert(300, padding)).chopped(10) << "被截断";
        QTest::newRow("bookmark file of elements left open without end")
            << file << html
            << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n" + QByteArray("<DL><b>\n").repeated(5000)
                + "<DT><A HREF=\"http://x.example/\">x</A>\n" + QByteArray("</DL>\n").repeated(5001)
            << "嵌套太深";
        QTest::newRow("bookmark file of one endless line")
            << file << html << QByteArray(exportedBookmarks).insert(300, QByteArray(3 * 1024 * 1024, 'x')) << "一行";
        // Neither UTF-8 nor GB18030: a lone 0x80 and a 0xff are neither.
        QTest::newRow("bookmark file in no encoding it could be")
            << file << html << QByteArray(exportedBookmarks).replace("百度", "\x80\xff") << "UTF-8";
        QTest::newRow("ordinary page") << file << html << QByteArray("<html><a href=\"http://x/\">x</a></html>")
                                       << "不是书签文件";
        QTest::newRow("empty file") << file << html << QByteArray() << "文件是空的";
        QTest::newRow("Bookmarks cut short")
            << "Chromium（Default）"
            << ".config/chromium/Default/Bookmarks" << chromiumBookmarks.left(300) << "已损坏或被截断";
        QTest::newRow("Bookmarks nested too deeply")
            << "Chromium（Default）"
            << ".config/chromium/Default/Bookmarks"
            << "{\"roots\": {\"bookmark_bar\": " + QByteArray(5000, '[') + QByteArray(5000, ']') + "}}"
            << "嵌套太深";
        QTest::newRow("Bookmarks of another shape")
            << "Chromium（Default）"
            << ".config/chromium/Default/Bookmarks" << QByteArray("{\"roots\": 1}") << "不是浏览器的书签文件";
        QTest::newRow("places.sqlite that is text")
            << "Firefox（p.default）"
            << ".mozilla/firefox/p.default/places.sqlite" << QByteArray("not a database") << "不是 SQLite 数据库";
        QTest::newRow("places.sqlite of another program")
            << "Firefox（p.default）"
            << ".mozilla/firefox/p.default/places.sqlite" << QByteArray("build:another") << "不是 Firefox";
        QTest::newRow("places.sqlite cut short")
            << "Firefox（p.default）"
            << ".mozilla/firefox/p.default/places.sqlite" << QByteArray("build:cut") << "已损坏";
    }

    void damagedSourceWritesNothing()
    {
        QFETCH(QString, source);
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        if (bytes == "build:another" || bytes == "build:cut") {
            const QString built = home("built.sqlite");
            {
                FirefoxProfile firefox(built);
                if (bytes == "build:another") {
                    firefox.run("DROP TABLE moz_bookmarks");
                }
                // Enough bookmarks for their table to reach well past the cut.
                for (int i = 0; i < 300 && bytes == "build:cut"; ++i) {
                    firefox.run(QString("INSERT INTO moz_bookmarks (type, fk, parent, position, title) "
                                        "VALUES (1, 100, 3, %1, '%2')")
                                    .arg(i + 10)
                                    .arg(QString(100, u'x')));
                }
                firefox.run("PRAGMA locking_mode = NORMAL");
                firefox.run("PRAGMA journal_mode = DELETE");
            }
            bytes = readAll(built);
            if (path.endsWith("sqlite") && error == "已损坏") {
                bytes = bytes.left(bytes.size() / 2);
            }
        }
        writeFile(home(path), bytes);
        writeFile(favourites("keep.html"), "kept");

        const common::MessageBox::Request box
            = importThroughPanel(source, source.startsWith("书签文件") ? home(path) : QString());
        QCOMPARE(box.title, QString("导入收藏"));
        QVERIFY2(box.icon == common::MessageBox::Icon::Stop, qPrintable(box.text));
        QVERIFY2(box.text.contains(error), qPrintable(box.text));
        QVERIFY2(box.text.contains("没有导入任何收藏"), qPrintable(box.text));
        QCOMPARE(folderFiles(favourites()), (Files{{"keep.html", "kept"}}));
    }

    void bookmarkFileInAChineseCharsetImports_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QString>("title");
        const QByteArray httpEquiv = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=%1\">";
        QTest::newRow("GBK named in the http-equiv line")
            << QByteArray(httpEquiv).replace("%1", "GBK") << QByteArray("GBK") << "百度一下，你就知道";
        QTest::newRow("gb2312 named, with characters only GBK has")
            << QByteArray("<meta charset=\"gb2312\">") << QByteArray("GBK") << "書籤 丂";
        QTest::newRow("GB18030 named, with four-byte characters")
            << QByteArray("<meta charset=GB18030>") << QByteArray("GB18030") << "汉字 𠀀 €";
        QTest::newRow("no charset named, GB18030 bytes") << QByteArray() << QByteArray("GB18030") << "百度 書籤 𠀀";
        // GBK would read these bytes too, as other characters.
        QTest::newRow("Big5 named") << QByteArray(httpEquiv).replace("%1", "big5") << QByteArray("Big5") << "書籤";
        QTest::newRow("unknown charset named, UTF-8 bytes")
            << QByteArray("<meta charset=\"x-no-such-charset\">") << QByteArray("UTF-8") << "百度";
        QTest::newRow("unknown charset named, GBK bytes")
            << QByteArray("<meta charset=\"x-no-such-charset\">") << QByteArray("GBK") << "百度";
        QTest::newRow("UTF-8 named over GBK bytes")
            << QByteArray(httpEquiv).replace("%1", "UTF-8") << QByteArray("GBK") << "百度";
        QTest::newRow("UTF-16 with its byte-order mark")
            << QByteArray(httpEquiv).replace("%1", "UTF-16") << QByteArray("UTF-16LE") << "百度 𠀀";
    }

    void bookmarkFileInAChineseCharsetImports()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, title);
        const QString text = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + QString::fromLatin1(head)
            + "\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n    <DT><H3>Folder</H3>\n    <DL><p>\n"
              "        <DT><A HREF=\"http://a.example/\">"
            + title + "</A>\n    </DL><p>\n    <DT><A HREF=\"http://b.example/\">第二</A>\n</DL><p>\n";
        QStringEncoder encoder(encoding.constData(),
                               encoding.startsWith("UTF-16") ? QStringConverter::Flag::WriteBom
                                                             : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(text);
        QVERIFY(!encoder.hasError());
        writeFile(home("exported.html"), bytes);

        QList<Exchange::Bookmark> bookmarks;
        try {
            bookmarks = Exchange::read({{}, {}, home("exported.html")});
        } catch (const common::Failure &failure) {
            QFAIL(qPrintable(failure.description()));
        }
        QCOMPARE(bookmarks.size(), 2);
        QCOMPARE(bookmarks.at(0).title, title);
        QCOMPARE(bookmarks.at(0).address, QString("http://a.example/"));
        QCOMPARE(bookmarks.at(1).title, QString("第二"));
    }

    void firefoxProfilesGoByTheirNames_data()
    {
        QTest::addColumn<QByteArray>("list");
        // The names offered, each with the profile folder it reads, relative to the home folder.
        QTest::addColumn<QStringList>("offered");
        const QByteArray named = "[General]\nStartWithLastProfile=1\nVersion=2\n\n"
                                 "[Profile1]\nName=工作\nIsRelative=1\nPath=b.work\n\n"
                                 "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=a.default-release\r\n"
                                 "Default=1\r\n\r\n"
                                 "[Profile2]\nName=在别处\nIsRelative=0\nPath=$HOME/elsewhere/d.away\n\n"
                                 "[Profile3]\nName=没有书签\nIsRelative=1\nPath=e.empty\n\n"
                                 "[Profile4]\nName=工作\nIsRelative=1\nPath=f.work\n\n"
                                 "[Install4F96D1932A9F858E]\nDefault=a.default-release\nLocked=1\n";
        const QStringList byFolder{"Firefox（a.default-release）=a.default-release", "Firefox（b.work）=b.work",
                                   "Firefox（c.unlisted）=c.unlisted", "Firefox（f.work）=f.work"};
        QTest::newRow("named in profiles.ini, relative and absolute, unlisted one by its folder")
            << named
            << QStringList{"Firefox（工作）=b.work", "Firefox（default-release）=a.default-release",
                           "Firefox（在别处）=elsewhere/d.away", "Firefox（工作，f.work）=f.work",
                           "Firefox（c.unlisted）=c.unlisted"};
        QTest::newRow("no profiles.ini") << QByteArray() << byFolder;
        QTest::newRow("profiles.ini with binary data")
            << QByteArray(named).replace("Name=工作", QByteArray("\0\1\2", 3)) << byFolder;
        QTest::newRow("profiles.ini not in UTF-8") << QByteArray(named).replace("工作", "\xb9\xa4\xd7\xf7") << byFolder;
        QTest::newRow("profiles.ini with no profile in it")
            << QByteArray("[General]\nStartWithLastProfile=1\n[Profile0\nName=x\nPath\n") << byFolder;
    }

    void firefoxProfilesGoByTheirNames()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, offered);
        const QString firefox = home(".mozilla/firefox");
        for (const char *folder : {"a.default-release", "b.work", "c.unlisted", "f.work"}) {
            writeFile(firefox + "/" + folder + "/places.sqlite", "stand-in");
        }
        QVERIFY(QDir().mkpath(firefox + "/e.empty"));
        writeFile(home("elsewhere/d.away/places.sqlite"), "stand-in");
        if (!list.isEmpty()) {
            writeFile(firefox + "/profiles.ini", QByteArray(list).replace("$HOME", m_home->path().toUtf8()));
        }

        InternetOptionsDialog panel;
        QStringList shown;
        for (int i = 1; i < panel.importSource()->count(); ++i) {
            const QString path = panel.importSource()->itemData(i).toString();
            const QString folder = QDir(m_home->path()).relativeFilePath(QFileInfo(path).path());
            shown << panel.importSource()->itemText(i) + "="
                    + (folder.startsWith(".mozilla/firefox/") ? folder.mid(17) : folder);
        }
        QCOMPARE(shown, offered);
    }

    void profileNamedInProfilesIniImports()
    {
        const Files fromFirefox = writtenByTheAddDialog(*m_app,
                                                        {
                                                            {"第一", "http://one.example/"},
                                                            {"第二", "http://two.example/"},
                                                            {"页面标题", "https://page.example/x"},
                                                            {"第一 (2)", "http://another-one.example/"},
                                                        });
        writeFile(home(".mozilla/firefox/profiles.ini"),
                  "[Profile0]\nName=我的资料\nIsRelative=0\nPath=" + home("别处/资料").toUtf8() + "\n");
        FirefoxProfile firefox(home("别处/资料/places.sqlite"));
        const common::MessageBox::Request box = importThroughPanel("Firefox（我的资料）");
        QVERIFY2(box.text.startsWith("已导入 4 个收藏。"), qPrintable(box.text));
        QCOMPARE(folderFiles(favourites()), fromFirefox);
    }

    void importingTwiceDoublesNothing()
    {
        const Files existing = writtenByTheAddDialog(*m_app, {{"百度一下，你就知道", "http://old.example/"}});
        for (const auto &[name, bytes] : existing) {
            writeFile(favourites(name), bytes);
        }
        writeFile(home("exported.html"), exportedBookmarks);
        common::MessageBox::Request box = importThroughPanel("书签文件（HTML）…", home("exported.html"));
        QVERIFY2(box.text.startsWith("已导入 7 个收藏。"), qPrintable(box.text));
        const Files once = folderFiles(favourites());

        // Numbered names included: "百度一下，你就知道 (2)" and "(3)" are that title's.
        box = importThroughPanel("书签文件（HTML）…", home("exported.html"));
        QCOMPARE(box.text,
                 QString("已导入 0 个收藏。\n跳过 10 个：\n  已在收藏中：7 个\n  javascript: 脚本，不是网页：1 个\n"
                         "  place: 是 Firefox 自己的查询，不是网页：1 个\n  没有网址：1 个"));
        QCOMPARE(folderFiles(favourites()), once);
    }

    void onlyTheSameTitleAndAddressIsAlreadyThere()
    {
        const QString longTitle(300, u'藏');
        const QList<Exchange::Bookmark> first{
            {longTitle, "http://long.example/"}, {"新闻", "http://news.example/"},
            {"新闻", "http://other.example/"},   {"Lines\n   across", "http://c.example/"},
            {"新闻", "http://news.example/"},
        };
        Exchange::ImportReport report = Exchange::importBookmarks(first);
        QCOMPARE(report.text(), QString("已导入 4 个收藏。\n跳过 1 个：\n  已在收藏中：1 个"));

        report = Exchange::importBookmarks(first
                                           + QList<Exchange::Bookmark>{
                                               {"新闻", "http://third.example/"},
                                               {"别的标题", "http://news.example/"},
                                               {"新闻", "http://news.example/?"},
                                               {"新闻 (2)", "http://news.example/"},
                                           });
        QCOMPARE(report.text(), QString("已导入 4 个收藏。\n跳过 5 个：\n  已在收藏中：5 个"));
        QStringList expected{QString(81, u'藏') + ".html",
                             "Lines across.html",
                             "新闻.html",
                             "新闻 (2).html",
                             "新闻 (3).html",
                             "别的标题.html",
                             "新闻 (4).html",
                             "新闻 (2) (2).html"};
        expected.sort();
        QCOMPARE(entries(favourites()), expected);
    }

    void manyBookmarksOfOneTitleNumberOnward()
    {
        // Names taken before the import are passed over, and titles alike but for case share names.
        writeFile(favourites("same (7).html"), "kept");
        QList<Exchange::Bookmark> bookmarks;
        for (int i = 0; i < 10000; ++i) {
            bookmarks.append({i < 5000 ? "Same" : "SAME", "http://127.0.0.1/" + QString::number(i)});
        }
        QCOMPARE(Exchange::importBookmarks(bookmarks).text(), QString("已导入 10000 个收藏。"));
        const QStringList names = entries(favourites());
        QCOMPARE(names.size(), 10001);
        for (const char *name : {"Same.html", "Same (2).html", "Same (6).html", "Same (8).html", "Same (5001).html",
                                 "SAME (5002).html", "SAME (10001).html"}) {
            QVERIFY2(names.contains(name), name);
        }
        QVERIFY(!names.contains("Same (7).html"));
        QCOMPARE(readAll(favourites("same (7).html")), QByteArray("kept"));
        QCOMPARE(favourites::BookmarkFiles::addressOf(readAll(favourites("SAME (10001).html"))),
                 QString("http://127.0.0.1/9999"));
    }

    void importedTitlesNameFilesSafely_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("direction override hiding the extension")
            << QString("invoice\u202Elmth.exe") << "invoicelmth.exe.html";
        QTest::newRow("isolates and marks") << QString("\u2066新闻\u2069\u200E\u200F 首页") << "新闻 首页.html";
        QTest::newRow("zero-width characters and byte-order mark")
            << QString("\uFEFF百\u200B度\u200C\u200D") << "百度.html";
        QTest::newRow("other invisible characters, beyond the first plane too")
            << (QString("soft\u00ADhyphen") + QString::fromUcs4(U"\U000E0041")) << "softhyphen.html";
        QTest::newRow("nothing visible: the address names it") << QString("\u202E\u200B") << "httpx.example.html";
        QTest::newRow("device name") << QString("CON") << "CON_.html";
        QTest::newRow("device name in lower case, with an extension") << QString("nul.txt") << "nul_.txt.html";
        QTest::newRow("numbered port") << QString("Com1") << "Com1_.html";
        QTest::newRow("printer port with a space before the extension") << QString("LPT9 .doc") << "LPT9_ .doc.html";
        QTest::newRow("device name revealed by stripping") << QString("A\u200BUX") << "AUX_.html";
        QTest::newRow("longer word beginning with a device name") << QString("CONSOLE") << "CONSOLE.html";
        QTest::newRow("port beyond 9") << QString("COM10") << "COM10.html";
    }

    void importedTitlesNameFilesSafely()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        const QList<Exchange::Bookmark> bookmarks{{title, "http://x.example/"}};
        QCOMPARE(Exchange::importBookmarks(bookmarks).imported, 1);
        QCOMPARE(entries(favourites()), QStringList{name});
        // The cleaned name is still known as this bookmark's.
        QCOMPARE(Exchange::importBookmarks(bookmarks).text(),
                 QString("已导入 0 个收藏。\n跳过 1 个：\n  已在收藏中：1 个"));
    }

    void exportedNameWithoutExtensionGetsOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "收藏夹"
                                      << "收藏夹.html";
        QTest::newRow("ending in a dot") << "收藏夹."
                                         << "收藏夹.html";
        QTest::newRow("extension of its own") << "收藏夹.htm"
                                              << "收藏夹.htm";
        QTest::newRow("dotted folder, no extension") << "a.b/收藏夹"
                                                     << "a.b/收藏夹.html";
    }

    void exportedNameWithoutExtensionGetsOne()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        favourites::BookmarkFiles::writeBookmark("新闻",
                                                 favourites::BookmarkFiles::refreshLine("http://news.example/"));
        QVERIFY(QDir().mkpath(home("out/a.b")));
        m_chosenFile = home("out/" + typed);
        {
            InternetOptionsDialog panel(chosenFile());
            panel.show();
            QTest::mouseClick(panel.exportFavourites(), Qt::LeftButton);
        }
        QVERIFY2(m_app->boxes.last().text.contains("已把 1 个收藏导出到 " + home("out/" + written)),
                 qPrintable(m_app->boxes.last().text));
        QVERIFY(readAll(home("out/" + written)).contains("<A HREF=\"http://news.example/\">新闻</A>"));
        QVERIFY(written == typed || !QFileInfo::exists(home("out/" + typed)));
    }

    void longImportShowsItsProgressAndStopsWhenCancelled()
    {
        QByteArray file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
        const int count = 30000;
        for (int i = 0; i < count; ++i) {
            file += "<DT><A HREF=\"http://127.0.0.1/" + QByteArray::number(i) + "\">第 " + QByteArray::number(i)
                + " 页</A>\n";
        }
        file += "</DL><p>\n";
        writeFile(home("long.html"), file);

        // Once the window shows how far it got, its 取消 button is clicked.
        QString title;
        QString label;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (!progress || !progress->isVisible() || progress->value() < 1 || !title.isEmpty()) {
                return;
            }
            title = progress->windowTitle();
            label = progress->labelText();
            for (QPushButton *button : progress->findChildren<QPushButton *>()) {
                if (button->text() == "取消") {
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            }
        });
        watch.start();
        const common::MessageBox::Request box = importThroughPanel("书签文件（HTML）…", home("long.html"));
        watch.stop();

        QCOMPARE(title, QString("导入收藏"));
        QVERIFY2(label.startsWith("正在导入收藏：") && label.endsWith(" / 30000"), qPrintable(label));
        static const QRegularExpression cancelled(
            "^已取消导入：已导入 ([0-9]+) 个收藏（共 30000 个），其余没有导入。$");
        const QRegularExpressionMatch match = cancelled.match(box.text);
        QVERIFY2(match.hasMatch(), qPrintable(box.text));
        const int imported = match.captured(1).toInt();
        QVERIFY2(imported > 0 && imported < count, qPrintable(box.text));
        // The bookmarks written before stopping are whole, the first ones of the file.
        QCOMPARE(entries(favourites()).size(), imported);
        QCOMPARE(favourites::BookmarkFiles::addressOf(readAll(favourites("第 0 页.html"))),
                 QString("http://127.0.0.1/0"));
        QCOMPARE(favourites::BookmarkFiles::addressOf(
                     readAll(favourites("第 " + QString::number(imported - 1) + " 页.html"))),
                 QString("http://127.0.0.1/%1").arg(imported - 1));
    }

    void largeFolderArrivesWhole()
    {
        // The parser nests each unclosed <DT> in the one before: a long folder runs deep.
        QByteArray file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n    <DT><H3>大文件夹</H3>\n    <DL><p>\n";
        for (int i = 0; i < 1000; ++i) {
            file += "        <DT><A HREF=\"http://127.0.0.1/" + QByteArray::number(i) + "\">第 " + QByteArray::number(i)
                + " 页</A>\n";
        }
        file += "    </DL><p>\n</DL><p>\n";
        writeFile(home("large.html"), file);
        const QList<Exchange::Bookmark> bookmarks = Exchange::read({{}, {}, home("large.html")});
        QCOMPARE(bookmarks.size(), 1000);
        QCOMPARE(bookmarks.last().title, QString("第 999 页"));
        QCOMPARE(bookmarks.last().address, QString("http://127.0.0.1/999"));
    }

    void fileOfManyPiecesArrivesWhole_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray();
        QTest::newRow("GB18030, named by nothing") << QByteArray("GB18030") << QByteArray();
        QTest::newRow("GBK named, GB18030 bytes") << QByteArray("GB18030") << QByteArray("<meta charset=\"gbk\">");
        QTest::newRow("UTF-16 little-endian, marked") << QByteArray("UTF-16LE") << QByteArray();
        QTest::newRow("UTF-16 big-endian, marked") << QByteArray("UTF-16BE") << QByteArray();
    }

    void fileOfManyPiecesArrivesWhole()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, head);
        // Several megabytes, so that it is read in many pieces: characters of two and four bytes,
        // lines of odd lengths and a title running over several lines fall across their edges.
        QString text = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + QString::fromLatin1(head) + "\n<DL><p>\n";
        const int count = 60000;
        for (int i = 0; i < count; ++i) {
            text += "<DT><A HREF=\"http://127.0.0.1/" + QString::number(i) + "\">书签 " + QString::number(i)
                + (i % 3 == 0 ? QString::fromUcs4(U" 𠀀 ") : QString("\n  多行 ")) + QString(i % 7, u'页') + "</A>\n";
        }
        text += "</DL><p>\n";
        QStringEncoder encoder(encoding.constData(),
                               encoding.startsWith("UTF-16") ? QStringConverter::Flag::WriteBom
                                                             : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(text);
        QVERIFY(!encoder.hasError());
        QVERIFY(bytes.size() > 3 * 1024 * 1024 + 1000);
        writeFile(home("many.html"), bytes);

        QList<Exchange::Bookmark> bookmarks;
        try {
            bookmarks = Exchange::read({{}, {}, home("many.html")});
        } catch (const common::Failure &failure) {
            QFAIL(qPrintable(failure.description()));
        }
        QCOMPARE(bookmarks.size(), count);
        for (int i = 0; i < count; ++i) {
            const QString title = "书签 " + QString::number(i)
                + (i % 3 == 0 ? QString::fromUcs4(U" 𠀀 ") : QString("\n  多行 ")) + QString(i % 7, u'页');
            if (bookmarks.at(i).title != title || bookmarks.at(i).address != "http://127.0.0.1/" + QString::number(i)) {
                QFAIL(qPrintable(
                    QString("bookmark %1: %2 %3").arg(i).arg(bookmarks.at(i).title, bookmarks.at(i).address)));
            }
        }
    }

    void longTitlesAreCutToANameAndBrokenAddressesSkipped()
    {
        const QString letters(300, u'a');
        const QString chinese(300, u'藏');
        const Exchange::ImportReport report = Exchange::importBookmarks({
            {letters, "http://1.example/"},
            {letters, "http://2.example/"},
            {chinese, "http://3.example/"},
            {"broken", "http://4.example/\r\n<script>"},
        });
        QCOMPARE(report.imported, 3);
        QCOMPARE(report.text(), QString("已导入 3 个收藏。\n跳过 1 个：\n  网址含有换行等控制字符：1 个"));
        // The longest name the add dialog could save: 248 bytes with ".html".
        const auto bookmark = [](const QString &name, const QString &address) {
            return std::pair(
                name + ".html",
                favourites::BookmarkFiles::fileContent(name, favourites::BookmarkFiles::refreshLine(address)));
        };
        QCOMPARE(folderFiles(favourites()),
                 (Files{
                     bookmark(QString(243, u'a'), "http://1.example/"),
                     bookmark(QString(239, u'a') + " (2)", "http://2.example/"),
                     bookmark(QString(81, u'藏'), "http://3.example/"),
                 }));
    }

    void enormousSourceIsRefusedUnread()
    {
        writeFile(favourites("keep.html"), "kept");
        QFile huge(home("huge.html"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.write("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"));
        // Sparse: the size alone refuses it.
        QVERIFY(huge.resize(qint64(64) * 1024 * 1024 + 1));
        huge.close();
        const common::MessageBox::Request box = importThroughPanel("书签文件（HTML）…", home("huge.html"));
        QVERIFY2(box.text.contains("文件太大"), qPrintable(box.text));
        QCOMPARE(folderFiles(favourites()), (Files{{"keep.html", "kept"}}));
    }

    void fullDiskStopsWithEveryWrittenFileWhole()
    {
        const QList<Exchange::Bookmark> bookmarks{
            {"一", "http://1.example/"},
            {"二", "http://2.example/"},
            {"三", "http://3.example/" + QString(8000, u'x')},
            {"四", "http://4.example/"},
        };
        QString description;
        {
            const FileSizeLimit limit(4096);
            try {
                Exchange::importBookmarks(bookmarks);
            } catch (const common::Failure &failure) {
                description = failure.description();
            }
        }
        QVERIFY2(description.contains("已导入 2 个收藏（共 4 个）"), qPrintable(description));
        const Files imported = folderFiles(favourites());
        QDir(favourites()).removeRecursively();
        QDir().mkdir(favourites());
        QCOMPARE(imported, writtenByTheAddDialog(*m_app, {{"一", "http://1.example/"}, {"二", "http://2.example/"}}));
    }

    void sourceListIsReachedByItsMnemonic()
    {
        InternetOptionsDialog panel;
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        QTRY_COMPARE(QApplication::focusWidget(), panel.homePage());
        QTest::keyClick(&panel, Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), panel.importSource());
    }

    void fileDialogsOfTheToolkitSpeakChinese()
    {
        // The toolkit's own dialogs, as where the desktop offers none.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        QVERIFY(QDir(m_home->path()).mkdir("文件夹"));
        writeFile(home("书签.html"), exportedBookmarks);

        QStringList english;
        InternetOptionsDialog panel;
        panel.show();
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                english << "(no file dialog)";
                return;
            }
            english = englishTextsOf(dialog);
            dialog->reject();
        });
        QTest::mouseClick(panel.exportFavourites(), Qt::LeftButton);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(" | ")));
    }

    void cancelledChoiceDoesNothing()
    {
        m_chosenFile.clear();
        InternetOptionsDialog panel(chosenFile());
        panel.show();
        QTest::mouseClick(panel.importFavourites(), Qt::LeftButton);
        QTest::mouseClick(panel.exportFavourites(), Qt::LeftButton);
        QVERIFY(m_app->boxes.isEmpty());
        QVERIFY(entries(favourites()).isEmpty());
    }
};

LUNVALE_TEST_MAIN(TestFavouritesExchange)
#include "tst_favouritesexchange.moc"
