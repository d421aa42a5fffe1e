/*
 * Drives the browser window's toolbar buttons and their popup menus through real mouse and key
 * events, and checks what each command loads, shows or starts. Each test gets a fresh app folder
 * fixture, request recorder and exposed Form1 from init, and cleanup tears them down with the
 * window first, because it was built on the fixture's browser. Process launches are caught into
 * m_launches by a test launcher, and message boxes are collected in the fixture's boxes list, so
 * tests assert on what would have been started or shown. Menus are answered from WhenPopupOpens
 * callbacks, which chooseFromMenu wraps. The settings panel tests also drive InternetOptionsDialog
 * directly and read back the stored BrowserSettings.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "support/appfolderfixture.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/popupmenu.h"
#include "support/requestrecorder.h"
#include "support/restoreonexit.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/window/form1.h"
#include "browser/window/toolbarcommands.h"
#include "common/applicationfolder.h"
#include "platform/browsersettings.h"
#include "platform/processstart.h"
#include "platform/web/webengine.h"
#include "platform/web/webview.h"
#include "settingspanel/internetoptionsdialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using browser::Form1;
using browser::PictureBox;
using browser::ToolbarCommands;
namespace MessageBox = common::MessageBox;
namespace ProcessStart = platform::ProcessStart;

namespace {
// Clicks the centre of the item's own geometry, so the choice goes through the menu's mouse
// handling. The item is found by object name. A missing item fails the test, but QVERIFY returns
// only from this helper, so the caller carries on.
void chooseItem(QMenu *menu, const QString &name)
{
    QAction *item = menu->findChild<QAction *>(name);
    QVERIFY(item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Leaves a shell stub with owner read, write and execute bits, which is enough for the browser to
// treat the program as present. Its contents never run, because launches are intercepted in init.
void makeExecutable(const AppFolderFixture &app, const QString &name)
{
    app.writeFile(name, "#!/bin/sh\n");
    QFile(app.filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

class TestToolbarCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<RequestRecorder> m_requests;
    std::unique_ptr<Form1> m_window;
    // Every launch ProcessStart asked for during the current test, appended by the launcher
    // installed in init and emptied at the start of each test.
    QList<ProcessStart::Launch> m_launches;

    // Waits for the address first and then for a title other than the initial one, so the page has
    // loaded far enough to set its own title. Each wait allows up to 20 seconds.
    void loadAndWait(Form1 *window, const QUrl &url)
    {
        window->Web->Navigate(url.toString());
        QTRY_COMPARE_WITH_TIMEOUT(window->Web->LocationURL(), url.toString(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle() != Form1::initialTitle(), 20000);
    }

    void chooseFromMenu(PictureBox *button, const QString &item);

private slots:
    // The launcher is installed before the window exists, so even a launch made while the window
    // is being built is recorded. The recorder is built after the fixture because it takes the
    // fixture's browser.
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        m_requests = std::make_unique<RequestRecorder>(m_app->browser);
        m_launches.clear();
        ProcessStart::setLauncherForTesting([this](const ProcessStart::Launch &launch) { m_launches << launch; });
        m_window = std::make_unique<Form1>(m_app->browser);
        m_window->setGeometry(0, 0, 1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The home page is cleared so that a value saved by one test does not become the start page of
    // the next test's window.
    void cleanup()
    {
        m_window.reset();
        ProcessStart::setLauncherForTesting({});
        platform::BrowserSettings::setHomePage(QString());
        m_requests.reset();
        m_app.reset();
    }

    void backAndForwardWalkTheHistory()
    {
        LocalServer server;
        for (const char *page : {"/1", "/2", "/3"}) {
            server.serve(page, QByteArray("<title>page") + page + "</title>");
        }
        server.serve("/sentinel", "<title>sentinel</title>");
        const auto &p = m_window->pictures;
        loadAndWait(m_window.get(), server.url("/1"));
        // Nothing to go back to: nothing happens, nothing is said. The next page asked for after the
        // click is the one loaded next: anything the click started would have been asked for first.
        qsizetype asked = server.requests.size();
        // Drops favicon requests, which the engine makes alongside pages. Example: if requests are
        // [/1, /favicon.ico, /2, /favicon.ico] and from is 2, mid gives [/2, /favicon.ico] and the
        // result is [/2].
        const auto pagesAskedSince = [&server](qsizetype from) {
            QStringList pages = server.requests.mid(from);
            pages.removeAll("/favicon.ico");
            return pages;
        };
        // With no history behind /1, back must leave the address unchanged right away, and it must
        // show no box.
        QTest::mouseClick(p.Leftml, Qt::LeftButton);
        QCOMPARE(m_window->Web->LocationURL(), server.url("/1").toString());
        loadAndWait(m_window.get(), server.url("/2"));
        // Only /2 was asked for since the back click, so the click started no load of its own.
        QCOMPARE(pagesAskedSince(asked), QStringList{"/2"});
        loadAndWait(m_window.get(), server.url("/3"));

        QTest::mouseClick(p.Leftml, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationURL(), server.url("/2").toString(), 10000);
        QTest::mouseClick(p.Leftml, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationURL(), server.url("/1").toString(), 10000);
        QTest::mouseClick(p.Rightml, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationURL(), server.url("/2").toString(), 10000);
        QTest::mouseClick(p.Rightml, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationURL(), server.url("/3").toString(), 10000);
        // Nothing ahead: forward does nothing.
        asked = server.requests.size();
        QTest::mouseClick(p.Rightml, Qt::LeftButton);
        QCOMPARE(m_window->Web->LocationURL(), server.url("/3").toString());
        loadAndWait(m_window.get(), server.url("/sentinel"));
        QCOMPARE(pagesAskedSince(asked), QStringList{"/sentinel"});
        QTest::mouseClick(p.Leftml, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationURL(), server.url("/3").toString(), 10000);

        // A reload keeps the same address, so the refresh is detected by one more request for /3
        // on the server instead of by the URL.
        const int before = server.requests.count("/3");
        QTest::mouseClick(p.Refreashml, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.count("/3"), before + 1, 10000);
        QVERIFY(m_app->boxes.isEmpty());
    }

    // A double click is one click: press, release, double click, release.
    void doubleClickOnBackGoesBackOnePage()
    {
        LocalServer server;
        for (const char *page : {"/1", "/2", "/3"}) {
            server.serve(page, QByteArray("<title>page") + page + "</title>");
        }
        loadAndWait(m_window.get(), server.url("/1"));
        loadAndWait(m_window.get(), server.url("/2"));
        loadAndWait(m_window.get(), server.url("/3"));
        PictureBox *back = m_window->pictures.Leftml;
        QSignalSpy presses(back, &PictureBox::mousePressed);
        QSignalSpy releases(back, &PictureBox::mouseReleased);
        QSignalSpy clicks(back, &PictureBox::clicked);

        // mouseDClick sends press, release, double-click press and release. The counts show that
        // the button turns those four events into a single clicked signal.
        QTest::mouseDClick(back, Qt::LeftButton);
        QCOMPARE(presses.size(), 2);
        QCOMPARE(releases.size(), 2);
        QCOMPARE(clicks.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationURL(), server.url("/2").toString(), 10000);
        // Index 1 is the middle of the three loaded pages, counting from zero: exactly one step
        // back.
        QCOMPARE(historyIndex(m_window->Web), 1);
        // Had a second back been under way, forward would not lead to the last page.
        QTest::mouseClick(m_window->pictures.Rightml, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationURL(), server.url("/3").toString(), 10000);
        QVERIFY(m_app->boxes.isEmpty());
    }

    void homeButtonOpensThePortal()
    {
        QTest::mouseClick(m_window->pictures.Homeml, Qt::LeftButton);
        // The first page the recorder sees after the click must be the portal address, including
        // its query string.
        QTRY_COMPARE_WITH_TIMEOUT(m_requests->pages().value(0), QUrl("http://www.hao123.com/?kquorin"), 10000);
    }

    void menusHoldTheirItemsInOrder()
    {
        // Describes each item by object name and text. An item is marked "(not plain)" if it is a
        // separator, checkable, disabled or has a shortcut, so one comparison checks order,
        // captions and all of those flags.
        const auto captions = [](QMenu *menu) {
            QStringList result;
            for (QAction *item : menu->actions()) {
                const bool plain
                    = !item->isSeparator() && !item->isCheckable() && item->isEnabled() && item->shortcut().isEmpty();
                result << item->objectName() + " " + item->text() + (plain ? "" : " (not plain)");
            }
            return result;
        };
        QCOMPARE(captions(m_window->commands()->More1),
                 (QStringList{"Wodezuiai 我的最爱", "SHEzhi 选项", "Guanyu 关于", "pf 更换皮肤", "Ybug 反馈BUG"}));
        QCOMPARE(captions(m_window->commands()->Velto),
                 (QStringList{"Toupiao 人物投票中心", "Veltobbs 爱Lunvale论坛"}));
    }

    void menuPopsUpAtThePointerAndDismissingRunsNothing()
    {
        QPoint shownAt;
        const WhenPopupOpens dismiss([&](QMenu *menu) {
            shownAt = menu->pos();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        // The pointer is over the button it clicks, wherever earlier tests left it, with room for the menu.
        QWidget *button = m_window->pictures.Moreml;
        // Moving the cursor may take effect later, so the next line retries until the pointer is
        // really at the button's centre.
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
        QTRY_COMPARE(QCursor::pos(), button->mapToGlobal(button->rect().center()));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(dismiss.seen());
        // The menu's top left corner must sit exactly at the pointer.
        QCOMPARE(shownAt, QCursor::pos());
        QVERIFY(m_app->boxes.isEmpty());
        QVERIFY(m_launches.isEmpty());
    }

    void aboutAndHintBoxes_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString about = "软件作者：林小泉\r\nQQ：12345678\r\n技术支持：http://www.velto.example";
        QTest::newRow("about") << ""
                               << "Guanyu"
                               << "关于" << about;
        QTest::newRow("hint")
            << "/opt/lunvale"
            << "Wodezuiai"
            << "提示"
            << "请用你最喜欢的Lunvale人物图片替换掉/opt/lunvale/logo.jpg,格式为*.jpg,重启浏览器后查看效果";
        // The expected text shows that the folder and the file name are joined with a slash
        // without trimming, so the root folder yields a double slash.
        QTest::newRow("hint on the root folder")
            << "/"
            << "Wodezuiai"
            << "提示"
            << "请用你最喜欢的Lunvale人物图片替换掉//logo.jpg,格式为*.jpg,重启浏览器后查看效果";
    }

    void aboutAndHintBoxes()
    {
        QFETCH(QString, folder);
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // An empty folder leaves the fixture's own folder in place.
        if (!folder.isEmpty()) {
            common::ApplicationFolder::setPathForTesting(folder);
        }
        chooseFromMenu(m_window->pictures.Moreml, item);
        QCOMPARE(m_app->boxes.size(), 1);
        QCOMPARE(m_app->boxes[0].title, title);
        QCOMPARE(m_app->boxes[0].text, text);
        // Every one of these boxes offers only OK and shows no icon.
        QCOMPARE(m_app->boxes[0].buttons, MessageBox::Buttons::Ok);
        QCOMPARE(m_app->boxes[0].icon, MessageBox::Icon::None);
    }

    void skinChangerStartsOnlyWhenItIsThere()
    {
        // With no skin changer beside the browser, choosing it starts nothing and says nothing.
        chooseFromMenu(m_window->pictures.Moreml, "pf");
        QVERIFY(m_app->boxes.isEmpty());
        QVERIFY(m_launches.isEmpty());

        makeExecutable(*m_app, "Vovu.exe");
        chooseFromMenu(m_window->pictures.Moreml, "pf");
        QVERIFY(m_app->boxes.isEmpty());
        // Once the program exists, it is launched by its full path in the app folder.
        QCOMPARE(m_launches.size(), 1);
        QCOMPARE(m_launches[0].program, m_app->filePath("Vovu.exe"));
    }

    // A program of the same name on the search path or in the current folder is not ours: with
    // none beside the browser, nothing starts, and the settings panel's missing-program box shows.
    void programsAreNeverTakenFromThePathOrTheCurrentFolder_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("told");
        QTest::newRow("skin changer") << "pf"
                                      << "Vovu.exe" << false;
        QTest::newRow("settings panel") << "SHEzhi"
                                        << "InternetOptions" << true;
    }

    void programsAreNeverTakenFromThePathOrTheCurrentFolder()
    {
        QFETCH(QString, item);
        QFETCH(QString, program);
        QFETCH(bool, told);
        // A same-named executable is placed in a temporary folder, which is then put at the front
        // of PATH and made the current folder.
        QTemporaryDir elsewhere;
        const QString planted = elsewhere.filePath(program);
        QFile file(planted);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        {
            // Both RestoreOnExit guards end with this block, so PATH and the current folder are
            // restored before the assertions run.
            const RestoreOnExit path
                = setEnvironment("PATH", QFile::encodeName(elsewhere.path()) + ":" + qgetenv("PATH"));
            const RestoreOnExit current = changeCurrentFolder(elsewhere.path());
            chooseFromMenu(m_window->pictures.Moreml, item);
        }

        QVERIFY(m_launches.isEmpty());
        // Only the settings panel reports a missing program; the skin changer stays silent.
        QCOMPARE(m_app->boxes.size(), told ? 1 : 0);
        if (told) {
            QVERIFY2(m_app->boxes[0].text.contains(QStringLiteral("找不到程序“InternetOptions”")),
                     qPrintable(m_app->boxes[0].text));
        }
    }

    void optionsOpenTheSettingsPanel()
    {
        // Without InternetOptions, choosing Options shows a single box titled as the settings,
        // naming the program, and starts nothing.
        chooseFromMenu(m_window->pictures.Moreml, "SHEzhi");
        QCOMPARE(m_app->boxes.size(), 1);
        QCOMPARE(m_app->boxes[0].title, QString("设置"));
        QVERIFY2(m_app->boxes[0].text.contains("InternetOptions"), qPrintable(m_app->boxes[0].text));
        QVERIFY(m_launches.isEmpty());

        makeExecutable(*m_app, "InternetOptions");
        chooseFromMenu(m_window->pictures.Moreml, "SHEzhi");
        // The count stays at one, so the second choice, with the program present, adds no box and
        // only launches.
        QCOMPARE(m_app->boxes.size(), 1);
        QCOMPARE(m_launches.size(), 1);
        QCOMPARE(m_launches[0].program, m_app->filePath("InternetOptions"));
    }

    void homePageSavedInThePanelIsWhatTheNextWindowOpens()
    {
        LocalServer server;
        server.serve("/chosen", "<title>chosen home</title>");
        // The panel is shown, not executed, so after the OK click its result and the stored
        // setting can be read at once.
        settingspanel::InternetOptionsDialog panel;
        panel.show();
        panel.homePage()->clear();
        QTest::keyClicks(panel.homePage(), server.url("/chosen").toString());
        QTest::mouseClick(panel.ok(), Qt::LeftButton);
        QCOMPARE(panel.result(), int(QDialog::Accepted));
        QCOMPARE(platform::BrowserSettings::homePage(), server.url("/chosen").toString());

        // A window created after the save opens the saved page, which proves the setting was
        // written where new windows read it.
        Form1 next(m_app->browser);
        QTRY_COMPARE_WITH_TIMEOUT(next.Web->LocationName(), QString("chosen home"), 20000);

        settingspanel::InternetOptionsDialog again;
        again.show();
        QCOMPARE(again.homePage()->text(), server.url("/chosen").toString());
        // Use blank followed by Cancel must leave the stored home page as it was.
        QTest::mouseClick(again.useBlank(), Qt::LeftButton);
        QTest::mouseClick(again.cancel(), Qt::LeftButton);
        QCOMPARE(platform::BrowserSettings::homePage(), server.url("/chosen").toString());
        settingspanel::InternetOptionsDialog third;
        third.show();
        // Use default followed by OK stores an empty home page.
        QTest::mouseClick(third.useDefault(), Qt::LeftButton);
        QTest::mouseClick(third.ok(), Qt::LeftButton);
        QCOMPARE(platform::BrowserSettings::homePage(), QString());
    }

    void engineChosenInThePanelIsTheNextStartsEngine()
    {
        // The caller's LUNVALE_ENGINE is saved here and put back at the end. It is unset so that
        // only the settings decide the engine.
        const QByteArray asked = qgetenv("LUNVALE_ENGINE");
        qunsetenv("LUNVALE_ENGINE");
        settingspanel::InternetOptionsDialog panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Nothing chosen yet: the engine that still gets security fixes, and the panel says why.
        QVERIFY2(panel.pageEngine()->currentText().startsWith("WebKit（持续获得安全更新"),
                 qPrintable(panel.pageEngine()->currentText()));
        QVERIFY(platform::WebEngines::versions().contains("使用中的网页引擎：WebKit"));
        panel.pageEngine()->setFocus();
        // The combo needs focus for the key. Down moves from the default entry to the next engine.
        QTest::keyClick(panel.pageEngine(), Qt::Key_Down);
        QVERIFY(panel.pageEngine()->currentText().contains("安全更新止于 2022 年 12 月"));
        QTest::mouseClick(panel.ok(), Qt::LeftButton);
        // OK stores Chromium, and the version report follows that setting.
        QCOMPARE(platform::BrowserSettings::pageEngine(), platform::BrowserSettings::PageEngine::Chromium);
        QVERIFY(platform::WebEngines::versions().contains("使用中的网页引擎：Chromium"));
        // The environment wins over the settings, for one run.
        qputenv("LUNVALE_ENGINE", "webkit");
        QVERIFY(platform::WebEngines::versions().contains("使用中的网页引擎：WebKit"));
        // The stored engine and the environment are put back so later tests start on WebKit.
        platform::BrowserSettings::setPageEngine(platform::BrowserSettings::PageEngine::WebKit);
        if (asked.isEmpty()) {
            qunsetenv("LUNVALE_ENGINE");
        } else {
            qputenv("LUNVALE_ENGINE", asked);
        }
    }

    void enterInTheHomePageFieldSavesAndCloses()
    {
        settingspanel::InternetOptionsDialog panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Activation and focus arrive asynchronously. The field must really hold focus before
        // typing, or Return would go elsewhere.
        panel.activateWindow();
        panel.homePage()->setFocus();
        QTRY_VERIFY(panel.homePage()->hasFocus());
        panel.homePage()->clear();
        QTest::keyClicks(panel.homePage(), "http://127.0.0.1/typed");
        // Return in the field is expected to accept the panel, hide it and save the typed address,
        // with no box shown.
        QTest::keyClick(panel.homePage(), Qt::Key_Return);
        QCOMPARE(panel.homePage()->text(), QString("http://127.0.0.1/typed"));
        QCOMPARE(panel.result(), int(QDialog::Accepted));
        QVERIFY(!panel.isVisible());
        QCOMPARE(platform::BrowserSettings::homePage(), QString("http://127.0.0.1/typed"));
        QVERIFY(m_app->boxes.isEmpty());
    }

    void eachWindowsMenuDrivesItsOwnPage()
    {
        LocalServer server;
        server.serve("/first", "<title>first</title>");
        loadAndWait(m_window.get(), server.url("/first"));
        // A second window on the same browser, placed over the first, so the menus clicked below
        // belong to this window only.
        Form1 second(m_app->browser);
        second.setGeometry(0, 0, 1000, 700);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        // Earlier requests are cleared, so each wait below can only succeed because of that menu
        // choice.
        m_requests->clear();
        chooseFromMenu(second.pictures.Moreml, "Ybug");
        QTRY_COMPARE_WITH_TIMEOUT(requestedAddress(second.Web), QUrl("http://www.velto.example/thread-17-1-1.html"),
                                  10000);
        chooseFromMenu(second.pictures.Quorin, "Veltobbs");
        QTRY_COMPARE_WITH_TIMEOUT(requestedAddress(second.Web), QUrl("http://www.velto.example/forum-velto-1.html"),
                                  10000);
        chooseFromMenu(second.pictures.Quorin, "Toupiao");
        QTRY_COMPARE_WITH_TIMEOUT(requestedAddress(second.Web), QUrl("http://www.lunvale.example/"), 10000);
        // The first window's page is untouched by the second window's commands.
        QCOMPARE(m_window->Web->LocationURL(), server.url("/first").toString());
    }
};

// The callback is set up before the click because the menu opens during the click and is answered
// from inside the popup. If seen() is false, no menu opened at all, and the message names the item
// that was wanted.
void TestToolbarCommands::chooseFromMenu(PictureBox *button, const QString &item)
{
    const WhenPopupOpens choose([item](QMenu *menu) { chooseItem(menu, item); });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(choose.seen(), qPrintable("no menu opened to choose " + item));
}

LUNVALE_TEST_MAIN(TestToolbarCommands)
#include "tst_toolbarcommands.moc"
