// The open windows' addresses kept across a run that ended without closing them, and the window
// closed last reopened with Ctrl+Shift+T. Real windows, real keys, pages on 127.0.0.1 and a real
// session file in a temporary folder; the message box is answered by the test.

#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/session/sessionfile.h"
#include "browser/window/form1.h"
#include "platform/web/webview.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using browser::Form1;
using common::MessageBox::Answer;

namespace {

// Checks that the browser keeps the open windows' addresses in a session file, offers them back
// after a run that ended without closing them, sets aside files it cannot use, filters and caps
// the addresses it restores, and reopens closed windows with Ctrl+Shift+T. Each test function gets
// a fresh temporary data folder, application fixture and local server from init. Tests point the
// browser at the session file with keepSession before opening windows, then check the file through
// SessionFile::read. Resetting the fixture while windows are open stands in for a crash, and a new
// fixture on the same path is the next run.
constexpr int slow = 20000;

// Builds a version 1 document with one object per address, so {"x"} gives {"version": 1,
// "windows": [{"address": "x"}]}.
QByteArray sessionJson(const QStringList &addresses)
{
    QJsonArray windows;
    for (const QString &address : addresses) {
        windows.append(QJsonObject{{"address", address}});
    }
    return QJsonDocument(QJsonObject{{"version", 1}, {"windows", windows}}).toJson();
}

// Sorted so comparisons ignore the order in which windows were opened or reopened.
QStringList addressesOf(const QList<Form1 *> &windows)
{
    QStringList addresses;
    for (Form1 *window : windows) {
        addresses << window->Web->LocationURL();
    }
    addresses.sort();
    return addresses;
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<QTemporaryDir> m_data;

    // The "data" subfolder does not exist at first, so writeSession creates it before writing.
    QString sessionPath() const { return m_data->filePath("data/session.json"); }

    // A failed check returns from this helper only; QTest still records the failure for the
    // running test.
    void writeSession(const QByteArray &bytes) const
    {
        QDir().mkpath(m_data->filePath("data"));
        QFile file(sessionPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Sorted like addressesOf and keptAddresses, so the three lists compare directly.
    QStringList pages(const QStringList &paths) const
    {
        QStringList addresses;
        for (const QString &path : paths) {
            addresses << m_server->url(path).toString();
        }
        addresses.sort();
        return addresses;
    }

    QStringList keptAddresses() const
    {
        QStringList kept = browser::SessionFile::read(sessionPath());
        kept.sort();
        return kept;
    }

    // Null when the page did not load.
    Form1 *openWindowAt(const QString &path)
    {
        // Waits up to slow milliseconds for the address to match and loading to stop.
        Form1 *window = m_app->browser.openWindow(m_server->url(path).toString());
        const bool loaded = QTest::qWaitFor(
            [&] { return window->Web->LocationURL() == m_server->url(path).toString() && !window->Web->isLoading(); },
            slow);
        return loaded ? window : nullptr;
    }

    static void press(Form1 *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The key is sent only once the window is active, so the shortcut acts on this window.
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        QTest::keyClick(window, key, modifiers);
    }

private slots:
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        m_app = std::make_unique<AppFolderFixture>();
        m_server = std::make_unique<LocalServer>();
        for (const char *path : {"/a", "/b", "/c", "/home"}) {
            m_server->serve(path, QByteArray("<title>") + path + "</title><p>page</p>");
        }
    }

    // The fixture goes first, so its windows close while the server and data folder still exist.
    void cleanup()
    {
        m_app.reset();
        m_server.reset();
        m_data.reset();
    }

    void windowsLeftOpenAreOfferedAndReopenedOnlyWhenWanted_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("恢复") << Answer::Yes << true;
        QTest::newRow("不恢复") << Answer::No << false;
    }

    void windowsLeftOpenAreOfferedAndReopenedOnlyWhenWanted()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, reopened);
        m_app->browser.keepSession(sessionPath());
        for (const char *path : {"/a", "/b", "/c"}) {
            QVERIFY(openWindowAt(path));
        }
        // The file is written some time after the pages load, so this waits; no question is asked
        // until offerToRestoreSession.
        QTRY_COMPARE_WITH_TIMEOUT(browser::SessionFile::read(sessionPath()).size(), 3, slow);
        QCOMPARE(m_app->boxes.size(), 0);

        // The windows go with the browser without being closed, as they would in a crash.
        m_app.reset();
        m_app = std::make_unique<AppFolderFixture>();
        m_app->answer = answer;
        m_app->browser.keepSession(sessionPath());
        // The /home window is open before the question, as at a real start.
        Form1 *first = openWindowAt("/home");
        QVERIFY(first);
        // The file keeps the previous run's windows until the user answered.
        QTest::qWait(1000);
        // After a second the file still holds the three old addresses, not the new /home window.
        QCOMPARE(browser::SessionFile::read(sessionPath()).size(), 3);

        // Answer Yes reopens /a, /b and /c beside /home; answer No leaves /home alone.
        m_app->browser.offerToRestoreSession();
        QCOMPARE(m_app->boxes.size(), 1);
        QCOMPARE(m_app->boxes.first().text, QStringLiteral("要恢复上次的 3 个窗口吗？"));
        QCOMPARE(m_app->boxes.first().buttons, common::MessageBox::Buttons::RestoreOrNot);

        const QStringList expected = reopened ? pages({"/a", "/b", "/c", "/home"}) : pages({"/home"});
        QTRY_COMPARE_WITH_TIMEOUT(addressesOf(openBrowserWindows()), expected, slow);
        // From now on the file follows this run's windows.
        QTRY_COMPARE_WITH_TIMEOUT(keptAddresses(), expected, slow);
        // Asked once a run.
        m_app->browser.offerToRestoreSession();
        // A second offer in the same run shows no further box.
        QCOMPARE(m_app->boxes.size(), 1);
    }

    void closingTheLastWindowLeavesNothingToOffer()
    {
        m_app->browser.keepSession(sessionPath());
        Form1 *a = openWindowAt("/a");
        Form1 *b = openWindowAt("/b");
        QVERIFY(a && b);
        QTRY_COMPARE_WITH_TIMEOUT(browser::SessionFile::read(sessionPath()).size(), 2, slow);

        press(b, Qt::Key_W, Qt::ControlModifier);
        // Closing one of two windows rewrites the file to the one left.
        QTRY_COMPARE_WITH_TIMEOUT(browser::SessionFile::read(sessionPath()), pages({"/a"}), slow);
        press(a, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(openBrowserWindows().isEmpty());
        // Closing the last window is a normal end: the file is removed and the program ends once.
        QVERIFY(!QFile::exists(sessionPath()));
        QCOMPARE(m_app->programEnds, 1);

        // A later write, such as one gathered before the close, must not bring the file back.
        QTest::qWait(1000);
        QVERIFY(!QFile::exists(sessionPath()));
        m_app.reset();
        m_app = std::make_unique<AppFolderFixture>();
        m_app->browser.keepSession(sessionPath());
        // The new run finds no file, so there is nothing to ask.
        m_app->browser.offerToRestoreSession();
        QCOMPARE(m_app->boxes.size(), 0);
    }

    void unusableSessionFileIsPutAsideWithAWarning_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray::fromHex("89504e470d0a1a0a0000") + "garbage";
        QTest::newRow("cut short") << sessionJson({"http://127.0.0.1/a"}).left(30);
        QTest::newRow("a list, not an object") << QByteArray("[\"http://127.0.0.1/a\"]");
        QTest::newRow("another version") << QByteArray(
            "{\"version\": 7, \"windows\": [{\"address\": \"http://127.0.0.1/a\"}]}");
        QTest::newRow("windows not a list") << QByteArray("{\"version\": 1, \"windows\": \"http://127.0.0.1/a\"}");
        // Thirty thousand entries, past what the reader accepts.
        QTest::newRow("oversized") << sessionJson(QStringList(30000, "http://127.0.0.1/a"));
    }

    void unusableSessionFileIsPutAsideWithAWarning()
    {
        QFETCH(QByteArray, content);
        writeSession(content);
        // The warning is expected before keepSession, which reads the file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("上次的窗口无法恢复"));
        m_app->browser.keepSession(sessionPath());
        QVERIFY(openWindowAt("/home"));
        m_app->browser.offerToRestoreSession();
        QCOMPARE(m_app->boxes.size(), 0);
        QCOMPARE(openBrowserWindows().size(), 1);

        // The unusable file is kept byte for byte under the .damaged name.
        QFile aside(sessionPath() + ".damaged");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
        // This run keeps its own windows in a fresh file.
        QTRY_COMPARE_WITH_TIMEOUT(browser::SessionFile::read(sessionPath()), pages({"/home"}), slow);
    }

    void onlyWebAndFileAddressesComeBackAndNotTooMany()
    {
        QStringList kept{"javascript:alert(1)", "data:text/html,<b>x</b>", "about:blank",   "http://",
                         "ftp://127.0.0.1/x",   "file:///tmp/page.html",   "not an address"};
        // Ten more usable addresses than mostWindows, so the cap must cut the list.
        for (int i = 0; i < browser::SessionFile::mostWindows + 10; ++i) {
            kept << m_server->url(QStringLiteral("/a?%1").arg(i)).toString();
        }
        writeSession(sessionJson(kept));
        const QStringList restorable = browser::SessionFile::read(sessionPath());
        QCOMPARE(restorable.size(), browser::SessionFile::mostWindows);
        // The six entries before it are all dropped, so the file address comes first; the list is
        // then cut to mostWindows entries.
        QCOMPARE(restorable.first(), "file:///tmp/page.html");
        QVERIFY(!restorable.join(' ').contains("javascript:") && !restorable.join(' ').contains("data:"));

        m_app->answer = Answer::No;
        m_app->browser.keepSession(sessionPath());
        QVERIFY(openWindowAt("/home"));
        m_app->browser.offerToRestoreSession();
        QCOMPARE(m_app->boxes.size(), 1);
        // The question counts the capped list, not every entry in the file.
        QCOMPARE(m_app->boxes.first().text,
                 QStringLiteral("要恢复上次的 %1 个窗口吗？").arg(browser::SessionFile::mostWindows));
        // Answer No leaves only the /home window.
        QCOMPARE(openBrowserWindows().size(), 1);
    }

    void ctrlShiftTReopensTheWindowsClosedLastAtTheirAddresses()
    {
        Form1 *a = openWindowAt("/a");
        Form1 *b = openWindowAt("/b");
        Form1 *c = openWindowAt("/c");
        QVERIFY(a && b && c);
        // b's history becomes /b then /home, so the restore can be checked for its way back.
        b->Web->Navigate(m_server->url("/home").toString());
        QTRY_VERIFY_WITH_TIMEOUT(b->Web->LocationURL() == m_server->url("/home").toString() && !b->Web->isLoading(),
                                 slow);
        press(c, Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE(openBrowserWindows().size(), 2);
        press(b, Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE(openBrowserWindows().size(), 1);

        // Latest first: the one at /home, with its way back to /b...
        press(a, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(addressesOf(openBrowserWindows()), pages({"/a", "/home"}), slow);
        // Whichever of the two windows is not a is the reopened one.
        Form1 *reopened
            = openBrowserWindows().first() == a ? openBrowserWindows().last() : openBrowserWindows().first();
        QTRY_VERIFY_WITH_TIMEOUT(!reopened->Web->isLoading(), slow);
        QCOMPARE(reopened->URLtxt->text(), m_server->url("/home").toString());
        // Alt+Left going to /b shows that the reopened window kept its history.
        press(reopened, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(addressesOf(openBrowserWindows()), pages({"/a", "/b"}), slow);
        // ...then /c, then nothing more.
        press(a, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(addressesOf(openBrowserWindows()), pages({"/a", "/b", "/c"}), slow);
        press(a, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        // No closed window is left, so after half a second the count must still be three.
        QTest::qWait(500);
        QCOMPARE(openBrowserWindows().size(), 3);
    }
};

LUNVALE_TEST_MAIN(TestSession)
#include "tst_session.moc"
