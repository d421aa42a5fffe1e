#pragma once

#include "platform/chinesetexts.h"
#include "platform/filesystem.h"
#include "platform/web/webengine.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// Like QTEST_MAIN, with the engine prepared and drawn as the browser draws it, and the user's real data out of reach.
#define LUNVALE_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        platform::FileSystem::ignoreFileSizeSignal();                                                                  \
        platform::WebEngines::prepareApplication();                                                                    \
        QApplication app(argc, argv);                                                                                  \
        platform::useChineseTexts();                                                                                   \
        platform::WebEngines::prepareWindows();                                                                        \
        QApplication::setQuitOnLastWindowClosed(false);                                                                \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
