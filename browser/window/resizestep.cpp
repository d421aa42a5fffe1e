/*
 * Lays one browser window's controls out from its outer size in twips; framelessOuterHeight turns
 * a frameless window's height into the outer height that layout expects.
 */
#include "browser/window/resizestep.h"

#include "common/errorpolicy.h"
#include "platform/twips.h"

namespace browser {

namespace Twips = platform::Twips;

namespace {
// What the page's height leaves of the outer height below it: the bar and the frame's share.
constexpr float belowWeb = 560.0f + 150.0f;
} // namespace

bool runResizeStep(const ResizeControls &c, float outerWidth, float outerHeight)
{
    const auto left = [](QWidget *w) { return Twips::geometry(w).left; };
    const auto top = [](QWidget *w) { return Twips::geometry(w).top; };
    const auto width = [](QWidget *w) { return Twips::geometry(w).width; };
    const auto height = [](QWidget *w) { return Twips::geometry(w).height; };
    constexpr float webDesignTop = 720;

    // Order matters: each line reads back what earlier lines wrote, so kuang's width places Image8
    // and Quorin, and Moreml's right edge sizes the page; an outerWidth of 12000 gives kuang 6885.
    return common::ErrorPolicy::silentStop([&] {
        Twips::setWidth(c.kuang, outerWidth - 1935.0f - 3120.0f - 60.0f);
        Twips::setLeft(c.Image8, width(c.kuang) + left(c.kuang) - 480.0f);
        Twips::setLeft(c.Quorin, width(c.kuang) + left(c.kuang) + 100.0f);
        Twips::setLeft(c.Shoucang, width(c.Quorin) + left(c.Quorin) + 100.0f);
        Twips::setLeft(c.Moreml, left(c.Shoucang) + width(c.Shoucang) + 100.0f);
        Twips::setWidth(c.Web, width(c.Moreml) + left(c.Moreml) - 120.0f);
        Twips::setWidth(c.URLtxt, width(c.kuang) - 615.0f - 615.0f);
        Twips::setHeight(c.Web, outerHeight - top(c.Web) - belowWeb);
        Twips::setLeft(c.ZHUANdao, width(c.URLtxt) + left(c.URLtxt) + 240.0f);
        Twips::setWidth(c.Jindutiao, width(c.Web));
        Twips::setTop(c.Jindutiao, height(c.Web) + webDesignTop);
    });
}

float framelessOuterHeight(const ResizeControls &controls, float height)
{
    // Height 9000 with a 240-high bar gives 9470; the step then makes a page at top 720 8040 high
    // and puts the bar at 8760, so the bar ends at 9000.
    return height + belowWeb - Twips::geometry(controls.Jindutiao).height;
}

} // namespace browser
