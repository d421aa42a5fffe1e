#include "browser/window/keyboardshortcuts.h"

#include "browser/browser.h"
#include "browser/favourites/shoucangjia.h"
#include "browser/page/pageprinting.h"
#include "browser/window/addressbar.h"
#include "browser/window/findbox.h"
#include "browser/window/form1.h"
#include "browser/window/pagezoom.h"
#include "browser/window/toolbarcommands.h"
#include "common/errorpolicy.h"
#include "platform/web/webview.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QWheelEvent>

namespace browser {

// One filter for every window, on the application: a filter per window would have every event of
// the program pass through as many filters as there are windows.
class WindowInputFilter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease
             && event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
            || !watched->isWidgetType()) {
            return false;
        }
        auto *shortcuts = static_cast<QWidget *>(watched)->window()->findChild<KeyboardShortcuts *>(
            QString(), Qt::FindDirectChildrenOnly);
        return shortcuts && shortcuts->answer(watched, event);
    }
};

std::unique_ptr<QObject> KeyboardShortcuts::watchAllWindows()
{
    auto filter = std::make_unique<WindowInputFilter>();
    qApp->installEventFilter(filter.get());
    return filter;
}

KeyboardShortcuts::KeyboardShortcuts(Form1 *window, Browser &browser)
    : QObject(window)
    , m_window(window)
    , m_browser(browser)
{
    using common::ErrorPolicy::passToTopLevel;
    platform::WebView *web = window->Web;
    ToolbarCommands *commands = window->commands();
    AddressBar *address = window->addressBar();

    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::Key_F6)}) {
        on(keys, [address] { address->focusAndSelectAll(); });
    }
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        on(keys, [commands] { commands->refresh(); });
    }
    on(QKeySequence(Qt::ALT | Qt::Key_Left), [commands] { commands->back(); });
    on(QKeySequence(Qt::ALT | Qt::Key_Right), [commands] { commands->forward(); });
    on(QKeySequence(Qt::ALT | Qt::Key_Home), [commands] { commands->home(); });
    // A new window has the keyboard in its address field, for the address the user is about to type.
    on(QKeySequence(Qt::CTRL | Qt::Key_N),
       [this] { passToTopLevel([this] { m_browser.openWindow()->addressBar()->focusAndSelectAll(); }); });
    on(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), [this] {
        passToTopLevel(
            [this] { m_browser.openWindow(WindowPrivacy::offTheRecord)->addressBar()->focusAndSelectAll(); });
    });
    on(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
       [this] { passToTopLevel([this] { m_browser.reopenClosedWindow(); }); });
    on(QKeySequence(Qt::CTRL | Qt::Key_J), [this] { m_browser.showDownloads(); });
    on(QKeySequence(Qt::CTRL | Qt::Key_H), [this] { m_browser.showHistory(); });
    on(QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] { m_browser.activateNextWindow(m_window); });
    on(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [this] { m_browser.activateNextWindow(m_window, true); });
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)}) {
        on(keys, [window] { window->close(); });
    }
    on(QKeySequence(Qt::CTRL | Qt::Key_D), [this, web] {
        common::ErrorPolicy::continueOnError({[this, web] { m_browser.favourites()->showAddDialogFor(web); }});
    });
    on(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { findBox()->open(); });
    on(QKeySequence(Qt::Key_F3), [this] { findBox()->findNext(); });
    on(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { findBox()->findPrevious(); });
    PageZoom *zoom = window->zoom();
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        on(keys, [zoom] { zoom->zoomIn(); });
    }
    on(QKeySequence(Qt::CTRL | Qt::Key_Minus), [zoom] { zoom->zoomOut(); });
    on(QKeySequence(Qt::CTRL | Qt::Key_0), [zoom] { zoom->reset(); });
    on(QKeySequence(Qt::CTRL | Qt::Key_P), [this, web] { printPage(web, m_browser.hooks().choosePrinter); });
    on(QKeySequence(Qt::Key_F11), [this] { toggleFullScreen(); });

    connect(web, &platform::WebView::FullScreenChange, this, [this](bool on) {
        if (on != m_window->isFullScreen()) {
            toggleFullScreen();
        }
    });
}

FindBox *KeyboardShortcuts::findBox()
{
    if (!m_findBox) {
        m_findBox = new FindBox(m_window->Web, m_window);
    }
    return m_findBox;
}

void KeyboardShortcuts::on(const QKeySequence &keys, const std::function<void()> &command)
{
    auto *shortcut = new QShortcut(keys, m_window);
    connect(shortcut, &QShortcut::activated, this, command);
}

void KeyboardShortcuts::escape()
{
    if (m_findBox && m_findBox->isVisible()) {
        m_findBox->hide();
    } else if (m_window->isFullScreen()) {
        toggleFullScreen();
    } else if (m_window->Web->isLoading()) {
        m_window->commands()->stop();
    }
}

void KeyboardShortcuts::toggleFullScreen()
{
    if (m_window->isFullScreen()) {
        m_window->Web->exitFullScreen();
        m_window->showMaximized();
    } else {
        m_window->showFullScreen();
    }
}

bool KeyboardShortcuts::answer(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            // One step a click: the press is the window's, and the release goes to no page, which would
            // take a second step of its own.
            if (event->type() == QEvent::MouseButtonPress) {
                button == Qt::BackButton ? m_window->commands()->back() : m_window->commands()->forward();
            }
            return true;
        }
    }
    // Ctrl and the wheel over the page zoom as Ctrl+plus and Ctrl+minus do, so that the zoom is the
    // site's and its badge shows it; an engine's own wheel zoom would do neither.
    if (event->type() == QEvent::Wheel && m_window->Web->isAncestorOf(static_cast<QWidget *>(watched))) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A touchpad gives small steps: a zoom step for each notch's worth.
            m_wheelAngle += wheel->angleDelta().y();
            for (; m_wheelAngle >= 120; m_wheelAngle -= 120) {
                m_window->zoom()->zoomIn();
            }
            for (; m_wheelAngle <= -120; m_wheelAngle += 120) {
                m_window->zoom()->zoomOut();
            }
            return true;
        }
    }
    // Esc reaches the window only when the page did not want it.
    if (event->type() == QEvent::KeyPress && watched == m_window
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        escape();
        return true;
    }
    return false;
}

} // namespace browser
