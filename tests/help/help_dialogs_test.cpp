// The help input field's keys and the two-choice question.
#include "help/help_dialogs.h"
#include "help_fixture.h"

namespace mq::test {
namespace {

// Parameterized tests run a scripted key sequence through the help system's two prompts, the
// one-line input field and the two-choice question. Each test queues the keys first and then makes
// the blocking call, which takes them from the simulated terminal. The return value is then
// compared with the case's row, along with what the call left on the screen. The field also
// reports its closing key through the request, while the question must leave the screen beneath it
// as it was.
struct ReadCase {
    const char* name;
    const char* start;
    std::vector<int> keys;
    const char* text;
    int endKey;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of a byte dump.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class HelpReadKeys : public HelpTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(HelpReadKeys, EditTheField) {
    const ReadCase& c = GetParam();
    // The whole script must be queued before HELPREAD runs, since the call returns only once a key
    // ends the input.
    for (int k : c.keys) term().press(k);
    WorkArea& area = *st->db.selectFree();
    help::Request r(*st->HELPOPTN, area);
    const std::string text = help::HELPREAD(r, 11, 10, c.start);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(r.key, c.endKey);
    EXPECT_EQ(term().text(11, 10, 1), "[");
    // The result keeps the field's full width, blanks included, so its size locates the closing
    // bracket: for "ABCDE" the text fills columns 11 to 15 and "]" stands at 16.
    EXPECT_EQ(term().text(11, 11 + static_cast<int>(text.size()), 1), "]");
    EXPECT_FALSE(term().cursorVisible());
}

// The length of the start text sets the field width, and typing inserts until Ins is pressed, so
// 'x' in "ABCDE" gives "xABCD" and drops the E. A character typed on the last position ends the
// input without Enter and becomes the end key. Ctrl+W and F2 are reported as Enter.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpReadKeys,
    ::testing::Values(
        ReadCase{"TypingPastTheEndEndsTheInput", "   ", {'a', 'b', 'c'}, "abc", 'c'},
        ReadCase{"OneCharacterField", "N", {'Y'}, "Y", 'Y'},
        ReadCase{"InsertPushesTheLastOut", "ABCDE", {'x', key::Enter}, "xABCD", key::Enter},
        ReadCase{"InsSwitchesToOverwrite", "ABCDE", {key::Ins, 'x', key::Enter}, "xBCDE", key::Enter},
        ReadCase{"BackspaceOnTheFirstDoesNothing", "ABCDE", {key::Backspace, key::Enter}, "ABCDE", key::Enter},
        ReadCase{"BackspaceRemovesTheOneBefore", "ABCDE", {key::Right, key::Backspace, key::Enter}, "BCDE ", key::Enter},
        ReadCase{"DelRemovesTheOneUnder", "ABCDE", {key::Del, key::Enter}, "BCDE ", key::Enter},
        ReadCase{"CtrlTToTheLastCharacter", "ABCDE", {key::CtrlT, key::Enter}, "E    ", key::Enter},
        ReadCase{"CtrlTToTheNextWord", "AB CD", {key::CtrlT, key::Enter}, "CD   ", key::Enter},
        // A word longer than the type-ahead queue (a keyword field's twenty characters).
        ReadCase{"CtrlTOverAWordOfTwenty", "ABCDEFGHIJKLMNOPQRST", {key::CtrlT, key::Enter}, "T                   ", key::Enter},
        ReadCase{"CtrlYBlanksTheText", "ABCDE", {key::Right, key::CtrlY, 'x', key::Enter}, "x    ", key::Enter},
        ReadCase{"CtrlRightToTheNextWord", "AB CD", {key::CtrlRight, 'x', key::Enter}, "AB xC", key::Enter},
        ReadCase{"CtrlLeftToTheWordStart", "AB CD", {key::Right, key::Right, key::Right, key::Right, key::CtrlLeft, 'x', key::Enter}, "AB xC", key::Enter},
        ReadCase{"RightStopsOnTheLast", "AB", {key::Right, key::Right, 'x'}, "Ax", 'x'},
        ReadCase{"LeftStopsOnTheFirst", "AB", {key::Left, 'x', key::Enter}, "xA", key::Enter},
        ReadCase{"EscKeepsTheEdits", "ABCDE", {'x', key::Esc}, "xABCD", key::Esc},
        ReadCase{"F3", "ABCDE", {key::F3}, "ABCDE", key::F3},
        ReadCase{"CtrlWIsEnter", "ABCDE", {key::CtrlW}, "ABCDE", key::Enter},
        ReadCase{"F2IsEnter", "ABCDE", {key::F2}, "ABCDE", key::Enter},
        ReadCase{"F1OutsidePickModeIsIgnored", "ABCDE", {key::F1, key::Enter}, "ABCDE", key::Enter},
        ReadCase{"OtherKeysAreIgnored", "ABCDE", {key::F9, key::PgDn, key::Enter}, "ABCDE", key::Enter}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected choice is 1 or 2 for the first or second label, and 0 when Esc leaves the question.
struct DialogCase {
    const char* name;
    const char* first;
    const char* second;
    std::vector<int> keys;
    int choice;
};
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class HelpQuestion : public HelpTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(HelpQuestion, HotLettersArrowsEnterAndEsc) {
    const DialogCase& c = GetParam();
    // Queued ahead of the keys, so the picture is taken while the question is still open; after
    // the call the box is gone.
    term().snapshot("asked");
    for (int k : c.keys) term().press(k);
    // The dots lie on the question's own row, so a box removed without restoring what was under it
    // would show up in the comparison with the saved screen.
    say(13, 0, std::string(80, '.'));
    const std::string under = term().screenText();
    WorkArea& area = *st->db.selectFree();
    help::Request r(*st->HELPOPTN, area);
    EXPECT_EQ(help::HELPDLOG(r, "Delete `Adding'?", c.first, c.second), c.choice);
    EXPECT_TRUE(shows("asked", 13, 22, "Delete `Adding'?"));
    EXPECT_TRUE(shows("asked", 15, 28, c.first));
    EXPECT_TRUE(shows("asked", 15, 43, c.second));
    EXPECT_TRUE(shows("asked", 11, 20, "╔"));
    EXPECT_TRUE(shows("asked", 17, 63, "╝"));
    EXPECT_EQ(term().snapshotAttr("asked", 15, 28), parseColourPair("W+/B"));  // the first is current
    EXPECT_EQ(term().screenText(), under);
    // The colour setting must also be back after the call; its second pair, W+/B, is the one the
    // highlighted choice was drawn in.
    EXPECT_EQ(colour(), "N/W,W+/B,,,B/W");
}

// Hot letters match in either case and answer at once, without Enter. They are tried from the
// first label whatever is highlighted: with " Alpha " and " Able ", Right followed by 'a' still
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpQuestion,
    ::testing::Values(DialogCase{"FirstHotLetter", " Cancel ", " Delete ", {'c'}, 1},
                      DialogCase{"SecondHotLetterInCapitals", " Cancel ", " Delete ", {'D'}, 2},
                      DialogCase{"EnterTakesTheHighlighted", " Cancel ", " Delete ", {key::Enter}, 1},
                      DialogCase{"RightThenEnter", " Cancel ", " Delete ", {key::Right, key::Enter}, 2},
                      DialogCase{"RightLeftThenEnter", " Cancel ", " Delete ", {key::Right, key::Left, key::Enter}, 1},
                      DialogCase{"EscGivesNone", " Cancel ", " Delete ", {key::Right, key::Esc}, 0},
                      DialogCase{"OtherKeysIgnored", " Cancel ", " Delete ", {'x', key::F1, 'd'}, 2},
                      DialogCase{"SameHotLetterTakesTheFirst", " Alpha ", " Able ", {key::Right, 'a'}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test
