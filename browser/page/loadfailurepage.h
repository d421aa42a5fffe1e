#pragma once

#include <QString>

namespace platform {
struct LoadFailure;
} // namespace platform

namespace browser {

// The short page a failed load shows: the address, the reason in words, and a link to try again.
namespace LoadFailurePage {

// Why the load failed, in words a person can act on.
QString reason(const platform::LoadFailure &failure);

QString html(const platform::LoadFailure &failure);

} // namespace LoadFailurePage

} // namespace browser
