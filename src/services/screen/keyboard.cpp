// Key reading, the type-ahead queue and key bindings.
#include <algorithm>
#include <chrono>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "services/screen.h"
#include "services/screen/screen_internal.h"

namespace mq {
namespace {

constexpr size_t kTypeahead = 15;  // as the BIOS keyboard buffer
constexpr size_t kBindings = 33;

struct Keyboard {
    std::deque<int> queue;
    int last = 0;
    MouseHandler mouse;
    std::vector<std::pair<int, KeyProc>> bindings;
    std::set<int> running;  // keys whose procedure is running now
    bool bell = false;
    bool escape = true;
};
Keyboard& kb() {
    static Keyboard k;
    return k;
}

// Runs the procedure bound to code, unless it is the one running already.
bool runBinding(int code) {
    Keyboard& k = kb();
    if (k.running.count(code)) return false;
    KeyProc proc = keyBinding(code);  // a copy: the procedure may rebind its own key
    if (!proc) return false;
    k.running.insert(code);
    struct Done {
        int code;
        ~Done() { kb().running.erase(code); }
    } done{code};
    proc(currentProc(), currentLine(), currentReadVar());
    return true;
}

}  // namespace

namespace screen_internal {

int fetchKey(int timeoutMs) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    present();
    for (;;) {
        Keyboard& k = kb();
        if (!k.queue.empty()) {
            const int code = k.queue.front();
            k.queue.pop_front();
            return code;
        }
        int wait = -1;
        if (timeoutMs >= 0)
            wait = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count()));
        const TermEvent event = terminal().poll(wait);
        if (event.kind == TermEvent::None) return 0;  // the time is up
        if (event.kind == TermEvent::Key) {
            if (event.key != 0) return event.key;
        } else if (k.mouse) {
            k.mouse(event);  // the translator queues keys; the loop takes them
        }
    }
}

int waitKeyRunningBindings(const std::function<void()>& redraw) {
    for (;;) {
        const int code = fetchKey(-1);
        kb().last = code;
        if (!runBinding(code)) return code;
        if (redraw) redraw();
    }
}

bool bindingRunning() { return !kb().running.empty(); }

void bell() { terminal().tone(880, 1); }

void resetKeyboard() { kb() = Keyboard{}; }

}  // namespace screen_internal

int inkey(double seconds) {
    int timeoutMs = 0;  // take a key only if one waits
    if (seconds == 0) timeoutMs = -1;
    else if (seconds > 0) timeoutMs = static_cast<int>(std::min(seconds, 86400.0) * 1000);
    const int code = screen_internal::fetchKey(timeoutMs);
    if (code != 0) kb().last = code;
    return code;
}

int lastKey() { return kb().last; }
void setLastKey(int code) { kb().last = code; }

void keyboard(std::string_view text) {
    if (text.empty()) return clearTypeahead();
    for (char c : text) pushKey(static_cast<unsigned char>(c));
}

bool pushKey(int code) {
    Keyboard& k = kb();
    if (k.queue.size() >= kTypeahead) return false;
    k.queue.push_back(code);
    return true;
}

void clearTypeahead() { kb().queue.clear(); }

bool setKey(int code, KeyProc proc) {
    auto& table = kb().bindings;
    auto entry = std::find_if(table.begin(), table.end(), [&](const auto& b) { return b.first == code; });
    if (entry != table.end()) {
        if (proc) entry->second = std::move(proc);
        else table.erase(entry);
        return true;
    }
    if (!proc) return true;
    if (table.size() >= kBindings) return false;
    table.emplace_back(code, std::move(proc));
    return true;
}

KeyProc keyBinding(int code) {
    for (const auto& [key, proc] : kb().bindings)
        if (key == code) return proc;
    return {};
}

int waitAnyKey() { return screen_internal::waitKeyRunningBindings({}); }

int pressAnyKey() {
    sayIn(24, 0, "Press any key to continue...", ColourSlot::Standard);
    return waitAnyKey();
}

void setMouseHandler(MouseHandler handler) { kb().mouse = std::move(handler); }

void setBell(bool on) { kb().bell = on; }
bool bellEnabled() { return kb().bell; }
void setEscapeEnabled(bool on) { kb().escape = on; }
bool escapeEnabled() { return kb().escape; }

}  // namespace mq
