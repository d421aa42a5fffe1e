/*
 * Converts between twips and pixels using perPixel and places widgets in twips. Each placement
 * stores the exact float rectangle in a dynamic property alongside the rounded pixel geometry.
 * geometry() prefers that stored rectangle, so the single-edge setters can read, change one field
 * and reapply without piling up rounding errors. A widget never placed here is read back from its
 * pixel geometry.
 */
#include "platform/twips.h"

#include "common/failure.h"

#include <QRectF>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace platform::Twips {

namespace {
constexpr const char *property = "twipsGeometry";

void apply(QWidget *control, const TwipsRect &rect)
{
    control->setProperty(property, QRectF(rect.left, rect.top, rect.width, rect.height));
    control->setGeometry(toPixels(rect.left), toPixels(rect.top), toPixels(rect.width), toPixels(rect.height));
}

void refuseNegative(float size, const char *what)
{
    if (size < 0) {
        throw common::Failure(QStringLiteral("无效的%1：%2").arg(QString::fromLatin1(what)).arg(size));
    }
}
} // namespace

int toPixels(float twips)
{
    // std::lround rounds to the nearest pixel, with halves going away from zero.
    return static_cast<int>(std::lround(twips / perPixel));
}

float fromPixels(int pixels)
{
    return static_cast<float>(pixels) * perPixel;
}

void place(QWidget *control, const TwipsRect &rect)
{
    refuseNegative(rect.width, "width");
    refuseNegative(rect.height, "height");
    apply(control, rect);
}

TwipsRect geometry(const QWidget *control)
{
    const QVariant stored = control->property(property);
    if (stored.isValid()) {
        const QRectF r = stored.toRectF();
        return {float(r.left()), float(r.top()), float(r.width()), float(r.height())};
    }
    const QRect r = control->geometry();
    return {fromPixels(r.left()), fromPixels(r.top()), fromPixels(r.width()), fromPixels(r.height())};
}

// Left and top are not checked for negatives: positions may be negative, but widths and heights
// may not.
void setLeft(QWidget *control, float left)
{
    TwipsRect r = geometry(control);
    r.left = left;
    apply(control, r);
}

void setTop(QWidget *control, float top)
{
    TwipsRect r = geometry(control);
    r.top = top;
    apply(control, r);
}

void setWidth(QWidget *control, float width)
{
    refuseNegative(width, "width");
    TwipsRect r = geometry(control);
    r.width = width;
    apply(control, r);
}

void setHeight(QWidget *control, float height)
{
    refuseNegative(height, "height");
    TwipsRect r = geometry(control);
    r.height = height;
    apply(control, r);
}

} // namespace platform::Twips
