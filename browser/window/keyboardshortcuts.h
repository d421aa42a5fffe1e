#pragma once

#include <QObject>

class QKeySequence;

namespace browser {

class Browser;
class Form1;
class FindBox;

// The keys and mouse buttons a desktop browser answers in one of its windows: address, reload,
// stop, back and forward, home, new and close window, add favourite, find, zoom, print, full screen.
class KeyboardShortcuts : public QObject
{
    Q_OBJECT
public:
    KeyboardShortcuts(Form1 *window, Browser &browser);

    FindBox *findBox() const { return m_findBox; }

    // The zoom steps the keys walk through.
    static qreal zoomIn(qreal factor);
    static qreal zoomOut(qreal factor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void on(const QKeySequence &keys, const std::function<void()> &command);
    void escape();
    void toggleFullScreen();

    Form1 *m_window;
    Browser &m_browser;
    FindBox *m_findBox;
};

} // namespace browser
