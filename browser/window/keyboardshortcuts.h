#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QKeySequence;

namespace browser {

class Browser;
class Form1;
class FindBox;

// The keys and mouse buttons a desktop browser answers in one of its windows: address, reload,
// stop, back and forward, home, new and close window, the next window, add favourite, find, zoom, print,
// full screen.
class KeyboardShortcuts : public QObject
{
    Q_OBJECT
public:
    KeyboardShortcuts(Form1 *window, Browser &browser);

    // Made when first asked for: most windows never search.
    FindBox *findBox();

    // The one watcher of every browser window's mouse buttons and Esc, installed on the application
    // for as long as its owner keeps it.
    static std::unique_ptr<QObject> watchAllWindows();

private:
    friend class WindowInputFilter;
    // The mouse's back and forward buttons anywhere in the window, Ctrl and the wheel over the page,
    // and an Esc no one else wanted.
    bool answer(QObject *watched, QEvent *event);
    void on(const QKeySequence &keys, const std::function<void()> &command);
    void escape();
    void toggleFullScreen();

    Form1 *m_window;
    Browser &m_browser;
    FindBox *m_findBox = nullptr;
    // The wheel's turn with Ctrl not yet made a zoom step.
    int m_wheelAngle = 0;
};

} // namespace browser
