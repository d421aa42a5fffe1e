// Mouse reports go through the window system's path to the control under the pointer, as real ones do.
#define QTEST_QPA_MOUSE_HANDLING

#include "support/appfolderfixture.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/window/form1.h"
#include "platform/twips.h"

#include <QCursor>
#include <QLineEdit>
#include <QScreen>

#include <memory>

using browser::Form1;
using browser::PictureBox;

// Checks which pictures the browser window's controls show as the mouse moves. Points are named by
// control, moves go through the window system's path, and a control counts as lit when its picture
// is the same pixmap as its hover holder's.
class TestHoverPictures : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolderFixture> m_app;
    // Placed at 0,0 and sized 1000 by 700 in init, so the fixed twip points below land on the
    // intended controls.
    std::unique_ptr<Form1> m_window;

    // Window points, in pixels, over one control and nothing above it.
    QPoint pointOver(const QString &target) const
    {
        // Converts twip coordinates to window pixels. Image7 and kuang are reached at fixed twip
        // points, Image8 two pixels inside its top-left corner, and any other name at its
        // geometry's centre. That geometry is in parent coordinates, so it is right only for
        // controls placed directly on the window.
        const auto twips
            = [](float x, float y) { return QPoint(platform::Twips::toPixels(x), platform::Twips::toPixels(y)); };
        if (target == "bare") {
            return QPoint(3, 3);
        }
        if (target == "strip") { // between the toolbar and the page
            return QPoint(m_window->width() / 2, platform::Twips::toPixels(650));
        }
        if (target == "Image7") {
            return twips(3150, 350);
        }
        if (target == "kuang") {
            return twips(5000, 150);
        }
        if (target == "Image8") {
            const QRect r = m_window->findChild<QWidget *>(target)->geometry();
            return QPoint(r.left() + 2, r.top() + 2);
        }
        return m_window->findChild<QWidget *>(target)->geometry().center();
    }

    // Each target is a separate move report, and the pointer jumps straight between them. The
    // "fast move" row relies on this: Leftml to Rightml never passes the bare window.
    void moveThrough(const QStringList &targets) const
    {
        for (const QString &target : targets) {
            QTest::mouseMove(m_window.get(), pointOver(target));
        }
    }

    // Compares pixmap cache keys. A control showing its hover picture is lit; one showing neither
    // its hover nor its normal picture is listed with "(unknown picture)". The list is sorted so
    // it can be compared with the data rows.
    QStringList litControls() const
    {
        QStringList lit;
        const auto all = m_window->pictures.pictureButtons() + m_window->pictures.framePieces();
        for (const auto &control : all) {
            if (control.control->picture().cacheKey() == control.hover->picture().cacheKey()) {
                lit << control.control->objectName();
            } else if (control.control->picture().cacheKey() != control.normal->picture().cacheKey()) {
                lit << control.control->objectName() + " (unknown picture)";
            }
        }
        lit.sort();
        return lit;
    }

private slots:
    void init()
    {
        // The real pointer stays off the window, so only the test's own moves reach it.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        m_app = std::make_unique<AppFolderFixture>();
        m_window = std::make_unique<Form1>(m_app->browser);
        m_window->setGeometry(0, 0, 1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The window system drops a move to where the pointer already is; start each case elsewhere.
        QTest::mouseMove(m_window.get(), QPoint(m_window->width() - 2, 2));
    }

    void cleanup()
    {
        m_window.reset();
        m_app.reset();
    }

    // Each row starts from a fresh window. path is the order of named points the pointer visits,
    // and lit is the sorted list of controls expected to show their hover picture afterwards.
    void picturesFollowThePointer_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("lit");
        QTest::newRow("nothing lit at first") << QStringList{} << QStringList{};
        QTest::newRow("slow move from back to forward")
            << QStringList{"Leftml", "bare", "Rightml"} << QStringList{"Rightml"};
        QTest::newRow("fast move from back to forward")
            << QStringList{"Leftml", "Rightml"} << QStringList{"Leftml", "Rightml"};
        QTest::newRow("bare window restores every toolbar button")
            << QStringList{"Leftml", "Rightml",  "Refreashml", "Stopml", "Homeml",
                           "Quorin", "Shoucang", "Moreml",     "bare"}
            << QStringList{};
        // The frame pieces Image7, Image8 and kuang light together, whichever of them the pointer
        // enters.
        QTest::newRow("any frame piece lights all three")
            << QStringList{"kuang"} << QStringList{"Image7", "Image8", "kuang"};
        QTest::newRow("left cap lights the frame") << QStringList{"Image7"} << QStringList{"Image7", "Image8", "kuang"};
        QTest::newRow("frame stays lit over the address field")
            << QStringList{"Image7", "URLtxt"} << QStringList{"Image7", "Image8", "kuang"};
        QTest::newRow("frame goes out over the strip above the page")
            << QStringList{"Image7", "URLtxt", "strip"} << QStringList{};
        QTest::newRow("go button lit, then out over the right cap")
            << QStringList{"ZHUANdao", "Image8"} << QStringList{"Image7", "Image8", "kuang"};
        QTest::newRow("go button stays lit over the bare window")
            << QStringList{"ZHUANdao", "bare"} << QStringList{"ZHUANdao"};
        QTest::newRow("page and progress bar change nothing")
            << QStringList{"Homeml", "Web", "Jindutiao"} << QStringList{"Homeml"};
    }

    // Moves through the row's path, then compares the controls that are lit with the expected
    // list.
    void picturesFollowThePointer()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, lit);
        moveThrough(path);
        QCOMPARE(litControls(), lit);
    }

    void pressShowsTheBorderUntilRelease_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    // For each button, a press shows a single border. Releasing it off the button removes the
    // border but leaves the hover picture, because the reports stay grabbed by the button.
    void pressShowsTheBorderUntilRelease()
    {
        QFETCH(Qt::MouseButton, button);
        PictureBox *stop = m_window->pictures.Stopml;
        const QPoint over = pointOver("Stopml");
        QTest::mouseMove(m_window.get(), over);
        QTest::mousePress(m_window.get(), button, {}, over);
        QCOMPARE(stop->borderStyle(), PictureBox::Border::FixedSingle);
        QCOMPARE(litControls(), QStringList{"Stopml"});
        // Dragged off onto the bare window and let go there: the grab keeps the reports on the button.
        QTest::mouseMove(m_window.get(), pointOver("bare"));
        QCOMPARE(litControls(), QStringList{"Stopml"});
        QTest::mouseRelease(m_window.get(), button, {}, pointOver("bare"));
        QCOMPARE(stop->borderStyle(), PictureBox::Border::None);
        QCOMPARE(litControls(), QStringList{"Stopml"});
    }

    // Hovering in a second window must light only that window's button and none in the first
    // window.
    void eachWindowLightsItsOwnButtons()
    {
        Form1 second(m_app->browser);
        second.resize(1000, 700);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QTest::mouseMove(&second, second.pictures.Homeml->geometry().center());
        QCOMPARE(second.pictures.Homeml->picture().cacheKey(), second.pictures.Homeml2->picture().cacheKey());
        QCOMPARE(litControls(), QStringList{});
    }

    // Every holder picture must be 32 by 32 with alpha. Its raw pixel bytes go into a set, which
    // must end with 24 distinct entries.
    void allHolderPicturesDiffer()
    {
        QSet<QByteArray> seen;
        for (PictureBox *holder : m_window->pictures.holders()) {
            const QImage image = holder->picture().toImage();
            QCOMPARE(image.size(), QSize(32, 32));
            QVERIFY2(image.hasAlphaChannel(), qPrintable(holder->objectName()));
            seen.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
        QCOMPARE(seen.size(), 24);
    }
};

LUNVALE_TEST_MAIN(TestHoverPictures)
#include "tst_hoverpictures.moc"
