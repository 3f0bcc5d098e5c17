#pragma once
// The time as the program sees it. Everything that dates what it writes takes
// a clock, so that tests can set the day and the hour.
#include <QDateTime>
#include <functional>

namespace velmora {

using Clock = std::function<QDateTime()>;

// The computer's local time.
inline Clock systemClock() {
    return [] { return QDateTime::currentDateTime(); };
}

}  // namespace velmora
