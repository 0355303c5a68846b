// Moving and sizing the help window with the cursor keys, and storing its
// place in the entry.
#include "help/help_authoring.h"
#include "help/help_table.h"

namespace mq::help {
namespace {

struct Directions {
    bool up, down, left, right;
};

// The directions each key stands for; the diagonals are two of them.
bool directionsOf(int code, Directions& d) {
    switch (code) {
        case key::Up: d = {true, false, false, false}; return true;
        case key::Down: d = {false, true, false, false}; return true;
        case key::Left: d = {false, false, true, false}; return true;
        case key::Right: d = {false, false, false, true}; return true;
        case key::Home: d = {true, false, true, false}; return true;
        case key::PgUp: d = {true, false, false, true}; return true;
        case key::PgDn: d = {false, true, false, true}; return true;
        case key::End: d = {false, true, true, false}; return true;
        default: return false;
    }
}

constexpr int kLastRow = kRows - 1, kLastCol = kCols - 1;

// Row 24 while the window is moved: the keys, each diagonal followed by the
// arrow of its direction.
void moverLegend(const Request& r) {
    sayPair(24, 0, std::string(kCols, ' '), r.opt.label);
    sayPair(24, 0, "Esc=Cancel  F2=Save  Home   PgUp   PgDn   End", r.opt.label);
    sayPair(24, 26, "\x18", r.opt.label);
    sayPair(24, 33, "\x1A", r.opt.label);
    sayPair(24, 40, "\x19", r.opt.label);
    sayPair(24, 46, "\x1B", r.opt.label);
}

}  // namespace

Window moveOrSize(Window w, int code, bool sizing) {
    Directions d{};
    if (!directionsOf(code, d)) return w;
    if (sizing) {
        if (d.up && w.bottom > w.top + kLeastHeight) --w.bottom;
        if (d.down && w.bottom < kLastRow) ++w.bottom;
        if (d.left && w.right > w.left + kLeastWidth) --w.right;
        if (d.right && w.right < kLastCol) ++w.right;
        return w;
    }
    const int rows = d.up && w.top > 0 ? -1 : d.down && w.bottom < kLastRow ? 1 : 0;
    const int cols = d.left && w.left > 0 ? -1 : d.right && w.right < kLastCol ? 1 : 0;
    return {w.top + rows, w.left + cols, w.bottom + rows, w.right + cols};
}

void HELPMVSZ(Request& r, const std::string& text) {
    const bool sizing = r.drag == Request::Drag::Sizing;
    moverLegend(r);
    const Window kept = r.win;
    for (;;) {
        const int code = inkey(0);
        Directions d{};
        if (code != key::Esc && code != key::F2 && !directionsOf(code, d)) continue;
        closeWindow(r);
        if (code == key::Esc) {
            r.win = kept;
            r.key = key::Esc;
            return;
        }
        if (code == key::F2) break;
        // A window that started on row 24 (or shaded it) kept the row as it
        // was before the legend; the legend comes back whole.
        moverLegend(r);
        r.win = moveOrSize(r.win, code, sizing);
        HELPWIND(r, lineCount(text, r.win.right - r.win.left - 6));
    }
    r.key = key::F2;
    r.table.go(r.rec);
    if (!HELPLOCK(r.table)) return;
    const Window& w = r.win;
    r.table.replace("HELPTROW", w.top);
    r.table.replace("HELPLCOL", w.left);
    r.table.replace("HELPNROW", w.bottom - w.top);
    r.table.replace("HELPNCOL", w.right - w.left);
    r.table.unlock();
}

}  // namespace mq::help
