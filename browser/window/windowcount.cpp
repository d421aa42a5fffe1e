#include "browser/window/windowcount.h"

#include "browser/favourites/shoucangjia.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace browser {

double WindowCount::valueOf(const QString &text)
{
    static const QRegularExpression leadingNumber(QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)))"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

QString WindowCount::textOf(double value)
{
    return QString::number(value, 'g', 15);
}

void WindowCount::countIn()
{
    QLineEdit *cks = SHOUcangjia::instance()->cks;
    cks->setText(textOf(valueOf(cks->text()) + 1));
}

QString WindowCount::countOut()
{
    QLineEdit *cks = SHOUcangjia::instance()->cks;
    cks->setText(textOf(valueOf(cks->text()) - 1));
    return cks->text();
}

QString WindowCount::text()
{
    return SHOUcangjia::instance()->cks->text();
}

} // namespace browser
