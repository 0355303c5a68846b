// The help window: placement, frame, shadow, heading, legend and scroll marks.
#include <algorithm>
#include <cstdio>

#include "help/help_request.h"
#include "help/help_table.h"

namespace mq::help {
namespace {

// A negative width counts as zero, so a window narrower than its margins gives an empty string and
// not a huge size.
std::string cut(std::string text, int width) {
    if (width < 0) width = 0;
    if (text.size() > static_cast<size_t>(width)) text.resize(static_cast<size_t>(width));
    return text;
}

std::string legend(const Request& r) {
    std::string text = "Esc=Cancel  F1=Index";
    // Browsing gives F5 and F6 meanings of their own, so it returns before the options can list
    // the same keys again as Move and Size.
    if (r.browsing) return text + "  F5=Next  F6=Prev  F7=Keys";
    if (r.opt.editing) text += "  F4=Edit";
    if (r.opt.moving) text += "  F5=Move";
    if (r.opt.sizing) text += "  F6=Size";
    if (r.opt.keywordSearch) text += "  F7=Keys";
    return text;
}

}  // namespace

std::string positionText(int row, int col) {
    char text[16];
    // Clamping holds each part to three digits, so the result is always six characters: row 5,
    // column 42 gives "005042".
    std::snprintf(text, sizeof text, "%03d%03d", std::clamp(row, 0, 999), std::clamp(col, 0, 999));
    return text;
}

std::string helpKey(const std::string& proc, const std::string& field, const std::string& position) {
    auto part = [](const std::string& name) {
        std::string text = upperCase(trimBoth(name));
        // Padding or cutting to ten characters gives both names fixed places in the key: " title"
        // becomes "TITLE" and five blanks.
        text.resize(10, ' ');
        return text;
    };
    return part(proc) + part(field) + position;
}

uint8_t attrOf(const std::string& pair) { return parseColourPair(pair); }

void sayPair(int row, int col, const std::string& text, const std::string& pair) {
    sayAttr(row, col, text, attrOf(pair));
}

void HELPDROP(const Window& w) {
    const uint8_t shade = 8;
    auto band = [&](int top, int left, int bottom, int right) {
        // Beside a screen edge part of the shadow falls outside; the rest is kept, and a band left
        // without cells is skipped.
        top = std::max(top, 0), left = std::max(left, 0);
        bottom = std::min(bottom, kRows - 1), right = std::min(right, kCols - 1);
        if (top <= bottom && left <= right) setAttrRect(top, left, bottom, right, shade);
    };
    // For rows 5 to 12 and columns 10 to 40 this shades rows 6 to 13 in columns 41 and 42; the
    // second band shades row 13 from column 12 to 42.
    band(w.top + 1, w.right + 1, w.bottom + 1, w.right + 2);
    band(w.bottom + 1, w.left + 2, w.bottom + 1, w.right + 2);
}

void HELPWOPN(Request& r) {
    const Window& w = r.win;
    const int extra = r.opt.shadow ? 1 : 0;
    // Must come before any drawing, because closeWindow puts this picture back. With a shadow it
    // takes in one more row and two more columns.
    r.saved = saveRect(std::max(w.top, 0), std::max(w.left, 0), std::min(w.bottom + extra, kRows - 1),
                       std::min(w.right + 2 * extra, kCols - 1));
    if (r.opt.shadow) HELPDROP(w);
    const uint8_t frame = attrOf(r.opt.frameColour);
    for (int row = w.top; row <= w.bottom; ++row)
        sayAttr(row, w.left, std::string(static_cast<size_t>(std::max(w.right - w.left + 1, 0)), ' '), frame);
    // The frame characters run clockwise from the top left corner: 0, 2, 4 and 6 are corners, 1,
    // 3, 5 and 7 sides. All eight are needed.
    const std::string& f = r.opt.frame;
    const int inner = std::max(w.right - w.left - 1, 0);
    sayAttr(w.top, w.left, f.substr(0, 1) + rep(static_cast<unsigned char>(f[1]), inner) + f.substr(2, 1), frame);
    for (int row = w.top + 1; row < w.bottom; ++row) {
        sayAttr(row, w.left, f.substr(7, 1), frame);
        sayAttr(row, w.right, f.substr(3, 1), frame);
    }
    sayAttr(w.bottom, w.left, f.substr(6, 1) + rep(static_cast<unsigned char>(f[5]), inner) + f.substr(4, 1), frame);
}

void divider(const Options& o, int row, int left, int right) {
    sayAttr(row, left, std::string(1, o.dividerLeft) + rep(static_cast<unsigned char>(o.dividerFill), right - left - 1) +
                           std::string(1, o.dividerRight),
            attrOf(o.frameColour));
}

void closeWindow(Request& r) {
    if (!r.saved.cells.empty()) restoreScreen(r.saved);
    // With the save emptied, a second call restores nothing.
    r.saved = {};
}

BrowseAnswer answerStatus(BrowseStatus status) {
    if (status == BrowseStatus::AboveFirst) pushKey(key::CtrlPgUp);
    if (status == BrowseStatus::BelowLast) pushKey(key::CtrlPgDn);
    return BrowseAnswer::Continue;
}

// The outer window's save is moved aside first, since HELPWOPN overwrites r.saved.
NestedWindow::NestedWindow(Request& r, const Window& w) : r_(r), kept_(r.win), keptSave_(std::move(r.saved)) {
    r.win = w;
    HELPWOPN(r);
}

void NestedWindow::close() {
    if (!open_) return;
    open_ = false;
    // closeWindow restores from r_.saved and then empties it, so the outer save may go back only
    // afterwards.
    closeWindow(r_);
    r_.win = kept_;
    r_.saved = std::move(keptSave_);
}

void HELPTITL(Request& r) {
    const Window& w = r.win;
    const int width = w.right - w.left - 2;
    const Entry& e = r.shown;
    if (r.opt.keywordSearch && !isBlank(e.keyword1)) {
        sayPair(w.top + 1, w.left + 1, width < 9 ? cut("KeyWord 1", width) : "KeyWord 1", r.opt.label);
        sayPair(w.top + 2, w.left + 1, cut(trimRight(e.keyword1), width), r.opt.value);
        if (!isBlank(e.keyword2)) {
            sayPair(w.top + 1, width < 9 ? w.right - width : w.right - 9, cut("KeyWord 2", width), r.opt.label);
            const std::string second = cut(trimRight(e.keyword2), width);
            sayPair(w.top + 2, w.right - static_cast<int>(second.size()), second, r.opt.value);
        }
    }
    const std::string title = upperCase(trimRight(e.title));
    const std::string heading = cut(title.empty() ? "Help" : "Help on " + title, width);
    // Drawn last, so a long heading covers the keyword labels in its row. In columns 8 to 72 "Help
    // on TITLE", 13 letters, starts at 8 + 51 / 2 = 33.
    sayPair(w.top + 1, w.left + (w.right - w.left - static_cast<int>(heading.size())) / 2, heading, r.opt.label);
}

void HELPWIND(Request& r, int lines) {
    const Window& w = r.win;
    HELPWOPN(r);
    divider(r.opt, w.bottom - 2, w.left, w.right);
    HELPTITL(r);
    sayPair(w.bottom - 1, w.left + 2, cut(legend(r), w.right - w.left - 2), r.opt.label);
    // Text has rows top + 2 to bottom - 3. In a window from row 3 to 15 that makes 8, so the marks
    // appear from the ninth line on.
    if (lines > w.bottom - w.top - 4) {
        sayPair(w.top + 2, w.right, "\x1E", r.opt.text);
        sayPair(w.bottom - 3, w.right, "\x1F", r.opt.text);
    }
}

Window windowFor(const Request& r, const std::string& text, int& lines) {
    const WorkArea& t = r.table;
    const int storedTop = static_cast<int>(t.num("HELPTROW")), storedRows = static_cast<int>(t.num("HELPNROW"));
    // A stored placement wins over the fixed viewer and the automatic one; only when both numbers
    // are zero does it count as absent.
    if (storedTop != 0 || storedRows != 0) {
        // A table edited elsewhere may hold a window too small for its
        // frame, legend and text area.
        const int left = static_cast<int>(t.num("HELPLCOL"));
        const int rows = std::max(storedRows, kLeastHeight);
        const int cols = std::max(static_cast<int>(t.num("HELPNCOL")), kLeastWidth);
        // The sizes are added to the top and left edges, so the window covers one row and one
        // column more than they say.
        const Window w{storedTop, left, storedTop + rows, left + cols};
        lines = lineCount(text, w.right - w.left - 6);
        return w;
    }
    if (r.opt.fixedViewer) {
        lines = lineCount(text, r.opt.viewer.right - r.opt.viewer.left - 6);
        return r.opt.viewer;
    }
    lines = lineCount(text, 59);
    const int h = std::min(lines, 7);
    Window w{0, 8, 0, 72};
    // Below the field if it fits: at row 10 with 3 lines the window takes rows 11 to 19. The limit
    // keeps the bottom at row 23 or higher up.
    if (!r.noField && r.row + h < 18) {
        w.top = r.row + 1;
        w.bottom = w.top + h + 5;
    } else if (!r.noField && r.row - h > 6) {
        w.bottom = r.row - 1;
        w.top = w.bottom - h - 5;
    } else {
        w.top = 12 - h / 2;
        w.bottom = w.top + h + 5;
    }
    return w;
}

}  // namespace mq::help
