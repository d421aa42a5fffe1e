#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

struct xcb_connection_t;

// What a person or another program sees of the X display, and real input through the X test
// extension (xdotool). No window manager runs, so top-level windows are children of the root.
class XDisplay
{
public:
    struct Window
    {
        quint32 id = 0;
        QString title;
        QRect geometry; // on screen
    };

    XDisplay();
    ~XDisplay();

    // A window manager would frame, place and raise windows itself.
    bool windowManagerRuns() const;

    // The mapped top-level windows of one process, bottom to top.
    QList<Window> windowsOf(qint64 pid) const;

    void click(QPoint onScreen) const;
    void pressKey(const Window &window, const QString &key) const;
    // What a window manager's close button does: asks the program to close the window.
    void askToClose(const Window &window) const;
    QImage grab(const QRect &onScreen) const;

private:
    quint32 atom(const char *name) const;

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
};
