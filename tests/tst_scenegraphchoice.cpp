// When web views are drawn by Qt Quick's software scene graph instead of OpenGL.

#include "support/testmain.h"

#include "platform/webengine/scenegraphchoice.h"

#include <QQuickWindow>

namespace SceneGraphChoice = platform::SceneGraphChoice;

class TestSceneGraphChoice : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<bool>("userChose");
        QTest::addColumn<bool>("graphicsDevice");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");

        QTest::newRow("no graphics device") << false << false << QString() << true;
        QTest::newRow("device, context refused") << false << true << QString() << true;
        QTest::newRow("device, emulated by llvmpipe") << false << true << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("device, softpipe") << false << true << "Softpipe" << true;
        QTest::newRow("device, generic software rasterizer") << false << true << "Software Rasterizer" << true;
        QTest::newRow("graphics processor") << false << true << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        QTest::newRow("another vendor's processor") << false << true << "NVIDIA GeForce RTX 3060/PCIe/SSE2" << false;
        QTest::newRow("user's own choice, no device") << true << false << QString() << false;
        QTest::newRow("user's own choice, emulated") << true << true << "llvmpipe" << false;
    }

    void choice()
    {
        QFETCH(bool, userChose);
        QFETCH(bool, graphicsDevice);
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(SceneGraphChoice::softwareWanted({userChose, graphicsDevice, renderer}), software);
    }

    // The test program made its choice at start like the browser: on this machine's display it
    // must be the one the facts call for, and an explicit user setting must be left to Qt Quick.
    void appliedAtStart()
    {
        if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
            QCOMPARE(QQuickWindow::sceneGraphBackend(), QString());
            return;
        }
        if (!QFileInfo::exists(QStringLiteral("/dev/dri")) && !QFileInfo::exists(QStringLiteral("/dev/nvidia0"))) {
            QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
        }
    }
};

LUNVALE_TEST_MAIN(TestSceneGraphChoice)
#include "tst_scenegraphchoice.moc"
