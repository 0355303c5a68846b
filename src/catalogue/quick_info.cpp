// F1, "Quik Info": the highest tape number in use and the next missing one,
// from one pass over the tape numbers the video table shows.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <vector>

#include "catalogue/video_flows.h"
#include "app/video_text.h"
#include "app/screen_helpers.h"

namespace mq {

namespace {

// The tape numbers seen, as a set. A four-place number field holds whole
// numbers from -999 to 9999, kept in a bitmap; anything else another program
// may have stored there goes to a list of its own.
class TapeNumbers {
public:
    void add(double number) {
        if (number == std::floor(number) && number >= kLowest && number <= kHighest) {
            seen_.set(static_cast<size_t>(number - kLowest));
        } else {
            others_.push_back(number);
        }
        highest_ = any_ ? std::max(highest_, number) : number;
        lowest_ = any_ ? std::min(lowest_, number) : number;
        any_ = true;
    }
    // The last number in number order; 0 when there is none.
    double highest() const { return any_ ? highest_ : 0; }
    // From the lowest number on, each number that is one more than the last
    // moves the scan on; the next missing number is one past where it stops.
    double nextMissing() const {
        if (!any_) return 1;
        double last = lowest_;
        if (others_.empty()) {
            while (last + 1 <= kHighest && seen_.test(static_cast<size_t>(last + 1 - kLowest))) last += 1;
            return last + 1;
        }
        std::vector<double> all = others_;
        for (size_t i = 0; i < seen_.size(); ++i)
            if (seen_.test(i)) all.push_back(static_cast<double>(i) + kLowest);
        std::sort(all.begin(), all.end());
        for (double number : all)
            if (number == last + 1) last = number;
            else if (number > last + 1) break;
        return last + 1;
    }

private:
    static constexpr double kLowest = -999, kHighest = 9999;
    std::bitset<11000> seen_;
    std::vector<double> others_;
    double highest_ = 0, lowest_ = 0;
    bool any_ = false;
};

// ZZ and YY over the records the area shows (filter and skip-erased
// honoured), read in record order: the order does not change the answer.
void scanNumbers(State& st, WorkArea& area) {
    TapeNumbers numbers;
    area.setOrder(0);
    for (area.goTop(); !area.eof(); area.skip(1)) numbers.add(area.num("TNUM"));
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

std::string inputColours(const State& st, bool blinking) {
    const std::string input = trimRight(st.E) + (blinking ? "*" : "") + "/" + trimRight(st.BAC);
    return input + "," + st.S + "/" + st.B + "," + st.B;
}

void shade(int row, int col, int width) { say(row, col, rep(176, width)); }

}  // namespace

void HELP(State& st) {
    ProcScope proc{"HELP"};
    const ScreenModesGuard screen;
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
