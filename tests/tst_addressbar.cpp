#define QTEST_QPA_MOUSE_HANDLING

#include "support/appfolderfixture.h"
#include "support/localserver.h"
#include "support/requestrecorder.h"
#include "support/testmain.h"

#include "browser/window/form1.h"
#include "browser/window/picturebox.h"
#include "browser/window/sitekeywords.h"
#include "browser/window/toolbarcommands.h"
#include "common/siteaddresses.h"
#include "platform/webview.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>
#include <memory>

using browser::Form1;

namespace {
// Acts on a popup menu from inside its own wait, as soon as it is open. Gives up after ten
// seconds, so a menu that never opened cannot be mistaken for a later test's.
void whenPopupOpens(std::function<void(QMenu *)> act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, ticks = 0]() mutable {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if ((menu && menu->isVisible()) || ++ticks > 500) {
            poll->stop();
            poll->deleteLater();
            if (menu) {
                act(menu);
            }
        }
    });
    poll->start(20);
}

// An entry of the field's own context menu, by its caption without accelerator or shortcut.
QAction *menuEntry(QMenu *menu, const QString &caption)
{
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
    std::unique_ptr<RequestRecorder> m_requests;
    std::unique_ptr<Form1> m_window;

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
        m_requests = std::make_unique<RequestRecorder>();
        m_window = std::make_unique<Form1>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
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
        QCOMPARE(targets.size(), 15);
    }

    void goOpensTypedTextOrItsSite_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QUrl>("requested");
        for (const QString via : {"enter", "go button"}) {
            const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", name, qPrintable(via)); };
            row("bd") << via << "bd" << "http://www.baidu.com/" << QUrl("http://www.baidu.com/");
            row("pk opens the maker's forum") << via << "pk" << "http://bbs.velto.example/"
                                              << QUrl("http://bbs.velto.example/");
            row("360") << via << "360" << "http://www.360.cn/" << QUrl("http://www.360.cn/");
            row("4399") << via << "4399" << "http://www.4399.com/" << QUrl("http://www.4399.com/");
            row("capitals are no keyword") << via << "BD" << "BD" << QUrl("http://bd/");
            row("blank before is no keyword") << via << " qq" << " qq" << QUrl("http://qq/");
            row("blank after is no keyword") << via << "360 " << "360 " << QUrl("http://0.0.1.104/");
            row("one digit more is no keyword") << via << "43990" << "43990" << QUrl("http://0.0.171.214/");
            row("full address goes unchanged") << via << "http://www.example.org/a?b=c"
                                               << "http://www.example.org/a?b=c"
                                               << QUrl("http://www.example.org/a?b=c");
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
        QTRY_COMPARE_WITH_TIMEOUT(m_requests->pages().value(0), requested, 10000);
    }

    void everyKeywordOpensItsOwnSite()
    {
        for (const browser::SiteKeyword &row : browser::siteKeywords()) {
            m_requests->clear();
            typeAndGo(m_window.get(), row.keyword, "enter");
            QCOMPARE(m_window->URLtxt->text(), row.target);
            QTRY_COMPARE_WITH_TIMEOUT(m_requests->pages().value(0), QUrl(row.target), 10000);
        }
    }

    // The shipped start page teaches the keywords: each entry links where its keyword leads, and
    // "pk" is labelled as the forum it opens, the maker's.
    void startPageLabelsEachKeywordsSite()
    {
        QFile page(":/app/start.html");
        QVERIFY(page.open(QIODevice::ReadOnly));
        static const QRegularExpression entry(
            "<a href=\"([^\"]*)\"><span class=\"key\">([^<]*)</span><span class=\"name\">([^<]*)</span></a>");
        QHash<QString, QStringList> entries;
        for (const QRegularExpressionMatch &match : entry.globalMatch(QString::fromUtf8(page.readAll()))) {
            entries.insert(match.captured(2), {match.captured(1), match.captured(3)});
        }
        QCOMPARE(entries.size(), browser::siteKeywords().size());
        for (const browser::SiteKeyword &row : browser::siteKeywords()) {
            QCOMPARE(entries.value(row.keyword).value(0), row.target);
        }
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
        m_window->Web->Navigate(server.url("/page").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("page"), 10000);
        m_requests->clear();
        typeAndGo(m_window.get(), typed, "enter");
        QCOMPARE(m_window->URLtxt->text(), typed);
        QTest::qWait(300);
        QVERIFY(m_requests->pages().isEmpty());
        QVERIFY(m_app->boxes.isEmpty());
        QCOMPARE(m_window->Web->LocationURL(), server.url("/page").toString());
    }

    void focusSelectsTheWholeText()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->URLtxt->setText("http://127.0.0.1/old");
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
        QTest::newRow("dismissed with Esc") << "" << "http://127.0.0.1/old/path";
        QTest::newRow("Delete removes only the selection") << "Delete" << "http:///old/path";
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

        bool menuSeen = false;
        whenPopupOpens([&](QMenu *menu) {
            menuSeen = true;
            if (choice.isEmpty()) {
                QTest::keyClick(menu, Qt::Key_Escape);
            } else {
                QAction *entry = menuEntry(menu, choice);
                QVERIFY(entry);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
            }
        });
        QTest::mouseClick(field, Qt::RightButton, {}, field->rect().center());
        QTRY_VERIFY(menuSeen);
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

        bool menuSeen = false;
        whenPopupOpens([&](QMenu *menu) {
            menuSeen = menu == m_window->commands()->More1;
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QTest::mouseClick(m_window->pictures.Moreml, Qt::LeftButton);
        QTRY_VERIFY(menuSeen);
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
        QTRY_VERIFY(!field->hasFocus());
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        QTRY_VERIFY(field->hasFocus());
        QTRY_COMPARE(field->selectedText(), QString("http://127.0.0.1/old"));
    }

    // Far past the field's usual 32,767 characters: what is typed, gone to and shown stays whole.
    void longAddressIsNotCut()
    {
        LocalServer server;
        const QString path = "/long?state=" + QString(100000 - server.url("/long?state=").toString().size(), u'x');
        server.serve(path, "<title>long</title>");
        const QString address = server.url(path).toString();
        QCOMPARE(address.size(), 100000);

        m_window->URLtxt->setText(address);
        QCOMPARE(m_window->URLtxt->text().size(), address.size());
        m_window->URLtxt->setFocus();
        QTest::keyClick(m_window->URLtxt, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("long"), 20000);
        QCOMPARE(server.requests.value(0).size(), path.size());
        QCOMPARE(server.requests.value(0), path);
        QCOMPARE(m_window->URLtxt->text().size(), address.size());
        QCOMPARE(m_window->URLtxt->text(), address);

        // The page tracker writes the address the page reports.
        m_window->URLtxt->clear();
        m_window->Web->Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.count(path), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->URLtxt->text().size(), address.size(), 20000);
        QCOMPARE(m_window->URLtxt->text(), address);
    }

    void eachWindowOpensItsOwnKeyword()
    {
        Form1 second;
        second.show();
        const QString firstAddress = m_window->URLtxt->text();
        typeAndGo(&second, "tb", "enter");
        QCOMPARE(second.URLtxt->text(), QString("http://www.taobao.com/"));
        QTRY_COMPARE_WITH_TIMEOUT(second.Web->page()->requestedUrl(), QUrl("http://www.taobao.com/"), 10000);
        QCOMPARE(m_window->URLtxt->text(), firstAddress);
        QVERIFY(m_window->Web->page()->requestedUrl() != QUrl("http://www.taobao.com/"));
    }
};

LUNVALE_TEST_MAIN(TestAddressBar)
#include "tst_addressbar.moc"
