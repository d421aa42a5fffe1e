#pragma once

#include <QList>

class QWidget;

namespace browser {

class PictureBox;

// The picture controls of a browser window's toolbar and their hidden picture holders,
// each in its designed place. Every window has its own set.
struct ToolbarControls
{
    explicit ToolbarControls(QWidget *window);

    // A visible control with the holder of its normal picture and that of its hover picture.
    struct Lit
    {
        PictureBox *control;
        PictureBox *normal;
        PictureBox *hover;
    };

    // The nine picture buttons, then the three pieces of the address-box frame.
    QList<Lit> pictureButtons() const;
    QList<Lit> framePieces() const;
    QList<PictureBox *> holders() const;

    // Listed from the top of the drawing order to the bottom.
    PictureBox *ZHUANdao;
    PictureBox *Quorin;
    PictureBox *Shoucang;
    PictureBox *Moreml;
    PictureBox *Image8;
    PictureBox *Image7;
    PictureBox *kuang;
    PictureBox *Leftml;
    PictureBox *Rightml;
    PictureBox *Refreashml;
    PictureBox *Stopml;
    PictureBox *Homeml;

    PictureBox *Moreml3;
    PictureBox *Shoucang3;
    PictureBox *quorin3;
    PictureBox *Zhuandao3;
    PictureBox *Image3;
    PictureBox *kuang3;
    PictureBox *Image1;
    PictureBox *Refreashml3;
    PictureBox *Rightml3;
    PictureBox *Leftml3;
    PictureBox *Homeml3;
    PictureBox *Stopml3;
    PictureBox *Shoucang2;
    PictureBox *Rightml2;
    PictureBox *Refreashml2;
    PictureBox *Moreml2;
    PictureBox *Zhuandao2;
    PictureBox *Image9;
    PictureBox *Quorin2;
    PictureBox *Image5;
    PictureBox *Leftml2;
    PictureBox *Stopml2;
    PictureBox *Homeml2;
    PictureBox *kuang2;
};

} // namespace browser
