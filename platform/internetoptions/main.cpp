#include "platform/chinesetexts.h"
#include "platform/internetoptions/internetoptionsdialog.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("InternetOptions"));
    platform::useChineseTexts();
    platform::InternetOptionsDialog dialog;
    dialog.show();
    return QApplication::exec();
}
