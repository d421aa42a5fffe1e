/*
 * Tests the browser's visit history from end to end. Pages served by a local server are opened in
 * browser windows, and the test checks what the history store keeps, how the history window lists,
 * searches and deletes visits, and what the address field offers while the user types. Other cases
 * drive a HistoryStore directly over a database in a temporary folder, including reopening that
 * database and starting from a damaged file. Each test function, and each data row, gets a fresh
 * app folder fixture, local server and random mark from init; cleanup destroys them. Page titles
 * carry the mark, so searches match only this run's visits.
 */
#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/history/historystore.h"
#include "browser/history/historywindow.h"
#include "browser/window/addresscompletion.h"
#include "browser/window/form1.h"
#include "favourites/bookmarkfiles.h"
#include "platform/web/webview.h"

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

using browser::Form1;
using browser::HistoryStore;
using browser::HistoryWindow;

namespace {

// Chinese is typed through an input method, which hands the field whole words.
void typeThroughInputMethod(QWidget *field, const QString &text)
{
    // The event carries only a commit string and no preedit, so the field takes the whole text at
    // once, as it would from a finished input-method word; sendEvent delivers it before returning.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

// Flattens the history window's tree into one list of captions. Top-level items are days and their
// children are visits, so the result holds visit titles in display order, day after day; an empty
// tree gives an empty list.
QStringList visitTitles(QTreeWidget *list)
{
    QStringList titles;
    for (int day = 0; day < list->topLevelItemCount(); ++day) {
        for (int i = 0; i < list->topLevelItem(day)->childCount(); ++i) {
            titles << list->topLevelItem(day)->child(i)->text(0);
        }
    }
    return titles;
}

// Returns titles in the order that visits() gives them. Later cases rely on that order being
// newest first.
QStringList storedTitles(HistoryStore &store, const QString &containing = {})
{
    QStringList titles;
    for (const HistoryStore::Visit &visit : store.visits(containing)) {
        titles << visit.title;
    }
    return titles;
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    // Serves each registered path with its page and counts requests per path; a new server is
    // created for every test.
    std::unique_ptr<LocalServer> m_server;
    // Every run's pages have titles of their own: the test programs share one history.
    QString m_mark;

    // Null when the page did not load.
    Form1 *openWindowAt(const QString &path, const QString &title)
    {
        // Waits up to 20 seconds for the title to match and loading to stop. Checking the title
        // alone could pass while the load is still running. On failure the window stays open and
        // the caller gets null.
        Form1 *window = m_app->browser.openWindow(m_server->url(path).toString());
        const bool loaded
            = QTest::qWaitFor([&] { return window->Web->LocationName() == title && !window->Web->isLoading(); }, 20000);
        return loaded ? window : nullptr;
    }

private slots:
    // Runs before every test function and every data row, so each one starts with an empty server
    // and a new mark.
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        m_server = std::make_unique<LocalServer>();
        m_mark = QString::number(QRandomGenerator::global()->generate());
    }

    // Tears down in reverse order of creation: the server first, then the app fixture.
    void cleanup()
    {
        m_server.reset();
        m_app.reset();
    }

    // Visits two pages in one window, opens the history with Ctrl+H and types part of the first
    // title. Only that visit must be listed, and Return must open it.
    void visitedPageIsFoundByAChineseFragmentAndOpened()
    {
        const QString spring = QStringLiteral("春天的故事") + m_mark;
        const QString summer = QStringLiteral("夏日清单") + m_mark;
        m_server->serve("/spring", ("<title>" + spring + "</title><p>spring</p>").toUtf8());
        m_server->serve("/summer", ("<title>" + summer + "</title><p>summer</p>").toUtf8());
        Form1 *window = openWindowAt("/spring", spring);
        QVERIFY(window);
        // Navigating the same window records a second visit, newer than the first.
        window->Web->Navigate(m_server->url("/summer").toString());
        QTRY_COMPARE_WITH_TIMEOUT(window->Web->LocationName(), summer, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Web->isLoading(), 20000);

        // The window must be active for the Ctrl+H shortcut to reach it.
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier);
        HistoryWindow *history = nullptr;
        // Takes the first HistoryWindow among the top-level widgets.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            history = history ? history : qobject_cast<HistoryWindow *>(widget);
        }
        QVERIFY(history);
        QTRY_VERIFY(history->isVisible() && history->search->hasFocus());

        // The fragment leaves out the title's first character, so only a substring match can find
        // the visit, not a prefix match.
        typeThroughInputMethod(history->search, QStringLiteral("天的故事") + m_mark);
        QTRY_COMPARE(visitTitles(history->list), QStringList{spring});
        QTest::keyClick(history->search, Qt::Key_Return);
        // Return opens the chosen visit in a second browser window and does not reuse the current
        // one.
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        // No order of openBrowserWindows() is assumed; the new window is whichever one is not the
        // original.
        Form1 *opened
            = openBrowserWindows().first() == window ? openBrowserWindows().last() : openBrowserWindows().first();
        QTRY_COMPARE_WITH_TIMEOUT(opened->Web->LocationURL(), m_server->url("/spring").toString(), 20000);
    }

    // Each row is an address whose load must not add a visit: a data: URL that carries its own
    // title, about:blank, and a loopback port where no server is expected to answer.
    void pagesThatAreNotVisitsAreNotKept_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("data: page") << "data:text/html,<title>%E6%95%B0%E6%8D%AE</title>";
        QTest::newRow("about:blank") << "about:blank";
        QTest::newRow("a failed load shows the browser's own page") << "http://127.0.0.1:1/nothing-listens";
    }

    // Loads the marker page, then the row's address, then the marker again. The two newest kept
    // titles must both be the marker, so nothing from the address was kept between them.
    void pagesThatAreNotVisitsAreNotKept()
    {
        QFETCH(QString, address);
        const QString marker = QStringLiteral("标记") + m_mark;
        m_server->serve("/marker", ("<title>" + marker + "</title>").toUtf8());
        Form1 *window = openWindowAt("/marker", marker);
        QVERIFY(window);
        const int before = m_app->browser.history().visits().size();
        window->Web->Navigate(address);
        // Waits until the address's page has replaced the marker and stopped loading.
        QTRY_VERIFY_WITH_TIMEOUT(window->Web->LocationName() != marker && !window->Web->isLoading(), 20000);
        // A visit kept after these would be newer than the marker's.
        window->Web->Navigate(m_server->url("/marker").toString());
        QTRY_VERIFY_WITH_TIMEOUT(window->Web->LocationName() == marker && !window->Web->isLoading(), 20000);
        // The visit is kept when the engine says the load succeeded, which may come after the page shows.
        const auto newestTitles = [this] { return storedTitles(m_app->browser.history()).mid(0, 2); };
        QTRY_COMPARE_WITH_TIMEOUT(newestTitles(), (QStringList{marker, marker}), 20000);
        // Checks for at least one new visit rather than two, because the first marker visit may be
        // recorded only after before was read.
        QVERIFY(m_app->browser.history().visits().size() >= before + 1);
    }

    // Records two visits today and two three days earlier, each pair one second apart, so the
    // order inside a day can be seen.
    void visitsAndDaysAreDeletedFromTheWindow()
    {
        QTemporaryDir folder;
        HistoryStore store(folder.filePath("history.sqlite"));
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime earlier = now.addDays(-3);
        store.record(QUrl("https://one.example/"), "今天一", now);
        store.record(QUrl("https://two.example/"), "今天二", now.addSecs(1));
        store.record(QUrl("https://three.example/"), "三天前一", earlier);
        store.record(QUrl("https://four.example/"), "三天前二", earlier.addSecs(1));
        HistoryWindow window(store, [](const QString &) {});
        window.showAndRaise();
        // Visits are grouped into day rows, newest day first. Today is captioned "今天" and older
        // days carry the formatted date. Within a day, the newer visit comes first.
        QCOMPARE(window.list->topLevelItemCount(), 2);
        QCOMPARE(window.list->topLevelItem(0)->text(0), QString("今天"));
        QCOMPARE(window.list->topLevelItem(1)->text(0), earlier.date().toString("yyyy年M月d日"));
        QCOMPARE(visitTitles(window.list), (QStringList{"今天二", "今天一", "三天前二", "三天前一"}));

        window.list->setFocus();
        // Delete on a visit row removes that visit only. Delete on a day row then removes every
        // visit of that day, leaving only "今天一".
        window.list->setCurrentItem(window.list->topLevelItem(0)->child(0));
        QTest::keyClick(window.list, Qt::Key_Delete);
        QCOMPARE(storedTitles(store), (QStringList{"今天一", "三天前二", "三天前一"}));
        window.list->setCurrentItem(window.list->topLevelItem(1));
        QTest::keyClick(window.list, Qt::Key_Delete);
        QCOMPARE(storedTitles(store), QStringList{"今天一"});
        QCOMPARE(visitTitles(window.list), QStringList{"今天一"});
        // What is deleted is no longer offered in the address field either.
        QVERIFY(store.frequentMatches("今天二", 8).isEmpty());
        QVERIFY(store.frequentMatches("三天前", 8).isEmpty());
        QCOMPARE(store.frequentMatches("今天一", 8).size(), 1);
    }

    // The rows show that % and _ are matched literally and are not wildcards. If they were
    // wildcards, "%_" would also match "年度报告" and "1000 件事". "two.exa" matches through the address
    // of the visit titled "100%_完成".
    void searchTakesItsTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a Chinese word in a title") << "报告" << QStringList{"年度报告"};
        QTest::newRow("part of an address") << "two.exa" << QStringList{"100%_完成"};
        QTest::newRow("% and _ are only themselves") << "%_" << QStringList{"100%_完成"};
        QTest::newRow("a quote does not change the query") << "' OR 1=1 --" << QStringList{};
    }

    // Each row builds its own store in a new temporary folder, so the rows do not share visits.
    void searchTakesItsTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QTemporaryDir folder;
        HistoryStore store(folder.filePath("history.sqlite"));
        store.record(QUrl("https://one.example/"), "年度报告");
        store.record(QUrl("https://two.example/"), "100%_完成");
        store.record(QUrl("https://three.example/"), "1000 件事");
        QCOMPARE(storedTitles(store, text), found);
    }

    // Once a loaded page changes its title, the newest visit carrying the mark must show the new
    // title.
    void titleAPageSetsLaterNamesItsVisit()
    {
        const QString first = QStringLiteral("加载中") + m_mark;
        const QString later = QStringLiteral("收件箱（3）") + m_mark;
        m_server->serve("/mail", ("<title>" + first + "</title>").toUtf8());
        Form1 *window = openWindowAt("/mail", first);
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(storedTitles(m_app->browser.history(), m_mark).value(0), first, 20000);
        // The title is built into a single-quoted script string; both parts contain no quote,
        // since the mark is only digits.
        window->Web->runJavaScript("document.title = '" + later + "'");
        QTRY_COMPARE_WITH_TIMEOUT(storedTitles(m_app->browser.history(), m_mark).value(0), later, 20000);
    }

    // Visits one page three times and another once, and adds a favourite that is never visited.
    // Typing the shared word lists all three, with the frequent page first and the favourite
    // starred. Down keys choose the favourite, and Return opens it.
    void typingOffersVisitedPagesAndFavouritesAndEnterGoesToTheChosenOne()
    {
        const QString often = QStringLiteral("常去的网站") + m_mark;
        const QString seldom = QStringLiteral("偶尔去的网站") + m_mark;
        const QString favourite = QStringLiteral("收藏的网站") + m_mark;
        m_server->serve("/often", ("<title>" + often + "</title>").toUtf8());
        m_server->serve("/seldom", ("<title>" + seldom + "</title>").toUtf8());
        m_server->serve("/favourite", ("<title>" + favourite + "</title>").toUtf8());
        QVERIFY(QDir().mkpath(favourites::BookmarkFiles::favouritesFolder()));
        favourites::BookmarkFiles::writeBookmark(
            favourite, favourites::BookmarkFiles::refreshLine(m_server->url("/favourite").toString()));
        Form1 *window = openWindowAt("/seldom", seldom);
        QVERIFY(window);
        // Each pass waits for one more server request to /often; otherwise the title left over
        // from the previous load would satisfy the wait at once.
        for (int visit = 0; visit < 3; ++visit) {
            const qsizetype asked = m_server->requests.count("/often");
            window->Web->Navigate(m_server->url("/often").toString());
            QTRY_VERIFY_WITH_TIMEOUT(m_server->requests.count("/often") == asked + 1
                                         && window->Web->LocationName() == often && !window->Web->isLoading(),
                                     20000);
        }
        // Expects 4 kept visits: 1 to /seldom plus 3 to /often. The favourite has not been visited
        // yet.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->browser.history().visits(m_mark).size(), 4, 20000);

        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        // Ctrl+L is expected to move the keyboard to the address field.
        QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(window->URLtxt->hasFocus());
        const QString typed = QStringLiteral("网站") + m_mark;
        typeThroughInputMethod(window->URLtxt, typed);
        // The suggestion popup is found as a child object of the address field.
        auto *completion = window->URLtxt->findChild<browser::AddressCompletion *>();
        QVERIFY(completion);
        QListWidget *list = completion->list();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->count(), 3);
        // Three visits outrank one; the favourite is marked as such.
        QVERIFY2(list->item(0)->text().startsWith(often), qPrintable(list->item(0)->text()));
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) {
            rows << list->item(i)->text();
        }
        QVERIFY2(rows.filter(QStringLiteral("★ ") + favourite).size() == 1, qPrintable(rows.join('\n')));
        // first() is safe to call here only because the check above found exactly one starred
        // favourite row.
        const int favouriteRow = int(rows.indexOf(rows.filter(favourite).first()));

        // Choosing moves the choice only: the field keeps the keyboard and what was typed.
        for (int i = 0; i <= favouriteRow; ++i) {
            QTest::keyClick(window->URLtxt, Qt::Key_Down);
        }
        QCOMPARE(list->currentRow(), favouriteRow);
        QVERIFY(window->URLtxt->hasFocus());
        QCOMPARE(window->URLtxt->text(), typed);
        QTest::keyClick(window->URLtxt, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window->Web->LocationName(), favourite, 20000);
        // Opening a suggestion also hides the list.
        QVERIFY(!list->isVisible());
    }

    void escClosesTheListAndKeepsTheText()
    {
        const QString title = QStringLiteral("春节安排") + m_mark;
        m_server->serve("/plan", ("<title>" + title + "</title>").toUtf8());
        Form1 *window = openWindowAt("/plan", title);
        QVERIFY(window);
        // Waits until the history offers the page; otherwise the list could still be empty when
        // the text is typed.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->browser.history().frequentMatches(m_mark, 8).size(), 1, 20000);
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        window->URLtxt->setFocus();
        // Clears the loaded page's address, so the field holds only the typed text.
        window->URLtxt->clear();
        typeThroughInputMethod(window->URLtxt, QStringLiteral("节安排") + m_mark);
        QListWidget *list = window->URLtxt->findChild<browser::AddressCompletion *>()->list();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(window->URLtxt, Qt::Key_Escape);
        // Checked without waiting: Escape must hide the list at once, while the typed text and the
        // focus stay.
        QVERIFY(!list->isVisible());
        QCOMPARE(window->URLtxt->text(), QStringLiteral("节安排") + m_mark);
        QVERIFY(window->URLtxt->hasFocus());
    }

    // Exact keyword "qq" plus Return must ask for the keyword's site, even though a visited page
    // titled "qq相册" also matches and the list is showing.
    void aSiteKeywordTypedExactlyStillWins()
    {
        // A visited page that the keyword's letters also match.
        const QString title = QStringLiteral("qq相册") + m_mark;
        m_server->serve("/album", ("<title>" + title + "</title>").toUtf8());
        Form1 *window = openWindowAt("/album", title);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->browser.history().frequentMatches("qq", 8).isEmpty(), 20000);
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        window->URLtxt->setFocus();
        window->URLtxt->clear();
        // Latin letters are typed as ordinary key clicks, not through the input method.
        QTest::keyClicks(window->URLtxt, "qq");
        QListWidget *list = window->URLtxt->findChild<browser::AddressCompletion *>()->list();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(window->URLtxt, Qt::Key_Return);
        // Compares the address requested from the engine, so the test does not depend on that site
        // loading.
        QTRY_COMPARE_WITH_TIMEOUT(requestedAddress(window->Web), QUrl("http://www.qq.com/"), 20000);
    }

    // Writes 301 visits, one of them untitled, and reopens the file. All of them must still be
    // there.
    void everyVisitAskedBeforeTheEndIsKept()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("history.sqlite");
        {
            HistoryStore store(path);
            // A page that never named itself is kept too.
            store.record(QUrl("https://untitled.example/"), QString());
            for (int i = 0; i < 300; ++i) {
                store.record(QUrl(QString("https://site.example/%1").arg(i)), QString("第%1页").arg(i));
            }
        }
        HistoryStore again(path);
        const QList<HistoryStore::Visit> visits = again.visits();
        QCOMPARE(visits.size(), 301);
        // The untitled visit was recorded first, so under the newest-first order it is listed
        // last.
        QCOMPARE(visits.last().address, QUrl("https://untitled.example/"));
        QCOMPARE(visits.last().title, QString());
    }

    // Fills the file with 8192 bytes that are not a database. The store must move those bytes
    // unchanged to path + ".damaged", start an empty history, keep new visits and report no error.
    void damagedDatabaseIsPutAsideAndHistoryStartsAgain()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("history.sqlite");
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, 'x'));
        damaged.close();
        HistoryStore store(path);
        store.record(QUrl("https://after.example/"), "之后");
        QCOMPARE(storedTitles(store), QStringList{"之后"});
        QVERIFY(store.error().isEmpty());
        QFile aside(path + ".damaged");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray(8192, 'x'));
    }
};

LUNVALE_TEST_MAIN(TestHistory)
#include "tst_history.moc"
