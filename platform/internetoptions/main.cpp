/*
 * Runs the Internet Options panel as its own program. It sets up the file-size signal before the
 * application exists, then shows the dialog until it is closed.
 */
#include "platform/chinesetexts.h"
#include "platform/filesystem.h"
#include "platform/internetoptions/internetoptionsdialog.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::FileSystem::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("InternetOptions"));
    platform::useChineseTexts();
    platform::InternetOptionsDialog dialog;
    dialog.show();
    return QApplication::exec();
}
