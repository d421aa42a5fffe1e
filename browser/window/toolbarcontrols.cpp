/*
 * Builds a window's toolbar in two stages. First come 24 hidden picture holders, each loaded from
 * the resources, whose pictures are the normal looks (the …3 names, Image1, Image3) and the hover
 * looks (the …2 names, Image5, Image9). Then come the 12 visible controls, each starting with its
 * normal holder's picture. The accessors pair each control with its two holders, and list the
 * holders on their own.
 */
#include "browser/window/toolbarcontrols.h"

#include "browser/controls/picturebox.h"
#include "platform/designedform.h"

#include <QApplication>
#include <QIcon>

namespace browser {

namespace {

// On a scaled screen the double-size version, which the icon loader finds beside the picture.
QPixmap toolbarPicture(const char *name)
{
    // The name is lowercased for the file: Moreml3 reads :/pictures/moreml3.png.
    const QString file = QStringLiteral(":/pictures/%1.png").arg(QString::fromLatin1(name).toLower());
    const QPixmap normal(file);
    const qreal ratio = qApp->devicePixelRatio();
    // The pixmap keeps the normal picture's size in device-independent pixels while drawing at the
    // screen's ratio, so the control's size is the same on any screen.
    return ratio > 1 ? QIcon(file).pixmap(normal.size(), ratio) : normal;
}

PictureBox *holder(QWidget *window, const char *name, float left, float top)
{
    // Every holder is 480 by 480 twips and hidden; it only carries a picture for the visible
    // controls to copy.
    auto *box = platform::designedControl<PictureBox>(window, name, {left, top, 480, 480});
    box->setPicture(toolbarPicture(name));
    box->hide();
    return box;
}

PictureBox *visible(QWidget *window, const char *name, platform::TwipsRect place, const QString &toolTip,
                    const PictureBox *normal)
{
    auto *box = platform::designedControl<PictureBox>(window, name, place);
    // Stretch scales the copied picture to fill the box, which for kuang is 4800 twips wide.
    box->setStretch(true);
    box->setToolTip(toolTip);
    box->setPicture(normal->picture());
    return box;
}

} // namespace

// Members are built in the order the struct declares them, and the holders here follow that order.
// The visible controls are declared first but not listed, so they are only assigned in the body,
// after every holder they copy from exists.
ToolbarControls::ToolbarControls(QWidget *window)
    : Moreml3(holder(window, "Moreml3", 13560, 3480))
    , Shoucang3(holder(window, "Shoucang3", 11640, 4440))
    , quorin3(holder(window, "quorin3", 10920, 4320))
    , Zhuandao3(holder(window, "Zhuandao3", 10440, 3240))
    , Image3(holder(window, "Image3", 13320, 2640))
    , kuang3(holder(window, "kuang3", 12480, 2520))
    , Image1(holder(window, "Image1", 11520, 2400))
    , Refreashml3(holder(window, "Refreashml3", 10920, 1440))
    , Rightml3(holder(window, "Rightml3", 10440, 1440))
    , Leftml3(holder(window, "Leftml3", 9960, 1440))
    , Homeml3(holder(window, "Homeml3", 12000, 1320))
    , Stopml3(holder(window, "Stopml3", 11400, 1320))
    , Shoucang2(holder(window, "Shoucang2", 14160, 240))
    , Rightml2(holder(window, "Rightml2", 10440, 120))
    , Refreashml2(holder(window, "Refreashml2", 10920, 120))
    , Moreml2(holder(window, "Moreml2", 14760, 240))
    , Zhuandao2(holder(window, "Zhuandao2", 13320, 1560))
    , Image9(holder(window, "Image9", 12960, 600))
    , Quorin2(holder(window, "Quorin2", 13560, 240))
    , Image5(holder(window, "Image5", 12480, 720))
    , Leftml2(holder(window, "Leftml2", 9960, 120))
    , Stopml2(holder(window, "Stopml2", 11520, 120))
    , Homeml2(holder(window, "Homeml2", 12120, 120))
    , kuang2(holder(window, "kuang2", 12840, 120))
{
    // Made from the bottom of the drawing order up: a later sibling is drawn over an earlier one.
    Homeml = visible(window, "Homeml", {2520, 120, 465, 465}, QStringLiteral("主页"), Homeml3);
    Stopml = visible(window, "Stopml", {1920, 120, 465, 465}, QStringLiteral("停止"), Stopml3);
    Refreashml = visible(window, "Refreashml", {1320, 120, 465, 465}, QStringLiteral("刷新"), Refreashml3);
    Rightml = visible(window, "Rightml", {720, 120, 465, 465}, QStringLiteral("前进"), Rightml3);
    Leftml = visible(window, "Leftml", {120, 120, 465, 465}, QStringLiteral("后退"), Leftml3);
    // kuang spans 3120 to 7920. Image7, made next at 3120, and Image8, at 7440 to 7920, are drawn
    // over its two ends, and ZHUANdao at 7560, made last, sits inside Image8.
    kuang = visible(window, "kuang", {3120, 120, 4800, 465}, QString(), kuang3);
    Image7 = visible(window, "Image7", {3120, 120, 480, 465}, QString(), Image1);
    Image8 = visible(window, "Image8", {7440, 120, 480, 465}, QString(), Image3);
    Moreml = visible(window, "Moreml", {9240, 120, 465, 465}, QStringLiteral("更多"), Moreml3);
    Shoucang = visible(window, "Shoucang", {8640, 120, 465, 465}, QStringLiteral("收藏"), Shoucang3);
    Quorin = visible(window, "Quorin", {8040, 120, 465, 465}, QStringLiteral("爱Lunvale就点一下"), quorin3);
    ZHUANdao = visible(window, "ZHUANdao", {7560, 240, 255, 255}, QStringLiteral("转到"), Zhuandao3);
}

// Each triple is a control, its normal holder and its hover holder, in Lit's order; Quorin's
// normal holder is the lowercase-named quorin3.
QList<ToolbarControls::Lit> ToolbarControls::pictureButtons() const
{
    return {
        {Leftml, Leftml3, Leftml2},       {Rightml, Rightml3, Rightml2}, {Refreashml, Refreashml3, Refreashml2},
        {Stopml, Stopml3, Stopml2},       {Homeml, Homeml3, Homeml2},    {Quorin, quorin3, Quorin2},
        {Shoucang, Shoucang3, Shoucang2}, {Moreml, Moreml3, Moreml2},    {ZHUANdao, Zhuandao3, Zhuandao2},
    };
}

QList<ToolbarControls::Lit> ToolbarControls::framePieces() const
{
    return {{Image7, Image1, Image5}, {Image8, Image3, Image9}, {kuang, kuang3, kuang2}};
}

// All 24 holders, in the order they are declared and built.
QList<PictureBox *> ToolbarControls::holders() const
{
    return {Moreml3,   Shoucang3, quorin3, Zhuandao3, Image3,    kuang3,   Image1,      Refreashml3,
            Rightml3,  Leftml3,   Homeml3, Stopml3,   Shoucang2, Rightml2, Refreashml2, Moreml2,
            Zhuandao2, Image9,    Quorin2, Image5,    Leftml2,   Stopml2,  Homeml2,     kuang2};
}

} // namespace browser
