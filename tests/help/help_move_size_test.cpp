// Moving and sizing the help window: each key at each edge, the row-24
// legend, Esc back to the start, F2 storing the corners.
#include "help_fixture.h"

#include "help/help_authoring.h"

namespace mq::test {
namespace {

// Checks moving and sizing of the help window at two levels. The parameterised cases call
// help::moveOrSize directly, one key for each case, with windows written as top, left, bottom,
// right on a screen whose last row is 24 and last column 79. The Mover tests play keys into a
// whole help request, look at named snapshots of the screen and, where storing matters, read the
// position fields back from the table. Keys and snapshots are queued before request() runs through
// them, so a script has to be complete, with its closing Esc, before that call.
struct MoveCase {
    // Becomes part of the test's name, so it has to be unique in the list and made of letters,
    // digits and underscores.
    const char* name;
    bool sizing;
    help::Window from;
    int key;
    help::Window to;
};

class MoveKeys : public ::testing::TestWithParam<MoveCase> {};

// The sizing flag decides what a key does: when moving, opposite edges shift together; when
// sizing, only the bottom and right edges do. From {5, 10, 15, 50}, Up gives {4, 10, 14, 50} in
// the first case and {5, 10, 14, 50} in the second.
TEST_P(MoveKeys, ShiftOrSizeTheWindow) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(help::moveOrSize(c.from, c.key, c.sizing), c.to);
}

// Clear of all four screen edges and above both least sizes, so the cases that start here show a
// key's plain step with no limit in play.
constexpr help::Window kMid{5, 10, 15, 50};

// Home, PgUp, PgDn and End are diagonal steps, and each axis is limited separately: PgUp at {0,
// 10, 10, 50} cannot go up but still moves right, to {0, 11, 10, 51}. A blocked move leaves both
// edges of that axis alone, so the window keeps its size. Height and width are differences of
// edges: the least height of 5 is bottom 10 minus top 5, the least width of 10 is right 20 minus
// left 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveKeys,
    ::testing::Values(
        MoveCase{"MoveUp", false, kMid, key::Up, {4, 10, 14, 50}},
        MoveCase{"MoveDown", false, kMid, key::Down, {6, 10, 16, 50}},
        MoveCase{"MoveLeft", false, kMid, key::Left, {5, 9, 15, 49}},
        MoveCase{"MoveRight", false, kMid, key::Right, {5, 11, 15, 51}},
        MoveCase{"MoveHome", false, kMid, key::Home, {4, 9, 14, 49}},
        MoveCase{"MovePgUp", false, kMid, key::PgUp, {4, 11, 14, 51}},
        MoveCase{"MovePgDn", false, kMid, key::PgDn, {6, 11, 16, 51}},
        MoveCase{"MoveEnd", false, kMid, key::End, {6, 9, 16, 49}},
        MoveCase{"UpAtTheTopStays", false, {0, 10, 10, 50}, key::Up, {0, 10, 10, 50}},
        MoveCase{"PgUpAtTheTopStillMovesRight", false, {0, 10, 10, 50}, key::PgUp, {0, 11, 10, 51}},
        MoveCase{"HomeAtTheTopStillMovesLeft", false, {0, 10, 10, 50}, key::Home, {0, 9, 10, 49}},
        MoveCase{"HomeAtTheLeftStillMovesUp", false, {5, 0, 15, 40}, key::Home, {4, 0, 14, 40}},
        MoveCase{"DownAtTheBottomStays", false, {14, 10, 24, 50}, key::Down, {14, 10, 24, 50}},
        MoveCase{"EndAtTheBottomStillMovesLeft", false, {14, 10, 24, 50}, key::End, {14, 9, 24, 49}},
        MoveCase{"PgDnAtTheRightStillMovesDown", false, {5, 40, 15, 79}, key::PgDn, {6, 40, 16, 79}},
        MoveCase{"RightAtTheRightStays", false, {5, 40, 15, 79}, key::Right, {5, 40, 15, 79}},
        MoveCase{"LeftAtTheLeftStays", false, {5, 0, 15, 40}, key::Left, {5, 0, 15, 40}},
        MoveCase{"HomeInTheCornerStays", false, {0, 0, 10, 40}, key::Home, {0, 0, 10, 40}},
        MoveCase{"OtherKeysChangeNothing", false, kMid, key::Enter, kMid},
        MoveCase{"SizeUp", true, kMid, key::Up, {5, 10, 14, 50}},
        MoveCase{"SizeDown", true, kMid, key::Down, {5, 10, 16, 50}},
        MoveCase{"SizeLeft", true, kMid, key::Left, {5, 10, 15, 49}},
        MoveCase{"SizeRight", true, kMid, key::Right, {5, 10, 15, 51}},
        MoveCase{"SizeHome", true, kMid, key::Home, {5, 10, 14, 49}},
        MoveCase{"SizePgUp", true, kMid, key::PgUp, {5, 10, 14, 51}},
        MoveCase{"SizePgDn", true, kMid, key::PgDn, {5, 10, 16, 51}},
        MoveCase{"SizeEnd", true, kMid, key::End, {5, 10, 16, 49}},
        MoveCase{"HeightStaysAtLeastFive", true, {5, 10, 10, 50}, key::Up, {5, 10, 10, 50}},
        MoveCase{"HeightSixGoesToFive", true, {5, 10, 11, 50}, key::Up, {5, 10, 10, 50}},
        MoveCase{"WidthStaysAtLeastTen", true, {5, 10, 15, 20}, key::Left, {5, 10, 15, 20}},
        MoveCase{"PgUpAtHeightFiveStillWidens", true, {5, 10, 10, 50}, key::PgUp, {5, 10, 10, 51}},
        MoveCase{"HomeAtWidthTenStillShortens", true, {5, 10, 15, 20}, key::Home, {5, 10, 14, 20}},
        MoveCase{"SizeDownAtTheBottomStays", true, {5, 10, 24, 50}, key::Down, {5, 10, 24, 50}},
        MoveCase{"PgDnAtTheBottomStillWidens", true, {5, 10, 24, 50}, key::PgDn, {5, 10, 24, 51}},
        MoveCase{"SizeRightAtTheEdgeStays", true, {5, 10, 15, 79}, key::Right, {5, 10, 15, 79}},
        MoveCase{"EndAtTheEdgeStillGrowsDown", true, {5, 10, 15, 79}, key::End, {5, 10, 16, 78}}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving and sizing are off unless asked for, so F5 and F6 need M1 and S1 here; D1 turns on the
// shadow that the screen edge test looks for.
const std::string kAuthoring = "/B2/C1/D1/E1/M1/S1/K1";

class Mover : public HelpTest {
public:
    // Reads record 1, the sole entry in these tests, through a Workspace of its own. The result is
    // top row, left column, then height and width as differences: a window from 10, 7 to 16, 71
    // comes back as 10, 7, 6, 64. Four zeros mean that no place is stored.
    std::vector<int> stored() {
        Workspace ws;
        WorkArea& a = *ws.selectFree();
        EXPECT_TRUE(a.use(p.file("HELP.PLS").string()));
        a.go(1);
        std::vector<int> out;
        for (const char* f : {"HELPTROW", "HELPLCOL", "HELPNROW", "HELPNCOL"}) out.push_back(static_cast<int>(a.num(f)));
        a.close();
        return out;
    }
};

// One line of text, no input field: the window opens at rows 12 to 18,
// columns 8 to 72.
TEST_F(Mover, MovedWindowIsStoredWithF2AndReopensThere) {
    useEntries({entry("VIDUP|", "Moved", "One line")}, kAuthoring);
    for (int k : {key::F5}) term().press(k);
    term().snapshot("moving");
    // Two steps up and one left take the corner from 12, 8 to 10, 7. The x is not a moving key: it
    // must neither shift the window nor end the move.
    for (int k : {key::Up, key::Up, key::Left, int('x')}) term().press(k);
    term().snapshot("moved");
    term().press(key::F2);
    term().snapshot("stored");
    // F2 ends the move but leaves the window open with its text back, so the request still needs
    // an Esc of its own.
    term().press(key::Esc);
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("moving", 24, 0, "Esc=Cancel  F2=Save  Home ↑ PgUp → PgDn ↓ End ← "));
    EXPECT_TRUE(shows("moving", 12, 8, "╔"));
    EXPECT_TRUE(shows("moved", 10, 7, "╔"));
    EXPECT_TRUE(shows("moved", 16, 71, "╝"));
    EXPECT_TRUE(shows("moved", 13, 10, "   "));  // the text is not shown while moving
    // The window's own legend sits just above the bottom border, on row 15 for a bottom at 16, and
    // unlike the text it stays visible during the move.
    EXPECT_TRUE(shows("moved", 15, 9, "Esc=Cancel  F1=Index  F4=Edit  F5=Move  F6=Size  F7=Keys"));
    EXPECT_TRUE(shows("stored", 10, 7, "╔"));
    EXPECT_TRUE(shows("stored", 13, 10, "One line"));
    EXPECT_TRUE(shows("stored", 24, 0, "          "));  // row 24 back as it was
    EXPECT_EQ(stored(), (std::vector<int>{10, 7, 6, 64}));
    EXPECT_EQ(after, before);

    // The next request opens at the stored place, wherever the cursor is.
    term().snapshot("again");
    term().press(key::Esc);
    request("VIDUP", "", 20, 20);
    EXPECT_TRUE(shows("again", 10, 7, "╔"));
    EXPECT_TRUE(shows("again", 13, 10, "One line"));
}

TEST_F(Mover, EscPutsTheWindowBackAndStoresNothing) {
    useEntries({entry("VIDUP|", "Moved", "One line")}, kAuthoring);
    // This Esc belongs to the move and leaves the window open at its first place; the one after
    // the snapshot closes it.
    for (int k : {key::F5, key::Down, key::Down, key::Right, key::Esc}) term().press(k);
    term().snapshot("back");
    term().press(key::Esc);
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("back", 12, 8, "╔"));
    EXPECT_TRUE(shows("back", 15, 11, "One line"));
    // Not 12, 8, 6, 64: the place the window opened at was worked out for this request, and a
    // cancelled move does not write it.
    EXPECT_EQ(stored(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(after, before);
}

TEST_F(Mover, SizingKeepsTheTopLeftCornerAndTheLeastHeight) {
    useEntries({entry("VIDUP|", "Sized", "One line")}, kAuthoring);
    // The height starts at 6, so the first Up brings it to 5 and the next two change nothing,
    // while the two Rights widen 64 to 66.
    for (int k : {key::F6, key::Up, key::Up, key::Up, key::Right, key::Right, key::F2, key::Esc}) term().press(k);
    request("VIDUP", "", 5, 20);
    EXPECT_EQ(stored(), (std::vector<int>{12, 8, 5, 66}));
    EXPECT_EQ(after, before);
}

TEST_F(Mover, WithTheProgramsOptionsF5AndF6DoNothing) {
    useEntries({entry("VIDUP|", "Still", "One line")});
    // Neither key starts a mode, so Up has nothing to move and row 24 gets no legend.
    for (int k : {key::F5, key::F6, key::Up}) term().press(k);
    term().snapshot("still");
    term().press(key::Esc);
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("still", 12, 8, "╔"));
    EXPECT_TRUE(shows("still", 24, 0, "          "));
}

// A window stored at the screen's corner: its shadow lies off the screen,
// and what is saved and put back stays within it.
TEST_F(Mover, AWindowAtTheScreenEdgeKeepsItsShadowOnTheScreen) {
    help::SourceEntry e = entry("VIDUP|", "Corner", "One line");
    // The far corner is the near one plus the sizes: 17 + 7 = 24 and 59 + 20 = 79, the last cell
    // of the screen.
    e.top = 17, e.left = 59, e.rows = 7, e.cols = 20;
    useEntries({e}, kAuthoring);
    // Both steps are blocked, so the window is handled in place with its shadow out of bounds.
    for (int k : {key::F5, key::Down, key::Right}) term().press(k);
    term().snapshot("edge");
    for (int k : {key::Up, key::Left}) term().press(k);
    term().snapshot("inside");
    for (int k : {key::F2, key::Esc}) term().press(k);
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("edge", 17, 59, "╔"));
    EXPECT_TRUE(shows("edge", 24, 79, "╝"));
    EXPECT_TRUE(shows("inside", 16, 58, "╔"));
    // The window now ends at 23, 78, which puts the corner of its shadow on 24, 79.
    EXPECT_EQ(term().snapshotAttr("inside", 24, 79), 8);  // the shadow, inside the screen now
    EXPECT_EQ(stored(), (std::vector<int>{16, 58, 7, 20}));
    EXPECT_EQ(after, before);
}

// A window that stands on row 24 when moving starts covers the key legend
// there; moved off the row, it leaves the whole legend readable.
TEST_F(Mover, AWindowMovedOffRow24LeavesTheLegendWhole) {
    help::SourceEntry e = entry("VIDUP|", "Low", "One line");
    // The bottom is 17 + 7 = 24 and the right edge 4 + 50 = 54, so the window hides most of the 48
    // columns of the legend.
    e.top = 17, e.left = 4, e.rows = 7, e.cols = 50;
    useEntries({e}, kAuthoring);
    // After one Up the bottom border is on row 23 and the shadow's row is still 24, the legend's
    // own; only the second Up takes the shadow clear of it. Hence the two snapshots.
    for (int k : {key::F5, key::Up}) term().press(k);
    term().snapshot("up");
    for (int k : {key::Up}) term().press(k);
    term().snapshot("upAgain");
    for (int k : {key::Esc, key::Esc}) term().press(k);
    request("VIDUP", "", 5, 20);
    for (const char* snapshot : {"up", "upAgain"}) {
        EXPECT_TRUE(shows(snapshot, 24, 0, "Esc=Cancel  F2=Save  Home ↑ PgUp → PgDn ↓ End ← "));
        // Column 55 is the first one to the right of the window, where a piece of its shadow could
        // be left behind.
        EXPECT_TRUE(shows(snapshot, 24, 55, "          "));
    }
    EXPECT_TRUE(shows("up", 16, 4, "╔"));
    EXPECT_TRUE(shows("upAgain", 15, 4, "╔"));
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace mq::test
