#include "common/programend.h"

#include <QCoreApplication>
#include <QTimer>

namespace common::ProgramEnd {

namespace {
std::function<void(int)> &handler()
{
    static std::function<void(int)> h;
    return h;
}
} // namespace

void end(int exitCode)
{
    if (handler()) {
        handler()(exitCode);
        return;
    }
    QCoreApplication::exit(exitCode);
    // Before the event loop runs, exit() alone would be lost.
    QTimer::singleShot(0, QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); });
}

void setHandlerForTesting(std::function<void(int)> h)
{
    handler() = std::move(h);
}

} // namespace common::ProgramEnd
