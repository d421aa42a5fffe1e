#include "skinchanger/linklabel.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>

namespace skinchanger {

namespace {
// '#' is black, '.' is white, anything else lets the screen show through.
constexpr const char *hand[] = {
    "     ##",           "    #..#",          "    #..#",          "    #..#",          "    #..#",
    "    #..###",        "    #..#..###",     "    #..#..#..##",   "    #..#..#..#.#",  " ## #..#..#..#..#",
    " #.##........#..#", " #..#...........#", "  #.............#", "  #.............#", "   #............#",
    "   #...........#",  "    #..........#",  "    #.........#",   "     #........#",   "     #........#",
    "     ##########",
};
} // namespace

LinkLabel::LinkLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(handCursor());
    // Transparent: the window shows through. A style sheet of its own would make it lose the
    // window's font once a skin's rules are on, and outgrow the place it was measured for.
    setAutoFillBackground(false);
}

QCursor LinkLabel::handCursor()
{
    QImage bits(32, 32, QImage::Format_MonoLSB);
    QImage mask(32, 32, QImage::Format_MonoLSB);
    // Index 1 is black in the picture and opaque in the mask, as a cursor's two bitmaps expect.
    for (QImage *image : {&bits, &mask}) {
        image->setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        image->fill(0);
    }
    int y = 0;
    for (const char *row : hand) {
        for (int x = 0; row[x] != '\0'; ++x) {
            if (row[x] == '#') {
                bits.setPixel(x, y, 1);
            }
            if (row[x] == '#' || row[x] == '.') {
                mask.setPixel(x, y, 1);
            }
        }
        ++y;
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), 6, 0);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace skinchanger
