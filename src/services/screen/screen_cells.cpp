// The one screen: 25 x 80 cells and the cursor, drawn on the terminal.
#include <algorithm>
#include <cmath>

#include "services/screen.h"
#include "services/screen/screen_internal.h"

namespace mq {
namespace {

struct Screen {
    Cells cells{};
    int row = 0, col = 0;
    bool cursorVisible = true;
    int batches = 0;
};
Screen& screen() {
    static Screen s;
    return s;
}

bool onScreen(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kCols; }
Cell& at(int row, int col) { return screen().cells[static_cast<size_t>(row * kCols + col)]; }

// Fractions dropped; anything far outside the screen stays outside it.
int coordinate(double v) {
    if (!(v > -1000)) return -1000;  // NaN too
    return static_cast<int>(std::min(v, 1000.0));
}

void placeCursor(int row, int col) {
    screen().row = std::clamp(row, 0, kRows - 1);
    screen().col = std::clamp(col, 0, kCols - 1);
}

void write(int row, int col, std::string_view text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = col + static_cast<int>(i);
        if (onScreen(row, c)) at(row, c) = Cell{static_cast<uint8_t>(text[i]), attr};
    }
    placeCursor(row, col + static_cast<int>(text.size()));
    screen_internal::present();
}

// Applies f to every cell of the rectangle that lies on the screen.
template <class F>
void eachCell(int top, int left, int bottom, int right, F f) {
    for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r)
        for (int c = std::max(left, 0); c <= std::min(right, kCols - 1); ++c) f(r, c, at(r, c));
}

}  // namespace

namespace screen_internal {
void present() {
    const Screen& s = screen();
    if (s.batches == 0) terminal().present(s.cells, s.row, s.col, s.cursorVisible);
}
}  // namespace screen_internal

ScreenBatch::ScreenBatch() { ++screen().batches; }
ScreenBatch::~ScreenBatch() {
    if (--screen().batches == 0) screen_internal::present();
}

void say(double row, double col, std::string_view text) {
    if (devicePrinterEnabled()) return screen_internal::printAt(coordinate(row), coordinate(col), text);
    sayAttr(row, col, text, colourAttr(ColourSlot::Standard));
}

void sayIn(double row, double col, std::string_view text, ColourSlot slot) { sayAttr(row, col, text, colourAttr(slot)); }

void sayAttr(double row, double col, std::string_view text, uint8_t attr) { write(coordinate(row), coordinate(col), text, attr); }

void clearRect(int top, int left, int bottom, int right) {
    const Cell blank{' ', colourAttr(ColourSlot::Standard)};
    eachCell(top, left, bottom, right, [&](int, int, Cell& cell) { cell = blank; });
    placeCursor(top, left);
    screen_internal::present();
}

void clearScreen() { clearRect(0, 0, kRows - 1, kCols - 1); }

void clearRow(int row, int col) { clearRect(row, col, row, kCols - 1); }

void box(int top, int left, int bottom, int right, std::string_view frame) {
    auto part = [&](size_t i) { return static_cast<uint8_t>(i < frame.size() ? frame[i] : ' '); };
    const uint8_t attr = colourAttr(ColourSlot::Standard);
    auto put = [&](int r, int c, uint8_t ch) {
        if (onScreen(r, c)) at(r, c) = Cell{ch, attr};
    };
    for (int c = left + 1; c < right; ++c) {
        put(top, c, part(1));
        put(bottom, c, part(5));
    }
    for (int r = top + 1; r < bottom; ++r) {
        put(r, right, part(3));
        put(r, left, part(7));
    }
    put(top, left, part(0));
    put(top, right, part(2));
    put(bottom, right, part(4));
    put(bottom, left, part(6));
    placeCursor(top + 1, left + 1);
    screen_internal::present();
}

void setAttrRect(int top, int left, int bottom, int right, uint8_t attr) {
    eachCell(top, left, bottom, right, [&](int, int, Cell& cell) { cell.attr = attr; });
    screen_internal::present();
}

ScreenImage saveRect(int top, int left, int bottom, int right) {
    ScreenImage image{top, left, bottom, right, {}};
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) image.cells.push_back(onScreen(r, c) ? at(r, c) : Cell{});
    return image;
}

ScreenImage saveScreen() { return saveRect(0, 0, kRows - 1, kCols - 1); }

void restoreScreen(const ScreenImage& image) {
    const int width = image.right - image.left + 1;
    if (width <= 0) return;
    eachCell(image.top, image.left, image.bottom, image.right, [&](int r, int c, Cell& cell) {
        const size_t i = static_cast<size_t>((r - image.top) * width + (c - image.left));
        if (i < image.cells.size()) cell = image.cells[i];
    });
    screen_internal::present();
}

void setCursor(int row, int col) {
    placeCursor(row, col);
    screen_internal::present();
}
int cursorRow() { return screen().row; }
int cursorCol() { return screen().col; }

void setCursorVisible(bool visible) {
    screen().cursorVisible = visible;
    screen_internal::present();
}
bool cursorVisible() { return screen().cursorVisible; }

Cell cellAt(int row, int col) { return onScreen(row, col) ? at(row, col) : Cell{}; }

std::string rep(int ch, int count) { return std::string(static_cast<size_t>(std::max(count, 0)), static_cast<char>(ch)); }

void resetScreenServices() {
    ScreenBatch batch;
    screen_internal::resetColours();
    screen_internal::resetOutput();
    screen_internal::resetKeyboard();
    screen_internal::resetMenu();
    screen_internal::resetInputForm();
    screen().cells.fill(Cell{});
    placeCursor(0, 0);
    screen().cursorVisible = true;
}

}  // namespace mq
