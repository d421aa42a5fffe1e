#include "support/testmain.h"

#include "browser/startaddresses.h"
#include "platform/instance/runninginstance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <future>

using platform::RunningInstance;

namespace {
// A second start, on a thread of its own, as another process would be: the running program answers
// from this thread's event loop.
std::future<bool> handOverFromAnotherStart(const QString &key, const QStringList &addresses)
{
    return std::async(std::launch::async, [key, addresses] { return RunningInstance(key).handOver(addresses); });
}

bool finished(const std::future<bool> &future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void sendRaw(const QString &socketPath, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    QVERIFY(socket.waitForConnected(2000));
    socket.write(bytes);
    QVERIFY(socket.waitForBytesWritten(2000));
    socket.waitForDisconnected(200);
}
} // namespace

class TestRunningInstance : public QObject
{
    Q_OBJECT

    QString m_key;

private slots:
    void init()
    {
        // A key of its own for every test, as every application folder has.
        m_key = QStringLiteral("/tmp/lunvale-test/%1/%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QTest::currentTestFunction());
    }

    void addressesFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("web addresses unchanged") << QStringList{"http://127.0.0.1/a b", "https://例子.example/路径"}
                                                 << QStringList{"http://127.0.0.1/a b", "https://例子.example/路径"};
        QTest::newRow("a file beside the start becomes its full path")
            << QStringList{"page.html"} << QStringList{"@/page.html"};
        QTest::newRow("a name that is no file stays as typed")
            << QStringList{"www.example.org"} << QStringList{"www.example.org"};
        QTest::newRow("options are no addresses")
            << QStringList{"--new-window", "-x", "", "about:blank"} << QStringList{"about:blank"};
    }

    void addressesFromTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, addresses);
        QTemporaryDir folder;
        QFile(folder.filePath("page.html")).open(QIODevice::WriteOnly);
        addresses.replaceInStrings(QStringLiteral("@"), folder.path());
        QCOMPARE(browser::startAddresses(arguments, folder.path()), addresses);
    }

    void nothingRunsNothingIsHandedOver() { QVERIFY(!RunningInstance(m_key).handOver({"http://127.0.0.1/"})); }

    void aSecondStartHandsItsAddressesOver_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("none: a window on the home page") << QStringList{};
        QTest::newRow("several, in order") << QStringList{"http://127.0.0.1:1/a", "/tmp/收藏/新 闻.html", "x\ny"};
    }

    void aSecondStartHandsItsAddressesOver()
    {
        QFETCH(QStringList, addresses);
        RunningInstance running(m_key);
        QVERIFY(running.listen());
        QSignalSpy arrived(&running, &RunningInstance::addressesArrived);
        std::future<bool> second = handOverFromAnotherStart(m_key, addresses);
        QTRY_VERIFY(finished(second));
        QVERIFY(second.get());
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.at(0).at(0).toStringList(), addresses);
    }

    void socketLeftByAnEndedProgramIsTakenOver()
    {
        QString path;
        {
            RunningInstance ended(m_key);
            QVERIFY(ended.listen());
            path = ended.socketPath();
        }
        // A crash leaves the socket file behind.
        QFile stale(path);
        QVERIFY(!stale.exists() || stale.remove());
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        RunningInstance next(m_key);
        QVERIFY(next.listen());
        QSignalSpy arrived(&next, &RunningInstance::addressesArrived);
        std::future<bool> second = handOverFromAnotherStart(m_key, {"http://127.0.0.1/"});
        QTRY_VERIFY(finished(second));
        QVERIFY(second.get());
        QCOMPARE(arrived.size(), 1);
    }

    void strangersMessagesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray huge;
        QDataStream(&huge, QIODevice::WriteOnly) << quint32(RunningInstance::largestMessage + 1);
        QTest::newRow("announces more than a hand-over may hold") << huge;
        QByteArray wrongMagic;
        {
            QByteArray body;
            QDataStream(&body, QIODevice::WriteOnly) << quint32(0xdeadbeef) << QStringList{"http://evil.example/"};
            QDataStream(&wrongMagic, QIODevice::WriteOnly) << quint32(body.size());
            wrongMagic += body;
        }
        QTest::newRow("not one of ours") << wrongMagic;
        {
            // Our own kind of message, claiming two billion addresses in eight bytes.
            QByteArray body;
            QDataStream(&body, QIODevice::WriteOnly) << quint32(0x4c564131) << quint32(0x7fffffff);
            QByteArray claims;
            QDataStream(&claims, QIODevice::WriteOnly) << quint32(body.size());
            QTest::newRow("claims more addresses than it holds") << claims + body;
        }
        QTest::newRow("garbage") << QByteArray("\x00\x00\x00\x08"
                                               "garbage!",
                                               12);
        QTest::newRow("cut short") << QByteArray("\x00\x00\x10\x00"
                                                 "abc",
                                                 7);
    }

    void strangersMessagesAreDropped()
    {
        QFETCH(QByteArray, bytes);
        RunningInstance running(m_key);
        QVERIFY(running.listen());
        QSignalSpy arrived(&running, &RunningInstance::addressesArrived);
        std::future<void> stranger = std::async(std::launch::async, [&] { sendRaw(running.socketPath(), bytes); });
        QTRY_VERIFY(stranger.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCoreApplication::processEvents();
        QCOMPARE(arrived.size(), 0);
        // The running program still takes a real hand-over afterwards.
        std::future<bool> second = handOverFromAnotherStart(m_key, {"http://127.0.0.1/"});
        QTRY_VERIFY(finished(second));
        QVERIFY(second.get());
        QCOMPARE(arrived.size(), 1);
    }
};

LUNVALE_TEST_MAIN(TestRunningInstance)
#include "tst_runninginstance.moc"
