/*
 * Prints a web view's page. A high-resolution printer is named after the page and given a PDF file
 * in the user's documents folder, or the home folder when there is none, as its default output.
 * The chooser, or a print dialog when no chooser is set, then decides, and only an accepted choice
 * hands the printer to the view.
 */
#include "browser/page/pageprinting.h"

#include "favourites/bookmarkfiles.h"
#include "platform/web/webview.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace browser {

namespace {

// The page's title as a file name, in the user's documents folder, for printing to a file.
QString pdfNameFor(const QString &title)
{
    QString name = favourites::BookmarkFiles::cleanTitle(title).trimmed();
    if (name.isEmpty()) {
        name = QStringLiteral("网页");
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

void printPage(platform::WebView *web, const std::function<bool(QPrinter *printer)> &chooser)
{
    // A print already under way is left alone, with no second printer or dialog.
    if (web->isPrinting()) {
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(web->LocationName());
    printer->setOutputFileName(pdfNameFor(web->LocationName()));
    bool chosen = false;
    if (chooser) {
        chosen = chooser(printer.get());
    } else {
        QPrintDialog dialog(printer.get(), web->window());
        dialog.setWindowTitle(QStringLiteral("打印"));
        chosen = dialog.exec() == QDialog::Accepted;
    }
    if (chosen) {
        // The printer now belongs to the view; when nothing was chosen it is destroyed here on
        // return.
        web->print(std::move(printer));
    }
}

} // namespace browser
