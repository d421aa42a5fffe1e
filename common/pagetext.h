#pragma once

#include <QString>

class QWidget;

// Text that came from a page or a site (a dialog's message, a title, an address, a file name), as the
// browser's own widgets show it: never read as markup, so that a page can neither style a fake
// warning nor put a link or a local picture into the browser's windows.
namespace common::PageText {

// The text with its control characters taken out and its right-to-left runs kept inside it, so that
// "\u202Egpj.exe" reads as it is and the text around it stays in its order.
QString shown(const QString &text);

// The same as a tool tip, which would otherwise be read as markup whenever the text looks like it.
QString toolTip(const QString &text);

// Every label inside the widget (a dialog a page's text is put into) shows its text as plain text.
void showLabelsAsPlainText(QWidget *widget);

} // namespace common::PageText
