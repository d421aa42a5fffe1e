#define QTEST_QPA_MOUSE_HANDLING

#include "support/appfolderfixture.h"
#include "support/localserver.h"
#include "support/requestrecorder.h"
#include "support/testmain.h"

#include "browser/window/form1.h"
#include "browser/window/picturebox.h"
#include "browser/window/sitekeywords.h"
#include "platform/webview.h"

#include <QLineEdit>
#include <QSet>
#include <QWebEnginePage>

#include <memory>

using browser::Form1;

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
        m_window->URLtxt->setText("http://127.0.0.1/old");
        m_window->Web->setFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(m_window->URLtxt->hasFocus());
        QCOMPARE(m_window->URLtxt->selectedText(), QString("http://127.0.0.1/old"));
        QTest::keyClicks(m_window->URLtxt, "bd");
        QCOMPARE(m_window->URLtxt->text(), QString("bd"));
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
