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

class Twips
{
public:
    static constexpr int perPixel = 15;

    static int toPixels(float twips);
    static float fromPixels(int pixels);

    static void place(QWidget *control, const TwipsRect &rect);
    static TwipsRect geometry(const QWidget *control);

    // Each setter moves one edge; a negative width or height is a failure and changes nothing.
    static void setLeft(QWidget *control, float left);
    static void setTop(QWidget *control, float top);
    static void setWidth(QWidget *control, float width);
    static void setHeight(QWidget *control, float height);
};

} // namespace platform
