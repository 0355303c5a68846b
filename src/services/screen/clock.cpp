#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "services/screen.h"
#include "services/screen/screen_internal.h"

namespace mq {
namespace {

std::function<ClockReading()>& testClock() {
    static std::function<ClockReading()> clock;
    return clock;
}

ClockReading systemClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction = static_cast<double>(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) / 1e6;
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
            local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction};
}

ClockReading reading() { return testClock() ? testClock()() : systemClock(); }

}  // namespace

Date today() { return reading().date; }
double secondsOfDay() { return reading().seconds; }
void setClock(std::function<ClockReading()> clock) { testClock() = std::move(clock); }

void sleepSeconds(double seconds) {
    if (testClock() || !(seconds > 0)) return;
    screen_internal::present();
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 3600.0)));
}

}  // namespace mq
