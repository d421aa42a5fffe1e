#include "common/errorpolicy.h"

#include "common/failure.h"
#include "common/programend.h"

#include <new>
#include <optional>

namespace common::ErrorPolicy {

namespace {
// Runs a step and gives back the description of what stopped it, if anything did.
std::optional<QString> runCatching(const Step &step)
{
    try {
        step();
    } catch (const Failure &failure) {
        return failure.description();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("内存不足");
    } catch (...) {
        // Anything else carries at best the library's English text, which tells a user nothing.
        return QStringLiteral("未知错误");
    }
    return std::nullopt;
}
} // namespace

void continueOnError(std::initializer_list<Step> steps)
{
    for (const Step &step : steps) {
        runCatching(step);
    }
}

bool messageBox(const QString &title, MessageBox::Icon icon, const Step &body)
{
    const std::optional<QString> failure = runCatching(body);
    if (!failure) {
        return true;
    }
    MessageBox::show(*failure, title, MessageBox::Buttons::Ok, icon);
    return false;
}

bool silentStop(const Step &body)
{
    return !runCatching(body).has_value();
}

void passToTopLevel(const Step &body)
{
    if (const std::optional<QString> failure = runCatching(body)) {
        reportToTopLevel(*failure);
    }
}

void reportToTopLevel(const QString &description)
{
    MessageBox::show(description, QStringLiteral("错误"), MessageBox::Buttons::Ok, MessageBox::Icon::Stop);
    ProgramEnd::end(1);
}

} // namespace common::ErrorPolicy
