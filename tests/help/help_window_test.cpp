// The help key, the lookup with its fallback, and where the window opens.
#include "help_fixture.h"
#include "shell/main_program.h"

namespace mq::test {
namespace {

// The key is fixed in width: ten characters of procedure, ten of field, then three digits each for
// row and column. Names are trimmed, put in capitals and filled with blanks. Longer ones are cut,
// so the eleven letters of MAINPROGRAM lose their M, and an empty position adds nothing.
TEST(HelpKey, ProcedureFieldAndPosition) {
    EXPECT_EQ(help::helpKey("VIDUP", "AF", help::positionText(5, 20)), "VIDUP     AF        005020");
    EXPECT_EQ(help::helpKey(" vidup ", "", "000000"), "VIDUP               000000");
    EXPECT_EQ(help::helpKey("MAINPROGRAM", "FIELDNAME12", ""), "MAINPROGRAFIELDNAME1");
}

// One request and the window it must open. The window's numbers are top, left, bottom and right of
// the frame itself, without the shadow.
struct Placement {
    const char* name;
    const char* field;  // "" for a request without an input field
    int row, col;
    int lines;
    help::Window window;
    bool marks;
};
// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }

// HelpTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WindowPlacement : public HelpTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(WindowPlacement, OpensWhereTheCursorLeavesRoom) {
    const Placement& c = GetParam();
    useEntries({entry(std::string("VIDUP|") + c.field, "Placed", linesOfText(c.lines))});
    // The picture and the Esc are queued before the request, which reads its keys from the script.
    // Queued afterwards, they would come too late for the open window.
    term().snapshot("help");
    term().press(key::Esc);
    request("VIDUP", c.field, c.row, c.col);
    const help::Window& w = c.window;
    EXPECT_TRUE(shows("help", w.top, w.left, "╔"));
    EXPECT_TRUE(shows("help", w.bottom, w.right, "╝"));
    EXPECT_TRUE(shows("help", w.bottom - 2, w.left, "╟─"));
    EXPECT_TRUE(shows("help", w.bottom - 2, w.right, "╢"));
    EXPECT_TRUE(shows("help", w.bottom - 1, w.left + 2, "Esc=Cancel  F1=Index  "));
    // The title is shown in capitals and centred: 14 characters from column 33 have their middle
    // at 40, halfway between the frame's columns 8 and 72.
    EXPECT_TRUE(shows("help", w.top + 1, 33, "Help on PLACED"));
    EXPECT_TRUE(shows("help", w.top + 3, w.left + 3, "Line 1 "));
    EXPECT_TRUE(shows("help", w.top + 2, w.right, c.marks ? "▲" : "║"));
    EXPECT_TRUE(shows("help", w.bottom - 3, w.right, c.marks ? "▼" : "║"));
    // The drop shadow: attribute 8 right of the window and under it.
    EXPECT_EQ(term().snapshotAttr("help", w.top + 1, w.right + 2), 8);
    EXPECT_EQ(term().snapshotAttr("help", w.bottom + 1, w.left + 2), 8);
    // The shadow below is set in by two columns, so the column before it must keep another colour.
    EXPECT_NE(term().snapshotAttr("help", w.bottom + 1, w.left + 1), 8);
    EXPECT_EQ(after, before);
}

// Frame, heading and key line take the text's rows plus 5 from top to bottom: 3 lines give rows 11
// to 19, centred on row 15. With a field, the window touches its row: below row 3 it starts at 4,
// above row 20 it ends at 19. At most 7 lines show, so 10 lines end at 4 + 5 + 7 = 16. Marks are
// expected for 10 lines, not for 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacement,
    ::testing::Values(Placement{"CentredWithoutField", "", 5, 20, 3, {11, 8, 19, 72}, false},
                      Placement{"BelowFieldAtRow3", "AF", 3, 20, 10, {4, 8, 16, 72}, true},
                      Placement{"EightLinesNoMarks", "", 5, 20, 8, {9, 8, 21, 72}, false},
                      Placement{"AboveFieldAtRow20", "AF", 20, 20, 2, {12, 8, 19, 72}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first entry is for row 1, column 1, and the request comes from row 5, column 20. Only the
// entry without a position may answer. The window opens under the field at row 6, which puts its
// heading on row 7.
TEST_F(HelpTest, FallsBackToTheEntryForEveryPosition) {
    useEntries({entry("VIDUP|AF|001001", "Elsewhere", "Other place"), entry("VIDUP|AF", "Anywhere", "Any place")});
    term().snapshot("help");
    term().press(key::Esc);
    request("VIDUP", "AF", 5, 20);
    EXPECT_TRUE(shows("help", 7, 32, "Help on ANYWHERE"));
}

TEST_F(HelpTest, EntriesForOtherPositionsOnlyGiveTheNoHelpWindow) {
    useEntries({entry("VIDUP|AF|001001", "Elsewhere", "Other place")});
    term().snapshot("none");
    term().press(key::Esc);
    request("VIDUP", "AF", 5, 20);
    EXPECT_TRUE(shows("none", 10, 8, "╔"));
    EXPECT_TRUE(shows("none", 14, 72, "╝"));
    EXPECT_TRUE(shows("none", 11, 20, " No HELP is available on desired topic. "));
    EXPECT_TRUE(shows("none", 13, 20, "Esc=Cancel  F1=Index  "));
    EXPECT_EQ(after, before);
}

// Rows and columns are distances from the top left corner, so 5 + 8 and 10 + 20 put the opposite
// corner at 13, 30. The 19 columns between the borders hold "Help on ", ten letters and a blank.
// The cursor at row 20 has no say in the place.
TEST_F(HelpTest, StoredWindowCutsTheHeading) {
    help::SourceEntry e = entry("VIDUP|AF", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "Text");
    e.top = 5, e.left = 10, e.rows = 8, e.cols = 20;
    useEntries({e});
    term().snapshot("help");
    term().press(key::Esc);
    request("VIDUP", "AF", 20, 20);
    EXPECT_TRUE(shows("help", 5, 10, "╔"));
    EXPECT_TRUE(shows("help", 13, 30, "╝"));
    EXPECT_TRUE(shows("help", 6, 11, "Help on ABCDEFGHIJ ║"));
    EXPECT_TRUE(shows("help", 12, 12, "Esc=Cancel  F1=Ind║"));
}

// A stored window narrower than its frame and margins (a table edited
// elsewhere) still opens, and Esc gives the screen back.
TEST_F(HelpTest, StoredWindowTooNarrowForItsTextStillOpens) {
    help::SourceEntry e = entry("VIDUP|AF", "Narrow", "Text");
    e.top = 5, e.left = 10, e.rows = 8, e.cols = 2;
    useEntries({e});
    term().snapshot("help");
    term().press(key::Esc);
    request("VIDUP", "AF", 20, 20);
    EXPECT_TRUE(shows("help", 5, 10, "╔"));
    EXPECT_EQ(after, before);
}

// Only the text comes from the entry referred to. The title "Other" must not appear.
TEST_F(HelpTest, ReferredTextIsShownUnderTheEntrysOwnTitle) {
    help::SourceEntry e = entry("VIDUP|AF", "Own Title", "");
    e.referred = help::sourceKey("VIDADD|AF");
    useEntries({e, entry("VIDADD|AF", "Other", "Shared words")});
    term().snapshot("help");
    term().press(key::Esc);
    request("VIDUP", "AF", 5, 20);
    EXPECT_TRUE(shows("help", 7, 31, "Help on OWN TITLE"));
    EXPECT_TRUE(shows("help", 9, 11, "Shared words"));
}

// While a request is served its own switches stand (deleted entries passed
// over, insert off, Esc on, no insert-mode indicator, the host's function
// keys unbound); the host's come back after it.
TEST_F(HelpTest, ARequestSetsItsSwitchesAndGivesTheHostsBack) {
    // Both entries have the same key, so the deleted one could answer if it were not passed over.
    useEntries({entry("VIDUP|", "Deleted Elsewhere", "Gone"), entry("VIDUP|", "Standing", "Here")});
    {
        WorkArea& other = *st->db.selectFree();
        ASSERT_TRUE(other.use(p.file("HELP.PLS").string()));
        ASSERT_TRUE(other.lockRecord());
        other.markDeleted();
        other.close();
    }
    // Each switch is set against what a request needs, so one that is left alone shows up during
    // the request, and one that is not given back shows up after it.
    bindProgramKeys(*st);
    setInsertMode(true);
    setEscapeEnabled(false);
    setStatusLine(true);
    st->db.settings().skipErased = false;
    st->db.select(3);
    // These start as the opposite of what is expected below. If the action never ran, the
    // expectations would fail.
    bool insert = true, escape = false, status = true, skip = false, f1 = true;
    term().snapshot("help");
    // Runs between the picture and the Esc, while the window is open. The locals it writes to
    // outlive it, since request returns within this test.
    term().act([&] {
        insert = insertMode();
        escape = escapeEnabled();
        status = statusLineEnabled();
        skip = st->db.settings().skipErased;
        f1 = static_cast<bool>(keyBinding(key::F1));
    });
    term().press(key::Esc);
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("help", 13, 32, "Help on STANDING"));
    EXPECT_FALSE(insert);
    EXPECT_TRUE(escape);
    EXPECT_FALSE(status);
    EXPECT_TRUE(skip);
    EXPECT_FALSE(f1);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(insertMode());
    EXPECT_FALSE(escapeEnabled());
    EXPECT_TRUE(statusLineEnabled());
    EXPECT_FALSE(st->db.settings().skipErased);
    EXPECT_EQ(st->db.currentNumber(), 3);
    EXPECT_TRUE(static_cast<bool>(keyBinding(key::F1)));
    EXPECT_TRUE(static_cast<bool>(keyBinding(key::F10)));
}

// Only one Esc is queued, and it has to close the window after the F10. One line of text gives
// rows 12 to 18, so row 12 is the top of the frame.
TEST_F(HelpTest, F10InsideTheWindowDoesNothing) {
    useEntries({entry("VIDUP|", "Menu", "Text")});
    term().snapshot("help");
    term().press(key::F10);
    term().snapshot("again");
    term().press(key::Esc);
    request("VIDUP", "", 5, 20);
    EXPECT_EQ(term().snapshotRow("help", 12), term().snapshotRow("again", 12));
    EXPECT_EQ(after, before);
}

TEST_F(HelpTest, ViewerScrollsALongText) {
    useEntries({entry("VIDUP|", "Long", linesOfText(12))});
    term().press(key::Down);
    term().press(key::Down);
    term().snapshot("scrolled");
    term().press(key::Esc);
    request("VIDUP", "", 5, 20);
    // Centred, 7 lines shown: rows 9 to 21, text from row 12.
    EXPECT_TRUE(shows("scrolled", 12, 11, "Line 3 "));
    EXPECT_TRUE(shows("scrolled", 18, 11, "Line 9 "));
}

}  // namespace
}  // namespace mq::test
