// The web engine's texts, dialogs and pages in the product's language: a page's alert, confirm and
// prompt, the question about a bad certificate, the page a failed load shows, and what the engine
// tells sites about the language.

#include "support/appfolderfixture.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/testmain.h"

#include "browser/window/form1.h"
#include "platform/web/webview.h"

#include <QCheckBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>
#include <memory>

using browser::Form1;

namespace {

// A page over https on 127.0.0.1 with a certificate made for this run and signed by nobody.
class SelfSignedServer : public QTcpServer
{
public:
    SelfSignedServer()
    {
        const QString key = m_folder.filePath("key.pem");
        const QString certificate = m_folder.filePath("certificate.pem");
        const int made
            = QProcess::execute("openssl",
                                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                                 "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        QFile keyFile(key);
        QFile certificateFile(certificate);
        if (made != 0 || !keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) {
            qFatal("openssl could not make a certificate");
        }
        m_key = QSslKey(keyFile.readAll(), QSsl::Rsa);
        m_certificate = QSslCertificate(certificateFile.readAll());
        if (!listen(QHostAddress::LocalHost, 0)) {
            qFatal("cannot listen on 127.0.0.1");
        }
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

    QStringList requests;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->peek(socket->bytesAvailable());
            if (!request.contains("\r\n\r\n")) {
                return;
            }
            socket->readAll();
            const QByteArray path = request.split(' ').value(1);
            requests << QString::fromUtf8(path);
            const QByteArray body = "<html><head><title>secure " + path + "</title></head></html>";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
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
    DialogAnswerer(const QString &dialogName, std::function<void(QDialog *)> answer)
        : m_name(dialogName)
        , m_answer(std::move(answer))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->objectName() == m_name && dialog->isVisible() && dialog != m_last) {
                m_last = dialog;
                ++shown;
                texts << dialog->findChildren<QLabel *>().value(0)->text();
                m_answer(dialog);
            }
        });
        m_poll.start(50);
    }

    int shown = 0;
    QStringList texts;

private:
    QString m_name;
    std::function<void(QDialog *)> m_answer;
    QTimer m_poll;
    QPointer<QDialog> m_last;
};

void clickButton(QDialog *dialog, const QString &name)
{
    QPushButton *button = dialog->findChild<QPushButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

QString pageText(platform::WebView *web)
{
    QString text;
    bool done = false;
    enginePage(web)->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return text;
}

} // namespace

class TestEngineTexts : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    std::unique_ptr<Form1> m_window;

    void load(const QUrl &url, const QString &title)
    {
        m_window->Web->Navigate(url.toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), title, 20000);
    }

private slots:
    void init()
    {
        m_app = std::make_unique<AppFolderFixture>();
        m_window = std::make_unique<Form1>(m_app->browser);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        m_app.reset();
    }

    void alertAndConfirmAreChineseAndSayWhoAsks_data()
    {
        QTest::addColumn<common::MessageBox::Answer>("answer");
        QTest::addColumn<QString>("title");
        QTest::newRow("确定") << common::MessageBox::Answer::Ok << "yes";
        QTest::newRow("取消") << common::MessageBox::Answer::Cancel << "no";
    }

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
        QCOMPARE(m_app->boxes.size(), 2);
        QCOMPARE(m_app->boxes[0].text, QString("注意"));
        QCOMPARE(m_app->boxes[0].title, QString("来自 127.0.0.1 的网页消息"));
        QCOMPARE(m_app->boxes[0].buttons, common::MessageBox::Buttons::Ok);
        QCOMPARE(m_app->boxes[1].text, QString("继续吗？"));
        QCOMPARE(m_app->boxes[1].buttons, common::MessageBox::Buttons::OkCancel);
    }

    // A page that asks in a loop: from its second dialog on, the box offers to block the page's
    // dialogs; once ticked, the page's alerts, confirms and prompts get no box until it loads again.
    void dialogLoopCanBeBlockedUntilThePageLoadsAgain_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("title");
        QTest::newRow("block ticked") << true << 2 << "done false null";
        QTest::newRow("not ticked") << false << 21 << "done true 无名";
    }

    void dialogLoopCanBeBlockedUntilThePageLoadsAgain()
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
        QCOMPARE(m_app->boxes[0].checkBox, QString());
        for (qsizetype i = 1; i < m_app->boxes.size(); ++i) {
            QCOMPARE(m_app->boxes[i].checkBox, QString("阻止此页面再显示对话框"));
        }

        // Loaded again, the page may ask again, and the block is offered from its second box anew.
        m_app->boxes.clear();
        m_app->tickCheckBox = true;
        m_window->Web->Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(m_app->boxes.size(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("done false null"), 20000);
        QCOMPARE(m_app->boxes.size(), 2);
        QCOMPARE(m_app->boxes[0].checkBox, QString());
        QCOMPARE(m_app->boxes[1].checkBox, QString("阻止此页面再显示对话框"));
    }

    void promptIsAnswered()
    {
        LocalServer server;
        server.serve("/prompt",
                     "<html><head><title>asking</title></head><body><script>"
                     "window.onload = () => { document.title = 'got ' + prompt('你的名字？', '无名'); };"
                     "</script></body></html>");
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

    void untrustedCertificateIsRefusedThenAllowedForItsHost()
    {
        SelfSignedServer server;
        QStringList answers{"back", "goOn"};
        DialogAnswerer person("certificateProblem", [&answers](QDialog *dialog) {
            QPushButton *back = dialog->findChild<QPushButton *>("back");
            QVERIFY(back && back->isDefault());
            clickButton(dialog, answers.takeFirst());
        });

        // 返回: the page is not shown, and the browser says why.
        load(server.url("/first"), "无法打开此网页");
        QCOMPARE(person.shown, 1);
        QVERIFY2(person.texts[0].contains("127.0.0.1") && person.texts[0].contains("不是由受信任的机构颁发的"),
                 qPrintable(person.texts[0]));
        QVERIFY(server.requests.isEmpty());

        // 继续访问（不推荐）: the page loads, and the host is not asked about again.
        load(server.url("/first"), "secure /first");
        QCOMPARE(person.shown, 2);
        load(server.url("/second"), "secure /second");
        QCOMPARE(person.shown, 2);
    }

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

        QVERIFY(server.listen(QHostAddress::LocalHost, port));
        m_window->Web->runJavaScript("document.getElementById('retry').click();");
        QTRY_COMPARE_WITH_TIMEOUT(m_window->Web->LocationName(), QString("back again"), 20000);
    }

    void engineSpeaksChineseWhateverTheSystemLanguage()
    {
        // The page's context menu takes these actions' texts.
        QWebEnginePage *page = enginePage(m_window->Web);
        QCOMPARE(page->action(QWebEnginePage::Back)->text(), QString("后退"));
        QCOMPARE(page->action(QWebEnginePage::Copy)->text(), QString("复制"));
        QCOMPARE(page->action(QWebEnginePage::SelectAll)->text(), QString("全选"));

        LocalServer server;
        server.serve("/page", "<title>page</title>");
        load(server.url("/page"), "page");
        QVERIFY2(server.requestHeads.last().contains("Accept-Language: zh-CN"), server.requestHeads.last().constData());
    }
};

LUNVALE_TEST_MAIN(TestEngineTexts)
#include "tst_enginetexts.moc"
