// When web views are drawn by Qt Quick's software scene graph instead of OpenGL.

#include "support/testmain.h"

#include "platform/web/qtwebengine/qtwebengine.h"
#include "platform/web/qtwebengine/qtwebengineview.h"
#include "platform/web/qtwebengine/scenegraphchoice.h"

#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWebEnginePage>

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
            // Decided before the application object: the engine's start-up context loaded no
            // OpenGL driver, and programs started from here see the environment unchanged.
            QFile maps(QStringLiteral("/proc/self/maps"));
            QVERIFY(maps.open(QIODevice::ReadOnly));
            const QByteArray mapped = maps.readAll();
            QVERIFY2(!mapped.contains("_dri.so") && !mapped.contains("libLLVM"), "an OpenGL driver is loaded");
            QVERIFY(!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
        }
    }

    // Drawn in software without OpenGL, a page still shows.
    void pageDrawnWithoutOpenGl()
    {
        platform::QtWebEngine engine;
        std::unique_ptr<platform::WebView> owned(engine.createView(nullptr));
        auto &view = static_cast<platform::QtWebEngineView &>(*owned);
        view.resize(300, 200);
        QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
        view.page()->setHtml(QStringLiteral("<body style='margin:0;background:rgb(255,0,0)'><p>红</p></body>"));
        view.show();
        QVERIFY(loaded.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(view.grab().toImage().pixelColor(150, 150), QColor(255, 0, 0), 20000);
    }
};

LUNVALE_TEST_MAIN(TestSceneGraphChoice)
#include "tst_scenegraphchoice.moc"
