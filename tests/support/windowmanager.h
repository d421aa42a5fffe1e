#pragma once

#include <QProcess>
#include <QTest>

// A window manager on the test's display for as long as the object lives, as every person has one:
// it gives the windows their frames and moves the X keyboard among them.
class WindowManager
{
public:
    WindowManager()
    {
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_started = m_process.waitForStarted(10000) && QTest::qWaitFor([] { return running(); }, 10000);
    }
    ~WindowManager()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool started() const { return m_started; }

private:
    // A window manager says it runs on the screen's root window.
    static bool running()
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
    }

    QProcess m_process;
    bool m_started = false;
};
