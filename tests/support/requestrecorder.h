#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QUrl>

#include <memory>

namespace browser {
class Browser;
}

// Sees every page the browser's engine is asked to load; requests that would leave this machine
// are blocked, so tests observe what the browser asks for without any network.
class RequestRecorder : public QObject
{
public:
    explicit RequestRecorder(browser::Browser &browser);
    ~RequestRecorder() override;

    QList<QUrl> pages() const;
    void clear();

    // From the engine, on any thread.
    void record(const QUrl &page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
    mutable QMutex m_mutex;
    QList<QUrl> m_pages;
};
