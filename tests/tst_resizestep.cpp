/*
 * Checks the window's resize step, which moves and widens controls, in twips, to fit an outer
 * window size. Plain child widgets are placed at the designed rectangles and handed to
 * runResizeStep, and their geometry is read back. The step is applied in order and stops at the
 * first control it cannot fit. The return value tells whether every step was applied. Real windows
 * are then checked for the same relations after a resize, after minimizing and in full screen.
 */
#include "support/appfolderfixture.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/window/form1.h"
#include "browser/window/resizestep.h"
#include "platform/progressbar.h"
#include "platform/twips.h"
#include "platform/web/webview.h"

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <memory>

namespace Twips = platform::Twips;
using platform::TwipsRect;

// Stand-ins in the designed places, so each case starts from the window as drawn.
struct DesignedControls
{
    QWidget window;
    // Each widget is a child of window, which deletes them with itself.
    std::array<QWidget *, 9> controls{};

    DesignedControls()
    {
        // Rectangles are left, top, width, height in twips. The order of this table is the order
        // resizeControls() passes and places() returns.
        const std::array<TwipsRect, 9> design = {{
            {3120, 120, 4800, 465}, // kuang
            {7440, 120, 480, 465},  // Image8
            {8040, 120, 465, 465},  // Quorin
            {8640, 120, 465, 465},  // Shoucang
            {9240, 120, 465, 465},  // Moreml
            {120, 720, 9615, 4575}, // Web
            {3720, 240, 3735, 270}, // URLtxt
            {7560, 240, 255, 255},  // ZHUANdao
            {120, 5280, 9615, 255}, // Jindutiao
        }};
        for (size_t i = 0; i < design.size(); ++i) {
            controls[i] = new QWidget(&window);
            Twips::place(controls[i], design[i]);
        }
    }
    browser::ResizeControls resizeControls() const
    {
        const auto &c = controls;
        // Passes the widgets in table order: c[0] is kuang and c[8] Jindutiao.
        return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]};
    }
    QList<TwipsRect> places() const
    {
        QList<TwipsRect> result;
        for (QWidget *c : controls) {
            result << Twips::geometry(c);
        }
        return result;
    }
};

class TestResizeStep : public QObject
{
    Q_OBJECT

private slots:
    void fitsTheControlsToTheOuterSize_data()
    {
        QTest::addColumn<float>("outerWidth");
        QTest::addColumn<float>("outerHeight");
        QTest::addColumn<bool>("complete");
        // kuang width, Image8 left, Quorin left, Shoucang left, Moreml left, Web width, URLtxt width,
        // Web height, ZHUANdao left, Jindutiao width, Jindutiao top
        QTest::addColumn<QList<float>>("expected");
        // At 12000 wide, Moreml ends at 12000 - 300 = 11700 and the Web width is 11700 - 120 =
        // 11580. kuang grows to 6885, ending at 3120 + 6885 = 10005. URLtxt then ends 630 before
        // that, at 9375. At 9000 high, the bar top is 9000 - 455 - 255 = 8290, and the Web height
        // is 8290 - 720 = 7570.
        QTest::newRow("12000 by 9000") << 12000.f << 9000.f << true
                                       << QList<float>{6885, 9525, 10105, 10670, 11235, 11580,
                                                       5655, 7570, 9615,  11580, 8290};
        // kuang's width would be 5100 - 5115 = -15, so the first step already fails and every
        // control keeps its designed place.
        QTest::newRow("too narrow for the box: nothing moves")
            << 5100.f << 9000.f << false
            << QList<float>{4800, 7440, 8040, 8640, 9240, 9615, 3735, 4575, 7560, 9615, 5280};
        // At 6000 the first six steps fit, but URLtxt's width would be 6000 - 6345 = -345. It and
        // everything after it stay as designed.
        QTest::newRow("too narrow for the address field: first six steps")
            << 6000.f << 9000.f << false
            << QList<float>{885, 3525, 4105, 4670, 5235, 5580, 3735, 4575, 7560, 9615, 5280};
        // At 1400 high the Web height would be 1400 - 1430 = -30. The width steps are applied and
        // the height step and everything after it are not.
        QTest::newRow("too low for the page: first seven steps")
            << 12000.f << 1400.f << false
            << QList<float>{6885, 9525, 10105, 10670, 11235, 11580, 5655, 4575, 7560, 9615, 5280};
        // At exactly 6345 by 1430, URLtxt's width and the Web's height come out at 0. Zero still
        // counts as fitting, so the step completes.
        QTest::newRow("narrowest and lowest that fit")
            << 6345.f << 1430.f << true << QList<float>{1230, 3870, 4450, 5015, 5580, 5925, 0, 0, 3960, 5925, 720};
    }

    void fitsTheControlsToTheOuterSize()
    {
        QFETCH(float, outerWidth);
        QFETCH(float, outerHeight);
        QFETCH(bool, complete);
        QFETCH(QList<float>, expected);

        DesignedControls d;
        QCOMPARE(browser::runResizeStep(d.resizeControls(), outerWidth, outerHeight), complete);
        const QList<TwipsRect> p = d.places();
        // Only these eleven values may change; the checks below pin the rest to the design table.
        const QList<float> actual{p[0].width, p[1].left,   p[2].left, p[3].left,  p[4].left, p[5].width,
                                  p[6].width, p[5].height, p[7].left, p[8].width, p[8].top};
        QCOMPARE(actual, expected);
        // Nothing else moves: tops and heights stay as designed, except the bar's top and the page's height.
        QCOMPARE(p[0].left, 3120.f);
        QCOMPARE(p[5].top, 720.f);
        QCOMPARE(p[6].left, 3720.f);
        QCOMPARE(p[8].left, 120.f);
        QCOMPARE(p[8].height, 255.f);
    }

    void realWindowFollowsItsSize()
    {
        AppFolderFixture app;
        auto *window = new browser::Form1(app.browser);
        std::unique_ptr<browser::Form1> owner(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(800, 600);
        QTRY_COMPARE(window->size(), QSize(800, 600));

        // The frame geometry is used because the step works on the outer size, including the
        // window frame.
        const float outerWidth = Twips::fromPixels(window->frameGeometry().width());
        const auto &p = window->pictures;
        const TwipsRect kuang = Twips::geometry(p.kuang);
        const TwipsRect moreml = Twips::geometry(p.Moreml);
        // The same relations as in the table rows: Image8 sits 480 before kuang's right edge, and
        // Moreml ends 300 inside the outer width.
        QCOMPARE(Twips::geometry(p.Image8).left + 480, kuang.left + kuang.width);
        QCOMPARE(moreml.left + moreml.width, outerWidth - 300);
        QCOMPARE(Twips::geometry(window->Web).width + 120, moreml.left + moreml.width);
        // URLtxt ends 630 twips before kuang's right edge and ZHUANdao starts 390 before it, so
        // both track kuang's width.
        QCOMPARE(Twips::geometry(window->URLtxt).left + Twips::geometry(window->URLtxt).width,
                 kuang.left + kuang.width - 630);
        QCOMPARE(Twips::geometry(p.ZHUANdao).left, kuang.left + kuang.width - 390);
        const TwipsRect web = Twips::geometry(window->Web);
        QCOMPARE(Twips::geometry(window->Jindutiao).top, web.top + web.height);

        // Hidden holders keep their designed places through every resize.
        QCOMPARE(Twips::geometry(p.Moreml3), (TwipsRect{13560, 3480, 480, 480}));
        QCOMPARE(Twips::geometry(p.kuang2), (TwipsRect{12840, 120, 480, 480}));
        QVERIFY(!p.kuang2->isVisible());

        // The bar ends where the step leaves room for a frame's title bar and border.
        const TwipsRect bar = Twips::geometry(window->Jindutiao);
        // 455 twips is what the step leaves below the bar for the frame; the full-screen test
        // checks this strip disappears.
        QCOMPARE(bar.top + bar.height, Twips::fromPixels(window->frameGeometry().height()) - 455);

        // Minimizing leaves every control where it was.
        const TwipsRect before = Twips::geometry(p.kuang);
        window->showMinimized();
        QCoreApplication::processEvents();
        // Resizing while minimized would otherwise shrink every control; kuang is compared with
        // its place before minimizing.
        QCOMPARE(Twips::geometry(p.kuang), before);
    }

    // Full screen has no frame: the page and the bar reach the bottom of the screen, with no strip
    // left for a title bar that is not there, and the normal layout comes back after.
    void fullScreenLeavesNoStripUnderTheProgressBar()
    {
        AppFolderFixture app;
        auto *window = new browser::Form1(app.browser);
        std::unique_ptr<browser::Form1> owner(window);
        window->setGeometry(0, 0, 800, 600);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QRect normalWeb = window->Web->geometry();
        const QRect normalBar = window->Jindutiao->geometry();

        QTest::keyClick(window, Qt::Key_F11);
        QTRY_VERIFY(window->isFullScreen());
        // QRect::bottom() is inclusive, hence the +1 when comparing with a height or with the next
        // widget's top.
        QTRY_COMPARE(window->Jindutiao->geometry().bottom() + 1, window->height());
        QCOMPARE(window->Web->geometry().bottom() + 1, window->Jindutiao->geometry().top());
        QCOMPARE(window->Web->geometry().top(), normalWeb.top());
        QCOMPARE(window->Jindutiao->height(), normalBar.height());

        QTest::keyClick(window, Qt::Key_F11);
        QTRY_VERIFY(!window->isFullScreen());
        window->showNormal();
        // The size is set again after leaving full screen, so the normal layout is compared at the
        // same 800 by 600 it was first recorded at.
        window->setGeometry(0, 0, 800, 600);
        QTRY_COMPARE(window->Jindutiao->geometry(), normalBar);
        QCOMPARE(window->Web->geometry(), normalWeb);
    }
};

LUNVALE_TEST_MAIN(TestResizeStep)
#include "tst_resizestep.moc"
