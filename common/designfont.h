#pragma once

#include <QFont>

namespace common {

// The designed "宋体" at a normal weight; where that face is missing, the closest CJK serif here.
QFont songtiFont(qreal pointSize);

} // namespace common
