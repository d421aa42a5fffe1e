#include "browser/browser.h"
#include "browser/session/sessionfile.h"
#include "browser/splash/form2.h"
#include "browser/startaddresses.h"
#include "common/applicationfolder.h"
#include "common/errorpolicy.h"
#include "platform/browserdata.h"
#include "platform/chinesetexts.h"
#include "platform/filesystem.h"
#include "platform/instance/runninginstance.h"
#include "platform/web/webengine.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Which engines this build has, and which one it uses: asked without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(("Quorincom 0.1\n" + platform::WebEngines::versions()).toUtf8().constData(), stdout);
        return 0;
    }
    platform::FileSystem::ignoreFileSizeSignal();
    platform::WebEngines::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::BrowserData::browserName());
    platform::BrowserData::keepPrivate();

    // Links from other programs: a browser already running from this folder opens them, without a
    // second splash, and this start ends here.
    const QStringList addresses = browser::startAddresses(QApplication::arguments().mid(1), QDir::currentPath());
    auto instance = std::make_unique<platform::RunningInstance>(common::ApplicationFolder::path());
    if (instance->handOver(addresses)) {
        return 0;
    }

    platform::useChineseTexts();
    platform::WebEngines::prepareWindows();
    // The program ends when its last browser window closes, not when the last window of any kind does.
    QApplication::setQuitOnLastWindowClosed(false);

    browser::Browser browser;
    browser.listenForHandOvers(std::move(instance));
    browser.keepSession(browser::SessionFile::defaultPath());
    QPointer<browser::Form2> splash;
    common::ErrorPolicy::passToTopLevel([&] { splash = browser::Form2::start(browser, addresses); });
    // Asked once the first window is up, from the event loop, so that window is drawn behind the box.
    QTimer::singleShot(0, &app, [&browser] { browser.offerToRestoreSession(); });
    const int exitCode = QApplication::exec();
    // An end through an error is no normal end: its windows are offered next time.
    if (exitCode == 0) {
        browser.endSession();
    }
    // A splash still up goes with the program; the browser takes its windows with it.
    delete splash.data();
    return exitCode;
}
