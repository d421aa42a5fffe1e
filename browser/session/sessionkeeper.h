#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>

namespace browser {

// Keeps the session file up to date with the open windows' addresses. Changes are gathered for a
// moment and written together, so that a page load never waits for the disk.
class SessionKeeper : public QObject
{
    Q_OBJECT
public:
    // Reads what the previous run left open before anything of this run is written.
    SessionKeeper(QString path, std::function<QStringList()> openAddresses);

    // The addresses the previous run's windows had when it ended without closing them.
    const QStringList &leftOpen() const { return m_leftOpen; }
    // Once offered, they are not offered again in this run.
    QStringList takeLeftOpen() { return std::exchange(m_leftOpen, {}); }

    // Nothing is written while held: the previous run's file stays until the user said what to do.
    void hold(bool held);
    // A window opened, closed or went to another address.
    void changed();
    // Writes what is pending now.
    void flush();
    // The run ended normally: nothing is left to offer next time.
    void endCleanly();

private:
    void write();

    const QString m_path;
    const std::function<QStringList()> m_openAddresses;
    QStringList m_leftOpen;
    QTimer m_timer;
    bool m_held = false;
    bool m_pending = false;
    bool m_ended = false;
};

} // namespace browser
