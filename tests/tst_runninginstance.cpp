/*
 * Checks command-line address handling and the single-running-program channel of RunningInstance.
 * One object listens on a local socket named by a key. A second start calls handOver or ask with
 * the same key to pass on addresses or a command. Each test uses its own key. Second starts run on
 * another thread through std::async, so the QTRY macros keep the listener's event loop turning
 * while they wait. Further tests cover a leftover socket file, runtime folders others can reach, a
 * socket planted by another user, and floods and malformed messages that must leave the listener
 * working.
 */
#include "support/restoreonexit.h"
#include "support/testmain.h"

#include "browser/startaddresses.h"
#include "platform/instance/runninginstance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <future>

#include <sys/stat.h>
#include <unistd.h>

using platform::RunningInstance;

namespace {
// A second start, on a thread of its own, as another process would be: the running program answers
// from this thread's event loop.
std::future<bool> handOverFromAnotherStart(const QString &key, const QStringList &addresses)
{
    // The lambda captures key and addresses by value, and the RunningInstance is built inside it.
    // The other thread holds its own object and copies, as another process would.
    return std::async(std::launch::async, [key, addresses] { return RunningInstance(key).handOver(addresses); });
}

bool finished(const std::future<bool> &future)
{
    // A zero wait only polls, so QTRY_VERIFY can retry it while processing events between tries.
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Writes raw bytes as a foreign client would, then waits up to 200 ms for the listener to hang up.
// Whether it does is not checked. A failing QVERIFY here leaves only this helper, not the test.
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
    // Including the process id and the test function's name keeps keys apart across concurrent
    // runs and across tests in one run.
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
        // Arguments starting with a dash and the empty argument are dropped; only "about:blank"
        // remains.
        QTest::newRow("options are no addresses")
            << QStringList{"--new-window", "-x", "", "about:blank"} << QStringList{"about:blank"};
    }

    void addressesFromTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, addresses);
        QTemporaryDir folder;
        QFile(folder.filePath("page.html")).open(QIODevice::WriteOnly);
        // "@" is replaced by the temporary folder, so "@/page.html" becomes the full path of the
        // file created just above.
        addresses.replaceInStrings(QStringLiteral("@"), folder.path());
        QCOMPARE(browser::startAddresses(arguments, folder.path()), addresses);
    }

    // With nobody listening on the key, handOver reports failure rather than hanging.
    void nothingRunsNothingIsHandedOver() { QVERIFY(!RunningInstance(m_key).handOver({"http://127.0.0.1/"})); }

    void aSecondStartHandsItsAddressesOver_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("none: a window on the home page") << QStringList{};
        // A non-Latin path with a space and an entry holding a newline must come through whole and
        // in order. The empty list still produces exactly one arrival.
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
        // The socket may or may not survive the listener's destruction. Either way a plain file is
        // then put at the path, and the next listen must take the path over.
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

    void theOtherStartHearsBeforeTheWindowsOpen()
    {
        RunningInstance running(m_key);
        QVERIFY(running.listen());
        std::future<bool> second = handOverFromAnotherStart(m_key, {"http://127.0.0.1/"});
        bool answeredFirst = false;
        // This slot blocks the listener's thread for up to 10 s. The other start can only finish
        // meanwhile if its answer was sent before addressesArrived was emitted.
        connect(&running, &RunningInstance::addressesArrived, this, [&] {
            // Opening windows may take long; the other start must not wait for it and give up.
            answeredFirst = second.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        });
        QTRY_VERIFY(finished(second));
        QVERIFY(answeredFirst);
        QVERIFY(second.get());
    }

    // Without XDG_RUNTIME_DIR the runtime folder is one in the shared temporary folder; when that is
    // not the user's alone, another user could listen there in the browser's place.
    void withoutAPrivateFolderThereIsNoHandOver_data()
    {
        QTest::addColumn<bool>("anotherUsersFolder");
        QTest::newRow("others may write into it") << false;
        QTest::newRow("another user's") << true;
    }

    void withoutAPrivateFolderThereIsNoHandOver()
    {
        QFETCH(bool, anotherUsersFolder);
        if (anotherUsersFolder && ::geteuid() != 0) {
            QSKIP("giving a folder to another user needs root");
        }
        QTemporaryDir shared;
        // 0x7777 sets every read, write and execute flag for owner, user, group and others, so
        // anyone may write into the folder.
        QVERIFY(QFile::setPermissions(shared.path(), QFile::Permissions(0x7777)));
        const auto noRuntimeFolder = unsetEnvironment("XDG_RUNTIME_DIR");
        const auto sharedTemporary = setEnvironment("TMPDIR", QFile::encodeName(shared.path()));
        // With XDG_RUNTIME_DIR unset and TMPDIR pointing at the shared folder, the runtime
        // location must lie inside it, as the QVERIFY2 below checks.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QVERIFY2(runtime.startsWith(shared.path()), qPrintable(runtime));
        if (anotherUsersFolder) {
            QCOMPARE(::chown(QFile::encodeName(runtime).constData(), 65534, 65534), 0);
        } else {
            QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0777), 0);
        }

        RunningInstance first(m_key);
        QVERIFY(!first.listen());
        QVERIFY(!RunningInstance(m_key).handOver({"https://bank.example/reset?token=1"}));
        // System is included so a socket left in the folder would be listed; an empty list means
        // listen created nothing there.
        QCOMPARE(QDir(shared.path()).entryList(QDir::System | QDir::Files), QStringList{});
    }

    // A socket another user made, put where the running browser's would be: the addresses must
    // not reach it.
    void anotherUsersListenerGetsNothing()
    {
        if (::geteuid() != 0) {
            QSKIP("a listener of another user needs root");
        }
        QTemporaryDir runtime;
        const auto privateFolder = setEnvironment("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QTemporaryDir planted;
        QVERIFY(QFile::setPermissions(planted.path(), QFile::Permissions(0x7777)));
        const QString plantedSocket = planted.filePath("s");
        QProcess stranger;
        // The script drops to another user id and listens on the planted path. It prints
        // "listening", accepts one connection and replies "taken" to each chunk. Finally it prints
        // how many bytes it received.
        stranger.start("python3",
                       {"-c", R"(
import os, socket, sys
os.setgid(65534); os.setuid(65534)
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(1)
print("listening", flush=True)
s.settimeout(20); c, _ = s.accept(); c.settimeout(2)
got = b""
try:
    while True:
        more = c.recv(65536)
        if not more: break
        got += more
        c.sendall(b"taken\n")
except OSError: pass
print(len(got), flush=True)
)",
                        plantedSocket});
        QVERIFY(stranger.waitForReadyRead(10000));
        QCOMPARE(stranger.readLine().trimmed(), QByteArray("listening"));
        RunningInstance running(m_key);
        // The planted socket is moved to where running's socket would be; running never listens. A
        // hand-over that reached it would make the script print a count above 0.
        QVERIFY(QFile::rename(plantedSocket, running.socketPath()));

        QVERIFY(!RunningInstance(m_key).handOver({"https://bank.example/reset?token=1"}));
        QVERIFY(stranger.waitForFinished(10000));
        QCOMPARE(stranger.readAll().trimmed(), QByteArray("0"));
    }

    void partialMessagesAndFloodsDoNotHoldTheListener()
    {
        RunningInstance running(m_key);
        QVERIFY(running.listen());
        QSignalSpy arrived(&running, &RunningInstance::addressesArrived);
        // Connections that send a part of a message, then nothing: one more than may be open at once.
        std::vector<std::unique_ptr<QLocalSocket>> held;
        // Each connection sends two bytes of a four-byte length prefix, so no message can ever be
        // read from any of them.
        for (int i = 0; i < 17; ++i) {
            held.push_back(std::make_unique<QLocalSocket>());
            held.back()->connectToServer(running.socketPath());
            QVERIFY(held.back()->waitForConnected(2000));
            held.back()->write("\x00\x00", 2);
            held.back()->flush();
        }
        const auto closed = [&] {
            return std::count_if(held.begin(), held.end(), [](const std::unique_ptr<QLocalSocket> &socket) {
                return socket->state() == QLocalSocket::UnconnectedState;
            });
        };
        // The one over the limit at once, the others once their message is overdue.
        QTRY_COMPARE_WITH_TIMEOUT(closed(), 1L, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(closed(), 17L, 10000);
        std::future<bool> second = handOverFromAnotherStart(m_key, {"http://127.0.0.1/"});
        QTRY_VERIFY(finished(second));
        QVERIFY(second.get());
        QCOMPARE(arrived.size(), 1);
    }

    void aCommandIsAnsweredOnceCarriedOut()
    {
        RunningInstance running(m_key);
        QVERIFY(running.listen());
        QString command;
        QStringList arguments;
        connect(&running, &RunningInstance::commandArrived, this,
                [&](const QString &name, const QStringList &given, const RunningInstance::Reply &reply) {
                    command = name;
                    arguments = given;
                    // Carried out later, as an engine clears its data; only the first answer counts.
                    QTimer::singleShot(300, this, [reply] {
                        // The second call checks that a later answer does not replace the first;
                        // the asserts below expect only the first one's lists.
                        reply({"没有清除"}, {"下次启动时", ""});
                        reply({"second answer"}, {});
                    });
                });
        // Asked from this very thread, as the panel asks a browser in the same test program.
        const RunningInstance::Answer answer = RunningInstance(m_key).ask("clear-data", {"history", "网站 数据"});
        QVERIFY(answer.status == RunningInstance::Answer::Status::Answered);
        QCOMPARE(command, "clear-data");
        QCOMPARE(arguments, (QStringList{"history", "网站 数据"}));
        QCOMPARE(answer.failures, QStringList{"没有清除"});
        QCOMPARE(answer.notes, (QStringList{"下次启动时", ""}));
        // The hand-over still works beside commands.
        QSignalSpy arrived(&running, &RunningInstance::addressesArrived);
        std::future<bool> second = handOverFromAnotherStart(m_key, {"http://127.0.0.1/"});
        QTRY_VERIFY(finished(second));
        QVERIFY(second.get());
        QCOMPARE(arrived.size(), 1);
    }

    void aCommandNobodyTakesIsToldApartFromNoProgram()
    {
        // Before listen the key has no program at all, which is reported apart from a program that
        // connects but never answers.
        QVERIFY(RunningInstance(m_key).ask("clear-data", {}).status == RunningInstance::Answer::Status::NotRunning);
        RunningInstance running(m_key);
        QVERIFY(running.listen());
        // A program that takes no commands: the connection ends without an answer.
        QVERIFY(RunningInstance(m_key).ask("clear-data", {}, 2000).status
                == RunningInstance::Answer::Status::Unanswered);
    }

    void strangersMessagesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray huge;
        // Only a length prefix one over largestMessage is sent; the listener must refuse it
        // without waiting for the body.
        QDataStream(&huge, QIODevice::WriteOnly) << quint32(RunningInstance::largestMessage + 1);
        QTest::newRow("announces more than a hand-over may hold") << huge;
        QByteArray wrongMagic;
        {
            QByteArray body;
            QDataStream(&body, QIODevice::WriteOnly) << quint32(0xdeadbeef) << QStringList{"http://evil.example/"};
            // Messages are a quint32 body size followed by the body; each row below builds that
            // frame by hand.
            QDataStream(&wrongMagic, QIODevice::WriteOnly) << quint32(body.size());
            wrongMagic += body;
        }
        QTest::newRow("not one of ours") << wrongMagic;
        {
            // Our own kind of message, claiming two billion addresses in eight bytes.
            QByteArray body;
            // A message tag followed by a count far larger than the eight-byte body can hold;
            // reading must stop instead of allocating for the count.
            QDataStream(&body, QIODevice::WriteOnly) << quint32(0x4c564131) << quint32(0x7fffffff);
            QByteArray claims;
            QDataStream(&claims, QIODevice::WriteOnly) << quint32(body.size());
            QTest::newRow("claims more addresses than it holds") << claims + body;
        }
        {
            QByteArray body;
            QDataStream(&body, QIODevice::WriteOnly)
                << quint32(0x4c564331) << QString("clear-data") << quint32(0x7fffffff);
            QByteArray claims;
            QDataStream(&claims, QIODevice::WriteOnly) << quint32(body.size());
            QTest::newRow("a command claiming more arguments than it holds") << claims + body;
        }
        // The explicit length is needed because the literal starts with zero bytes: a size of 8
        // then eight bytes of text, twelve in all.
        QTest::newRow("garbage") << QByteArray("\x00\x00\x00\x08"
                                               "garbage!",
                                               12);
        // Announces 0x1000 = 4096 bytes but sends 3, so the listener has to give up on an
        // incomplete message.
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
        QSignalSpy commands(&running, &RunningInstance::commandArrived);
        // sendRaw blocks on its waits, so it runs on another thread while QTRY keeps this thread's
        // event loop serving the listener.
        std::future<void> stranger = std::async(std::launch::async, [&] { sendRaw(running.socketPath(), bytes); });
        QTRY_VERIFY(stranger.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        // One more pass of events lets the listener handle anything still queued before the spies
        // are counted.
        QCoreApplication::processEvents();
        QCOMPARE(arrived.size(), 0);
        QCOMPARE(commands.size(), 0);
        // The running program still takes a real hand-over afterwards.
        std::future<bool> second = handOverFromAnotherStart(m_key, {"http://127.0.0.1/"});
        QTRY_VERIFY(finished(second));
        QVERIFY(second.get());
        QCOMPARE(arrived.size(), 1);
    }
};

LUNVALE_TEST_MAIN(TestRunningInstance)
#include "tst_runninginstance.moc"
