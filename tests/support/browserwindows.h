#pragma once

#include "browser/window/form1.h"

#include <QApplication>
#include <QList>

// The browser windows that are open now, in no particular order.
inline QList<browser::Form1 *> openBrowserWindows()
{
    QList<browser::Form1 *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<browser::Form1 *>(widget); window && window->isVisible()) {
            windows << window;
        }
    }
    return windows;
}
