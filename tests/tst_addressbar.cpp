/*
 * Tests the browser window's address bar: keywords that open fixed sites, text that is searched
 * for, text that is refused, very long addresses, and how focus and selection behave around menus
 * and clicks. For each test, init() builds a fresh app folder fixture, a RequestRecorder and a
 * shown window, and cleanup() tears them down in reverse order. The recorder is cleared once the
 * window is exposed, so only loads the test itself causes are seen. Results are read from the
 * recorded requests, the field's text, the view's location and the fixture's boxes list.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "support/appfolderfixture.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/popupmenu.h"
#include "support/requestrecorder.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/window/form1.h"
#include "browser/window/sitekeywords.h"
#include "browser/window/toolbarcommands.h"
#include "common/siteaddresses.h"
#include "platform/browsersettings.h"
#include "platform/web/webview.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>

#include <memory>

using browser::Form1;

namespace {
// An entry of the field's own context menu, by its caption without accelerator or shortcut.
QAction *menuEntry(QMenu *menu, const QString &caption)
{
    // For example, "Cu&t\tCtrl+X" compares as "Cut". The first match wins, and nullptr means no
    // entry has that caption.
    for (QAction *action : menu->actions()) {
        if (action->text().remove(u'&').section(u'\t', 0, 0) == caption) {
            return action;
        }
    }
    return nullptr;
}
} // namespace

class TestAddressBar : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    // Reset after the window and before the fixture in cleanup(), since it holds handles from the
    // fixture's browser engine.
    std::unique_ptr<RequestRecorder> m_requests;
    std::unique_ptr<Form1> m_window;

    // Any value of via other than "enter" clicks the ZHUANdao picture. For "enter", the field is
    // focused first, or Return would go to another widget.
    void typeAndGo(Form1 *window, const QString &text, const QString &via)
    {
        window->URLtxt->setText(text);
        if (via == "enter") {
            window->URLtxt->setFocus();
            QTest::keyClick(window->URLtxt, Qt::Key_Return);
        } else {
            QTest::mouseClick(window->pictures.ZHUANdao, Qt::LeftButton);
        }
    }

private slots:
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        // Made before the window, so the window's view is already hooked when it appears.
        m_requests = std::make_unique<RequestRecorder>(m_app->browser);
        m_window = std::make_unique<Form1>(m_app->browser);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Drops whatever the new window loaded while coming up, so pages() starts with what the
        // test itself does.
        m_requests->clear();
    }

    void cleanup()
    {
        m_window.reset();
        m_requests.reset();
        m_app.reset();
    }

    void keywordTableIsWellFormed()
    {
        QSet<QString> targets;
        for (const browser::SiteKeyword &row : browser::siteKeywords()) {
            const QUrl target(row.target);
            QVERIFY2(row.target.startsWith("http://") && target.path() == "/" && !target.hasQuery(),
                     qPrintable(row.target));
            targets.insert(row.target);
        }
        // Repeated targets would collapse in the set and bring the count below 15, the number of
        // rows written out in everyKeywordOpensItsOwnSite_data.
        QCOMPARE(targets.size(), 15);
    }

    void goOpensTypedTextOrItsSite_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QUrl>("requested");
        // Every row runs twice, once per way of going. A keyword replaces the field's text with
        // its site, while other text stays as typed. "BD", " qq" and "360 " differ from a keyword
        // only in case or a blank, and "43990" has one digit more, so all four are searched for.
        for (const QString via : {"enter", "go button"}) {
            const auto row
                = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", name, qPrintable(via)); };
            row("bd") << via << "bd"
                      << "http://www.baidu.com/" << QUrl("http://www.baidu.com/");
            row("pk opens the maker's forum") << via << "pk"
                                              << "http://bbs.velto.example/" << QUrl("http://bbs.velto.example/");
            row("360") << via << "360"
                       << "http://www.360.cn/" << QUrl("http://www.360.cn/");
            row("4399") << via << "4399"
                        << "http://www.4399.com/" << QUrl("http://www.4399.com/");
            // Text that is no keyword and names no place is searched for.
            row("capitals are no keyword") << via << "BD"
                                           << "BD" << QUrl("https://www.baidu.com/s?wd=BD");
            row("blank before is no keyword") << via << " qq"
                                              << " qq" << QUrl("https://www.baidu.com/s?wd=qq");
            row("blank after is no keyword") << via << "360 "
                                             << "360 " << QUrl("https://www.baidu.com/s?wd=360");
            row("one digit more is no keyword") << via << "43990"
                                                << "43990" << QUrl("https://www.baidu.com/s?wd=43990");
            row("a host with a dot") << via << "www.example.org/a"
                                     << "www.example.org/a" << QUrl("http://www.example.org/a");
            row("full address goes unchanged")
                << via << "http://www.example.org/a?b=c"
                << "http://www.example.org/a?b=c" << QUrl("http://www.example.org/a?b=c");
        }
    }

    void goOpensTypedTextOrItsSite()
    {
        QFETCH(QString, via);
        QFETCH(QString, typed);
        QFETCH(QString, fieldAfter);
        QFETCH(QUrl, requested);
        typeAndGo(m_window.get(), typed, via);
        QCOMPARE(m_window->URLtxt->text(), fieldAfter);
        // value(0) is an empty QUrl until the first request is recorded, so the check retries
        // until one arrives and then compares only that first one.
        QTRY_COMPARE_WITH_TIMEOUT(m_requests->pages().value(0), requested, 10000);
    }

    // Written out here rather than read from the table in the program, so that a wrong row there fails.
    void everyKeywordOpensItsOwnSite_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("site");
        QTest::newRow("bd") << "bd"
                            << "http://www.baidu.com/";
        QTest::newRow("qq") << "qq"
                            << "http://www.qq.com/";
        QTest::newRow("tb") << "tb"
                            << "http://www.taobao.com/";
        QTest::newRow("gg") << "gg"
                            << "http://www.google.com/";
        QTest::newRow("xl") << "xl"
                            << "http://www.sina.com.cn/";
        QTest::newRow("sh") << "sh"
                            << "http://www.sohu.com/";
        QTest::newRow("wy") << "wy"
                            << "http://www.163.com/";
        QTest::newRow("fh") << "fh"
                            << "http://www.ifeng.com/";
        QTest::newRow("yk") << "yk"
                            << "http://www.youku.com/";
        QTest::newRow("ff") << "ff"
                            << "http://www.onlinedown.net/";
        QTest::newRow("dt") << "dt"
                            << "http://www.skycn.com/";
        QTest::newRow("pk") << "pk"
                            << "http://bbs.velto.example/";
        QTest::newRow("51") << "51"
                            << "http://www.51.com/";
        QTest::newRow("360") << "360"
                             << "http://www.360.cn/";
        QTest::newRow("4399") << "4399"
                              << "http://www.4399.com/";
    }

    void everyKeywordOpensItsOwnSite()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, site);
        // Only Enter is used here; goOpensTypedTextOrItsSite covers the go button for a few
        // keywords.
        typeAndGo(m_window.get(), keyword, "enter");
        QCOMPARE(m_window->URLtxt->text(), site);
        QTRY_COMPARE_WITH_TIMEOUT(m_requests->pages().value(0), QUrl(site), 10000);
    }

    // The shipped start page teaches the keywords: each entry links where its keyword leads, and
    // "pk" is labelled as the forum it opens, the maker's.
    void startPageLabelsEachKeywordsSite()
    {
        QFile page(":/app/start.html");
        QVERIFY(page.open(QIODevice::ReadOnly));
        // Captures each entry's link, key and name, in that order. The key becomes the hash key,
        // so two entries with the same key would leave fewer entries than table rows.
        static const QRegularExpression entry(
            "<a href=\"([^\"]*)\"><span class=\"key\">([^<]*)</span><span class=\"name\">([^<]*)</span></a>");
        QHash<QString, QStringList> entries;
        for (const QRegularExpressionMatch &match : entry.globalMatch(QString::fromUtf8(page.readAll()))) {
            entries.insert(match.captured(2), {match.captured(1), match.captured(3)});
        }
        QCOMPARE(entries.size(), browser::siteKeywords().size());
        for (const browser::SiteKeyword &row : browser::siteKeywords()) {
            // value(0) is the link; a key missing from the page yields an empty string, which
            // fails against the row's target.
            QCOMPARE(entries.value(row.keyword).value(0), row.target);
        }
        // The pk link must also equal the shared maker forum address, not only the table row.
        QCOMPARE(entries.value("pk").value(0), common::SiteAddresses::makerForum);
        QCOMPARE(entries.value("pk").value(1), QString("Velto论坛"));
    }

    void unusableTextChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty field") << "";
        QTest::newRow("only blanks") << "   ";
        QTest::newRow("scheme without a host") << "http://";
        QTest::newRow("no address at all") << "http://:80:80";
    }

    void unusableTextChangesNothing()
    {
        QFETCH(QString, typed);
        LocalServer server;
        server.serve("/page", "<title>page</title>");
        // A local page is loaded first so there is a known location to compare against; its title
        // confirms the load finished.
        m_window->Web->Navigate(server.url("/page").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("page"), 10000);
        // Cleared here so only requests after the typed text count.
        m_requests->clear();
        typeAndGo(m_window.get(), typed, "enter");
        QCOMPARE(m_window->URLtxt->text(), typed);
        QCOMPARE(m_window->Web->LocationURL(), server.url("/page").toString());
        // A page asked for after the typed text: anything the text started would be asked for first.
        server.serve("/sentinel", "<title>sentinel</title>");
        m_window->Web->Navigate(server.url("/sentinel").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("sentinel"), 10000);
        // Requests are recorded in order, so a single entry equal to the sentinel shows the typed
        // text started no load at all.
        QCOMPARE(m_requests->pages(), QList<QUrl>{server.url("/sentinel")});
        // No message was raised either; unlike a too long address, unusable text is ignored
        // silently.
        QVERIFY(m_app->boxes.isEmpty());
    }

    // Longer than an engine opens, the text would load nothing: the user is told, the field keeps it.
    void tooLongAnAddressIsSaidSo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tooLong");
        // The prefix is 22 characters, so the first row fills exactly longestAddress characters
        // and the second goes one over. In the third row, longestAddress / 9 characters of nine
        // bytes each come to at least longestAddress - 8 bytes, and the 22-byte prefix carries the
        // total past the limit.
        const QString site = QStringLiteral("http://127.0.0.1:9/?q=");
        QTest::newRow("just fits") << site + QString(platform::WebView::longestAddress - site.size(), u'a') << false;
        QTest::newRow("one byte more") << site + QString(platform::WebView::longestAddress - site.size() + 1, u'a')
                                       << true;
        // Each Chinese character takes nine bytes once encoded.
        QTest::newRow("Chinese that grows when encoded")
            << site + QString(platform::WebView::longestAddress / 9, u'长') << true;
    }

    void tooLongAnAddressIsSaidSo()
    {
        QFETCH(QString, typed);
        QFETCH(bool, tooLong);
        typeAndGo(m_window.get(), typed, "enter");
        // Comparing sizes keeps the failure message short for such long strings; the field must
        // keep all the text whether or not it was refused.
        QCOMPARE(m_window->URLtxt->text().size(), typed.size());
        QCOMPARE(m_app->boxes.size(), tooLong ? 1 : 0);
        if (tooLong) {
            QCOMPARE(m_app->boxes.first().text, QString("网址太长，无法打开：最多 2097152 个字节。"));
        }
    }

    void textThatNamesNoPlaceIsSearchedFor_data()
    {
        using Engine = platform::BrowserSettings::SearchEngine;
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QUrl>("requested");
        QTest::newRow("words, 百度") << Engine::Baidu << "hello world"
                                     << QUrl("https://www.baidu.com/s?wd=hello%20world");
        QTest::newRow("Chinese without a dot, 百度")
            << Engine::Baidu << "天气预报" << QUrl("https://www.baidu.com/s?wd=%E5%A4%A9%E6%B0%94%E9%A2%84%E6%8A%A5");
        QTest::newRow("a query's own signs stay words, 必应")
            << Engine::Bing << "a&b=c #1" << QUrl("https://cn.bing.com/search?q=a%26b%3Dc%20%231");
        QTest::newRow("words, 搜狗") << Engine::Sogou << "天气 北京"
                                     << QUrl("https://www.sogou.com/web?query=%E5%A4%A9%E6%B0%94%20%E5%8C%97%E4%BA%AC");
        QTest::newRow("localhost is a place") << Engine::Baidu << "localhost:1/x" << QUrl("http://localhost:1/x");
        QTest::newRow("an IPv6 address is a place") << Engine::Baidu << "[::1]:1/" << QUrl("http://[::1]:1/");
    }

    void textThatNamesNoPlaceIsSearchedFor()
    {
        QFETCH(platform::BrowserSettings::SearchEngine, engine);
        QFETCH(QString, typed);
        QFETCH(QUrl, requested);
        // Restored straight after typing, before any check that could return early, so a failing
        // row leaves no other engine set for later tests. The test relies on the search address
        // being chosen as the text is sent.
        platform::BrowserSettings::setSearchEngine(engine);
        typeAndGo(m_window.get(), typed, "enter");
        platform::BrowserSettings::setSearchEngine(platform::BrowserSettings::SearchEngine::Baidu);
        QCOMPARE(m_window->URLtxt->text(), typed);
        QTRY_COMPARE_WITH_TIMEOUT(m_requests->pages().value(0), requested, 10000);
    }

    void withoutASearchEngineSuchTextDoesNothing()
    {
        LocalServer server;
        server.serve("/page", "<title>page</title>");
        server.serve("/sentinel", "<title>sentinel</title>");
        m_window->Web->Navigate(server.url("/page").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("page"), 10000);
        // With no search engine, text that names no place has nowhere to go; the sentinel, loaded
        // afterwards, must be the only request recorded.
        platform::BrowserSettings::setSearchEngine(platform::BrowserSettings::SearchEngine::None);
        m_requests->clear();
        typeAndGo(m_window.get(), "hello world", "enter");
        platform::BrowserSettings::setSearchEngine(platform::BrowserSettings::SearchEngine::Baidu);
        m_window->Web->Navigate(server.url("/sentinel").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("sentinel"), 10000);
        QCOMPARE(m_requests->pages(), QList<QUrl>{server.url("/sentinel")});
    }

    void focusSelectsTheWholeText()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->URLtxt->setText("http://127.0.0.1/old");
        // Tab from the web view brings focus to the field by keyboard. The whole text must then be
        // selected, so typing "bd" replaces it.
        m_window->Web->setFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(m_window->URLtxt->hasFocus());
        QCOMPARE(m_window->URLtxt->selectedText(), QString("http://127.0.0.1/old"));
        QTest::keyClicks(m_window->URLtxt, "bd");
        QCOMPARE(m_window->URLtxt->text(), QString("bd"));
    }

    // The focus comes back from a menu: what the user had selected, and where the caret was, stay.
    void focusBackFromTheContextMenuKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("textAfter");
        QTest::newRow("dismissed with Esc") << ""
                                            << "http://127.0.0.1/old/path";
        // The field's own menu speaks the product's language too.
        QTest::newRow("删除 removes only the selection") << "删除"
                                                         << "http:///old/path";
    }

    void focusBackFromTheContextMenuKeepsTheSelection()
    {
        QFETCH(QString, choice);
        QFETCH(QString, textAfter);
        QLineEdit *field = m_window->URLtxt;
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        field->setText("http://127.0.0.1/old/path");
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        field->setSelection(7, 9);
        QCOMPARE(field->selectedText(), QString("127.0.0.1"));

        // Acts from inside the menu's own event loop, since the right click below does not return
        // while the menu is open.
        const WhenPopupOpens act([&](QMenu *menu) {
            if (choice.isEmpty()) {
                QTest::keyClick(menu, Qt::Key_Escape);
            } else {
                QAction *entry = menuEntry(menu, choice);
                QStringList captions;
                for (QAction *action : menu->actions()) {
                    captions << action->text();
                }
                // When the entry is missing, the message lists every caption the menu had, showing
                // the wording it actually used.
                QVERIFY2(entry, qPrintable(captions.join(" | ")));
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
            }
        });
        QTest::mouseClick(field, Qt::RightButton, {}, field->rect().center());
        QTRY_VERIFY(act.seen());
        // Waits for the popup to close before checking that focus came back to the field.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->text(), textAfter);
        if (choice.isEmpty()) {
            QCOMPARE(field->selectedText(), QString("127.0.0.1"));
        } else {
            QCOMPARE(field->selectedText(), QString());
            QCOMPARE(field->cursorPosition(), 7);
        }
    }

    void focusBackFromTheMoreMenuKeepsTheCaret()
    {
        QLineEdit *field = m_window->URLtxt;
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        field->setText("http://127.0.0.1/old");
        m_window->Web->setFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, "http://exa");

        QMenu *seen = nullptr;
        const WhenPopupOpens dismiss([&](QMenu *menu) {
            seen = menu;
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QTest::mouseClick(m_window->pictures.Moreml, Qt::LeftButton);
        QTRY_VERIFY(dismiss.seen());
        // The popup caught must be the window's More1 menu, not some other popup.
        QCOMPARE(seen, m_window->commands()->More1);
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), QString());
        QCOMPARE(field->cursorPosition(), 10);
        QTest::keyClicks(field, "mple.org");
        QCOMPARE(field->text(), QString("http://example.org"));
        QVERIFY(m_app->boxes.isEmpty());
    }

    void focusByClickSelectsTheWholeText()
    {
        QLineEdit *field = m_window->URLtxt;
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        field->setText("http://127.0.0.1/old");
        m_window->Web->setFocus();
        // The field must lose focus first, so the click below is a real change of focus.
        QTRY_VERIFY(!field->hasFocus());
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        QTRY_VERIFY(field->hasFocus());
        // QTRY lets the selection appear in a later pass of the event loop.
        QTRY_COMPARE(field->selectedText(), QString("http://127.0.0.1/old"));
    }

    // Far past the field's usual 32,767 characters: what is typed, gone to and shown stays whole.
    void longAddressIsNotCut()
    {
        LocalServer server;
        // The path is padded with 'x' so the full address is exactly 100000 characters. For
        // example, if the server's address up to "/long?state=" is 35 characters, 99965 x's are
        // added.
        const QString path = "/long?state=" + QString(100000 - server.url("/long?state=").toString().size(), u'x');
        server.serve(path, "<title>long</title>");
        const QString address = server.url(path).toString();
        QCOMPARE(address.size(), 100000);

        m_window->URLtxt->setText(address);
        QCOMPARE(m_window->URLtxt->text().size(), address.size());
        m_window->URLtxt->setFocus();
        QTest::keyClick(m_window->URLtxt, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("long"), 20000);
        // Sizes are compared first, so a cut path fails with two numbers instead of two
        // 100000-character strings; then the text itself is compared.
        QCOMPARE(server.requests.value(0).size(), path.size());
        QCOMPARE(server.requests.value(0), path);
        // The field takes the address when the load completes, which may come after the title.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->URLtxt->text().size(), address.size(), 20000);
        QCOMPARE(m_window->URLtxt->text(), address);

        // The page tracker writes the address the page reports.
        m_window->URLtxt->clear();
        // The field is cleared and the page reloaded, so its text can come back only from the
        // address the reload reports.
        m_window->Web->Refresh();
        // A second server request for the path shows the reload reached the server.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.count(path), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->URLtxt->text().size(), address.size(), 20000);
        QCOMPARE(m_window->URLtxt->text(), address);
    }

    void eachWindowOpensItsOwnKeyword()
    {
        // A second window on the same browser; it is destroyed at the end of the test, before
        // cleanup() runs.
        Form1 second(m_app->browser);
        second.show();
        const QString firstAddress = m_window->URLtxt->text();
        typeAndGo(&second, "tb", "enter");
        QCOMPARE(second.URLtxt->text(), QString("http://www.taobao.com/"));
        QTRY_COMPARE_WITH_TIMEOUT(requestedAddress(second.Web), QUrl("http://www.taobao.com/"), 10000);
        QCOMPARE(m_window->URLtxt->text(), firstAddress);
        // The first window's view must not have been sent to the keyword's site, and its field
        // keeps its old text.
        QVERIFY(requestedAddress(m_window->Web) != QUrl("http://www.taobao.com/"));
    }
};

// Builds main() with the setup from testmain.h and runs this class with QTest.
LUNVALE_TEST_MAIN(TestAddressBar)
#include "tst_addressbar.moc"
