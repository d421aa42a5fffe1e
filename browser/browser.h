#pragma once

#include "browser/firstpage.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace browser {

class Form1;
class SHOUcangjia;

// The one owner of the browser's windows, made in main and handed to every window. It holds the
// favourites window, and with it the count of open browser windows, and it is the one way a browser
// window is opened: by the splash, by a page's request, by a bookmark.
class Browser
{
public:
    Browser();
    ~Browser();

    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    // Made hidden at its first use and kept until the browser goes: the window count lives in it.
    SHOUcangjia *favourites();

    // A new browser window, its load step run (count in, skin, first page), not shown yet.
    Form1 *createWindow(FirstPage firstPage = FirstPage::home);
    // Shows a window made by createWindow: maximized, modeless and without an owner.
    void showWindow(Form1 *window);

    // A new browser window on its home page, shown.
    Form1 *openWindow();
    // A new browser window sent on to this address in place of its home page, shown.
    Form1 *openWindow(const QString &address);
    // A window for each address, or one on the home page when there is none; gives the first.
    Form1 *openWindows(const QStringList &addresses);

    // The window count as its field holds it; counting gives back the field's new text.
    QString windowCount();
    QString countIn();
    QString countOut();

private:
    QPointer<SHOUcangjia> m_favourites;
};

} // namespace browser
