#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <utility>

// Acts on the next popup menu from inside its own wait, as soon as it is open, however late that
// is: a menu opened with exec() holds the test until something closes it. It watches only while it
// lives, so a menu that never opened cannot be mistaken for a later test's.
class WhenPopupOpens
{
public:
    explicit WhenPopupOpens(std::function<void(QMenu *)> act)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, act = std::move(act)] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (menu && menu->isVisible()) {
                m_poll.stop();
                m_seen = true;
                act(menu);
            }
        });
        m_poll.start(20);
    }

    // Whether a menu opened and was acted on.
    bool seen() const { return m_seen; }

private:
    QTimer m_poll;
    bool m_seen = false;
};
