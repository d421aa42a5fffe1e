#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// The short page a failed load shows: the address, the reason in words, and a link to try again.
namespace LoadFailurePage {

// The reason for one of the engine's network error codes.
QString reason(int errorCode);

QString html(const QUrl &address, int errorCode);

} // namespace LoadFailurePage

} // namespace platform
