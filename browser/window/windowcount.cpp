/*
 * Keeps a count as decimal text in a line edit: add parses the field's leading number, adds the
 * change and writes the result back in short decimal form.
 */
#include "browser/window/windowcount.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace browser::WindowCount {

double valueOf(const QString &text)
{
    // Example: "  -3.5px" gives -3.5, "5." gives 5, and "x7" gives 0.
    static const QRegularExpression leadingNumber(QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)))"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

QString textOf(double value)
{
    return QString::number(value, 'g', 15);
}

QString add(QLineEdit *field, double change)
{
    field->setText(textOf(valueOf(field->text()) + change));
    return field->text();
}

} // namespace browser::WindowCount
