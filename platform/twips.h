#pragma once

class QWidget;

namespace platform {

// A control's place in twips. Kept beside the widget at full precision, so that what a layout
// step writes is exactly what it reads back, whatever the pixel rounding.
struct TwipsRect
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool operator==(const TwipsRect &) const = default;
};

namespace Twips {

inline constexpr int perPixel = 15;

int toPixels(float twips);
float fromPixels(int pixels);

void place(QWidget *control, const TwipsRect &rect);
TwipsRect geometry(const QWidget *control);

// Each setter moves one edge; a negative width or height is a failure and changes nothing.
void setLeft(QWidget *control, float left);
void setTop(QWidget *control, float top);
void setWidth(QWidget *control, float width);
void setHeight(QWidget *control, float height);

} // namespace Twips

} // namespace platform
