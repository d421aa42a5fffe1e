#include "common/pagetext.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace common::PageText {

namespace {

// Marks that turn text around or start a run of another direction that outlives the text.
bool isDirectionControl(char16_t c)
{
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f || c == 0x061c;
}

} // namespace

QString shown(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    bool rightToLeft = false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || isDirectionControl(c.unicode())) {
            continue;
        }
        const QChar::Direction direction = c.direction();
        rightToLeft = rightToLeft || direction == QChar::DirR || direction == QChar::DirAL;
        kept += c;
    }
    // A run of right-to-left letters is kept inside the text it came with (first strong isolate).
    return rightToLeft ? QChar(0x2068) + kept + QChar(0x2069) : kept;
}

QString toolTip(const QString &text)
{
    return Qt::convertFromPlainText(shown(text), Qt::WhiteSpaceNormal);
}

void showLabelsAsPlainText(QWidget *widget)
{
    for (QLabel *label : widget->findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
    }
}

} // namespace common::PageText
