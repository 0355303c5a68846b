// F1, "Quik Info": the highest tape number in use and the next missing one,
// from one pass over the tape numbers the video table shows.
#include "catalogue/tape_numbers.h"
#include "catalogue/video_flows.h"
#include "app/video_text.h"
#include "app/screen_helpers.h"

namespace mq {

namespace {

// ZZ and YY over the records the area shows.
void scanNumbers(State& st, WorkArea& area) {
    const TapeNumbers numbers = scanTapeNumbers(area);
    st.ZZ = numbers.highest();
    st.YY = numbers.nextMissing();
}

// Gathers the numbers of the catalogue. Normally the video table is open in
// the main area, with whatever filter is in force; the caller's guard gives
// it back its order and record. While a settings table holds the main area
// (the set-up screens), the catalogue is read in a free area instead, so the
// settings record being edited is left alone; a catalogue that does not exist
// yet counts as empty.
void gatherNumbers(State& st) {
    WorkArea& main = st.db.select(1);
    if (main.used() && main.path() == st.tablePath()) {
        scanNumbers(st, main);
        return;
    }
    st.ZZ = 0;
    st.YY = 1;
    if (!fileExists(st.tablePath())) return;
    WorkArea* spare = st.db.selectFree();
    if (!spare || !spare->use(st.tablePath())) return;
    scanNumbers(st, *spare);
    spare->close();
}

// A record appended on the add card is held back until it is written; when
// another program has appended meanwhile, writing ours gives it a new number.
// Written before the guard below remembers the record, it keeps its number
// and the card goes on with it.
void writeHeldBackRecord(State& st) {
    WorkArea& current = st.db.current();
    if (current.used() && current.path() == st.tablePath()) current.flush();
}

std::string inputColours(const State& st, bool blinking) {
    const std::string input = trimRight(st.E) + (blinking ? "*" : "") + "/" + trimRight(st.BAC);
    return input + "," + st.S + "/" + st.B + "," + st.B;
}

void shade(int row, int col, int width) { say(row, col, rep(176, width)); }

}  // namespace

void HELP(State& st) {
    ProcScope proc{"HELP"};
    const ScreenModesGuard screen;
    writeHeldBackRecord(st);
    const WorkAreaGuard tables(st.db);
    const std::string colours = colour();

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
}

}  // namespace mq
