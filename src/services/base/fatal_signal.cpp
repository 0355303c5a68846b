#include "services/base/fatal_signal.h"

#include <atomic>

namespace mq {
namespace {
constexpr int kSlots = 8;
std::atomic<void (*)()> g_cleanups[kSlots];
}  // namespace

void atFatalSignal(void (*cleanup)()) {
    for (auto& slot : g_cleanups) {
        void (*expected)() = nullptr;
        if (slot.load() == cleanup || slot.compare_exchange_strong(expected, cleanup)) return;
    }
}

void runFatalSignalCleanups() {
    for (auto& slot : g_cleanups)
        if (auto* cleanup = slot.load()) cleanup();
}

}  // namespace mq
