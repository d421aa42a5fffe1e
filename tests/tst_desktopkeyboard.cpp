#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/pagewaits.h"
#include "support/testmain.h"
#include "support/windowmanager.h"

#include "browser/window/form1.h"
#include "platform/web/webview.h"

#include <QLineEdit>
#include <QPointer>
#include <QProcess>

#include <memory>

using browser::Form1;

namespace {

// The user's keys, through the X server to whatever has the X keyboard, with the pointer left where it is.
void keysThroughX(const QStringList &keys)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

void typeThroughX(const QString &text)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// A form field over the page's top left corner, which a click at (30, 30) lands in.
const QByteArray formPage = "<title>form</title><style>body{margin:0} input{width:400px;height:150px}</style>"
                            "<form method='post' action='/submit'><input id='field' name='nick'></form>";

} // namespace

// The keyboard on a desktop as a person has it: a window manager, real keys through the X server,
// and the pointer left over the page after a click into it.
class TestDesktopKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowManager> m_manager;
    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<LocalServer> m_server;
    QPointer<Form1> m_window;

    void load(const QString &path, const QString &title)
    {
        m_window->Web->Navigate(m_server->url(path).toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), title, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->Web->isLoading(), 20000);
        QVERIFY(readyForInput(m_window));
    }

    // A click into the page's field, which then has the keyboard; the pointer stays over it. A click
    // the engine lost is tried again, as a person clicks again when no caret shows.
    bool clickIntoTheField()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            clickThroughX(m_window->Web, QPoint(30, 30));
            if (QTest::qWaitFor(
                    [this] { return evaluate(m_window->Web, "document.activeElement.id").toString() == "field"; },
                    5000)) {
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        m_manager = std::make_unique<WindowManager>();
        QVERIFY2(m_manager->started(), "openbox did not start on the test's display");
    }

    void cleanupTestCase() { m_manager.reset(); }

    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        m_server = std::make_unique<LocalServer>();
        m_server->serve("/form", formPage);
        m_server->serve("/submit", "<title>submitted</title>");
        m_server->serve("/1", "<title>page 1</title>");
        m_server->serve("/2", "<title>page 2</title>");
        m_server->serve("/busy",
                        "<title>busy</title><style>body{margin:0} button{width:400px;height:150px}</style>"
                        "<button onclick='for (;;) {}'>busy</button>");
        m_window = m_app->browser.openWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.data()));
    }

    void cleanup()
    {
        qDeleteAll(openBrowserWindows());
        m_server.reset();
        m_app.reset();
    }

    void addressTypedAfterAClickInThePageGoesToTheField_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("Ctrl+L") << "ctrl+l";
        QTest::newRow("Alt+D") << "alt+d";
        QTest::newRow("F6") << "F6";
    }

    // The address is typed into the field the keys chose, never into the page's form, and Enter
    // goes there; nothing is posted to the site.
    void addressTypedAfterAClickInThePageGoesToTheField()
    {
        QFETCH(QString, keys);
        load("/form", "form");
        QVERIFY(clickIntoTheField());
        keysThroughX({keys});
        QTRY_VERIFY_WITH_TIMEOUT(m_window->URLtxt->hasFocus(), 20000);
        const QUrl next = m_server->url("/2");
        typeThroughX(next.authority() + next.path());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->URLtxt->text(), next.authority() + next.path(), 20000);
        keysThroughX({"Return"});
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("page 2"), 20000);
        QVERIFY2(!m_server->requests.contains("/submit"), qPrintable(m_server->requests.join(' ')));
    }

    void newWindowTakesTheAddressAtOnce_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("Ctrl+N") << "ctrl+n";
        QTest::newRow("Ctrl+Shift+N") << "ctrl+shift+n";
    }

    // What is typed right after the new window opens, with the pointer where the last click left it,
    // is its address.
    void newWindowTakesTheAddressAtOnce()
    {
        QFETCH(QString, keys);
        load("/form", "form");
        QVERIFY(clickIntoTheField());
        keysThroughX({keys});
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        Form1 *opened
            = openBrowserWindows().at(0) == m_window ? openBrowserWindows().at(1) : openBrowserWindows().at(0);
        QVERIFY(QTest::qWaitForWindowActive(opened));
        const QUrl next = m_server->url("/2");
        typeThroughX(next.authority() + next.path());
        keysThroughX({"Return"});
        QTRY_COMPARE_WITH_TIMEOUT(opened->Web->LocationName(), QString("page 2"), 20000);
        QCOMPARE(evaluate(m_window->Web, "document.getElementById('field').value").toString(), QString());
    }

    void backAndForwardFromThePage_data()
    {
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("forward");
        QTest::newRow("Alt+Left and Alt+Right") << "alt+Left"
                                                << "alt+Right";
        QTest::newRow("the mouse's side buttons") << "8"
                                                  << "9";
    }

    // One step each, with the keyboard in the page and the pointer over it.
    void backAndForwardFromThePage()
    {
        QFETCH(QString, back);
        QFETCH(QString, forward);
        const auto press = [](const QString &what) {
            if (what.size() == 1) {
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), what});
            } else {
                keysThroughX({what});
            }
        };
        load("/1", "page 1");
        load("/2", "page 2");
        load("/form", "form");
        QVERIFY(clickIntoTheField());
        press(back);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName().left(6), QString("page 2"), 20000);
        QTest::qWait(1000);
        QCOMPARE(m_window->Web->LocationName().left(6), QString("page 2"));
        press(forward);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName().left(4), QString("form"), 20000);
    }

    void browserKeysWorkWhileThePageIsBusy_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("Ctrl+W") << "ctrl+w";
        QTest::newRow("F6") << "F6";
    }

    // A page whose script never ends still lets the window's own keys through.
    void browserKeysWorkWhileThePageIsBusy()
    {
        QFETCH(QString, keys);
        load("/busy", "busy");
        clickThroughX(m_window->Web, QPoint(30, 30));
        QTest::qWait(500);
        keysThroughX({keys});
        if (keys == "ctrl+w") {
            QTRY_VERIFY_WITH_TIMEOUT(!m_window, 20000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(m_window->URLtxt->hasFocus(), 20000);
        }
    }
};

LUNVALE_TEST_MAIN(TestDesktopKeyboard)
#include "tst_desktopkeyboard.moc"
