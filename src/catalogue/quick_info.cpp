// F1, "Quik Info": the highest tape number in use and the next missing one,
// from a temporary number index over what the video table shows.
#include "catalogue/video_flows.h"
#include "app/video_text.h"
#include "app/screen_helpers.h"

namespace mq {

namespace {

// The temporary index TEMP.NTX on the data drive, on TNUM, for as long as the
// object lives. Afterwards the area has its own index again, stands on the
// record it stood on, and the temporary file is gone.
class TemporaryNumberIndex {
public:
    TemporaryNumberIndex(State& st, WorkArea& area, bool restoreIndex)
        : st_(st), area_(area), restoreIndex_(restoreIndex), recno_(area.recno()) {
        area_.indexOn("TNUM", st_.DD + ":TEMP");
    }
    ~TemporaryNumberIndex() {
        if (restoreIndex_) {
            area_.setIndex({st_.indexPath()});
            area_.goTop();
            area_.go(recno_);
        } else {
            area_.close();
        }
        eraseFile(st_.DD + ":TEMP.NTX");
    }
    TemporaryNumberIndex(const TemporaryNumberIndex&) = delete;
    TemporaryNumberIndex& operator=(const TemporaryNumberIndex&) = delete;

private:
    State& st_;
    WorkArea& area_;
    bool restoreIndex_;
    uint32_t recno_;
};

// ZZ: the last tape number in number order. YY: from the first one on, each
// following record that carries the same number or one more moves the scan
// on; the next missing number is one past where it stops.
void scanNumbers(State& st, WorkArea& area) {
    area.goBottom();
    st.ZZ = area.num("TNUM");
    area.goTop();
    st.YY = area.num("TNUM");
    for (area.skip(1); !area.eof(); area.skip(1)) {
        const double number = area.num("TNUM");
        if (number != st.YY && number != st.YY + 1) break;
        st.YY = number;
    }
    st.YY += 1;
}

// Gathers the numbers of the catalogue. Normally the video table is open in
// the main area, with whatever filter is in force. While a settings table
// holds the main area (the set-up screens), the catalogue is read in a free
// area instead, so the settings record being edited is left alone; a
// catalogue that does not exist yet counts as empty.
void gatherNumbers(State& st) {
    WorkArea& main = st.db.select(1);
    if (main.used() && main.path() == st.tablePath()) {
        TemporaryNumberIndex index(st, main, true);
        scanNumbers(st, main);
        return;
    }
    st.ZZ = 0;
    st.YY = 1;
    if (!fileExists(st.tablePath())) return;
    WorkArea& spare = st.db.selectFree();
    if (!spare.use(st.tablePath())) return;
    TemporaryNumberIndex index(st, spare, false);
    scanNumbers(st, spare);
}

std::string inputColours(const State& st, bool blinking) {
    const std::string input = trimRight(st.E) + (blinking ? "*" : "") + "/" + trimRight(st.BAC);
    return input + "," + st.S + "/" + st.B + "," + st.B;
}

void shade(int row, int col, int width) { say(row, col, rep(176, width)); }

}  // namespace

void HELP(State& st) {
    ProcScope proc{"HELP"};
    const ScreenImage screen = saveScreen();
    const int row = cursorRow(), col = cursorCol();
    const bool visible = cursorVisible();
    const std::string colours = colour();
    const int area = st.db.currentNumber();

    setColour(inputColours(st, true));
    box(12, 30, 14, 50, st.FRAME);
    say(13, 31, std::string(19, ' '));
    say(13, 35, "Working...");
    setColour(inputColours(st, false));
    shade(13, 51, 2);
    shade(14, 51, 2);
    shade(15, 31, 22);

    gatherNumbers(st);

    BEEP(st);
    box(10, 20, 16, 60, st.FRAME);
    for (int r = 11; r <= 16; ++r) shade(r, 61, 2);
    shade(17, 21, 42);
    for (int r = 11; r <= 15; ++r) say(r, 21, std::string(39, ' '));
    say(12, 25, "Highest Number In Use...." + num4(st.ZZ));
    say(13, 26, "Next Missing Number...." + num4(st.YY));
    say(15, 28, "Press Any Key To Return");
    setColour(colours);
    inkey(0);
    BEEP(st);

    st.db.select(area);
    restoreScreen(screen);
    setCursor(row, col);
    setCursorVisible(visible);
}

}  // namespace mq
