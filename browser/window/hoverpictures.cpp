/*
 * Swaps the toolbar's pictures as the pointer moves: over a button its hover picture shows,
 * pressing draws a single border and releasing takes it away. The address frame's pieces light
 * together through lightFrame, which copies pictures from other boxes of the same ToolbarControls.
 * pointerOverBareWindow, called by the window, copies every normal picture back. The controls are
 * held by reference and must outlive this object.
 */
#include "browser/window/hoverpictures.h"

#include "browser/controls/picturebox.h"

namespace browser {

HoverPictures::HoverPictures(const ToolbarControls &controls, QObject *parent)
    : QObject(parent)
    , m_controls(controls)
{
    for (const ToolbarControls::Lit &button : controls.pictureButtons()) {
        PictureBox *control = button.control;
        PictureBox *hover = button.hover;
        // The pointers are captured by value, so these connections do not need this.
        connect(control, &PictureBox::mouseMoved, this, [control, hover] { control->setPicture(hover->picture()); });
        connect(control, &PictureBox::mousePressed, this,
                [control] { control->setBorderStyle(PictureBox::Border::FixedSingle); });
        connect(control, &PictureBox::mouseReleased, this,
                [control] { control->setBorderStyle(PictureBox::Border::None); });
    }
    connect(controls.Image7, &PictureBox::mouseMoved, this, &HoverPictures::lightFrame);
    connect(controls.kuang, &PictureBox::mouseMoved, this, &HoverPictures::lightFrame);
    // The pointer lands on the right end cap when it leaves the go button, which is how that one goes out.
    connect(controls.Image8, &PictureBox::mouseMoved, this, [this] {
        lightFrame();
        // Also puts the go button's other picture back.
        m_controls.ZHUANdao->setPicture(m_controls.Zhuandao3->picture());
    });
}

void HoverPictures::lightFrame()
{
    m_controls.Image7->setPicture(m_controls.Image5->picture());
    m_controls.Image8->setPicture(m_controls.Image9->picture());
    m_controls.kuang->setPicture(m_controls.kuang2->picture());
}

void HoverPictures::pointerOverBareWindow()
{
    const ToolbarControls &c = m_controls;
    // Each pair is a shown control and the box holding its normal picture.
    const std::pair<PictureBox *, PictureBox *> restored[] = {
        {c.Leftml, c.Leftml3}, {c.Rightml, c.Rightml3},   {c.Refreashml, c.Refreashml3}, {c.Stopml, c.Stopml3},
        {c.Homeml, c.Homeml3}, {c.Image7, c.Image1},      {c.Image8, c.Image3},          {c.kuang, c.kuang3},
        {c.Quorin, c.quorin3}, {c.Shoucang, c.Shoucang3}, {c.Moreml, c.Moreml3},
    };
    for (const auto &[control, normal] : restored) {
        control->setPicture(normal->picture());
    }
}

} // namespace browser
