/*
 * Builds a normal-weight font of the given size, trying three family names in the listed order.
 */
#include "common/designfont.h"

#include <QStringList>

namespace common {

QFont songtiFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace common
