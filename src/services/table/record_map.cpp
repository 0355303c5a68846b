#include "services/table/record_map.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace mq::io {
namespace {

// The copy in progress on this thread: the handler claims a fault only there.
thread_local const char* t_from = nullptr;
thread_local const char* t_to = nullptr;
thread_local volatile sig_atomic_t t_cut = 0;
struct sigaction g_previous {};

void onBusError(int sig, siginfo_t* info, void* context) {
    const char* at = static_cast<const char*>(info->si_addr);
    if (t_from && at >= t_from && at < t_to) {
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) & ~(page - 1));
        // A zero page in place of the vanished one lets the copy finish.
        if (mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            t_cut = 1;
            return;
        }
    }
    // Not ours: as if the handler were not there.
    if (g_previous.sa_flags & SA_SIGINFO) {
        g_previous.sa_sigaction(sig, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void installHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &g_previous);
    });
}

}  // namespace

bool RecordMap::cover(int fd, uint64_t length) {
    reset();
    if (length == 0) return false;
    installHandler();
    void* base = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) {
        failed_ = true;
        return false;
    }
    // Reads in index order go everywhere; read-ahead would fetch pages never wanted.
    madvise(base, length, MADV_RANDOM);
    base_ = base;
    length_ = length;
    return true;
}

bool RecordMap::reach(int fd, uint64_t end) {
    if (end <= length_) return true;
    struct stat st {};
    if (failed_ || fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < end) return false;
    return cover(fd, static_cast<uint64_t>(st.st_size));
}

void RecordMap::reset() {
    if (base_) munmap(base_, length_);
    base_ = nullptr;
    length_ = 0;
    failed_ = false;
}

bool RecordMap::copy(void* out, size_t n, uint64_t off) {
    if (!base_ || off > length_ || n > length_ - off) return false;
    const char* from = static_cast<const char*>(base_) + off;
    t_cut = 0;
    t_from = from;
    t_to = from + n;
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the range is set before the first touch
    std::memcpy(out, from, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_from = t_to = nullptr;
    if (!t_cut) return true;
    reset();
    return false;
}

}  // namespace mq::io
