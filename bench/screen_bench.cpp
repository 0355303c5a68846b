// Keystroke to screen update: a key read through the keyboard services, a
// screen change drawn through the screen services, and the ncurses back end
// sending the difference to a pseudo-terminal (drained by a reader thread, as
// a terminal emulator would).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/headless/headless_terminal.h"
#include "platform/terminal/curses_terminal.h"
#include "services/screen.h"

namespace {

using namespace mq;

class DrainedPty {
public:
    DrainedPty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
        int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
        out_ = fdopen(slave, "w");
        in_ = fdopen(dup(slave), "r");
        reader_ = std::thread([this] {
            char buf[65536];
            pollfd p{master_, POLLIN, 0};
            while (!stop_)
                if (::poll(&p, 1, 20) > 0 && read(master_, buf, sizeof buf) <= 0) break;
        });
    }
    ~DrainedPty() {
        stop_ = true;
        reader_.join();
        fclose(out_);
        fclose(in_);
        close(master_);
    }
    FILE* out() const { return out_; }
    FILE* in() const { return in_; }

private:
    int master_ = -1;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// Each iteration: a key arrives, the screen changes as drawn by change().
void keystrokeToScreen(benchmark::State& state, const std::function<void(int key, int n)>& change) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    DrainedPty pty;
    installTerminal(makeCursesTerminal(pty.out(), pty.in(), "xterm-256color"));
    setColour("W+/B,N/W");
    clearScreen();
    int n = 0;
    for (auto _ : state) {
        pushKey('A' + n % 26);
        int k = inkey(0);
        ScreenBatch batch;  // the whole change reaches the terminal as one update
        change(k, n++);
    }
    installTerminal(std::make_unique<HeadlessTerminal>());  // the terminal is given back before the pty goes
}

void BM_KeystrokeToFullScreenChange(benchmark::State& state) {
    keystrokeToScreen(state, [](int k, int n) {
        const std::string row = rep(k, kCols);
        const uint8_t attr = n % 2 ? 0x1F : 0x4E;
        for (int r = 0; r < kRows; ++r) sayAttr(r, 0, row, attr);
    });
}
BENCHMARK(BM_KeystrokeToFullScreenChange)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeToMenuHighlightMove(benchmark::State& state) {
    keystrokeToScreen(state, [](int, int n) {
        const std::string item(30, 'M');
        sayAttr(4 + 2 * (n % 4), 24, item, 0x1F);
        sayAttr(4 + 2 * ((n + 1) % 4), 24, item, 0x70);
    });
}
BENCHMARK(BM_KeystrokeToMenuHighlightMove)->Unit(benchmark::kMicrosecond);

}  // namespace
