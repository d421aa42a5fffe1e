// Downloads: nothing is written before the user chose a place, which is never the program's own
// folder; the downloads window shows each download's progress and how it ended, and lists past
// runs' downloads from its list file.

#include "support/appfolderfixture.h"
#include "support/enginepage.h"
#include "support/filecontent.h"
#include "support/localserver.h"
#include "support/restoreonexit.h"
#include "support/testmain.h"

#include "browser/downloads/downloadhistory.h"
#include "browser/downloads/downloadswindow.h"
#include "browser/window/form1.h"
#include "common/applicationfolder.h"
#include "platform/processstart.h"
#include "platform/web/download.h"
#include "platform/web/webengine.h"
#include "platform/web/webview.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using browser::DownloadHistory;
using browser::DownloadRow;
using browser::DownloadsWindow;
using browser::Form1;

namespace {

// Serves one file, holding back its second half until asked, so a download can be seen under way.
class HalfwayServer : public QTcpServer
{
public:
    // Serves one file, but sends only its first half, so the download stays visibly unfinished
    // until finish() sends the rest. The constructor sets up everything, so the server is ready
    // once it exists. A request is answered only after its full header block has arrived, and the
    // socket that got the first half is kept for finish(). Each connection that sends a complete
    // header gets the same first half and replaces the socket finish() will complete.
    explicit HalfwayServer(QByteArray file)
        : m_file(std::move(file))
    {
        // Port 0 lets the system pick a free port, which url() reads back through serverPort().
        // Failing to listen ends the whole test run, not just one test.
        if (!listen(QHostAddress::LocalHost, 0)) {
            qFatal("cannot listen on 127.0.0.1");
        }
        // Each accepted connection gets its own readyRead handler, which captures that socket.
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Peek leaves the bytes in the socket, so a request split over several reads is
                // checked again in full on the next readyRead. Nothing is answered until the blank
                // line that ends the headers shows up.
                if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n")) {
                    return;
                }
                // The request itself is thrown away: every path gets the same file.
                socket->readAll();
                // Content-Length states the full size, so the engine knows half is still missing
                // and keeps the download running. The attachment disposition makes it a download
                // named report.bin rather than a page.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                              "Content-Disposition: attachment; filename=\"report.bin\"\r\nContent-Length: "
                              + QByteArray::number(m_file.size()) + "\r\nConnection: close\r\n\r\n");
                // Integer division picks the split point. For 3 * 1024 * 1024 = 3145728 bytes,
                // that is the first 1572864. For an odd size, the extra byte goes out in finish().
                socket->write(m_file.left(m_file.size() / 2));
                // A QPointer, so it turns null if the socket is deleted before finish() runs.
                m_socket = socket;
            });
        });
    }

    // Every request gets the same file, so the /report path only gives the URL a name.
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/report").arg(serverPort())); }

    void finish()
    {
        // mid() starts at the same size / 2 that left() stopped at, so the two writes cover the
        // file exactly once.
        m_socket->write(m_file.mid(m_file.size() / 2));
        // disconnectFromHost waits until pending data is written before closing. With Connection:
        // close, the end of the connection also marks the end of the body.
        m_socket->disconnectFromHost();
    }

    // Set by the readyRead handler when the first half goes out. Before any request it holds
    // nothing.
    QPointer<QTcpSocket> m_socket;

private:
    // The whole file. Its size feeds both the Content-Length header and the split point.
    QByteArray m_file;
};

// Builds size bytes from their positions, so a byte that lands in the wrong place or goes missing
// makes the comparison with the saved file fail.
QByteArray fileOf(qsizetype size)
{
    // Uninitialized skips zero-filling, since the loop writes every byte anyway.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        // i * 7 alone would repeat every 256 bytes once truncated to char. Adding i / 251 shifts
        // the pattern, so it does not repeat. For example, byte 1 is 7, and byte 251 is 1757 + 1 =
        // 1758, which keeps its low eight bits, 222.
        bytes[i] = char(i * 7 + i / 251);
    }
    return bytes;
}

// An entry of the list file as the browser writes it.
QJsonObject listed(const QString &path, const QString &state)
{
    // Size and start time are fixed and only path and state vary, so each bad-entry case changes
    // exactly one field of an otherwise good entry.
    return QJsonObject{{"path", path}, {"size", 2048}, {"started", "2026-03-01T08:30:00.000Z"}, {"state", state}};
}

// Wraps entries in the top-level object with a version field. Version 1 is the default; the
// bad-file test passes 2 to build a list of another version.
QByteArray listFile(const QJsonArray &downloads, int version = 1)
{
    return QJsonDocument(QJsonObject{{"version", version}, {"downloads", downloads}}).toJson();
}

// A failed open or a short write ends the run, so a test never checks a list file that was only
// partly written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // QIODevice::WriteOnly truncates an existing file, so a second call replaces the content
    // rather than appending to it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

} // namespace

// Each test gets a new application folder and main window from init(). HOME points at a temporary
// folder for the whole case. The save-place hook records every place the browser suggests in
// m_suggested and answers from the queue in m_answers. Tests queue an answer before navigating,
// and they read the downloads through the browser's own downloads window, or through separate
// DownloadsWindow objects built on the same list file to stand in for a later run.
class TestDownloads : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    // Built from m_app->browser, so cleanup() resets it before m_app.
    std::unique_ptr<Form1> m_window;
    // The test's home folder. The suggested place should fall under its Downloads subfolder.
    QTemporaryDir m_home;
    // Optional so it can be emplaced in initTestCase() and reset in cleanupTestCase(), while
    // m_home still exists.
    std::optional<RestoreOnExit> m_homeVariable;
    // A place to save downloads that lasts across tests. Tests that use it pick file names
    // different from each other's.
    QTemporaryDir m_saved;
    // Each place the browser offered, in order. Its size tells how many times the user was asked.
    QStringList m_suggested;
    // Answers handed out in order. Once the queue is empty, the hook answers with an empty string,
    // which the tests treat as the user declining.
    QStringList m_answers;

    // Null before the first row exists, which is why the waits guard with newestRow() && before
    // using it. Otherwise it is the last row.
    DownloadRow *newestRow() const
    {
        // Read from the browser's own downloads window, so rows loaded from an existing list file
        // come first.
        const QList<DownloadRow *> rows = m_app->browser.downloads()->rows();
        return rows.isEmpty() ? nullptr : rows.last();
    }

private slots:
    void initTestCase()
    {
        // The download folder lies in the home folder, which is the test's own.
        m_homeVariable.emplace(setEnvironment("HOME", m_home.path().toLocal8Bit()));
    }

    void cleanupTestCase() { m_homeVariable.reset(); }

    // The hook is installed before the window exists, so the very first download already goes
    // through it.
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        // Captures this, and the hook belongs to m_app, which cleanup() destroys. So the capture
        // never outlives the test object.
        m_app->browser.hooks().chooseSavePlace = [this](const QString &suggested) {
            m_suggested << suggested;
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        };
        m_window = std::make_unique<Form1>(m_app->browser);
        m_window->show();
        // The queues are cleared here, so no answer or suggestion carries over from one test to
        // the next.
        m_suggested.clear();
        m_answers.clear();
    }

    void cleanup()
    {
        m_window.reset();
        m_app.reset();
        // Brings back the normal launcher, so a test's replacement launcher, which captures a
        // local list by reference, is not called after that list is gone.
        platform::ProcessStart::setLauncherForTesting({});
    }

    // Checks one download end to end: a place is asked for, the row shows progress while half the
    // file is held back, then the completed state, the exact bytes on disk, and the open buttons.
    void downloadShowsItsProgressAndEnd()
    {
        // 3 * 1024 * 1024 bytes, which the row is expected to show as 3.0 MB.
        const QByteArray file = fileOf(3 * 1024 * 1024);
        HalfwayServer server(file);
        // The chosen name differs from the server's report.bin, so the row name check proves the
        // row shows the place the user chose.
        const QString target = m_saved.filePath("报告.bin");
        m_answers << target;
        // Counted first because the window may already list rows read from the list file.
        const qsizetype rowsBefore = m_app->browser.downloads()->rows().size();
        m_window->Web->Navigate(server.url().toString());

        QTRY_COMPARE_WITH_TIMEOUT(m_app->browser.downloads()->rows().size(), rowsBefore + 1, 20000);
        // The save dialog starts in the user's download folder, made if it was missing.
        QCOMPARE(m_suggested, QStringList{QDir(m_home.path()).filePath("Downloads/report.bin")});
        QVERIFY(QDir(m_home.filePath("Downloads")).exists());
        DownloadRow *row = newestRow();
        QVERIFY(m_app->browser.downloads()->isVisible());
        QCOMPARE(m_app->browser.downloads()->windowTitle(), QString("下载"));
        QCOMPARE(row->name->text(), QString("报告.bin"));
        // Only the first half has arrived at this point, so this status is the running one, with a
        // total and a speed.
        QTRY_VERIFY_WITH_TIMEOUT(row->statusText().contains("/ 3.0 MB"), 20000);
        QVERIFY2(row->statusText().contains("/秒"), qPrintable(row->statusText()));
        // While running, opening is not possible but cancelling is.
        QVERIFY(!row->open->isEnabled() && row->cancel->isEnabled());

        server.finish();
        // After the rest arrives, the status changes to the completed text with the size, and the
        // buttons swap.
        QTRY_COMPARE_WITH_TIMEOUT(row->statusText(), QString("已完成，3.0 MB"), 20000);
        QCOMPARE(readAll(target), file);
        QVERIFY(row->open->isEnabled() && !row->cancel->isEnabled());

        // 打开 and 打开所在文件夹 hand the file and its folder to the desktop.
        QList<platform::ProcessStart::Launch> launches;
        // The replacement records launches instead of starting programs. It captures the local
        // list by reference, and cleanup() puts the default launcher back.
        platform::ProcessStart::setLauncherForTesting([&](const platform::ProcessStart::Launch &l) { launches << l; });
        QTest::mouseClick(row->open, Qt::LeftButton);
        QTest::mouseClick(row->openFolder, Qt::LeftButton);
        QCOMPARE(launches.size(), 2);
        // Opening hands over the file itself, and opening its folder hands over the folder that
        // holds it.
        QCOMPARE(launches[0].arguments, QStringList{target});
        QCOMPARE(launches[1].arguments, QStringList{m_saved.path()});
    }

    // What was downloaded is listed again after a restart: its name, folder, time, size and end; a
    // file moved away since is shown gone; 移除 takes the entry off for good.
    void theListSurvivesARestart()
    {
        // 64 KiB is enough to see the download under way before it is finished.
        HalfwayServer server(fileOf(64 * 1024));
        QTemporaryDir folder;
        const QString target = QDir(folder.path()).filePath("年报.bin");
        m_answers << target;
        m_window->Web->Navigate(server.url().toString());
        // Waits for the running state, so the entry has been written once before the end comes.
        QTRY_VERIFY_WITH_TIMEOUT(newestRow() && newestRow()->isRunning(), 20000);
        server.finish();
        QTRY_VERIFY_WITH_TIMEOUT(newestRow()->statusText().startsWith("已完成"), 20000);
        // Kept so the status text after the reload can be compared with this one.
        const QString finished = newestRow()->statusText();

        QList<platform::ProcessStart::Launch> launches;
        platform::ProcessStart::setLauncherForTesting([&](const platform::ProcessStart::Launch &l) { launches << l; });
        {
            // A separate window built from the same list file stands in for the next run of the
            // program. It sees only what was written to the file.
            DownloadsWindow restarted(m_app->downloadListFile());
            restarted.show();
            QVERIFY(QTest::qWaitForWindowExposed(&restarted));
            QCOMPARE(restarted.rows().size(), 1);
            DownloadRow *row = restarted.rows().first();
            QCOMPARE(row->name->text(), QString("年报.bin"));
            QCOMPARE(row->statusText(), finished);
            // The detail line is split on the ideographic space, and should hold exactly the
            // folder and then the start time.
            const QStringList details = row->details->text().split(u'　');
            QCOMPARE(details.size(), 2);
            QCOMPARE(details[0], folder.path());
            const QDateTime when = QDateTime::fromString(details[1], "yyyy-MM-dd HH:mm");
            // The time has minute precision and comes from this run, so anything within two
            // minutes of now passes.
            QVERIFY2(when.isValid() && qAbs(when.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(details[1]));
            // A finished entry shows a full bar, not an empty or busy one.
            QCOMPARE(row->progress->value(), row->progress->maximum());
            QVERIFY(row->open->isEnabled() && row->openFolder->isEnabled() && row->remove->isEnabled());
            QVERIFY(!row->cancel->isEnabled());
            QCOMPARE(restarted.runningCount(), 0);
            QTest::mouseClick(row->open, Qt::LeftButton);
            QTest::mouseClick(row->openFolder, Qt::LeftButton);
            QCOMPARE(launches.size(), 2);
            QCOMPARE(launches[0].arguments, QStringList{target});
            QCOMPARE(launches[1].arguments, QStringList{folder.path()});

            // The file is moved away between two showings of the window. The status is expected to
            // change on showing again, not only when the window is built.
            QVERIFY(QFile::rename(target, target + ".moved"));
            restarted.hide();
            restarted.show();
            QCOMPARE(row->statusText(), QString("文件已不存在"));
            // A missing file can no longer be opened, but its folder still can.
            QVERIFY(!row->open->isEnabled() && row->openFolder->isEnabled());

            QTest::mouseClick(row->remove, Qt::LeftButton);
            QCOMPARE(restarted.rows().size(), 0);
        }
        // A new window on the same file lists nothing, so removal was written to the list file.
        QCOMPARE(DownloadsWindow(m_app->downloadListFile()).rows().size(), 0);
        // Removing an entry leaves the file on disk, under its moved name.
        QVERIFY(QFile::exists(target + ".moved"));
    }

    // A download still running when the program ends was written when it started: the next run shows
    // it unfinished, never running. Its end is written when it comes.
    void aDownloadRunningAtTheEndIsUnfinishedAfterARestart()
    {
        // 1 MiB is held back at its half, so the download is still running while the list file is
        // read.
        HalfwayServer server(fileOf(1024 * 1024));
        QTemporaryDir folder;
        m_answers << QDir(folder.path()).filePath("running.bin");
        m_window->Web->Navigate(server.url().toString());
        // The status shows the 1.0 MB total, so the download is under way and its entry has been
        // written.
        QTRY_VERIFY_WITH_TIMEOUT(newestRow() && newestRow()->statusText().contains("/ 1.0 MB"), 20000);
        {
            DownloadsWindow restarted(m_app->downloadListFile());
            QCOMPARE(restarted.rows().size(), 1);
            DownloadRow *row = restarted.rows().first();
            // The entry as written at the start reads back as unfinished, never as running, and
            // cannot be cancelled from here.
            QCOMPARE(row->statusText(), QString("未完成"));
            QVERIFY(!row->cancel->isEnabled() && !row->open->isEnabled() && row->remove->isEnabled());
            // A still bar, not the one that says work goes on.
            QVERIFY(row->progress->maximum() > 0);
            QCOMPARE(restarted.runningCount(), 0);
        }
        // The live download is finished after the restarted window is gone. Its end should then
        // replace the written entry.
        server.finish();
        QTRY_VERIFY_WITH_TIMEOUT(newestRow()->statusText().startsWith("已完成"), 20000);
        // The reloaded entry should match the live row's completed status exactly.
        QCOMPARE(DownloadsWindow(m_app->downloadListFile()).rows().first()->statusText(), newestRow()->statusText());
    }

    // 移除 and clearing the list take entries off the window and the list file, never a file off the
    // disk; a running download stays listed and its end is still written.
    void removingEntriesKeepsTheFiles()
    {
        // Four past entries are written before the app reads the list: two completed files that
        // exist, a cancelled one, and one still marked running. One live download is added to
        // them, for five rows.
        QTemporaryDir folder;
        const QString removed = QDir(folder.path()).filePath("removed.bin");
        const QString cleared = QDir(folder.path()).filePath("cleared.bin");
        writeFile(removed, "kept on disk");
        writeFile(cleared, "kept on disk");
        // Written before the downloads window is first asked for, so the browser reads these
        // entries on top of the live one.
        writeFile(m_app->downloadListFile(),
                  listFile({listed(removed, "completed"), listed(cleared, "completed"),
                            listed(QDir(folder.path()).filePath("c.bin"), "cancelled"),
                            listed(QDir(folder.path()).filePath("r.bin"), "running")}));
        HalfwayServer server(fileOf(1024 * 1024));
        const QString running = QDir(folder.path()).filePath("running.bin");
        m_answers << running;
        m_window->Web->Navigate(server.url().toString());
        QTRY_VERIFY_WITH_TIMEOUT(newestRow() && newestRow()->isRunning(), 20000);
        DownloadsWindow *list = m_app->browser.downloads();
        // The four written entries plus the live download.
        QCOMPARE(list->rows().size(), 5);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        // Rows keep the file's order, so the first row is the first entry written.
        QCOMPARE(list->rows().first()->path(), removed);
        // A running download cannot be taken off.
        QVERIFY(!newestRow()->remove->isEnabled());

        // Removing one entry rewrites the list file at once, as the count in a fresh window shows.
        QTest::mouseClick(list->rows().first()->remove, Qt::LeftButton);
        QCOMPARE(list->rows().size(), 4);
        QCOMPARE(DownloadsWindow(m_app->downloadListFile()).rows().size(), 4);

        // Clears every entry that is not running, including the old one marked running from a past
        // run. Only the live download is left.
        list->forgetFinished();
        QCOMPARE(list->rows().size(), 1);
        QVERIFY(list->rows().first()->isRunning());
        // Neither clearing nor removing touches the files themselves.
        QCOMPARE(readAll(removed), QByteArray("kept on disk"));
        QCOMPARE(readAll(cleared), QByteArray("kept on disk"));
        {
            DownloadsWindow restarted(m_app->downloadListFile());
            QCOMPARE(restarted.rows().size(), 1);
            // The list file now holds only the live download's path.
            QCOMPARE(restarted.rows().first()->path(), running);
        }
        server.finish();
        QTRY_VERIFY_WITH_TIMEOUT(newestRow()->statusText().startsWith("已完成"), 20000);
        // The live download's end still reaches the file after all the other entries were cleared.
        QCOMPARE(DownloadsWindow(m_app->downloadListFile()).rows().first()->statusText(), newestRow()->statusText());
    }

    // A list file that is no list of ours gives an empty list at once; one that cannot be read as a
    // list is put aside whole, so the next download does not write over it.
    void aBadListFileGivesAnEmptyList_data()
    {
        // Each case writes content to the list path. The window built on it should list listed
        // rows, and when putAside is true, the content should have moved to a .damaged file.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("putAside");
        const QJsonObject good = listed("/tmp/good.bin", "completed");
        // The first 40 bytes of a valid list, which no longer parse as JSON.
        QTest::newRow("cut short") << listFile({good}).left(40) << 0 << true;
        // A well-formed list whose version number is 2 instead of 1.
        QTest::newRow("another version") << listFile({good}, 2) << 0 << true;
        // Valid JSON, but its top level is an array, not the expected object.
        QTest::newRow("not an object") << QByteArray("[1, 2, 3]") << 0 << true;
        // A block of 4096 bytes generated from their positions, standing in for a file that is not
        // text at all.
        QByteArray binary(4096, Qt::Uninitialized);
        for (int i = 0; i < binary.size(); ++i) {
            binary[i] = char(i * 131);
        }
        QTest::newRow("binary") << binary << 0 << true;
        // The padding is whitespace inside the array, so the file is still valid JSON and only its
        // size, beyond DownloadHistory::largestFile, sets it apart.
        QTest::newRow("larger than any list")
            << "{\"version\": 1, \"downloads\": [" + QByteArray(DownloadHistory::largestFile, ' ') + "]}" << 0 << true;
        // Each copy spoils one field of a good entry.
        QJsonObject relative = good, negative = good, fraction = good, unknown = good, noTime = good;
        relative["path"] = "good.bin";
        negative["size"] = -5;
        fraction["size"] = 1.5;
        unknown["state"] = "paused";
        noTime["started"] = "yesterday";
        // Only good and also good should survive, for two rows. The relative path, negative or
        // fractional size, unknown state, unreadable time, bare number, null and nested array are
        // each dropped alone. The file reads as a list, so it is not put aside.
        QTest::newRow("bad entries among good ones")
            << listFile({good, relative, negative, fraction, unknown, noTime, 42, QJsonValue(), QJsonArray{good},
                         listed("/tmp/also good.bin", "interrupted")})
            << 2 << false;
        // These two contents are markers: instead of being written, they make the test create a
        // named pipe or a folder at the list path.
        QTest::newRow("a pipe") << QByteArray("pipe") << 0 << false;
        QTest::newRow("a folder") << QByteArray("folder") << 0 << false;
    }

    void aBadListFileGivesAnEmptyList()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, listed);
        QFETCH(bool, putAside);
        const QString path = m_app->downloadListFile();
        // For the markers, the list path becomes something other than a regular file, and then
        // nothing is put aside or expected to move.
        if (content == "pipe") {
            // Nobody writes to it: reading it would wait forever.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (content == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            writeFile(path, content);
        }
        // Building the window must return, whatever sits at the path, including a pipe nobody
        // writes to.
        DownloadsWindow window(path);
        QCOMPARE(window.rows().size(), listed);
        if (putAside) {
            // The put-aside copy must match byte for byte, and the original path must be free for
            // the next write.
            QCOMPARE(readAll(path + ".damaged"), content);
            QVERIFY(!QFile::exists(path));
        }
        // Clearing an empty list must leave it empty, with no error.
        window.forgetFinished();
        QCOMPARE(window.rows().size(), 0);
    }

    // The list keeps the newest downloads: the oldest go past the cap, in the file and on reading it.
    void theListKeepsTheNewest()
    {
        // mostEntries + 500 entries numbered from 0, the oldest first.
        QJsonArray many;
        for (int i = 0; i < DownloadHistory::mostEntries + 500; ++i) {
            many.append(listed(QStringLiteral("/d/%1").arg(i), "completed"));
        }
        const QString path = m_app->downloadListFile();
        writeFile(path, listFile(many));
        DownloadHistory history(path);
        history.load();
        // Only the newest mostEntries are kept on reading. With N as the cap, entries 500 to N +
        // 499 remain, so the first is /d/500.
        QCOMPARE(history.entries().size(), DownloadHistory::mostEntries);
        QCOMPARE(history.entries().first().path, QString("/d/500"));
        // Adding one entry writes the file. The cap drops /d/500 and keeps 501 to N + 499 plus the
        // new entry, which is N again.
        history.add({"/d/new", 1, QDateTime::currentDateTime(), DownloadHistory::Outcome::running});

        DownloadHistory reread(path);
        reread.load();
        QCOMPARE(reread.entries().size(), DownloadHistory::mostEntries);
        QCOMPARE(reread.entries().first().path, QString("/d/501"));
        QCOMPARE(reread.entries().last().path, QString("/d/new"));
        // The running state written at the start survives a reload.
        QCOMPARE(reread.entries().last().outcome, DownloadHistory::Outcome::running);
    }

    // A private window's download is listed for this run and never written.
    void aDownloadKeptForThisRunOnlyIsNeverWritten()
    {
        // A downloads window of the test's own, not the browser's, so the test chooses how each
        // download is kept.
        DownloadsWindow list(m_app->downloadListFile());
        platform::WebEngine &engine = m_app->browser.engine();
        // Removes every receiver, including the browser's own handling, so only the handler below
        // sees the request and the save-place hook is not asked.
        QObject::disconnect(&engine, &platform::WebEngine::DownloadRequested, nullptr, nullptr);
        QTemporaryDir folder;
        const QString target = QDir(folder.path()).filePath("private.bin");
        // Accepts straight into the target and lists the download as kept for this run only.
        QObject::connect(&engine, &platform::WebEngine::DownloadRequested, &list, [&](platform::Download *download) {
            download->accept(target);
            list.add(download, DownloadsWindow::Keeping::thisRunOnly);
        });
        LocalServer server;
        server.serve("/file", "private content", "application/octet-stream",
                     "Content-Disposition: attachment; filename=\"private.bin\"\r\n");
        m_window->Web->Navigate(server.url("/file").toString());
        QTRY_COMPARE_WITH_TIMEOUT(list.rows().size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(list.rows().first()->statusText().startsWith("已完成"), 20000);
        QCOMPARE(readAll(target), QByteArray("private content"));
        // Even a completed download kept this way creates no list file.
        QVERIFY(!QFile::exists(m_app->downloadListFile()));
        list.forgetFinished();
        QCOMPARE(list.rows().size(), 0);
        // Clearing the list writes nothing either.
        QVERIFY(!QFile::exists(m_app->downloadListFile()));
    }

    // Closing the last window would end its downloads: the user is asked first. Ctrl+J finds them again.
    void closingTheLastWindowDuringADownloadAsksFirst_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("取消 keeps the window and the download") << false;
        QTest::newRow("确定 ends the program") << true;
    }

    // Covers one running download, the question asked when the last window closes, both answers,
    // and Ctrl+J bringing the hidden downloads window back.
    void closingTheLastWindowDuringADownloadAsksFirst()
    {
        QFETCH(bool, goOn);
        HalfwayServer server(fileOf(1024 * 1024));
        m_answers << m_saved.filePath("running.bin");
        m_window->Web->Navigate(server.url().toString());
        QTRY_VERIFY_WITH_TIMEOUT(newestRow() && newestRow()->isRunning(), 20000);
        // Hidden so that Ctrl+J later has something to bring back.
        m_app->browser.downloads()->hide();

        // The fixture answers the question with this value instead of showing a box.
        m_app->answer = goOn ? common::MessageBox::Answer::Ok : common::MessageBox::Answer::Cancel;
        // close() returns false when the user cancels, so the window stays.
        QCOMPARE(m_window->close(), goOn);
        QCOMPARE(m_app->boxes.size(), 1);
        // The question names the number of running downloads, here 1.
        QCOMPARE(m_app->boxes[0].text, QString("有 1 个下载正在进行，仍要退出吗？"));
        QCOMPARE(m_app->programEnds, goOn ? 1 : 0);
        if (goOn) {
            // Once the program has been told to end, there is nothing more to check.
            return;
        }
        QVERIFY(m_window->isVisible());
        // The count comes back as text.
        QCOMPARE(m_app->browser.windowCount(), QString("1"));
        QVERIFY(newestRow()->isRunning());

        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Sent to the main window, which must be active for the shortcut to reach it.
        QTest::keySequence(m_window.get(), QKeySequence("Ctrl+J"));
        QTRY_VERIFY(m_app->browser.downloads()->isVisible());
        QCOMPARE(m_app->browser.downloads()->windowTitle(), QString("下载"));
        server.finish();
        // Finished downloads need no question.
        QTRY_VERIFY_WITH_TIMEOUT(!newestRow()->isRunning(), 20000);
        m_app->boxes.clear();
        QVERIFY(m_window->close());
        // A close with no running download asks nothing.
        QVERIFY(m_app->boxes.isEmpty());
    }

    // The page keeps drawing while the downloads window is in front of its window.
    void pageStaysDrawnBehindTheDownloadsWindow()
    {
        LocalServer server;
        server.serve("/red", "<title>red</title><body style='margin:0;background:rgb(255,0,0)'></body>");
        // Placed at the screen's origin, so the page's pixels are where the screen is sampled.
        m_window->setGeometry(0, 0, 900, 600);
        m_window->Web->Navigate(server.url("/red").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("red"), 20000);
        // A point 20 pixels in from the web view's bottom-right corner, turned into screen
        // coordinates for the grab.
        const QPoint inPage
            = m_window->Web->mapToGlobal(QPoint(m_window->Web->width() - 20, m_window->Web->height() - 20));
        const auto screenColour = [&inPage] {
            // Window id 0 grabs from the whole screen, so the pixel is what is really shown, not
            // what the view thinks it drew. One pixel is enough.
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, inPage.x(), inPage.y(), 1, 1)
                .toImage()
                .pixelColor(0, 0);
        };
        // The page counts as drawn once the screen shows pure red at that point.
        QTRY_COMPARE_WITH_TIMEOUT(screenColour(), QColor(255, 0, 0), 20000);

        m_app->browser.showDownloads();
        // Put over the main window's top-left corner, small enough to leave the sampled point
        // visible.
        m_app->browser.downloads()->setGeometry(0, 0, 300, 200);
        QVERIFY(QTest::qWaitForWindowExposed(m_app->browser.downloads()));
        // Two frames drawn by the page after the downloads window came up.
        m_window->Web->runJavaScript(
            "requestAnimationFrame(() => requestAnimationFrame(() => { document.title = 'still red'; }));");
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("still red"), 20000);
        // Sampled once after the page reports its two frames.
        const QColor drawn = screenColour();
        if (drawn != QColor(255, 0, 0)) {
            // Seen once in a whole run on Qt WebEngine, never alone: say whether it lasted.
            QTest::qWait(2000);
            QFAIL(qPrintable(QStringLiteral("the page showed %1 behind the downloads window, %2 two seconds later")
                                 .arg(drawn.name(), screenColour().name())));
        }
    }

    // Cancelling while the second half is held back must show the cancelled state and leave no
    // file at the chosen place.
    void cancelledDownloadSaysSoAndLeavesNothing()
    {
        HalfwayServer server(fileOf(1024 * 1024));
        const QString target = m_saved.filePath("cancelled.bin");
        m_answers << target;
        const qsizetype rowsBefore = m_app->browser.downloads()->rows().size();
        m_window->Web->Navigate(server.url().toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_app->browser.downloads()->rows().size(), rowsBefore + 1, 20000);
        DownloadRow *row = newestRow();
        // The first half has been sent, so the cancel happens in the middle of the download.
        QTest::mouseClick(row->cancel, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(row->statusText(), QString("已取消"), 20000);
        QVERIFY(!QFile::exists(target));
    }

    // A disk that fills up during a download: the row says so, and no part of the file is left to be
    // taken for the whole.
    void fullDiskSaysSoAndLeavesNoPart()
    {
        // Mounting a filesystem needs root, so other users skip this test.
        if (::geteuid() != 0) {
            QSKIP("a small disk of its own needs root");
        }
        QTemporaryDir disk;
        // A 64 KiB tmpfs, far too small for the 1 MiB file, so the write fails partway.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk.path()}) != 0) {
            QSKIP("this machine cannot mount a small disk");
        }
        // Holds the umount call for the end of this scope. Each return after the mount, including
        // a failed check, runs it.
        const RestoreOnExit unmount([&] { QProcess::execute("umount", {disk.path()}); });
        LocalServer server;
        server.serve("/big", fileOf(1024 * 1024), "application/octet-stream",
                     "Content-Disposition: attachment; filename=\"big.bin\"\r\n");
        const QString target = QDir(disk.path()).filePath("big.bin");
        m_answers << target;
        const qsizetype rowsBefore = m_app->browser.downloads()->rows().size();
        m_window->Web->Navigate(server.url("/big").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_app->browser.downloads()->rows().size(), rowsBefore + 1, 20000);
        DownloadRow *row = newestRow();
        QTRY_VERIFY_WITH_TIMEOUT(row->statusText().startsWith("下载失败"), 20000);
        QVERIFY(!QFile::exists(target));
        // No file of any kind is left, hidden ones included, so no partial or temporary file stays
        // behind on the small disk.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
    }

    // No answer is queued, so the hook returns an empty place, as a user who closes the dialog
    // would.
    void nothingIsWrittenWithoutAPlace()
    {
        LocalServer server;
        server.serve("/file", "content", "application/octet-stream",
                     "Content-Disposition: attachment; filename=\"a.txt\"\r\n");
        const int rowsBefore = m_app->browser.downloads()->rows().size();
        m_window->Web->Navigate(server.url("/file").toString());
        // Waits until the browser has asked. Only then is the absence of a row and a file
        // meaningful.
        QTRY_VERIFY_WITH_TIMEOUT(!m_suggested.isEmpty(), 20000);
        QCOMPARE(m_app->browser.downloads()->rows().size(), rowsBefore);
        // Nothing is written in the suggested folder either.
        QVERIFY(!QFile::exists(m_home.filePath("Downloads/a.txt")));
    }

    // Each row names a file inside the program's folder, as it is written below.
    void downloadMayNotReplaceTheProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the skin library") << "Vovu.dll";
        QTest::newRow("the start page") << "start.html";
        QTest::newRow("the splash picture") << "Logo.jpg";
        QTest::newRow("a favourite") << "收藏/百度.html";
    }

    void downloadMayNotReplaceTheProgram()
    {
        QFETCH(QString, name);
        // The favourite row's path is one folder deep, so that folder must exist first.
        QDir(m_app->path()).mkdir("收藏");
        m_app->writeFile(name, "the program's own");
        LocalServer server;
        server.serve("/file", "hostile", "application/octet-stream",
                     "Content-Disposition: attachment; filename=\"file.bin\"\r\n");
        // Two Enters in the save dialog: the user takes the place offered, then the program's folder.
        m_answers << m_app->filePath(name);
        m_window->Web->Navigate(server.url("/file").toString());
        // Two suggestions: the one refused because it is in the program's folder, and the one
        // asked again.
        QTRY_COMPARE_WITH_TIMEOUT(m_suggested.size(), 2, 20000);
        QCOMPARE(m_app->boxes.size(), 1);
        QCOMPARE(m_app->boxes[0].title, QString("错误"));
        // An error box names the refused path.
        QVERIFY(m_app->boxes[0].text.contains(m_app->filePath(name)));
        // Asked again, outside the program's folder.
        QVERIFY(!m_suggested[1].startsWith(m_app->path() + "/"));
        // The program's file keeps its content.
        QCOMPARE(readAll(m_app->filePath(name)), QByteArray("the program's own"));
    }

    // A page that asks for file after file: the first is offered, the second asks whether the page may
    // download several files, and the answer holds for the page.
    void aPageAsksBeforeItsSecondDownload_data()
    {
        // The answer the fixture gives to the several-files question, and how many save places
        // should be offered as a result.
        QTest::addColumn<common::MessageBox::Answer>("answer");
        QTest::addColumn<int>("offered");
        QTest::newRow("否: only the first") << common::MessageBox::Answer::No << 1;
        QTest::newRow("是: every one") << common::MessageBox::Answer::Yes << 4;
    }

    void aPageAsksBeforeItsSecondDownload()
    {
        QFETCH(common::MessageBox::Answer, answer);
        QFETCH(int, offered);
        LocalServer server;
        // A page of four frames, each loading its own attachment, so one page asks for four
        // downloads.
        QByteArray frames = "<title>many</title>";
        for (int i = 1; i <= 4; ++i) {
            const QByteArray name = "/file" + QByteArray::number(i);
            server.serve(name, "content", "application/octet-stream",
                         "Content-Disposition: attachment; filename=\"f" + QByteArray::number(i) + ".bin\"\r\n");
            frames += "<iframe src='" + name + "'></iframe>";
        }
        server.serve("/many", frames);
        m_app->answer = answer;
        m_window->Web->Navigate(server.url("/many").toString());
        // Every file was asked for (an engine may ask for the site's icon besides).
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.filter(QRegularExpression("^/file[0-9]$")).size(), 4, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_suggested.size(), offered, 20000);
        // Waits a little longer, so a late extra offer would still be caught.
        QTest::qWait(500);
        QCOMPARE(m_suggested.size(), offered);
        // Asked once, even when all four are let through: the answer holds for the page.
        QCOMPARE(m_app->boxes.size(), 1);
        QCOMPARE(m_app->boxes[0].text, QString("127.0.0.1 想要下载多个文件。允许吗？"));
        QCOMPARE(m_app->boxes[0].buttons, common::MessageBox::Buttons::YesNo);
    }

    // The name a site gives its file is offered made safe: what it shows is what it is.
    void siteNamesAreOfferedSafely_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("offered");
        // A filename* value that includes the right-to-left mark, which should be gone from the
        // offered name.
        QTest::newRow("right-to-left mark") << QByteArray("filename*=UTF-8''report%E2%80%AEtxt.exe") << "reporttxt.exe";
        QTest::newRow("GBK bytes") << QByteArray("filename=\"\xb1\xa8\xb8\xe6.txt\"") << "报告.txt";
        // 1000 letters plus .pdf are cut to 251 letters plus .pdf, 255 characters in all, with the
        // extension kept.
        QTest::newRow("1,000 characters")
            << "filename=\"" + QByteArray(1000, 'a') + ".pdf\"" << QString(251, u'a') + ".pdf";
    }

    // Whether the same PDF opens in the page depends only on the added Content-Disposition header.
    void pdfOpensInThePageUnlessOfferedAsAFile_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a PDF document") << QByteArray() << true;
        QTest::newRow("a PDF the site offers as a file")
            << QByteArray("Content-Disposition: attachment; filename=\"doc.pdf\"\r\n") << false;
    }

    // Navigates to a one-page PDF, with or without the attachment header.
    void pdfOpensInThePageUnlessOfferedAsAFile()
    {
        QFETCH(QByteArray, headers);
        QFETCH(bool, shown);
        QFile pdf(QFINDTESTDATA("fixtures/one-page.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        LocalServer server;
        server.serve("/doc.pdf", pdf.readAll(), "application/pdf", headers);
        m_window->Web->Navigate(server.url("/doc.pdf").toString());
        if (shown) {
            // Shown in the page: the address stays the PDF's, and after a short wait, no save
            // place was asked for.
            QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationURL(), server.url("/doc.pdf").toString(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!m_window->Web->isLoading(), 20000);
            QTest::qWait(500);
            QCOMPARE(m_suggested, QStringList());
        } else {
            // Offered as a file: one save place is asked for, under the name the site gave.
            QTRY_COMPARE_WITH_TIMEOUT(m_suggested.size(), 1, 20000);
            QCOMPARE(QFileInfo(m_suggested.first()).fileName(), QString("doc.pdf"));
        }
    }

    // Each row gives a status line, a content type (empty means none), extra headers, and the
    // expected outcome: saved, not saved, or the failed-load page.
    void errorAnswerIsAFailedLoadNotADownload_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("404 of a type no page shows")
            << QByteArray("404 Not Found") << QByteArray("application/x-unknown") << QByteArray() << "failed-load page";
        QTest::newRow("a proxy's 502 with no type")
            << QByteArray("502 Bad Gateway") << QByteArray() << QByteArray() << "not saved";
        QTest::newRow("500 the site offers as a file")
            << QByteArray("500 Internal Server Error") << QByteArray("application/x-unknown")
            << QByteArray("Content-Disposition: attachment; filename=\"log.bin\"\r\n") << "not saved";
        QTest::newRow("200 of a type no page shows")
            << QByteArray("200 OK") << QByteArray("application/x-unknown") << QByteArray() << "saved";
    }

    // An answer with an error status is never a file to save: the page shows the site's answer or,
    // when that cannot be shown, the failed-load page with the reason. A successful answer that no
    // page shows is still saved.
    void errorAnswerIsAFailedLoadNotADownload()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, headers);
        QFETCH(QString, outcome);
        LocalServer server;
        // A 2000-byte body with the row's type, headers and status.
        server.serve("/answer", QByteArray(2000, 'x'), type, headers, status);
        const QUrl address = server.url("/answer");
        m_window->Web->Navigate(address.toString());
        // A successful answer of an unknown type only needs to reach the save dialog.
        if (outcome == "saved") {
            QTRY_COMPARE_WITH_TIMEOUT(m_suggested.size(), 1, 20000);
            return;
        }
        // Waits until the request has reached the server and the view stopped loading, so the
        // checks below see the outcome and not the start.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests.contains("/answer"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->Web->isLoading(), 20000);
        if (outcome == "failed-load page") {
            // Only the 404 row expects the failed-load page's title. The others may show the
            // site's own answer.
            QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("无法打开此网页"), 20000);
        }
        // A second more, so a save prompt that comes late would still be seen.
        QTest::qWait(1000);
        QCOMPARE(m_suggested, QStringList());
        // The address stays the one asked for, with no switch to another page.
        QCOMPARE(m_window->Web->LocationURL(), address.toString());
    }

    void siteNamesAreOfferedSafely()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, offered);
        LocalServer server;
        server.serve("/file", "content", "application/octet-stream",
                     "Content-Disposition: attachment; " + header + "\r\n");
        m_window->Web->Navigate(server.url("/file").toString());
        QTRY_VERIFY_WITH_TIMEOUT(!m_suggested.isEmpty(), 20000);
        // A copy of the file name, so remove() below changes only this local string.
        QString name = QFileInfo(m_suggested.first()).fileName();
        // Only the GBK row is expected to fail, and only on WebKit. Continue lets the comparison
        // run and still records the result.
        if (onWebKit(m_window->Web) && offered == "报告.txt") {
            QEXPECT_FAIL("",
                         "WebKit's network layer replaces the bytes of a name that is not UTF-8 before the "
                         "browser sees them",
                         Continue);
        }
        // An engine may put "_" in place of a character it took out itself.
        QCOMPARE(name.remove(u'_'), offered);
    }
};

LUNVALE_TEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
