/*
 * Debounces the session file's writes. changed marks a write as pending and starts a single-shot
 * timer, and when it times out the addresses from the callback are written. While held, changed
 * starts no timer, and releasing the hold restarts it for a pending change. flush writes at once,
 * and endCleanly stops all further writing and deletes the file.
 */
#include "browser/session/sessionkeeper.h"

#include "browser/session/sessionfile.h"

#include <QDir>
#include <QFile>

namespace browser {

namespace {
// Long enough to take a page's redirects and its address change together, short enough that a
// crash soon after loses little.
constexpr int gatherMs = 300;
} // namespace

SessionKeeper::SessionKeeper(QString path, std::function<QStringList()> openAddresses)
    : m_path(std::move(path))
    , m_openAddresses(std::move(openAddresses))
    , m_leftOpen(SessionFile::read(m_path))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(gatherMs);
    connect(&m_timer, &QTimer::timeout, this, &SessionKeeper::write);
}

void SessionKeeper::hold(bool held)
{
    m_held = held;
    if (!held && m_pending) {
        m_timer.start();
    }
}

void SessionKeeper::changed()
{
    if (m_ended) {
        return;
    }
    m_pending = true;
    // A running timer is not restarted, so a steady stream of changes is still written 300 ms
    // after the first one.
    if (!m_held && !m_timer.isActive()) {
        m_timer.start();
    }
}

void SessionKeeper::flush()
{
    if (m_pending && !m_held && !m_ended) {
        m_timer.stop();
        write();
    }
}

void SessionKeeper::endCleanly()
{
    m_ended = true;
    m_pending = false;
    m_timer.stop();
    if (QFile::exists(m_path) && !QFile::remove(m_path)) {
        qWarning("%s 没有删掉：下次启动会问是否恢复窗口", qPrintable(QDir::toNativeSeparators(m_path)));
    }
}

void SessionKeeper::write()
{
    // Cleared before writing, so a failed write is not retried until the next change.
    m_pending = false;
    if (!SessionFile::write(m_path, m_openAddresses())) {
        qWarning("窗口的网址没有保存：%s 写不进去", qPrintable(QDir::toNativeSeparators(m_path)));
    }
}

} // namespace browser
