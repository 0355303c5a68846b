// The message window, the working notice, the print pause and the signal.
#include <gtest/gtest.h>

#include <ostream>

#include <fstream>

#include "app/screen_helpers.h"
#include "support/flow/shell_script.h"

namespace mq::test {
namespace {

class ScreenHelpers : public ::testing::Test {
protected:
    void SetUp() override { st = &p.prepareCatalogue(); }
    ProgramDriver p;
    State* st = nullptr;
};

TEST_F(ScreenHelpers, TheMessageWindowIsABoxWithItsShadow) {
    say(11, 10, "old text");
    WIN2(*st);
    const HeadlessTerminal& t = p.term();
    EXPECT_EQ(t.text(10, 3, 1), "\u2554");
    EXPECT_EQ(t.text(13, 76, 1), "\u255d");
    EXPECT_EQ(t.text(11, 4, 72), std::string(72, ' '));
    EXPECT_EQ(t.text(12, 77, 2), "\u2588\u2588");
    EXPECT_EQ(t.text(14, 4, 1), "\u2588");
    EXPECT_EQ(t.text(14, 78, 1), "\u2588");
    EXPECT_EQ(t.text(14, 79, 1), " ");
}

TEST_F(ScreenHelpers, TheWorkingNoticeBlinksItsFirstLine) {
    WORK(*st);
    const HeadlessTerminal& t = p.term();
    EXPECT_EQ(t.text(11, 23, 22), "          Working ... ");
    EXPECT_EQ(t.text(12, 23, 23), "        Please Stand By");
    EXPECT_EQ(t.attr(11, 33), parseColourPair("W+*/B"));
    EXPECT_EQ(t.attr(12, 31), parseColourPair("W+/B"));
    EXPECT_EQ(colour(), st->colourString());
    EXPECT_EQ(t.cursorRow(), 23);
    EXPECT_EQ(t.cursorCol(), 0);
}

// The searches' "Looking" box: the search value centred with its words.
TEST_F(ScreenHelpers, TheLookingBoxShowsTheSearchValue) {
    const HeadlessTerminal& t = p.term();
    const std::pair<std::string, int> cases[] = {{"Alien", 31}, {"GIN JOINTS", 29}, {"R ", 33}};
    for (const auto& [value, col] : cases) {
        st->SELECTN = value;
        LOOK(*st);
        EXPECT_EQ(t.text(10, 3, 1), "\u2554");
        EXPECT_EQ(t.text(11, 4, 72), std::string(col - 4, ' ') + "Looking For " + value +
                                        std::string(size_t(76 - col) - 12 - value.size(), ' '));
        EXPECT_EQ(t.text(12, 4, 72), std::string(28, ' ') + "Please Stand By" + std::string(29, ' '));
    }
}

TEST_F(ScreenHelpers, ThePrintPauseShowsItsWindowAndPrintingGoesOnAfterAKey) {
    say(5, 5, "the listing's screen");
    p.term().snapshot("paused");
    p.term().type(" ");
    const auto end = p.runFlow([](State& s) {
        setPrint(true);
        setConsole(false);
        qqout("one ");
        PAWS(s);
        qqout("two");
        closePrinter();
    });
    EXPECT_EQ(end.ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(shows(p.term(), "paused", 11, 31, "Print Paused..."));
    EXPECT_TRUE(shows(p.term(), "paused", 12, 26, "Press Any Key to Continue..."));
    EXPECT_EQ(p.term().text(5, 5, 20), "the listing's screen");
    EXPECT_EQ(p.term().text(11, 31, 15), std::string(15, ' '));
    EXPECT_TRUE(printEnabled());
    EXPECT_FALSE(consoleEnabled());
    std::ifstream in(p.printerFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one two");
}

TEST_F(ScreenHelpers, TheSignalIsFourTonesInOrder) {
    BEEP(*st);
    std::vector<double> frequencies;
    for (const auto& t : p.term().tones()) frequencies.push_back(t.frequency);
    EXPECT_EQ(frequencies, (std::vector<double>{434, 244, 352, 132}));
}

struct Centring {
    std::string text;
    int col;
};
void PrintTo(const Centring& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class Centred : public ::testing::TestWithParam<Centring> {};

TEST_P(Centred, StartsAtFortyLessHalfTheLengthWithTheFractionDropped) {
    EXPECT_EQ(centreCol(GetParam().text), GetParam().col);
}

INSTANTIATE_TEST_SUITE_P(Texts, Centred,
                         ::testing::Values(Centring{"{Correct or Contact Quorvel Software For New Copy!}", 14},
                                           Centring{"{Enter 'Z' For Data Drive To Create New Files}", 17},
                                           Centring{"Error Corrected, Program Will Now Exit", 21},
                                           Centring{"{Restart To Continue}", 29}, Centring{"", 40}),
                         [](const auto& info) { return "Length" + std::to_string(info.param.text.size()); });

}  // namespace
}  // namespace mq::test
