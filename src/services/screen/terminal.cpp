#include "services/screen/terminal.h"

#include <stdexcept>

#include "services/screen/screen_internal.h"

namespace mq {
namespace {

// Until a back end is installed: shows nothing and has no keys, so a wait
// for ever is a programming error rather than a hang.
class NoTerminal : public Terminal {
public:
    void present(const Cells&, int, int, bool) override {}
    TermEvent poll(int timeoutMs) override {
        if (timeoutMs < 0) throw std::logic_error("no terminal installed: nothing can deliver a key");
        return {};
    }
    void tone(double, double) override {}
    bool mousePresent() override { return false; }
    void setMouseReporting(bool) override {}
    void suspend() override {}
    void resume() override {}
};

std::unique_ptr<Terminal>& installed() {
    static std::unique_ptr<Terminal> t = std::make_unique<NoTerminal>();
    return t;
}

}  // namespace

void installTerminal(std::unique_ptr<Terminal> terminal) {
    installed() = terminal ? std::move(terminal) : std::make_unique<NoTerminal>();
    screen_internal::present();  // the new back end starts with what the screen holds
}

Terminal& terminal() { return *installed(); }

}  // namespace mq
