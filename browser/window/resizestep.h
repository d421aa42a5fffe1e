#pragma once

class QWidget;

namespace browser {

// The controls that follow the browser window's size.
struct ResizeControls
{
    QWidget *kuang;
    QWidget *Image8;
    QWidget *Quorin;
    QWidget *Shoucang;
    QWidget *Moreml;
    QWidget *Web;
    QWidget *URLtxt;
    QWidget *ZHUANdao;
    QWidget *Jindutiao;
};

// Fits the toolbar row, the address box, the web view and the progress bar to the window's outer
// size in twips. Stops silently at the first size below zero, keeping what it already wrote.
// Returns whether every step was done.
bool runResizeStep(const ResizeControls &controls, float outerWidth, float outerHeight);

// The step keeps room under the progress bar for the frame's title bar and border, which the outer
// size counts. A window without a frame, as in full screen, passes this height in its place so that
// the page and the bar reach its bottom.
float framelessOuterHeight(const ResizeControls &controls, float height);

} // namespace browser
