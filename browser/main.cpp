#include "browser/browser.h"
#include "browser/splash/form2.h"
#include "browser/startaddresses.h"
#include "browser/window/form1.h"
#include "common/applicationfolder.h"
#include "common/errorpolicy.h"
#include "platform/chinesetexts.h"
#include "platform/filesystem.h"
#include "platform/instance/runninginstance.h"
#include "platform/web/qtwebengine/scenegraphchoice.h"
#include "platform/web/qtwebengine/webengine.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

int main(int argc, char *argv[])
{
    platform::FileSystem::ignoreFileSizeSignal();
    platform::WebEngine::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorincom"));

    // Links from other programs: a browser already running from this folder opens them, without a
    // second splash, and this start ends here.
    const QStringList addresses = browser::startAddresses(QApplication::arguments().mid(1), QDir::currentPath());
    platform::RunningInstance instance(common::ApplicationFolder::path());
    if (instance.handOver(addresses)) {
        return 0;
    }
    instance.listen();

    platform::useChineseTexts();
    platform::SceneGraphChoice::apply();
    // The program ends when its last browser window closes, not when the last window of any kind does.
    QApplication::setQuitOnLastWindowClosed(false);

    browser::Browser browser;
    QObject::connect(&instance, &platform::RunningInstance::addressesArrived, &app,
                     [&browser](const QStringList &more) {
                         common::ErrorPolicy::passToTopLevel([&] {
                             browser::Form1 *window = browser.openWindows(more);
                             window->raise();
                             window->activateWindow();
                         });
                     });
    common::ErrorPolicy::passToTopLevel([&] { browser::Form2::start(browser, addresses); });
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
