/*
 * Tests the favourites helpers: where the 收藏 folder and its bookmark files are placed, how a title
 * loses characters a file name cannot hold, the exact bytes writeBookmark produces in a given
 * encoding, and how long names, repeat saves and links are handled. Each writing test creates an
 * AppFolderFixture and makes its 收藏 folder before writing. It then compares the written file byte
 * for byte with a file under fixtures/bookmarks. The path test sets the application folder with
 * setPathForTesting and sets it back to an empty string at its end.
 */
#include "support/appfolderfixture.h"
#include "support/filecontent.h"
#include "support/testmain.h"

#include "common/applicationfolder.h"
#include "common/failure.h"
#include "favourites/bookmarkfiles.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>

using namespace browser;
namespace BookmarkFiles = favourites::BookmarkFiles;

class TestBookmarkFiles : public QObject
{
    Q_OBJECT

private slots:
    // The root row checks that no slash is doubled: "/" gives "/收藏", not "//收藏".
    void favouritesFolderSitsBesideTheProgram_data()
    {
        QTest::addColumn<QString>("applicationFolder");
        QTest::addColumn<QString>("favourites");
        QTest::newRow("ordinary folder") << "/opt/lunvale"
                                         << "/opt/lunvale/收藏";
        QTest::newRow("root folder") << "/"
                                     << "/收藏";
    }

    void favouritesFolderSitsBesideTheProgram()
    {
        QFETCH(QString, applicationFolder);
        QFETCH(QString, favourites);
        common::ApplicationFolder::setPathForTesting(applicationFolder);
        QCOMPARE(BookmarkFiles::favouritesFolder(), favourites);
        // bookmarkFilePath joins the favourites folder, the title and ".html", so "ab" becomes
        // "/opt/lunvale/收藏/ab.html" in the first row.
        QCOMPARE(BookmarkFiles::bookmarkFilePath("ab"), favourites + "/ab.html");
        common::ApplicationFolder::setPathForTesting(QString());
    }

    void titleCleanUp_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cleaned");
        // Each character appears twice, after a letter and at the end, so every occurrence must go
        // and not only the first: "a/b/" becomes "ab".
        for (const QString c : {"/", "\\", ":", "|", "*", "?", "<", ">", "\""}) {
            QTest::addRow("removes %s", qPrintable(c)) << "a" + c + "b" + c << "ab";
        }
        // Only the bar is removed; the spaces on both sides stay, leaving two spaces between the
        // words.
        QTest::newRow("bar between two spaces") << "新闻 | 首页"
                                                << "新闻  首页";
        // A title made only of removed characters cleans to an empty string; cleanTitle itself
        // does not refuse it.
        QTest::newRow("only removed characters") << "/\\:|*?<>\""
                                                 << "";
        // Full-width forms are other code points than their ASCII look-alikes and are kept.
        QTest::newRow("full-width punctuation stays") << "问：好？／"
                                                      << "问：好？／";
        // The colon and both slashes go, while the dots stay.
        QTest::newRow("address-like title") << "http://a.example/b"
                                            << "httpa.exampleb";
    }

    void titleCleanUp()
    {
        QFETCH(QString, title);
        QFETCH(QString, cleaned);
        QCOMPARE(BookmarkFiles::cleanTitle(title), cleaned);
    }

    void writtenBytesMatchTheFixture_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        // An empty encoding means the system encoding; otherwise it names the codec used for the
        // file.
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("ascii") << "ab"
                               << "http://127.0.0.1/x?y=1" << QByteArray() << "ascii.html";
        QTest::newRow("chinese, system encoding") << "百度一下，你就知道"
                                                  << "http://www.baidu.com/" << QByteArray() << "chinese-utf8.html";
        QTest::newRow("chinese, GBK") << "百度一下，你就知道"
                                      << "http://www.baidu.com/" << QByteArray("GBK") << "chinese-gbk.html";
        QTest::newRow("ampersand kept as it is") << "Tom & Jerry"
                                                 << "http://127.0.0.1/a?b=1&c=2" << QByteArray() << "ampersand.html";
        // A character the codec cannot map is written as "?", as the fixture holds.
        QTest::newRow("characters GBK lacks become ?") << "한국收藏"
                                                       << "http://127.0.0.1/" << QByteArray("GBK") << "not-in-gbk.html";
        // The address is the user's own text: nothing is removed or refused, and only what could end
        // the refresh line's attribute or start markup is percent-encoded.
        QTest::newRow("address keeps every character, made safe for the line")
            << "every"
            << "http://127.0.0.1/a\\b?q=\"<>|*:&'\t" << QByteArray() << "every-character.html";
    }

    void writtenBytesMatchTheFixture()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, fixture);
        AppFolderFixture app;
        QVERIFY(QDir(app.path()).mkdir("收藏"));
        // refreshLine builds the line from the address, and writeBookmark names the file after the
        // title.
        BookmarkFiles::writeBookmark(title, BookmarkFiles::refreshLine(address), encoding);
        // QDir::Hidden is included so that a dot-named leftover, such as a temporary file, would
        // appear and fail the comparison.
        const QStringList files = QDir(app.filePath("收藏")).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, QStringList{title + ".html"});
        QCOMPARE(readAll(app.filePath("收藏/" + title + ".html")),
                 readAll(QFINDTESTDATA("fixtures/bookmarks/" + fixture)));
    }

    // A second write under the same title replaces the file, so the result must equal the
    // single-write ascii fixture, which holds the second address.
    void sameTitleTwiceLeavesOneFileWithTheSecondAddress()
    {
        AppFolderFixture app;
        QVERIFY(QDir(app.path()).mkdir("收藏"));
        BookmarkFiles::writeBookmark("ab", BookmarkFiles::refreshLine("http://first.example/"));
        BookmarkFiles::writeBookmark("ab", BookmarkFiles::refreshLine("http://127.0.0.1/x?y=1"));
        QCOMPARE(QDir(app.filePath("收藏")).entryList(QDir::Files | QDir::Hidden), QStringList{"ab.html"});
        QCOMPARE(readAll(app.filePath("收藏/ab.html")), readAll(QFINDTESTDATA("fixtures/bookmarks/ascii.html")));
    }

    void longestNameIsTheLimit_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("written");
        // 248 bytes in all: the file system's 255 less the temporary file's suffix.
        QTest::newRow("248 bytes") << QString(243, u'a') << true;
        QTest::newRow("249 bytes") << QString(244, u'a') << false;
        QTest::newRow("82 Chinese characters, 251 bytes") << QString(82, u'藏') << false;
        QTest::newRow("81 Chinese characters, 248 bytes") << QString(81, u'藏') << true;
    }

    void longestNameIsTheLimit()
    {
        QFETCH(QString, title);
        QFETCH(bool, written);
        AppFolderFixture app;
        QVERIFY(QDir(app.path()).mkdir("收藏"));
        // A successful write is accepted only when expected. A refused one must throw
        // common::Failure whose description holds 文件名过长, and its text is printed if the row
        // expected success.
        try {
            BookmarkFiles::writeBookmark(title, BookmarkFiles::refreshLine("http://127.0.0.1/"));
            QVERIFY(written);
        } catch (const common::Failure &failure) {
            QVERIFY2(!written, qPrintable(failure.description()));
            QVERIFY(failure.description().contains("文件名过长"));
        }
        // AllEntries with Hidden shows that a refused name leaves nothing behind, not even a
        // temporary entry.
        QCOMPARE(QDir(app.filePath("收藏")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 written ? QStringList{title + ".html"} : QStringList());
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &c :
             QStringList{"\\", "/", ":", "*", "?", "\"", "<", ">", "|", "\t", "\n", QString(QChar(1))}) {
            // Each character sits between "a" and "b.html", and the row is named by its code
            // point, for example U+005C for the backslash and U+0001 for the last one.
            QTest::addRow("holds U+%04X", c.at(0).unicode()) << "a" + c + "b.html";
        }
        QTest::newRow("climbs out") << "..";
        QTest::newRow("empty") << "";
    }

    void refusedNames()
    {
        QFETCH(QString, name);
        // Every row must throw Failure; the description is not checked here.
        QVERIFY_THROWS_EXCEPTION(common::Failure, platform::FileSystem::checkPortableName(name));
    }

    void deleteRemovesOnlyARegularFile()
    {
        AppFolderFixture app;
        QVERIFY(QDir(app.path()).mkpath("收藏/inner"));
        app.writeFile("收藏/x.html", "x");
        // A folder named with a trailing slash is refused like the folder itself.
        QVERIFY_THROWS_EXCEPTION(common::Failure, platform::FileSystem::removeFile(app.filePath("收藏") + "/"));
        QVERIFY_THROWS_EXCEPTION(common::Failure, platform::FileSystem::removeFile(app.filePath("收藏/inner")));
        // A missing file is a Failure too, not a silent success.
        QVERIFY_THROWS_EXCEPTION(common::Failure, platform::FileSystem::removeFile(app.filePath("收藏/gone.html")));
        platform::FileSystem::removeFile(app.filePath("收藏/x.html"));
        QVERIFY(!QFile::exists(app.filePath("收藏/x.html")));
        // The regular file is removed while the folder beside it stays.
        QVERIFY(QDir(app.filePath("收藏/inner")).exists());
    }

    // A bookmark file that is a link to a file elsewhere: saving the bookmark replaces the link
    // with a file of its own, and whatever the link pointed to stays as it was.
    void saveReplacesALinkNeverWritesThroughIt_data()
    {
        QTest::addColumn<QString>("linkTarget");
        QTest::newRow("link to a file elsewhere") << "private.txt";
        QTest::newRow("link to nothing") << "nothing-here.txt";
        QTest::newRow("link to a read-only file") << "read-only.txt";
    }

    void saveReplacesALinkNeverWritesThroughIt()
    {
        QFETCH(QString, linkTarget);
        AppFolderFixture app;
        QVERIFY(QDir(app.path()).mkdir("收藏"));
        app.writeFile("private.txt", "private words");
        app.writeFile("read-only.txt", "kept");
        // The target has only the owner's read bit, so the row covers a link to a file that cannot
        // be written.
        QVERIFY(QFile::setPermissions(app.filePath("read-only.txt"), QFile::ReadOwner));
        // QFile::link takes the target first and the link second, so ab.html becomes a symbolic
        // link; in the "nothing-here" row it dangles.
        QVERIFY(QFile::link(app.filePath(linkTarget), app.filePath("收藏/ab.html")));

        BookmarkFiles::writeBookmark("ab", BookmarkFiles::refreshLine("http://127.0.0.1/x?y=1"));

        const QFileInfo saved(app.filePath("收藏/ab.html"));
        // No longer a link but a regular file: the link itself was replaced.
        QVERIFY(!saved.isSymLink());
        QVERIFY(saved.isFile());
        QCOMPARE(readAll(saved.filePath()), readAll(QFINDTESTDATA("fixtures/bookmarks/ascii.html")));
        QCOMPARE(readAll(app.filePath("private.txt")), QByteArray("private words"));
        QCOMPARE(readAll(app.filePath("read-only.txt")), QByteArray("kept"));
        // Writing through the dangling link would have created its target, so the target must
        // still be missing.
        QVERIFY(!QFile::exists(app.filePath("nothing-here.txt")));
        // No temporary file is left beside it.
        QCOMPARE(QDir(app.filePath("收藏")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"ab.html"});
        // Saved as any new file is: readable by others as the user's mask allows.
        QVERIFY(saved.permissions() & QFile::ReadOwner);
        // Only the owner's bits are checked, since the rest depends on the umask.
        QVERIFY(saved.permissions() & QFile::WriteOwner);
    }
};

LUNVALE_TEST_MAIN(TestBookmarkFiles)
#include "tst_bookmarkfiles.moc"
