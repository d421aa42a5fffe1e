#pragma once

#include "browser/firstpage.h"
#include "browser/window/toolbarcontrols.h"
#include "browser/windowprivacy.h"

#include <QWidget>

class QLineEdit;

namespace platform {
class ProgressBar;
class WebView;
} // namespace platform

namespace browser {

class AddressBar;
class Browser;
class HoverPictures;
class KeyboardShortcuts;
class PageZoom;
class ToolbarCommands;

// A browser window. Any number may be open, all opened through the one Browser; each counts itself
// in at its load step and out at its close, and the close that leaves none open ends the program.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    // Creates the window and runs its load step: count in, skin, first page.
    explicit Form1(Browser &browser, FirstPage firstPage = FirstPage::home,
                   WindowPrivacy privacy = WindowPrivacy::normal);
    ~Form1() override;

    static QString initialTitle(WindowPrivacy privacy = WindowPrivacy::normal);

    // Made first, so that the window controls below are drawn over every picture.
    ToolbarControls pictures;
    platform::WebView *const Web;
    platform::ProgressBar *const Jindutiao;
    QLineEdit *const URLtxt;

    ToolbarCommands *commands() const { return m_commands; }
    AddressBar *addressBar() const { return m_addressBar; }
    KeyboardShortcuts *shortcuts() const { return m_shortcuts; }
    PageZoom *zoom() const { return m_zoom; }
    WindowPrivacy privacy() const { return m_privacy; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void load();
    void unload();
    void onNewWindow2(platform::WebView **ppDisp, bool *cancel);
    void layOut();

    Browser &m_browser;
    const FirstPage m_firstPage;
    const WindowPrivacy m_privacy;
    HoverPictures *m_hover = nullptr;
    ToolbarCommands *m_commands = nullptr;
    AddressBar *m_addressBar = nullptr;
    PageZoom *m_zoom = nullptr;
    KeyboardShortcuts *m_shortcuts = nullptr;
};

} // namespace browser
