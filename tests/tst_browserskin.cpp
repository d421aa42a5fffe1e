#include "support/appfolderfixture.h"
#include "support/localserver.h"
#include "support/restoreonexit.h"
#include "support/testmain.h"

#include "browser/window/form1.h"
#include "browser/window/pagezoom.h"
#include "platform/progressbar.h"
#include "platform/web/webview.h"

#include <QCursor>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

#include <memory>

using browser::Form1;

// What a person sees of a browser window's own drawing: the toolbar row and the progress bar,
// without the page, which the engine draws in its own time.
class TestBrowserSkin : public QObject
{
    Q_OBJECT

    QImage look(Form1 &window)
    {
        window.setGeometry(0, 0, 900, 600);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            return {};
        }
        QCoreApplication::processEvents();
        const int toolbarHeight = window.Web->geometry().top();
        const QPixmap toolbar = window.grab(QRect(0, 0, window.width(), toolbarHeight));
        const QPixmap bar = window.grab(window.Jindutiao->geometry());
        QImage both(toolbar.width(), toolbar.height() + bar.height(), QImage::Format_RGB32);
        both.fill(Qt::black);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, toolbar);
        painter.drawPixmap(0, toolbar.height(), bar);
        painter.end();
        return both;
    }

    void useSkin(const AppFolderFixture &app, const QString &skin)
    {
        QFile::remove(app.filePath("Vovu.zav"));
        QVERIFY(QFile::copy(QStringLiteral(ZAVSKIN_SKINS_FOLDER "/") + skin, app.filePath("Vovu.zav")));
    }

private slots:
    void windowsOpenInTheCurrentSkin()
    {
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        AppFolderFixture app;
        // The current skin is opened by its bare name, from the current folder.
        const RestoreOnExit current = changeCurrentFolder(app.path());

        auto plainWindow = std::make_unique<Form1>(app.browser);
        const QImage plain = look(*plainWindow);
        QVERIFY(!plain.isNull());

        QVERIFY(QFile::copy(QStringLiteral(ZAVSKIN_LIBRARY_FILE), app.filePath("Vovu.dll")));
        app.writeFile("Vovu.zav", "ZAV 1\nname = broken\n[palette]\nwindow = #zzzzzz\n");
        auto malformed = std::make_unique<Form1>(app.browser);
        QCOMPARE(look(*malformed), plain);

        useSkin(app, "清新蓝.zav");
        auto light = std::make_unique<Form1>(app.browser);
        const QImage lightLook = look(*light);
        QVERIFY(lightLook != plain);

        useSkin(app, "夜空黑.zav");
        auto dark = std::make_unique<Form1>(app.browser);
        const QImage darkLook = look(*dark);
        QVERIFY(darkLook != lightLook);
        QVERIFY(darkLook != plain);
        // The skin is the program's: a window opened before takes it too.
        QCOMPARE(look(*light), darkLook);

        QVERIFY(app.boxes.isEmpty());
    }

    // A new skin repolishes every widget of every window. The address field's "不安全" and its zoom
    // keep the field's own face through it, not the default face (with a second CJK font behind it).
    void skinChangeKeepsTheFieldsBadgesInItsFace()
    {
        AppFolderFixture app;
        const RestoreOnExit current = changeCurrentFolder(app.path());
        QVERIFY(QFile::copy(QStringLiteral(ZAVSKIN_LIBRARY_FILE), app.filePath("Vovu.dll")));
        useSkin(app, "清新蓝.zav");
        LocalServer server;
        server.serve("/plain", "<title>plain</title>");
        auto window = std::make_unique<Form1>(app.browser);
        QVERIFY(!look(*window).isNull());
        window->Web->Navigate(server.url("/plain").toString());
        auto *safety = window->URLtxt->findChild<QLabel *>("connectionBadge");
        auto *zoom = window->URLtxt->findChild<QLabel *>("zoomBadge");
        QVERIFY(safety && zoom);
        QTRY_VERIFY_WITH_TIMEOUT(safety->isVisible(), 20000);
        window->zoom()->zoomIn();
        QTRY_VERIFY(zoom->isVisible());

        useSkin(app, "夜空黑.zav");
        auto next = std::make_unique<Form1>(app.browser);
        QVERIFY(!look(*next).isNull());
        const QString fieldFace = QFontInfo(window->URLtxt->font()).family();
        for (QLabel *badge : {safety, zoom}) {
            QCOMPARE(QFontInfo(badge->font()).family(), fieldFace);
            QCOMPARE(badge->font().pointSizeF(), 9.0);
        }
    }

    // A current skin whose rules would make every window 20000 pixels square is refused: windows
    // open in the look and at the size they had, instead of exhausting memory.
    void skinThatWouldMakeWindowsHugeIsRefused()
    {
        AppFolderFixture app;
        const RestoreOnExit current = changeCurrentFolder(app.path());
        QVERIFY(QFile::copy(QStringLiteral(ZAVSKIN_LIBRARY_FILE), app.filePath("Vovu.dll")));
        useSkin(app, "清新蓝.zav");
        auto before = std::make_unique<Form1>(app.browser);
        const QImage lightLook = look(*before);
        QVERIFY(!lightLook.isNull());

        QFile skin(QStringLiteral(ZAVSKIN_SKINS_FOLDER "/夜空黑.zav"));
        QVERIFY(skin.open(QIODevice::ReadOnly));
        app.writeFile("Vovu.zav", skin.readAll() + "\n* { min-width: 20000px; min-height: 20000px; }\n");
        auto hostile = std::make_unique<Form1>(app.browser);
        QCOMPARE(look(*hostile), lightLook);
        QCOMPARE(hostile->size(), QSize(900, 600));
        QVERIFY(hostile->minimumSizeHint().width() < 2000 && hostile->minimumSizeHint().height() < 2000);
        QVERIFY(app.boxes.isEmpty());
    }
};

LUNVALE_TEST_MAIN(TestBrowserSkin)
#include "tst_browserskin.moc"
