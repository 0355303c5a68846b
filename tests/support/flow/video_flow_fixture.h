// A prepared catalogue on drive C, the flows run on the headless terminal,
// and the files read back with a work area of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/catalogue_files.h"
#include "catalogue/video_flows.h"
#include "support/flow/program_driver.h"

namespace mq::test {

struct StoredVideo {
    double tnum = 0;
    std::string title;  // without trailing blanks
    bool deleted = false;
    bool operator==(const StoredVideo&) const = default;
};
void PrintTo(const StoredVideo& v, std::ostream* os);

class VideoFlowTest : public ::testing::Test {
public:
    void SetUp() override;

    HeadlessTerminal& term() { return p.term(); }
    // Videos appended outside any run; the title count follows them.
    void addVideos(const std::vector<std::pair<double, std::string>>& videos);
    // Records tape 1, 2, ... titled "Video 01", "Video 02", ...
    void addNumberedVideos(int count);
    // Tables are closed when a run ends: look at them inside the flow.
    ProgramDriver::Outcome run(const std::function<void(State&)>& flow);
    // Runs the flow to the card of the highlighted pick-list item (Enter),
    // snapshots it as name, and leaves the card and the list with Esc.
    void runToCard(const std::string& name, const std::function<void(State&)>& flow);
    // The video table closes first so that everything written is on disk.
    std::vector<StoredVideo> inRecordOrder();  // deleted records included
    std::vector<StoredVideo> inIndexOrder();   // through DD:SS, live records only
    double titleCount() const { return p.settingNumber("COLOUR.SET", "FET"); }

    // Another program (python3-dbf, which takes no locks) appends "TNUM
    // TITLE" to the catalogue while the flow runs, at this point of the keys.
    // A test that uses it first skips when python3-dbf is not installed.
    static bool anotherProgramInstalled();
    void appendByAnotherProgram(const std::string& video);
    // The same program changes record recno: "FIELD=value" pairs, or DELETE.
    void changeByAnotherProgram(uint32_t recno, const std::vector<std::string>& changes);

    // The card's field values as typed keys: text, then Enter.
    void field(const std::string& text);
    // A one-character answer ("Another?", "Are You Sure?").
    void answer(char c);

    // The text at a row and column, over the length of the expected code
    // page 437 text, of a snapshot (an empty name: the screen as it is now).
    ::testing::AssertionResult showsAt(const std::string& snapshot, int row, int col, std::string_view cp437);

    // Rows 11 and 12 (code page 437, 80 columns) at each short pause: the
    // end of the records and "No Such ...", which no key wait ever shows.
    struct PausedMessage {
        std::string row11, row12;
    };
    std::vector<PausedMessage> paused;

    ProgramDriver p;
    State* st = nullptr;
};

// A row of the screen services' own cells now, as code page 437 bytes.
std::string screenRow(int row);

// A key-script step for another program's descriptor on the catalogue: it
// tries to lock record recno, as an xBase program does before a change, gives
// the lock back at once, and notes in lockable whether it got it.
std::function<void()> tryLockingRecord(int other, uint32_t recno, std::vector<bool>& lockable);

// Expected screen text: a snapshot, a position and code page 437 text.
struct ScreenText {
    const char* snapshot;
    int row, col;
    std::string text;
};
#define EXPECT_SHOWN(fixture, cases)                                    \
    for (const ScreenText& e : cases) EXPECT_TRUE((fixture).showsAt(e.snapshot, e.row, e.col, e.text))

// Screen text as the headless terminal shows it (code page 437 as Unicode).
std::string shown(std::string_view cp437);
std::string numbered(int n);  // "Video 07"
// A pick-list record item: tape number in four, a blank, 21 title characters.
std::string item(double tnum, const std::string& title);

}  // namespace mq::test
