/*
 * Qt Test suite that drives the browser's favourites through its own widgets and checks the
 * results on disk and on screen. init builds a fresh application folder with an empty 收藏
 * directory, a local HTTP server that serves a page titled savedTitle, and one exposed browser
 * window; cleanup tears these down in reverse order. Each test clicks the window's Shoucang
 * picture to show the shared favourites window, uses its Command1 (open in a new window), Command2
 * (add) and Command3 (delete), or the add dialog's Text1, Text2 and Command1 (save). It then
 * compares the message boxes the fixture records in boxes, the files in the folder and the rows of
 * the File1 list. The fixture's answer field is the reply given to the next question box, so it
 * has to be set before the click that raises that box.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/captionink.h"
#include "support/filecontent.h"
#include "support/filesizelimit.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/favourites/shoucangjia.h"
#include "browser/favourites/tianjia.h"
#include "browser/window/form1.h"
#include "browser/window/windowcount.h"
#include "common/filelist.h"
#include "favourites/bookmarkfiles.h"
#include "favourites/favouritesexchange.h"
#include "platform/web/webview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QWindow>

#include <memory>

using browser::Form1;
using browser::SHOUcangjia;
using browser::Tianjia;
namespace MessageBox = common::MessageBox;

class TestFavourites : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    // Serves fixed pages on the loopback address and counts the requests per path, which lets
    // tests prove that opening a bookmark fetched the page.
    std::unique_ptr<LocalServer> m_server;
    // Held as a QPointer so that it reads as null once the window is deleted, for instance by
    // qDeleteAll in cleanup.
    QPointer<Form1> m_window;

    // An empty name gives the folder itself; favourites("a.html") gives the folder path followed
    // by "/a.html".
    QString favourites(const QString &name = QString()) const
    {
        return m_app->filePath("收藏") + (name.isEmpty() ? QString() : "/" + name);
    }

    // Waits up to 20 s, because the title only appears once the engine has loaded the page over
    // the network.
    void openSavedPage()
    {
        m_window->Web->Navigate(m_server->url("/saved").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString(savedTitle), 20000);
    }

    // Every call returns the same object; the favourites window is only hidden, never replaced
    // (see the check after it is closed below).
    browser::SHOUcangjia *favouritesWindow() const { return m_app->browser.favourites(); }

    // Reads the display texts in row order, so each comparison against a QStringList checks the
    // sort order as well as the content.
    QStringList listed() const
    {
        QStringList names;
        common::FileList *list = favouritesWindow()->File1;
        for (int i = 0; i < list->count(); ++i) {
            names << list->item(i)->text();
        }
        return names;
    }

    // Clicks the centre of the item's rectangle on the viewport instead of setting the current
    // item directly, so the selection goes through the list's own mouse handling. If a check here
    // fails, only this helper returns, and the calling test goes on to its next step.
    void select(const QString &name)
    {
        common::FileList *list = favouritesWindow()->File1;
        const auto found = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        // fileName is what the favourites window's commands act on, so it must match the clicked
        // row.
        QCOMPARE(list->fileName(), name);
    }

    // Holds ':' and '|', which cannot appear in a file name; the add dialog later offers the title
    // as "Saved 新闻首页", with both characters dropped.
    static constexpr const char *savedTitle = "Saved: 新闻|首页";

    // The add dialog opened by 添 加 in the favourites window, with a title and an address typed in.
    Tianjia *addDialogTyped(const QString &title, const QString &address)
    {
        // Typing uses key events that append to whatever the fields already hold, so the resulting
        // text depends on what the dialog was filled with when it was shown.
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        QTest::mouseClick(favouritesWindow()->Command2, Qt::LeftButton);
        Tianjia *dialog = favouritesWindow()->addDialog();
        QTest::keyClicks(dialog->Text1, title);
        QTest::keyClicks(dialog->Text2, address);
        return dialog;
    }

private slots:
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        // The directory must not exist yet; each test starts from an empty favourites folder.
        QVERIFY(QDir(m_app->path()).mkdir("收藏"));
        m_server = std::make_unique<LocalServer>();
        m_server->serve("/saved",
                        QByteArray("<html><head><title>") + savedTitle + "</title></head><body>saved</body></html>");
        m_window = m_app->browser.openWindow();
        // A fixed geometry, together with the wait for exposure below, makes the clicks land on
        // known widgets before any test runs.
        m_window->setGeometry(0, 0, 1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
    }

    void cleanup()
    {
        // Windows go first, then the server, then the fixture, which undoes init in reverse.
        qDeleteAll(openBrowserWindows());
        m_server.reset();
        m_app.reset();
    }

    void addOpenAndLandOnTheSavedAddress()
    {
        openSavedPage();
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        SHOUcangjia *shown = favouritesWindow();
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->File1->path(), favourites());
        // Showing the favourites window already creates the add dialog and fills it from the
        // current page, but leaves it hidden until 添 加 is clicked.
        QVERIFY(favouritesWindow()->existingAddDialog() && !favouritesWindow()->addDialog()->isVisible());
        // Example of the title clean-up: "Saved: 新闻|首页" loses ':' and '|' and becomes "Saved
        // 新闻首页".
        QCOMPARE(favouritesWindow()->addDialog()->Text1->text(), QString("Saved 新闻首页"));
        QCOMPARE(favouritesWindow()->addDialog()->Text2->text(), m_server->url("/saved").toString());

        QTest::mouseClick(shown->Command2, Qt::LeftButton);
        QPointer<Tianjia> dialog = favouritesWindow()->addDialog();
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        // A successful save shows exactly one box, with no icon.
        QCOMPARE(m_app->boxes.size(), 1);
        QCOMPARE(m_app->boxes[0].text, QString("收藏添加成功！"));
        QCOMPARE(m_app->boxes[0].icon, MessageBox::Icon::None);
        // The dialog deletes itself after a successful save; QTRY waits for the QPointer to become
        // null.
        QTRY_VERIFY(!dialog);
        QCOMPARE(listed(), QStringList{"Saved 新闻首页.html"});

        select("Saved 新闻首页.html");
        // Counted here so that the check below proves that opening the bookmark fetched the page
        // exactly once more.
        const int requestsBefore = m_server->requests.count("/saved");
        QTest::mouseClick(shown->Command1, Qt::LeftButton);
        QCOMPARE(openBrowserWindows().size(), 2);
        QCOMPARE(m_app->browser.windowCount(), QString("2"));
        QVERIFY(!shown->isVisible());
        // Picks whichever of the two windows is not m_window, without assuming anything about the
        // list order.
        Form1 *opened
            = openBrowserWindows().at(0) == m_window ? openBrowserWindows().at(1) : openBrowserWindows().at(0);
        QVERIFY(opened->isMaximized());
        QTRY_COMPARE_WITH_TIMEOUT(opened->Web->LocationURL(), m_server->url("/saved").toString(), 20000);
        QCOMPARE(m_server->requests.count("/saved"), requestsBefore + 1);

        // The favourites window only hides, so the count lives on; the last browser window still ends it all.
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        // Closes through the platform window, as the title bar's close button would.
        shown->windowHandle()->close();
        QVERIFY(!shown->isVisible());
        QCOMPARE(favouritesWindow(), shown);
        QCOMPARE(m_app->browser.windowCount(), QString("2"));
        opened->close();
        m_window->close();
        // With both browser windows closed, the count drops to zero and the program-end hook runs
        // exactly once, even though the favourites window still exists.
        QCOMPARE(m_app->browser.windowCount(), QString("0"));
        QCOMPARE(m_app->programEnds, 1);
    }

    // A title that begins with "." makes a file name that begins with "."; the list shows it all the same.
    void bookmarkTitledWithALeadingDotIsListedOpenedAndDeleted()
    {
        // On Unix a leading "." marks a hidden file, which a plain directory listing would leave
        // out.
        const QString name = ".NET 文档.html";
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        SHOUcangjia *shown = favouritesWindow();
        QTest::mouseClick(shown->Command2, Qt::LeftButton);
        QPointer<Tianjia> dialog = shown->addDialog();
        // prefill sets both fields at once, without typing into them.
        dialog->prefill(".NET 文档", m_server->url("/saved").toString());
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        QCOMPARE(m_app->boxes.value(0).text, QString("收藏添加成功！"));
        QVERIFY(QFile::exists(favourites(name)));
        QCOMPARE(listed(), QStringList{name});

        select(name);
        QTest::mouseClick(shown->Command1, Qt::LeftButton);
        QCOMPARE(openBrowserWindows().size(), 2);
        Form1 *opened
            = openBrowserWindows().at(0) == m_window ? openBrowserWindows().at(1) : openBrowserWindows().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(opened->Web->LocationURL(), m_server->url("/saved").toString(), 20000);

        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        QCOMPARE(listed(), QStringList{name});
        select(name);
        QTest::mouseClick(shown->Command3, Qt::LeftButton);
        QCOMPARE(m_app->boxes.size(), 2);
        // The confirmation text wraps the full file name, extension included.
        QCOMPARE(m_app->boxes[1].text, "确认删除收藏" + name + "?");
        QVERIFY(!QFile::exists(favourites(name)));
        QCOMPARE(listed(), QStringList{});
    }

    // Far past a line field's usual 32,767 characters, as a long application state or a data
    // address is: the bookmark holds exactly the address the dialog was given.
    void longAddressIsSavedWhole()
    {
        const QString address = "http://127.0.0.1/state?" + QString(100000 - 23, u'q');
        QCOMPARE(address.size(), 100000);
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        Tianjia *dialog = favouritesWindow()->addDialog();
        dialog->prefill("long", address);
        dialog->show();
        // QLineEdit's default maxLength is 32767, so this only holds if the dialog lifts that
        // limit.
        QCOMPARE(dialog->Text2->text().size(), address.size());
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        QCOMPARE(m_app->boxes.value(0).text, QString("收藏添加成功！"));
        const QByteArray saved = readAll(favourites("long.html"));
        // The bookmark file redirects through a meta Refresh after 0.1 s, on a line ending in
        // CRLF; toLatin1 is exact here because the address is pure ASCII.
        const QByteArray line = "<meta http-equiv=\"Refresh\" content=\"0.1;URL=" + address.toLatin1() + "\">\r\n";
        QVERIFY2(saved.contains(line), saved.left(200).constData());
    }

    void favouritesButtonWithoutAFolderStillShowsTheWindow()
    {
        // The folder is gone before the button is clicked, so the window has to show without a
        // box, and the list keeps its old path.
        QVERIFY(QDir(favourites()).removeRecursively());
        const QString before = favouritesWindow()->File1->path();
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        QVERIFY(favouritesWindow()->isVisible());
        QCOMPARE(favouritesWindow()->File1->path(), before);
        QVERIFY(m_app->boxes.isEmpty());
    }

    void eachWindowOffersItsOwnPage()
    {
        // Served without a head, yet the engine still reports "other" as the title.
        m_server->serve("/other", "<title>other</title>");
        openSavedPage();
        Form1 *second = m_app->browser.openWindow();
        second->Web->Navigate(m_server->url("/other").toString());
        QTRY_COMPARE_WITH_TIMEOUT(second->Web->LocationName(), QString("other"), 20000);
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        // Shows the dialog filled from m_window's page first, so the check below proves that the
        // second window's click refills the same dialog.
        favouritesWindow()->addDialog()->show();
        QTest::mouseClick(second->pictures.Shoucang, Qt::LeftButton);
        QCOMPARE(favouritesWindow()->addDialog()->Text1->text(), QString("other"));
        QCOMPARE(favouritesWindow()->addDialog()->Text2->text(), m_server->url("/other").toString());
    }

    void emptyFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        // With both fields empty, only the title message appears, which shows the title is checked
        // before the address.
        QTest::newRow("both empty: only the title is named") << ""
                                                             << ""
                                                             << "标题不能为空！";
        QTest::newRow("empty title") << ""
                                     << "http://a.example/"
                                     << "标题不能为空！";
        QTest::newRow("empty address") << "a"
                                       << ""
                                       << "网址不能为空！";
        // A title of three spaces counts as non-empty; the test then expects a file named "
        // .html".
        QTest::newRow("title of spaces is a title") << "   "
                                                    << "http://a.example/"
                                                    << "收藏添加成功！";
    }

    void emptyFieldsAreRefused()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, message);
        Tianjia *dialog = favouritesWindow()->addDialog();
        dialog->show();
        QTest::keyClicks(dialog->Text1, title);
        QTest::keyClicks(dialog->Text2, address);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        QCOMPARE(m_app->boxes.size(), 1);
        QCOMPARE(m_app->boxes[0].text, message);
        // Refusals and the success message all share the title 提示.
        QCOMPARE(m_app->boxes[0].title, QString("提示"));
        const bool saved = message == "收藏添加成功！";
        QCOMPARE(QFile::exists(favourites(title + ".html")), saved);
        // After a refusal the dialog keeps what was typed, so the user can correct it.
        if (!saved) {
            QCOMPARE(dialog->Text1->text(), title);
        }
    }

    void failedSaveLosesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("title");
        // "ab" collides with the earlier bookmark that the test writes; "new" and "taken" do not.
        QTest::newRow("favourites folder missing") << "missing folder"
                                                   << "ab";
        QTest::newRow("read-only earlier bookmark") << "read-only"
                                                    << "ab";
        QTest::newRow("read-only favourites folder") << "read-only folder"
                                                     << "new";
        QTest::newRow("write fails part-way") << "part-way"
                                              << "ab";
        QTest::newRow("name taken by a folder") << "folder"
                                                << "taken";
        // 300 letters, or 300 Chinese characters (900 bytes in UTF-8), go beyond the usual
        // file-name length limits.
        QTest::newRow("300 letters") << "" << QString(300, u'a');
        QTest::newRow("300 Chinese characters") << "" << QString(300, u'藏');
        // Characters no file name may hold, typed by the user after the clean-up.
        for (const char *c : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|", "\t", "\n", "\x01", "\x7f"}) {
            QTest::addRow("title holds U+%04X", uint(uchar(*c))) << ""
                                                                 << "a" + QString::fromLatin1(c) + "b";
        }
        // A title with "../" would put the file one level above 收藏, and the check on the
        // application folder's .html files below covers that.
        QTest::newRow("title climbs out") << ""
                                          << "../ab";
    }

    void failedSaveLosesNothing()
    {
        QFETCH(QString, failure);
        QFETCH(QString, title);
        // The earlier bookmark whose content has to survive every failure.
        m_app->writeFile("收藏/ab.html", "earlier bookmark");
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        QCOMPARE(listed(), QStringList{"ab.html"});
        // Written after the list was shown, so the later list check proves the list reads the
        // folder again rather than only appending the new name.
        m_app->writeFile("收藏/sneaked.html", "added behind the list's back");
        QStringList present{"ab.html", "sneaked.html"};

        Tianjia *dialog = favouritesWindow()->addDialog();
        dialog->show();
        dialog->prefill(title, "http://127.0.0.1/x?y=1");
        // Saved so that the read-only-folder case can put the permissions back.
        const QFile::Permissions folderMode = QFile::permissions(favourites());
        if (failure == "missing folder") {
            QVERIFY(QDir(favourites()).removeRecursively());
        } else if (failure == "read-only") {
            QVERIFY(QFile::setPermissions(favourites("ab.html"), QFile::ReadOwner | QFile::ReadGroup));
        } else if (failure == "read-only folder") {
            QVERIFY(QFile::setPermissions(favourites(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup));
        } else if (failure == "folder") {
            QVERIFY(QDir(favourites()).mkdir("taken.html"));
            present << "taken.html";
        }
        // Replacing the earlier bookmark is what the user wants here: the failure comes after the question.
        const bool replacing = QFileInfo(favourites(title + ".html")).isFile();
        m_app->answer = MessageBox::Answer::Yes;
        {
            // The size cap applies only inside this block, around the save click; a null pointer
            // means no cap for the other rows.
            std::unique_ptr<FileSizeLimit> limit(failure == "part-way" ? new FileSizeLimit(100) : nullptr);
            QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        }
        // Restored before the checks so that the folder can be read and removed afterwards.
        if (failure == "read-only folder") {
            QFile::setPermissions(favourites(), folderMode);
        }

        // When replacing, the first box is the yes/no question and the last is the error;
        // otherwise the error is the only box.
        QCOMPARE(m_app->boxes.size(), replacing ? 2 : 1);
        QCOMPARE(m_app->boxes.first().buttons, replacing ? MessageBox::Buttons::YesNo : MessageBox::Buttons::Ok);
        QCOMPARE(m_app->boxes.last().title, QString("错误"));
        QCOMPARE(m_app->boxes.last().icon, MessageBox::Icon::Stop);
        QVERIFY(!m_app->boxes.last().text.isEmpty());
        // A failed save leaves the dialog open with both fields as they were, so nothing typed is
        // lost.
        QVERIFY(favouritesWindow()->existingAddDialog() && dialog->isVisible());
        QCOMPARE(dialog->Text1->text(), title);
        QCOMPARE(dialog->Text2->text(), QString("http://127.0.0.1/x?y=1"));
        // The open list follows the folder's bookmarks, the one added behind its back too; a
        // folder that went away leaves it as it was.
        if (failure == "missing folder") {
            QCOMPARE(listed(), QStringList{"ab.html"});
        } else {
            QTRY_COMPARE(listed(), (QStringList{"ab.html", "sneaked.html"}));
        }
        if (failure == "missing folder") {
            QVERIFY(!QDir(favourites()).exists());
            // Nothing may land beside the removed folder either, hidden files included.
            QVERIFY(QDir(m_app->path()).entryList({"*.html"}, QDir::AllEntries | QDir::Hidden).isEmpty());
        } else {
            // Even a write that fails part-way, after the user agreed to replace, leaves the
            // earlier bookmark's content intact.
            QCOMPARE(readAll(favourites("ab.html")), QByteArray("earlier bookmark"));
            QCOMPARE(QDir(favourites()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), present);
            // The directory that took the name must stay empty; rows other than "folder" pass
            // trivially.
            QVERIFY(QDir(favourites("taken.html")).isEmpty() || failure != "folder");
        }
    }

    void savingUnderATakenTitleAsksBeforeReplacing_data()
    {
        QTest::addColumn<MessageBox::Answer>("answer");
        QTest::newRow("否 keeps the earlier bookmark and the dialog") << MessageBox::Answer::No;
        QTest::newRow("是 replaces it") << MessageBox::Answer::Yes;
    }

    void savingUnderATakenTitleAsksBeforeReplacing()
    {
        QFETCH(MessageBox::Answer, answer);
        m_app->writeFile("收藏/news.html", "earlier bookmark");
        QPointer<Tianjia> dialog = addDialogTyped("news", "http://127.0.0.1/new");
        QVERIFY(dialog && dialog->isVisible());
        m_app->answer = answer;
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);

        // The question names the title without its ".html" extension.
        QCOMPARE(m_app->boxes.value(0).text, QString("已有名为“news”的收藏，要替换它吗？"));
        QCOMPARE(m_app->boxes.value(0).buttons, MessageBox::Buttons::YesNo);
        QCOMPARE(m_app->boxes.value(0).icon, MessageBox::Icon::Question);
        const QByteArray saved = readAll(favourites("news.html"));
        if (answer == MessageBox::Answer::No) {
            QCOMPARE(m_app->boxes.size(), 1);
            QCOMPARE(saved, QByteArray("earlier bookmark"));
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->Text1->text(), QString("news"));
            QCOMPARE(dialog->Text2->text(), QString("http://127.0.0.1/new"));
        } else {
            QCOMPARE(m_app->boxes.size(), 2);
            QCOMPARE(m_app->boxes[1].text, QString("收藏添加成功！"));
            // The replaced file points at the new address.
            QVERIFY(saved.contains("URL=http://127.0.0.1/new\">"));
            QTRY_VERIFY(!dialog);
        }
        // A replacement leaves one row, not a duplicate.
        QCOMPARE(listed(), QStringList{"news.html"});
    }

    void addDialogAnswersEnterAndEsc_data()
    {
        QTest::addColumn<QString>("keyboardOn");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Enter in the title field saves") << "Text1" << Qt::Key_Return << true;
        QTest::newRow("keypad Enter in the address field saves") << "Text2" << Qt::Key_Enter << true;
        QTest::newRow("Esc in the title field cancels") << "Text1" << Qt::Key_Escape << false;
        QTest::newRow("Enter on 取 消 cancels") << "Command2" << Qt::Key_Return << false;
    }

    void addDialogAnswersEnterAndEsc()
    {
        QFETCH(QString, keyboardOn);
        QFETCH(Qt::Key, key);
        QFETCH(bool, saved);
        QPointer<Tianjia> dialog = addDialogTyped("news", "http://127.0.0.1/new");
        QVERIFY(dialog && dialog->isVisible());
        // Found by object name, so the dialog's widgets have to carry the names Text1, Text2 and
        // Command2.
        auto *target = dialog->findChild<QWidget *>(keyboardOn);
        target->setFocus();
        QTest::keyClick(target, key);

        // Enter in either field saves; Esc, or Enter while the 取 消 button has focus, cancels and
        // writes nothing.
        QCOMPARE(QFile::exists(favourites("news.html")), saved);
        QCOMPARE(m_app->boxes.size(), saved ? 1 : 0);
        if (saved) {
            QCOMPARE(m_app->boxes[0].text, QString("收藏添加成功！"));
        }
        // The dialog is deleted whether it saved or cancelled.
        QTRY_VERIFY(!dialog);
    }

    // The buttons keep their designed place; the caption is drawn whole in them whatever the
    // desktop's font, and under a skin that pads its buttons as the shipped skins do.
    void addDialogCaptionsAreDrawnWhole_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<int>("desktopPointSize");
        QTest::newRow("no skin") << "" << 0;
        QTest::newRow("a skin's padded buttons")
            << "QPushButton { border: 1px solid #3f6250; padding: 3px 10px; }" << 0;
        QTest::newRow("a 12 pt desktop font") << "" << 12;
    }

    void addDialogCaptionsAreDrawnWhole()
    {
        QFETCH(QString, skin);
        QFETCH(int, desktopPointSize);
        const QFont desktopFont = QApplication::font();
        // Restores the application-wide style sheet and font even when a check returns early, so
        // later tests see the normal desktop.
        const auto restore = qScopeGuard([&] {
            qApp->setStyleSheet(QString());
            QApplication::setFont(desktopFont);
        });
        qApp->setStyleSheet(skin);
        if (desktopPointSize > 0) {
            QFont font = desktopFont;
            font.setPointSize(desktopPointSize);
            QApplication::setFont(font);
        }
        Tianjia *dialog = favouritesWindow()->addDialog();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Both buttons keep their 73 × 17 place at x 360, whatever the style sheet or font.
        QCOMPARE(dialog->Command1->geometry(), QRect(360, 8, 73, 17));
        QCOMPARE(dialog->Command2->geometry(), QRect(360, 32, 73, 17));
        // An empty list means that no caption was clipped.
        QCOMPARE(CaptionInk::cutCaptions({dialog->Command1, dialog->Command2}), QStringList());
    }

    // Files changed or removed by another program between the list's last reading and a command.
    void folderVanishesAfterListing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("转 到") << "go";
        QTest::newRow("删 除") << "delete";
        QTest::newRow("favourites button") << "button";
    }

    void folderVanishesAfterListing()
    {
        QFETCH(QString, command);
        m_app->writeFile("收藏/a.html", "a");
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        select("a.html");
        // Removed after the selection, so the list still shows a.html and fileName still names it.
        QVERIFY(QDir(favourites()).removeRecursively());
        const int windowsBefore = openBrowserWindows().size();

        if (command == "go") {
            QTest::mouseClick(favouritesWindow()->Command1, Qt::LeftButton);
            // A new window that shows the engine's own page for the missing file.
            QCOMPARE(openBrowserWindows().size(), windowsBefore + 1);
            QVERIFY(m_app->boxes.isEmpty());
        } else if (command == "delete") {
            QTest::mouseClick(favouritesWindow()->Command3, Qt::LeftButton);
            // The delete question comes first, and the failure to delete comes as a second, error
            // box.
            QCOMPARE(m_app->boxes.size(), 2);
            QCOMPARE(m_app->boxes[1].title, QString("错误"));
            QCOMPARE(m_app->boxes[1].icon, MessageBox::Icon::Stop);
            QCOMPARE(openBrowserWindows().size(), windowsBefore);
        } else {
            QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
            QVERIFY(m_app->boxes.isEmpty());
            QVERIFY(favouritesWindow()->isVisible());
            // Not pointed at the missing folder: the list keeps what it showed.
            QCOMPARE(listed(), QStringList{"a.html"});
        }
        // None of the commands brings the folder back.
        QVERIFY(!QDir(favourites()).exists());
    }

    void readOnlyFolderKeepsItsBookmarks()
    {
        m_app->writeFile("收藏/a.html", "a");
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        select("a.html");
        const QFile::Permissions mode = QFile::permissions(favourites());
        // Without the write bit on the folder, the file cannot be removed.
        QVERIFY(QFile::setPermissions(favourites(), QFile::ReadOwner | QFile::ExeOwner));
        QTest::mouseClick(favouritesWindow()->Command3, Qt::LeftButton);
        // Restored right after the click, before the checks, so that the contents can be read and
        // the fixture can clean up.
        QFile::setPermissions(favourites(), mode);
        QCOMPARE(m_app->boxes.size(), 2);
        QCOMPARE(m_app->boxes[1].title, QString("错误"));
        QCOMPARE(readAll(favourites("a.html")), QByteArray("a"));
        QCOMPARE(listed(), QStringList{"a.html"});
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<MessageBox::Answer>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("ok removes") << "b.html" << MessageBox::Answer::Ok << true;
        QTest::newRow("cancel keeps") << "b.html" << MessageBox::Answer::Cancel << false;
        // With nothing selected, the question still appears, naming an empty file, and the delete
        // then fails.
        QTest::newRow("nothing selected fails") << "" << MessageBox::Answer::Ok << false;
    }

    void deleteAsksFirst()
    {
        QFETCH(QString, selected);
        QFETCH(MessageBox::Answer, answer);
        QFETCH(bool, removed);
        m_app->writeFile("收藏/a.html", "a");
        m_app->writeFile("收藏/b.html", "b");
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        if (!selected.isEmpty()) {
            select(selected);
        }
        m_app->answer = answer;
        QTest::mouseClick(favouritesWindow()->Command3, Qt::LeftButton);

        // With no selection, the text becomes "确认删除收藏?".
        QCOMPARE(m_app->boxes.value(0).text, "确认删除收藏" + selected + "?");
        QCOMPARE(m_app->boxes.value(0).buttons, MessageBox::Buttons::OkCancel);
        QCOMPARE(m_app->boxes.value(0).icon, MessageBox::Icon::Question);
        // Only the selected file is touched; a.html stays in every row.
        QCOMPARE(QFile::exists(favourites("b.html")), !removed);
        QCOMPARE(listed(), removed ? QStringList{"a.html"} : (QStringList{"a.html", "b.html"}));
        const bool failed = selected.isEmpty();
        QCOMPARE(m_app->boxes.size(), failed ? 2 : 1);
        if (failed) {
            QCOMPARE(m_app->boxes[1].title, QString("错误"));
            QCOMPARE(m_app->boxes[1].icon, MessageBox::Icon::Stop);
            // A failed delete with no selection must not remove the folder itself.
            QVERIFY(QDir(favourites()).exists());
        }
    }

    void listShowsOnlyBookmarksInNaturalOrder()
    {
        // notes.txt is not a bookmark, while Page1.HTML is one despite its upper-case extension;
        // page9/page10 and 第2集/第10集 test natural number order.
        for (const char *name :
             {"page10.html", "page9.html", "Page1.HTML", ".hidden.html", "notes.txt", "第10集.html", "第2集.html"}) {
            m_app->writeFile(QString("收藏/") + name, "x");
        }
        // A directory ending in .html is not listed.
        QVERIFY(QDir(favourites()).mkdir("folder.html"));
        // A link is no bookmark of the user's: delete would refuse it, so it is not listed.
        m_app->writeFile("private.html", "private");
        // Points outside the favourites folder, at a file in the application folder.
        QVERIFY(QFile::link(m_app->filePath("private.html"), favourites("linked.html")));
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        // A name beginning with "." is a bookmark too: a page title may begin so.
        // Chinese names first, by their reading, as in the product's language.
        QCOMPARE(listed(),
                 (QStringList{".hidden.html", "第2集.html", "第10集.html", "Page1.HTML", "page9.html", "page10.html"}));
    }

    void openWindowFollowsBookmarksAddedAndRemovedElsewhere()
    {
        m_app->writeFile("收藏/old.html", "x");
        QTest::mouseClick(m_window->pictures.Shoucang, Qt::LeftButton);
        QCOMPARE(listed(), QStringList{"old.html"});
        // As the settings panel's import does it, from another program.
        favourites::FavouritesExchange::importBookmarks({{"imported", "http://127.0.0.1/imported"}});
        // QTRY polls, because the list catches up with the folder only after the event loop has
        // run.
        QTRY_COMPARE(listed(), (QStringList{"imported.html", "old.html"}));
        QVERIFY(QFile::remove(favourites("old.html")));
        // Removing a file elsewhere drops its row the same way.
        QTRY_COMPARE(listed(), QStringList{"imported.html"});
    }
};

LUNVALE_TEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
