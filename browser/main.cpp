#include "browser/browser.h"
#include "browser/splash/form2.h"
#include "common/errorpolicy.h"
#include "platform/webengine/scenegraphchoice.h"
#include "platform/webengine/webengine.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    platform::WebEngine::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorincom"));
    platform::SceneGraphChoice::apply();
    // The program ends when its last browser window closes, not when the last window of any kind does.
    QApplication::setQuitOnLastWindowClosed(false);

    browser::Browser browser;
    common::ErrorPolicy::passToTopLevel([&browser] { browser::Form2::start(browser); });
    const int exitCode = QApplication::exec();

    // Every window goes with the program; none of their close steps run.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        windows.append(window);
    }
    for (const QPointer<QWidget> &window : windows) {
        delete window.data();
    }
    return exitCode;
}
