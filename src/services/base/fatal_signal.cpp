#include "services/base/fatal_signal.h"

#include <atomic>
#include <csignal>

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

void stopUntilContinued() {
    struct sigaction stop {}, own {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &own);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);  // stops here until SIGCONT
    sigaction(SIGTSTP, &own, nullptr);
}

}  // namespace mq
