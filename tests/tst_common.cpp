#include "support/testmain.h"

#include "common/applicationfolder.h"
#include "common/errorpolicy.h"
#include "common/failure.h"
#include "common/messagebox.h"
#include "common/programend.h"
#include "platform/filesystem.h"
#include "platform/twips.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

using common::ApplicationFolder;
using common::Failure;
using common::MessageBox;
namespace ErrorPolicy = common::ErrorPolicy;

class TestCommon : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        ApplicationFolder::setPathForTesting(QString());
        MessageBox::setResponderForTesting({});
        common::ProgramEnd::setHandlerForTesting({});
    }

    void joins_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("separatorJoined");
        QTest::addColumn<QString>("plainJoined");
        QTest::newRow("ordinary folder") << "/opt/lunvale" << "/opt/lunvale/收藏" << "/opt/lunvale/Logo.jpg";
        QTest::newRow("root folder") << "/" << "/收藏" << "//Logo.jpg";
    }

    void joins()
    {
        QFETCH(QString, folder);
        QFETCH(QString, separatorJoined);
        QFETCH(QString, plainJoined);
        ApplicationFolder::setPathForTesting(folder);
        QCOMPARE(ApplicationFolder::path(), folder);
        QCOMPARE(ApplicationFolder::separatorJoin(QStringLiteral("收藏")), separatorJoined);
        QCOMPARE(ApplicationFolder::plainJoin(QStringLiteral("/Logo.jpg")), plainJoined);
    }

    void continueOnErrorRunsEveryStep()
    {
        QStringList done;
        ErrorPolicy::continueOnError({
            [&] { done << "first"; },
            [&] { throw Failure("broken"); },
            [&] { throw std::runtime_error("also broken"); },
            [&] { done << "last"; },
        });
        QCOMPARE(done, (QStringList{"first", "last"}));
    }

    void messageBoxStopsAndShowsTheDescription()
    {
        QList<MessageBox::Request> boxes;
        MessageBox::setResponderForTesting([&](const MessageBox::Request &r) {
            boxes << r;
            return MessageBox::Answer::Ok;
        });
        bool reachedAfterFailure = false;
        const bool ok = ErrorPolicy::messageBox("错误", MessageBox::Icon::Stop, [&] {
            throw Failure("磁盘已满");
            reachedAfterFailure = true;
        });
        QVERIFY(!ok);
        QVERIFY(!reachedAfterFailure);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("磁盘已满"));
        QCOMPARE(boxes[0].title, QString("错误"));
        QCOMPARE(boxes[0].icon, MessageBox::Icon::Stop);
        QCOMPARE(boxes[0].buttons, MessageBox::Buttons::Ok);

        QVERIFY(ErrorPolicy::messageBox("错误", MessageBox::Icon::None, [] {}));
        QCOMPARE(boxes.size(), 1);
    }

    void silentStopKeepsWhatWasDone()
    {
        int steps = 0;
        QVERIFY(!ErrorPolicy::silentStop([&] {
            ++steps;
            throw Failure("stop");
        }));
        QCOMPARE(steps, 1);
    }

    void uncaughtFailureReachesTheTopLevel()
    {
        QList<MessageBox::Request> boxes;
        MessageBox::setResponderForTesting([&](const MessageBox::Request &r) {
            boxes << r;
            return MessageBox::Answer::Ok;
        });
        int ends = 0;
        common::ProgramEnd::setHandlerForTesting([&](int code) {
            ++ends;
            QCOMPARE(code, 1);
        });
        ErrorPolicy::none([] { throw Failure("无法创建窗口"); });
        QCOMPARE(ends, 1);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("无法创建窗口"));
    }

    void twipsReadBackWhatWasWritten()
    {
        QWidget widget;
        platform::Twips::place(&widget, {3120, 120, 4800, 465});
        platform::Twips::setWidth(&widget, 6885);
        QCOMPARE(platform::Twips::geometry(&widget), (platform::TwipsRect{3120, 120, 6885, 465}));
        QCOMPARE(widget.geometry(), QRect(208, 8, 459, 31));
        QVERIFY_THROWS_EXCEPTION(Failure, platform::Twips::setHeight(&widget, -1));
        QCOMPARE(platform::Twips::geometry(&widget).height, 465.0f);
    }

    void namesAreFoundIgnoringCase()
    {
        QTemporaryDir dir;
        QFile(dir.filePath("logo.JPG")).open(QIODevice::WriteOnly);
        QCOMPARE(platform::FileSystem::findIgnoringCase(dir.filePath("Logo.jpg")), dir.filePath("logo.JPG"));
        QFile(dir.filePath("Logo.jpg")).open(QIODevice::WriteOnly);
        QCOMPARE(platform::FileSystem::findIgnoringCase(dir.filePath("Logo.jpg")), dir.filePath("Logo.jpg"));
        QCOMPARE(platform::FileSystem::findIgnoringCase(dir.filePath("none.jpg")), dir.filePath("none.jpg"));
    }

    // Several names that match ignoring case: the one modified last is meant.
    void newestMatchIsFound_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("ages");
        QTest::addColumn<QString>("found");
        QTest::newRow("other case newer") << QStringList{"Logo.jpg", "logo.jpg"} << QList<int>{60, 10} << "logo.jpg";
        QTest::newRow("exact name newer") << QStringList{"Logo.jpg", "logo.jpg"} << QList<int>{10, 60} << "Logo.jpg";
        QTest::newRow("same time: the exact name") << QStringList{"logo.jpg", "Logo.jpg", "LOGO.JPG"}
                                                   << QList<int>{10, 10, 10} << "Logo.jpg";
        QTest::newRow("no exact name: the newest")
            << QStringList{"LOGO.JPG", "logo.jpg", "logo.JPG"} << QList<int>{30, 10, 20} << "logo.jpg";
    }

    void newestMatchIsFound()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, ages);
        QFETCH(QString, found);
        QTemporaryDir dir;
        const QDateTime now = QDateTime::currentDateTime();
        for (qsizetype i = 0; i < names.size(); ++i) {
            QFile file(dir.filePath(names[i]));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(now.addSecs(-ages[i]), QFileDevice::FileModificationTime));
        }
        QCOMPARE(platform::FileSystem::findIgnoringCase(dir.filePath("Logo.jpg")), dir.filePath(found));
    }
};

LUNVALE_TEST_MAIN(TestCommon)
#include "tst_common.moc"
