// The web engine's texts, dialogs and pages in the product's language: a page's alert, confirm and
// prompt, the question about a bad certificate, the page a failed load shows, and what the engine
// tells sites about the language.

#include "support/appfolderfixture.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/window/form1.h"
#include "platform/web/qtwebengine/qtwebengineview.h"
#include "platform/web/webview.h"

#include <QCheckBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

#include <QRegularExpression>

#include <functional>
#include <memory>
#include <sys/socket.h>

using browser::Form1;

namespace {

// A page over https on 127.0.0.1 with a certificate made for this run and signed by nobody.
class SelfSignedServer : public QTcpServer
{
public:
    // Makes an RSA key and a self-signed certificate with the openssl program in a temporary
    // folder, then listens on a free port of 127.0.0.1. Any failure calls qFatal, which ends the
    // whole test program, so the certificate tests that need openssl skip when it is not found.
    SelfSignedServer()
    {
        // m_folder is a member, so the key and certificate files live only as long as this server
        // does.
        const QString key = m_folder.filePath("key.pem");
        const QString certificate = m_folder.filePath("certificate.pem");
        const int made
            = QProcess::execute("openssl",
                                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                                 "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        QFile keyFile(key);
        QFile certificateFile(certificate);
        // The files are opened only when openssl returned 0, because || stops at the first true
        // test.
        if (made != 0 || !keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) {
            qFatal("openssl could not make a certificate");
        }
        m_key = QSslKey(keyFile.readAll(), QSsl::Rsa);
        m_certificate = QSslCertificate(certificateFile.readAll());
        // Port 0 lets the system pick a free port; url() reads it back through serverPort().
        if (!listen(QHostAddress::LocalHost, 0)) {
            qFatal("cannot listen on 127.0.0.1");
        }
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

    // Paths of the requests answered, in order of arrival. It stays empty when the browser stopped
    // at the TLS handshake, which the tests use to prove that a refused certificate let no request
    // through.
    QStringList requests;

protected:
    // Each connection gets its own QSslSocket, a child of the server. readyRead brings decrypted
    // bytes only after startServerEncryption has finished the handshake.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // A site's server: it does not ask the browser for a certificate of the user's.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // peek leaves the bytes buffered, so a request head that arrives in several pieces is read
        // whole once the blank line that ends it is there. Any body is ignored.
        connect(socket, &QSslSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->peek(socket->bytesAvailable());
            if (!request.contains("\r\n\r\n")) {
                return;
            }
            socket->readAll();
            // A request line such as "GET /first HTTP/1.1" split at spaces gives "/first" at index
            // 1; value(1) gives an empty array if there is no second field.
            const QByteArray path = request.split(' ').value(1);
            requests << QString::fromUtf8(path);
            // The title "secure " plus the path is what load() waits for, for example "secure
            // /first".
            const QByteArray body = "<html><head><title>secure " + path + "</title></head></html>";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
        // A socket frees itself once the browser or the server closes it; any left over go with
        // the server, their parent.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QTemporaryDir m_folder;
    QSslKey m_key;
    QSslCertificate m_certificate;
};

// Answers the modal dialogs of one kind, in the order given, as a person at the screen would.
class DialogAnswerer : public QObject
{
public:
    // A 50 ms timer keeps running while a modal dialog's own event loop runs, so it can find the
    // dialog through activeModalWidget. Only a visible dialog with the given object name that
    // differs from the one answered last is counted, its first label's text is saved, and the
    // answer function runs on it.
    DialogAnswerer(const QString &dialogName, std::function<void(QDialog *)> answer)
        : m_name(dialogName)
        , m_answer(std::move(answer))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->objectName() == m_name && dialog->isVisible() && dialog != m_last) {
                // m_last is a QPointer, so it turns null when the dialog is deleted, and a dialog
                // still closing is not answered a second time on the next tick.
                m_last = dialog;
                ++shown;
                texts << dialog->findChildren<QLabel *>().value(0)->text();
                m_answer(dialog);
            }
        });
        m_poll.start(50);
    }

    // Distinct dialogs answered so far; texts holds their first labels in the same order.
    int shown = 0;
    QStringList texts;

private:
    QString m_name;
    std::function<void(QDialog *)> m_answer;
    QTimer m_poll;
    QPointer<QDialog> m_last;
};

// Finds the button by object name and clicks it with the mouse. A missing button fails the test;
// QVERIFY2 in a helper returns only from the helper, so the caller goes on.
void clickButton(QDialog *dialog, const QString &name)
{
    QPushButton *button = dialog->findChild<QPushButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs a script in the page and gives the visible text of its body, or an empty string when the
// page has no body.
QString pageText(platform::WebView *web)
{
    return evaluate(web, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

} // namespace

// A server that fails in one of the ways sites fail: it closes without an answer, resets the
// connection, or redirects to itself for ever.
class FailingServer : public QTcpServer
{
public:
    // listen with no port picks a free one on 127.0.0.1. Each connection waits until a chunk read
    // from it holds the blank line that ends a request head, then fails in the chosen way.
    explicit FailingServer(const QString &how)
        : m_how(how)
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) {
                        return;
                    }
                    // A 302 to /loop, the path the tests load, so the engine follows the same
                    // redirect again and again until it gives up. The socket stays open, and the
                    // next request comes on the same connection.
                    if (m_how == "redirect") {
                        socket->write("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
                        return;
                    }
                    if (m_how == "reset") {
                        // SO_LINGER on with a linger time of 0 makes the close that follows send a
                        // reset instead of a normal end, so the engine sees the connection broken
                        // rather than closed.
                        const linger abortive{1, 0};
                        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                                     sizeof abortive);
                    }
                    // For "close", and for any other way not named above, the connection ends
                    // without a byte of answer.
                    socket->close();
                });
            }
        });
    }

private:
    QString m_how;
};

class TestEngineTexts : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    // Rebuilt for each test function and each data row by init, so recorded boxes, answers and
    // blocked sites never carry from one test to the next.
    std::unique_ptr<Form1> m_window;

    // Navigates and waits up to 20 seconds for the page's title to become the given one.
    void load(const QUrl &url, const QString &title)
    {
        m_window->Web->Navigate(url.toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), title, 20000);
        // A title can come before the load ends; the next navigation starts from a page that is done.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->Web->isLoading(), 20000);
    }

private slots:
    // A fresh application folder and a shown window for each test; the wait for exposure makes
    // sure the engine view can draw and take clicks.
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        m_window = std::make_unique<Form1>(m_app->browser);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The window goes first because it was built from the fixture's browser.
    void cleanup()
    {
        m_window.reset();
        m_app.reset();
    }

    // Each row gives the answer the fixture gives to every box and the title the page then sets.
    void alertAndConfirmAreChineseAndSayWhoAsks_data()
    {
        QTest::addColumn<common::MessageBox::Answer>("answer");
        QTest::addColumn<QString>("title");
        QTest::newRow("确定") << common::MessageBox::Answer::Ok << "yes";
        QTest::newRow("取消") << common::MessageBox::Answer::Cancel << "no";
    }

    // The alert and the confirm both go through the fixture, which records each box and answers
    // with m_app->answer. 确定 makes confirm return true and the title "yes"; 取消 makes it "no".
    void alertAndConfirmAreChineseAndSayWhoAsks()
    {
        QFETCH(common::MessageBox::Answer, answer);
        QFETCH(QString, title);
        LocalServer server;
        server.serve("/ask",
                     "<html><head><title>asking</title></head><body><script>"
                     "window.onload = () => { alert('注意'); document.title = confirm('继续吗？') ? 'yes' : 'no'; };"
                     "</script></body></html>");
        m_app->answer = answer;
        load(server.url("/ask"), title);
        // Two boxes: the alert with one button, then the confirm with two. The title names the
        // page's host.
        QCOMPARE(m_app->boxes.size(), 2);
        QCOMPARE(m_app->boxes[0].text, QString("注意"));
        QCOMPARE(m_app->boxes[0].title, QString("来自 127.0.0.1 的网页消息"));
        QCOMPARE(m_app->boxes[0].buttons, common::MessageBox::Buttons::Ok);
        QCOMPARE(m_app->boxes[1].text, QString("继续吗？"));
        QCOMPARE(m_app->boxes[1].buttons, common::MessageBox::Buttons::OkCancel);
    }

    // A page's boxes show their whole title, which names the site, and the prompt has the same plain
    // buttons as the confirm.
    void pageBoxesShowTheWholeSiteAndTheSameButtons()
    {
        // With an empty responder the dialogs are shown for real, and the poll below finds and
        // closes them itself.
        common::MessageBox::setResponderForTesting({});
        LocalServer server;
        server.serve("/ask",
                     "<html><head><title>asking</title></head><body><script>"
                     "window.onload = () => { confirm('继续吗？'); prompt('名字', '无名'); "
                     "document.title = 'asked'; };</script></body></html>");
        QStringList confirmButtons;
        QStringList promptButtons;
        // Sorting by screen x gives the order the user sees. A button with an icon gets " with an
        // icon" added, so it cannot match the plain expected texts.
        const auto buttonsLeftToRight = [](QDialog *dialog) {
            QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
            std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) {
                return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
            });
            QStringList texts;
            for (QPushButton *button : buttons) {
                texts << button->text() + (button->icon().isNull() ? "" : " with an icon");
            }
            return texts;
        };
        QTimer poll;
        // QCOMPARE in this lambda returns only from the lambda, yet a failure still fails the
        // test.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                return;
            }
            // Over its own window, which alone waits for the answer.
            QCOMPARE(dialog->windowModality(), Qt::WindowModal);
            QCOMPARE(dialog->parentWidget()->window(), m_window.get());
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                // The box must be at least 64 pixels wider than its title's text, so the site's
                // name is shown in full.
                QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->windowTitle()) + 64,
                         qPrintable(QString::number(box->width())));
                // A QMessageBox is the confirm; any other modal dialog here is the prompt. reject
                // answers 取消, so the script goes on and sets the title "asked".
                confirmButtons = buttonsLeftToRight(box);
            } else {
                promptButtons = buttonsLeftToRight(dialog);
            }
            dialog->reject();
        });
        poll.start(50);
        load(server.url("/ask"), "asked");
        QCOMPARE(confirmButtons, (QStringList{"确定", "取消"}));
        QCOMPARE(promptButtons, confirmButtons);
    }

    // A page's words in the browser's boxes are words: no style, no picture, no link to a local file
    // that a click would hand to the desktop.
    void pageDialogsShowThePagesTextAsPlainText()
    {
        common::MessageBox::setResponderForTesting({});
        LocalServer server;
        // Bold text with a style, a picture from a local file and a link to a local file: if any
        // of it were rendered, the label's text format would not be plain.
        const QByteArray markup = "<b style=\"color:red\">系统警告</b><img src=\"file:///etc/x.png\">"
                                  "<a href=\"file:///etc/passwd\">点此修复</a>";
        // The markup uses only double quotes, so it sits unchanged inside the script's
        // single-quoted strings.
        server.serve("/ask",
                     "<title>asking</title><script>window.onload = () => { alert('" + markup + "'); prompt('" + markup
                         + "', ''); document.title = 'asked'; };</script>");
        QStringList shownAs;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                return;
            }
            for (const QLabel *label : dialog->findChildren<QLabel *>()) {
                if (label->text().contains("系统警告")) {
                    // Records the label's text and its text format as a number, for each label
                    // that shows the page's words.
                    shownAs << QString("%1 %2").arg(label->text()).arg(label->textFormat());
                }
            }
            dialog->reject();
        });
        poll.start(50);
        load(server.url("/ask"), "asked");
        // Expected for both the alert and the prompt: the raw markup followed by the number of
        // Qt::PlainText.
        const QString plain = QString("%1 %2").arg(QString::fromUtf8(markup)).arg(Qt::PlainText);
        QCOMPARE(shownAs, (QStringList{plain, plain}));
    }

    // A page that asks in a loop: from its second dialog on, the box offers to block the site's
    // dialogs; once ticked, the site's alerts, confirms and prompts get no box while the window
    // lasts, reloaded or not. Another site asks as before.
    void dialogLoopCanBeBlockedForTheSite_data()
    {
        // tick is whether the fixture ticks the box's check box; boxes is how many boxes the
        // fixture records.
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("title");
        // Ticked: the first alert has no check box, the second is ticked there, and the other 18
        // alerts, the confirm and the prompt get no box, so confirm gives false and prompt null.
        // Unticked: 20 alerts and the confirm make 21 boxes, and the prompt is answered with its
        // default 无名.
        QTest::newRow("block ticked") << true << 2 << "done false null";
        QTest::newRow("not ticked") << false << 21 << "done true 无名";
    }

    void dialogLoopCanBeBlockedForTheSite()
    {
        QFETCH(bool, tick);
        QFETCH(int, boxes);
        QFETCH(QString, title);
        LocalServer server;
        server.serve("/loop",
                     "<html><head><title>asking</title></head><body><script>"
                     "window.onload = () => { for (let i = 0; i < 20; ++i) alert('第' + i + '次');"
                     "document.title = 'done ' + confirm('继续吗？') + ' ' + prompt('名字', '无名'); };"
                     "</script></body></html>");
        // The prompt is a real input dialog, not a box the fixture records, so it is answered here
        // with its default text; with the block ticked it never appears.
        DialogAnswerer person("pagePrompt", [](QDialog *dialog) {
            // The prompt offers the block too; left unticked here.
            auto *block = dialog->findChild<QCheckBox *>("blockDialogs");
            QVERIFY(block && block->isVisible() && !block->isChecked());
            QCOMPARE(block->text(), QString("阻止此页面再显示对话框"));
            static_cast<QInputDialog *>(dialog)->accept();
        });
        m_app->tickCheckBox = tick;
        load(server.url("/loop"), title);
        QCOMPARE(m_app->boxes.size(), boxes);
        QCOMPARE(person.shown, tick ? 0 : 1);
        // The first box never offers the block; every later box does.
        QCOMPARE(m_app->boxes[0].checkBox, QString());
        for (qsizetype i = 1; i < m_app->boxes.size(); ++i) {
            QCOMPARE(m_app->boxes[i].checkBox, QString("阻止此页面再显示对话框"));
        }

        // Loaded again, a blocked site stays blocked; one that was not offers the block from its
        // second box anew.
        m_app->boxes.clear();
        // On reload the block is ticked whatever the row, so a site not yet blocked becomes
        // blocked at its second box. Both rows then end with the title "done false null", after 0
        // or 2 boxes.
        m_app->tickCheckBox = true;
        m_window->Web->Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("done false null"), 20000);
        QCOMPARE(m_app->boxes.size(), tick ? 0 : 2);
        if (!tick) {
            QCOMPARE(m_app->boxes[0].checkBox, QString());
            QCOMPARE(m_app->boxes[1].checkBox, QString("阻止此页面再显示对话框"));
        }

        // The same page from another site asks again.
        m_app->boxes.clear();
        // Same server and port under the host name localhost counts as another site, so its
        // dialogs show again; the second box offers the block and is ticked.
        QUrl elsewhere = server.url("/loop");
        elsewhere.setHost("localhost");
        m_window->Web->Navigate(elsewhere.toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_app->boxes.size(), 2, 20000);
        QCOMPARE(m_app->boxes[0].title, QString("来自 localhost 的网页消息"));
    }

    // A page that asks before it is left: the user's answer holds, and a page whose dialogs were
    // blocked lets the user go without a box (a blocked question never means "stay").
    void leavingAPageFollowsTheAnswerUnlessItsDialogsAreBlocked_data()
    {
        QTest::addColumn<bool>("block");
        QTest::addColumn<common::MessageBox::Answer>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("取消 stays") << false << common::MessageBox::Answer::Cancel << false;
        QTest::newRow("确定 leaves") << false << common::MessageBox::Answer::Ok << true;
        // Even when the fixture would answer 取消, a blocked page's question about leaving is not
        // shown and the page is left.
        QTest::newRow("blocked: leaves without a box") << true << common::MessageBox::Answer::Cancel << true;
    }

    void leavingAPageFollowsTheAnswerUnlessItsDialogsAreBlocked()
    {
        QFETCH(bool, block);
        QFETCH(common::MessageBox::Answer, answer);
        QFETCH(bool, leaves);
        LocalServer server;
        // The link fills the page's top-left 400 by 300 pixels; a click on it changes the hash,
        // which sets the title "clicked" and shows two alerts, the second of which offers the
        // block.
        server.serve("/stay",
                     "<html><head><title>stay</title></head><body style='margin:0'>"
                     "<a href='#touched' style='display:block;width:400px;height:300px'>touch</a><script>"
                     "onbeforeunload = e => { e.preventDefault(); return e.returnValue = '离开吗？'; };"
                     "onhashchange = () => { document.title = 'clicked'; alert('一'); alert('二'); };"
                     "</script></body></html>");
        server.serve("/next", "<html><head><title>next</title></head><body></body></html>");
        load(server.url("/stay"), "stay");
        // The engines ask before leaving only a page the user has touched, and drop clicks that
        // come before the page's first frame.
        m_window->Web->runJavaScript(
            "requestAnimationFrame(() => requestAnimationFrame(() => { document.title = 'drawn'; }));");
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("drawn"), 20000);
        // The window must be active for the click below to reach the page.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_app->tickCheckBox = block;
        // A point inside the link; this click is the touch that lets the page ask before it is
        // left.
        clickInPage(m_window->Web, QPoint(50, 50));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("clicked"), 20000);
        QCOMPARE(m_app->boxes.size(), 2);

        m_app->boxes.clear();
        m_app->answer = answer;
        // Leaving runs the page's onbeforeunload, whose box the fixture answers with this row's
        // answer.
        m_window->Web->Navigate(server.url("/next").toString());
        if (leaves) {
            QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("next"), 20000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_app->boxes.size(), 1, 20000);
            // Half a second more shows that the navigation is really stopped, not just late.
            QTest::qWait(500);
            QCOMPARE(m_window->Web->LocationName(), QString("clicked"));
        }
        QCOMPARE(m_app->boxes.size(), block ? 0 : 1);
        if (!block) {
            QCOMPARE(m_app->boxes[0].buttons, common::MessageBox::Buttons::OkCancel);
        }
    }

    void promptIsAnswered()
    {
        LocalServer server;
        server.serve("/prompt",
                     "<html><head><title>asking</title></head><body><script>"
                     "window.onload = () => { document.title = 'got ' + prompt('你的名字？', '无名'); };"
                     "</script></body></html>");
        // Checks the prompt's title, label, default text and button text, then answers 小泉, which
        // the page puts in its title.
        DialogAnswerer person("pagePrompt", [](QDialog *dialog) {
            auto *input = static_cast<QInputDialog *>(dialog);
            QCOMPARE(input->windowTitle(), QString("来自 127.0.0.1 的网页消息"));
            QCOMPARE(input->labelText(), QString("你的名字？"));
            QCOMPARE(input->textValue(), QString("无名"));
            QCOMPARE(input->okButtonText(), QString("确定"));
            input->setTextValue("小泉");
            input->accept();
        });
        load(server.url("/prompt"), "got 小泉");
        QCOMPARE(person.shown, 1);
    }

    void untrustedCertificateAnswerIsKeptForTheRun()
    {
        if (QStandardPaths::findExecutable("openssl").isEmpty()) {
            QSKIP("needs openssl to make the certificate of the test's server");
        }
        SelfSignedServer server;
        // Answers used in order: the first certificate dialog gets 返回, the second 继续访问.
        QStringList answers{"back", "goOn"};
        DialogAnswerer person("certificateProblem", [&answers](QDialog *dialog) {
            QPushButton *back = dialog->findChild<QPushButton *>("back");
            // 返回 must be the default button, so pressing Enter refuses.
            QVERIFY(back && back->isDefault());
            clickButton(dialog, answers.takeFirst());
        });

        // 返回: the page is not shown, and the browser says why.
        load(server.url("/first"), "无法打开此网页");
        QCOMPARE(person.shown, 1);
        QVERIFY2(person.texts[0].contains("127.0.0.1") && person.texts[0].contains("不是由受信任的机构颁发的"),
                 qPrintable(person.texts[0]));
        // No request reached the server, so the browser stopped before sending anything.
        QVERIFY(server.requests.isEmpty());

        // The refusal stands until the program restarts: the host is not asked about again.
        m_window->Web->Navigate(server.url("/second").toString());
        // The address shows the new path while the error page is shown again, without a new
        // dialog.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationURL(), server.url("/second").toString(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("无法打开此网页"), 20000);
        QCOMPARE(person.shown, 1);
        QVERIFY(server.requests.isEmpty());

        // After a restart the host is asked again. 继续访问（不推荐）: the page loads, and the host is not
        // asked about again for the same certificate.
        m_window.reset();
        m_app = std::make_unique<AppFolderFixture>();
        m_window = std::make_unique<Form1>(m_app->browser);
        m_window->show();
        load(server.url("/first"), "secure /first");
        QCOMPARE(person.shown, 2);
        load(server.url("/second"), "secure /second");
        QCOMPARE(person.shown, 2);
    }

    // Frames from sites whose certificates are bad, each its own: the page's user is asked once.
    void framesWithBadCertificatesAskOncePerPage()
    {
        if (QStandardPaths::findExecutable("openssl").isEmpty()) {
            QSKIP("needs openssl to make the certificates of the test's servers");
        }
        SelfSignedServer first;
        SelfSignedServer second;
        SelfSignedServer third;
        LocalServer server;
        // Three frames, each from its own server with its own self-signed certificate, all inside
        // a plain page.
        QByteArray frames = "<title>frames</title>";
        for (const SelfSignedServer *site : {&first, &second, &third}) {
            frames += "<iframe src='" + site->url("/frame").toEncoded() + "'></iframe>";
        }
        server.serve("/frames", frames);
        DialogAnswerer person("certificateProblem", [](QDialog *dialog) { clickButton(dialog, "back"); });
        load(server.url("/frames"), "frames");
        // The frames' loads end with the page's; their questions would come before it.
        QTest::qWait(1000);
        // At most one dialog, answered 返回, and no frame reached its server.
        QVERIFY2(person.shown <= 1, qPrintable(QString::number(person.shown)));
        QVERIFY(first.requests.isEmpty() && second.requests.isEmpty() && third.requests.isEmpty());
    }

    // 返回 keeps the page the user came from, asked once.
    void refusedCertificateStaysOnThePreviousPage()
    {
        LocalServer plain;
        plain.serve("/came-from", "<title>came from</title>");
        SelfSignedServer server;
        // Every certificate dialog is answered 返回.
        DialogAnswerer person("certificateProblem", [](QDialog *dialog) { clickButton(dialog, "back"); });
        load(plain.url("/came-from"), "came from");
        m_window->Web->Navigate(server.url("/first").toString());
        // Waits for the dialog, then for the load to end, before checking that the title and
        // address are still those of the page before.
        QTRY_COMPARE_WITH_TIMEOUT(person.shown, 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->Web->isLoading(), 20000);
        QCOMPARE(m_window->Web->LocationName(), QString("came from"));
        QCOMPARE(m_window->Web->LocationURL(), plain.url("/came-from").toString());
        QCOMPARE(person.shown, 1);
    }

    // Inside the address field, moving no control: "不安全" for http, a warning after going on despite a
    // certificate problem, nothing for a page of the browser's own.
    void addressFieldShowsTheConnectionsSafety()
    {
        // The badge is a label inside the address field. The field's geometry is kept so the test
        // can show that the field never moves.
        auto *badge = m_window->URLtxt->findChild<QLabel *>("connectionBadge");
        QVERIFY(badge);
        const QRect field = m_window->URLtxt->geometry();
        LocalServer plain;
        plain.serve("/plain", "<title>plain</title>");
        load(plain.url("/plain"), "plain");
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(badge->text(), QString("不安全"));
        // The field's text starts after the badge, so the address is not drawn under it.
        QVERIFY(m_window->URLtxt->textMargins().left() >= badge->width());

        SelfSignedServer server;
        DialogAnswerer person("certificateProblem", [](QDialog *dialog) { clickButton(dialog, "goOn"); });
        load(server.url("/first"), "secure /first");
        // After going on despite the certificate problem the badge carries this warning as its
        // tooltip, and a picture.
        QTRY_COMPARE(badge->toolTip(), QString("此网站的安全证书有问题，您已选择继续访问"));
        QVERIFY(!badge->pixmap().isNull());

        // about:blank is a page of the browser's own: no badge, no margin, and the field where it
        // was.
        m_window->Web->Navigate("about:blank");
        QTRY_VERIFY_WITH_TIMEOUT(!badge->isVisible(), 20000);
        QCOMPARE(m_window->URLtxt->textMargins().left(), 0);
        QCOMPARE(m_window->URLtxt->geometry(), field);
    }

    // The server is closed after its port and address are taken, so the load is refused. The error
    // page keeps the failed address and offers a retry.
    void failedLoadShowsWhyAndRetries()
    {
        LocalServer server;
        server.serve("/back", "<title>back again</title>");
        const quint16 port = server.serverPort();
        const QUrl address = server.url("/back");
        server.close();
        load(address, "无法打开此网页");
        QCOMPARE(m_window->Web->LocationURL(), address.toString());
        const QString text = pageText(m_window->Web);
        QVERIFY2(text.contains(address.toString()) && text.contains("服务器拒绝了连接") && text.contains("重试"),
                 qPrintable(text));

        // The same port again, so the retry button (id retry) reaches the same address and loads
        // its page.
        QVERIFY(server.listen(QHostAddress::LocalHost, port));
        m_window->Web->runJavaScript("document.getElementById('retry').click();");
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("back again"), 20000);
    }

    // Each common failure is named in words; the engine's number is only a detail.
    void failedLoadNamesTheReason_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << "refused"
                                 << "服务器拒绝了连接";
        QTest::newRow("closed without an answer") << "close"
                                                  << "服务器未作任何响应就关闭了连接";
        QTest::newRow("reset") << "reset"
                               << "连接被服务器中断";
        QTest::newRow("redirects to itself") << "redirect"
                                             << "该网页的重定向次数过多";
        // Port 9 is one the engines refuse to open.
        QTest::newRow("a port no browser opens") << "restricted port"
                                                 << "网页引擎不允许访问该端口";
    }

    void failedLoadNamesTheReason()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        FailingServer server(how);
        // /loop is also the path the redirect row sends the browser to.
        QUrl address(QStringLiteral("http://127.0.0.1:%1/loop").arg(server.serverPort()));
        if (how == "refused") {
            server.close();
        } else if (how == "restricted port") {
            // Only the port changes; the server listening on its own port is not reached.
            address.setPort(9);
        }
        load(address, "无法打开此网页");
        const QString text = pageText(m_window->Web);
        // The reason follows 原因： and ends its line.
        QVERIFY2(text.contains("原因：" + reason + "\n"), qPrintable(text));
        QCOMPARE(m_window->Web->LocationURL(), address.toString());
        // WebKit gives no number of its own for a redirect loop.
        if (!(onWebKit(m_window->Web) && how == "redirect")) {
            // The engine's code may be negative, as in "错误代码 -102".
            QVERIFY2(text.contains(QRegularExpression("错误代码 -?\\d+")), qPrintable(text));
        }
    }

    // After a failed load, the commands that would show the page again ask the site again.
    void failedPageIsAskedForAgain_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("刷新") << "refresh button";
        QTest::newRow("F5") << "F5";
        QTest::newRow("Ctrl+R") << "Ctrl+R";
        QTest::newRow("后退 onto the failed page") << "back";
        QTest::newRow("前进 onto the failed page") << "forward";
    }

    void failedPageIsAskedForAgain()
    {
        QFETCH(QString, command);
        LocalServer other;
        other.serve("/before", "<title>before</title>");
        other.serve("/after", "<title>after</title>");
        LocalServer failing;
        failing.serve("/site", "<title>site answers</title>");
        // Port and address are kept so the server can be opened again on the same port after the
        // failure.
        const quint16 port = failing.serverPort();
        const QUrl address = failing.url("/site");
        failing.close();

        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        load(other.url("/before"), "before");
        load(address, "无法打开此网页");
        // For back, another page is loaded after the failed one so that going back lands on it;
        // for forward, going back to the page before makes the failed page the next one forward.
        if (command == "back") {
            load(other.url("/after"), "after");
        } else if (command == "forward") {
            m_window->Web->GoBack();
            QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("before"), 20000);
        }
        QVERIFY(failing.listen(QHostAddress::LocalHost, port));

        if (command == "refresh button") {
            QTest::mouseClick(m_window->pictures.Refreashml, Qt::LeftButton);
        } else if (command == "back") {
            QTest::mouseClick(m_window->pictures.Leftml, Qt::LeftButton);
        } else if (command == "forward") {
            QTest::mouseClick(m_window->pictures.Rightml, Qt::LeftButton);
        } else {
            QTest::keySequence(m_window.get(), QKeySequence(command));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("site answers"), 20000);
        QCOMPARE(m_window->Web->LocationURL(), address.toString());
        // The command asked the reopened site exactly once.
        QCOMPARE(failing.requests.count("/site"), 1);
    }

    void engineSpeaksChineseWhateverTheSystemLanguage()
    {
        // On Chromium the page's context menu takes these actions' texts; on WebKit the browser
        // names its menu's items itself.
        if (!onWebKit(m_window->Web)) {
            // This cast is reached only off WebKit, where the view is the Qt WebEngine one.
            QWebEnginePage *page = static_cast<platform::QtWebEngineView *>(m_window->Web)->page();
            QCOMPARE(page->action(QWebEnginePage::Back)->text(), QString("后退"));
            QCOMPARE(page->action(QWebEnginePage::Copy)->text(), QString("复制"));
            QCOMPARE(page->action(QWebEnginePage::SelectAll)->text(), QString("全选"));
        }

        LocalServer server;
        server.serve("/page", "<title>page</title><input id='needed' required>");
        load(server.url("/page"), "page");
        // The head of the page's request must name zh-CN among the languages.
        QVERIFY2(server.requestHeads.last().contains("Accept-Language: zh-CN"), server.requestHeads.last().constData());
        // The engine's own words in a page: the bubble of a form check.
        const QString message
            = evaluate(m_window->Web, "document.getElementById('needed').validationMessage").toString();
        // The empty required field's check message comes from the engine, in Chinese.
        QVERIFY2(message.contains("填写此字段"), qPrintable(message));
    }
};

LUNVALE_TEST_MAIN(TestEngineTexts)
#include "tst_enginetexts.moc"
