#pragma once

#include <functional>

class QPrinter;

namespace platform {
class WebView;
} // namespace platform

namespace browser {

// The print dialog, then the page printed as the user chose: to a printer, or to a PDF file named
// after the page's title. The chooser answers in place of the dialog when set.
void printPage(platform::WebView *web, const std::function<bool(QPrinter *printer)> &chooser);

} // namespace browser
