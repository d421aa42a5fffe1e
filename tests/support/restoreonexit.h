#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

// Puts back what a test changed outside itself when the scope ends, however the test leaves it: a
// failing QVERIFY or QCOMPARE returns at once, and the next test must not meet the change.
class RestoreOnExit
{
public:
    explicit RestoreOnExit(std::function<void()> restore)
        : m_restore(std::move(restore))
    {
    }
    RestoreOnExit(RestoreOnExit &&other) noexcept
        : m_restore(std::exchange(other.m_restore, {}))
    {
    }
    RestoreOnExit(const RestoreOnExit &) = delete;
    RestoreOnExit &operator=(const RestoreOnExit &) = delete;
    RestoreOnExit &operator=(RestoreOnExit &&) = delete;
    ~RestoreOnExit()
    {
        if (m_restore) {
            m_restore();
        }
    }

private:
    std::function<void()> m_restore;
};

// The process works in this folder until the scope ends.
[[nodiscard]] inline RestoreOnExit changeCurrentFolder(const QString &folder)
{
    RestoreOnExit restore([previous = QDir::currentPath()] { QDir::setCurrent(previous); });
    if (!QDir::setCurrent(folder)) {
        qFatal("cannot change to the folder %s", qPrintable(folder));
    }
    return restore;
}

// The variable holds this value until the scope ends, then its old value, or is unset again.
[[nodiscard]] inline RestoreOnExit setEnvironment(const char *name, const QByteArray &value)
{
    RestoreOnExit restore([name, wasSet = qEnvironmentVariableIsSet(name), old = qgetenv(name)] {
        if (wasSet) {
            qputenv(name, old);
        } else {
            qunsetenv(name);
        }
    });
    qputenv(name, value);
    return restore;
}

// The variable is unset until the scope ends, then holds its old value again.
[[nodiscard]] inline RestoreOnExit unsetEnvironment(const char *name)
{
    RestoreOnExit restore([name, wasSet = qEnvironmentVariableIsSet(name), old = qgetenv(name)] {
        if (wasSet) {
            qputenv(name, old);
        }
    });
    qunsetenv(name);
    return restore;
}

// Whatever the test put at the path, such as a pipe in a place other tests read, goes when the scope ends.
[[nodiscard]] inline RestoreOnExit removeOnExit(const QString &path)
{
    return RestoreOnExit([path] { QFile::remove(path); });
}
