// On a screen scaled to 200 % (the test runs with QT_SCALE_FACTOR=2): every picture of the browser
// window is drawn from its double-size version, so nothing is blown up from the small one.

#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/window/form1.h"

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
};

LUNVALE_TEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
