/*
 * Starts the skin changer: calls FileSystem::ignoreFileSizeSignal before the QApplication exists,
 * sets the application's name and version, switches to Chinese texts, and shows one Form1 until
 * the event loop ends.
 */
#include "platform/chinesetexts.h"
#include "platform/filesystem.h"
#include "skinchanger/form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::FileSystem::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zav皮肤更换器"));
    QApplication::setApplicationVersion(QStringLiteral("0.00.0001"));
    platform::useChineseTexts();

    skinchanger::Form1 form;
    form.show();
    return QApplication::exec();
}
