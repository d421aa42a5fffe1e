/*
 * Runs the Internet options panel as a program of its own: it prepares the platform, shows the
 * dialog without a parent and runs the event loop.
 */
#include "platform/browserdata.h"
#include "platform/chinesetexts.h"
#include "platform/filesystem.h"
#include "settingspanel/internetoptionsdialog.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Done before the QApplication object exists.
    platform::FileSystem::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("InternetOptions"));
    platform::BrowserData::keepPrivate();
    platform::useChineseTexts();
    settingspanel::InternetOptionsDialog dialog;
    dialog.show();
    return QApplication::exec();
}
