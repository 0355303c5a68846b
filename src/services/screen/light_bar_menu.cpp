// The light-bar menu: pending items, one of them highlighted, chosen by
// arrows, Enter or its first letter.
#include <cctype>
#include <string>
#include <vector>

#include "services/screen.h"
#include "services/screen/screen_internal.h"

namespace mq {
namespace {

constexpr size_t kMaxItems = 32;

struct Item {
    int row, col;
    std::string text, message;
};

struct Menu {
    std::vector<Item> pending;
    int messageRow = 24;
};
Menu& menu() {
    static Menu m;
    return m;
}

int upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

// The first item whose text begins with the key's character, 0 when none.
int itemForKey(const std::vector<Item>& items, int code) {
    if (code < ' ' || code > 255) return 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].text.empty() && upper(static_cast<unsigned char>(items[i].text[0])) == upper(code))
            return static_cast<int>(i) + 1;
    return 0;
}

void draw(const std::vector<Item>& items, int current) {
    ScreenBatch batch;
    for (size_t i = 0; i < items.size(); ++i)
        sayIn(items[i].row, items[i].col, items[i].text,
              static_cast<int>(i) + 1 == current ? ColourSlot::Enhanced : ColourSlot::Standard);
    const Item& lit = items[static_cast<size_t>(current - 1)];
    if (menu().messageRow >= 0 && !lit.message.empty()) sayIn(menu().messageRow, 0, lit.message, ColourSlot::Standard);
    setCursor(lit.row, lit.col);
}

}  // namespace

namespace screen_internal {
void resetMenu() { menu() = Menu{}; }
}  // namespace screen_internal

void setMessageRow(int row) { menu().messageRow = row; }
int messageRow() { return menu().messageRow; }

void prompt(int row, int col, std::string_view text, std::string_view message) {
    if (menu().pending.size() >= kMaxItems) return;
    menu().pending.push_back({row, col, std::string(text), std::string(message)});
    sayIn(row, col, text, ColourSlot::Standard);
}

int menuTo(int start) {
    std::vector<Item> items;
    items.swap(menu().pending);  // a menu opened by a bound key gets its own items
    const int last = static_cast<int>(items.size());
    if (last == 0) return 0;
    int current = start >= 1 && start <= last ? start : 1;
    for (;;) {
        draw(items, current);
        const int code = screen_internal::waitKeyRunningBindings([&] { draw(items, current); });
        switch (code) {
            case key::Up:
            case key::Left:
                if (current > 1) --current;
                break;
            case key::Down:
            case key::Right:
                if (current < last) ++current;
                break;
            case key::Home: current = 1; break;
            case key::End: current = last; break;
            case key::Enter:
            case key::PgUp:
            case key::PgDn:
            case key::CtrlW: return current;
            case key::Esc:
                if (escapeEnabled()) return 0;
                break;
            default:
                if (int picked = itemForKey(items, code)) {
                    draw(items, picked);
                    return picked;
                }
        }
    }
}

}  // namespace mq
