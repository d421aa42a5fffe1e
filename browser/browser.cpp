#include "browser/browser.h"

#include "browser/favourites/shoucangjia.h"
#include "browser/window/form1.h"
#include "browser/window/windowcount.h"
#include "platform/web/qtwebengine/webview.h"

#include <QLineEdit>

namespace browser {

Browser::Browser() = default;

Browser::~Browser()
{
    delete m_favourites.data();
}

SHOUcangjia *Browser::favourites()
{
    if (!m_favourites) {
        m_favourites = new SHOUcangjia(*this);
    }
    return m_favourites;
}

Form1 *Browser::createWindow(FirstPage firstPage)
{
    return new Form1(*this, firstPage);
}

void Browser::showWindow(Form1 *window)
{
    window->showMaximized();
}

Form1 *Browser::openWindow()
{
    Form1 *window = createWindow();
    showWindow(window);
    return window;
}

Form1 *Browser::openWindow(const QString &address)
{
    Form1 *window = createWindow();
    window->Web->Navigate(address);
    showWindow(window);
    return window;
}

Form1 *Browser::openWindows(const QStringList &addresses)
{
    if (addresses.isEmpty()) {
        return openWindow();
    }
    Form1 *first = nullptr;
    for (const QString &address : addresses) {
        Form1 *window = openWindow(address);
        first = first ? first : window;
    }
    return first;
}

QString Browser::windowCount()
{
    return favourites()->cks->text();
}

QString Browser::countIn()
{
    return WindowCount::add(favourites()->cks, 1);
}

QString Browser::countOut()
{
    return WindowCount::add(favourites()->cks, -1);
}

} // namespace browser
