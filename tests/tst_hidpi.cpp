// On a screen scaled to 200 % (the test runs with QT_SCALE_FACTOR=2): every picture of the browser
// window is drawn from its double-size version, so nothing is blown up from the small one, and
// captions still fit their designed buttons.

#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/captionink.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/favourites/tianjia.h"
#include "browser/window/form1.h"

#include <QScopeGuard>

#include <memory>

using browser::PictureBox;

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void picturesAreDrawnFromTheirDoubleSizeVersions()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        AppFolderFixture app;
        browser::Form1 *window = app.browser.openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QStringList blownUp;
        int pictures = 0;
        for (PictureBox *box : window->findChildren<PictureBox *>()) {
            const QPixmap &picture = box->picture();
            if (picture.isNull()) {
                continue;
            }
            ++pictures;
            // Drawn from the small one, the picture would report a ratio of 1 and half the pixels.
            if (picture.devicePixelRatio() != 2.0 || picture.size() != picture.deviceIndependentSize().toSize() * 2) {
                blownUp << box->objectName();
            }
        }
        QVERIFY(pictures > 0);
        QCOMPARE(blownUp, QStringList());
        qDeleteAll(openBrowserWindows());
    }

    // The add dialog's buttons keep their designed place; at this scale too the caption is drawn
    // whole in them, under a skin that pads its buttons as the shipped skins do as well.
    void addDialogCaptionsAreDrawnWhole_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("no skin") << "";
        QTest::newRow("a skin's padded buttons") << "QPushButton { border: 1px solid #3f6250; padding: 3px 10px; }";
    }

    void addDialogCaptionsAreDrawnWhole()
    {
        QFETCH(QString, skin);
        const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        qApp->setStyleSheet(skin);
        browser::Tianjia dialog([] {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.Command1->geometry(), QRect(360, 8, 73, 17));
        QCOMPARE(dialog.Command2->geometry(), QRect(360, 32, 73, 17));
        QCOMPARE(CaptionInk::cutCaptions({dialog.Command1, dialog.Command2}), QStringList());
    }
};

LUNVALE_TEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
