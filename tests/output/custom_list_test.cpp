// The Kustom list: the column menu and its message line, the refused
// column, and the listing of the chosen columns byte for byte.
#include <cstdio>
#include <ostream>

#include "app/screen_helpers.h"
#include "output/output_fixture.h"

namespace mq::test {
namespace {

// Chooses columns on the Kustom menu, prints the listing and compares it byte for byte with pages
// put together here. A layout case supplies the keys, the column heading, a function that spells
// one video's line and the message line; kustomHeading turns the heading into a page top, and
// linePages joins both into the expected output. Keys are queued before runOutputs starts, so each
// test also supplies the Esc that leaves the outputs menu. Two further tests cover the menu's
// screen and a column that no longer fits.
std::function<void(Expected&, int)> kustomHeading(const std::string& columns) {
    // The heading text is captured by copy, because the returned function is called after the
    // parameter is gone.
    return [columns](Expected& e, int page) {
        char number[8];
        std::snprintf(number, sizeof number, "%4d", page);
        for (int i = 0; i < 4; ++i) e.line();
        e.line("Page" + std::string(number) + big("   Moviquarium Kustom Listing") + pitch12());
        e.line("As Of:" + kDate);
        e.line(" ");
        e.line(columns);
        e.line(" ");
    };
}

// 31 characters, the room a title takes: 30 for the text and one blank.
const std::string kTitleHeading = std::string(9, ' ') + "Title" + std::string(17, ' ');

Video kustomVideo(int n) {
    Video v = numberedVideo(n);
    v.costar = "CoStar " + std::to_string(n);
    // n = 1 gives 1971 and n = 30 gives 19100, which still fits the five characters of the column.
    v.user3 = "19" + std::to_string(70 + n);
    return v;
}

// The line member is a plain function pointer, so the lambdas in the table can't capture anything.
// Keys are ints to hold letters and special keys alike.
struct Kustom {
    const char* name;
    std::vector<int> keys;  // on the column menu, before PgDn
    std::string columns;    // the column heading
    std::string (*line)(const Video&);
    std::string message;    // the message line before PgDn
};
void PrintTo(const Kustom& c, std::ostream* os) { *os << c.name; }

// The room left starts at 80 and falls by each column's width with its blank: two titles take 62
// and leave 18. A printed line ends in two blanks, so it is one longer than that sum, here 63;
// with no column chosen it is a single blank. C takes CoStar, the first item with that letter, so
// Category needs the arrows. The highlight goes back to Number after a choice, which is why Source
// is seven steps down after Director.
const Kustom kLayouts[] = {
    {"TitleTwice", {'T', 'T'}, kTitleHeading + kTitleHeading,
     [](const Video& v) { return stored(v.title, 30) + " " + stored(v.title, 30) + "  "; },
     "Selected: Title Title  18 Spaces Left"},
    {"NothingChosen", {}, "", [](const Video&) { return std::string(" "); }, "Selected:  80 Spaces Left"},
    {"NoSpaceLeft",
     {'T', 'C', 'Y', 'N', 'B', 'R'},
     kTitleHeading + std::string(10, ' ') + "CoStar" + std::string(14, ' ') + "Year  " + "Tape " + "Strt " + "R  ",
     [](const Video& v) {
         char numbers[16];
         std::snprintf(numbers, sizeof numbers, "%4.0f %4.0f ", v.tnum, v.start);
         return stored(v.title, 30) + " " + stored(v.costar, 29) + " " + stored(v.user3, 5) + " " + numbers +
                stored(v.rate, 2) + "  ";
     },
     "Selected: Title CoStar Year  Tape Start Rating   0 Spaces Left"},
    {"CategoryByArrowsAndCaptions",
     // S would take Star, the first item with that letter: Source by the arrows
     {key::Down, key::Down, key::Down, key::Down, key::Down, key::Enter, 'D', key::Down, key::Down, key::Down,
      key::Down, key::Down, key::Down, key::Down, key::Enter},
     "C  " + std::string(10, ' ') + "Director" + std::string(13, ' ') + std::string(10, ' ') + "Source" +
         std::string(14, ' '),
     [](const Video& v) { return stored(v.cat, 2) + " " + stored(v.user1, 30) + " " + stored(v.user2, 29) + "  "; },
     "Selected: Category Director Source  16 Spaces Left"},
    // Keys with no use on the menu choose nothing; PgUp and Ctrl+W choose the
    // highlighted column, as Enter does.
    {"KeysWithNoUseThenPgUpAndCtrlW",
     {key::F2, key::F5, key::F9, key::Tab, key::Ins, key::Del, key::Backspace, key::CtrlY, key::PgUp, key::CtrlW},
     "Tape Tape ",
     [](const Video& v) {
         char numbers[16];
         std::snprintf(numbers, sizeof numbers, "%4.0f %4.0f  ", v.tnum, v.tnum);
         return std::string(numbers);
     },
     "Selected: Tape Tape  70 Spaces Left"},
};

class KustomLayout : public OutputFlowTest, public ::testing::WithParamInterface<Kustom> {};

TEST_P(KustomLayout, PrintsTheChosenColumns) {
    std::vector<Video> videos;
    for (int n = 1; n <= 53; ++n) videos.push_back(kustomVideo(n));
    add(videos);
    term().type("K");
    for (int k : GetParam().keys) term().press(k);
    // Taken before PgDn, while the message line still shows the names and the room left.
    term().snapshot("chosen");
    term().press(key::PgDn);
    term().hold();
    term().press(key::Esc);
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    std::vector<std::string> lines;
    // The listing is expected in the order in which the videos were added.
    for (const Video& v : videos) lines.push_back(GetParam().line(v));
    EXPECT_EQ(printed(), linePages(kustomHeading(GetParam().columns), lines));
    EXPECT_TRUE(showsAt("chosen", 24, 0, GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Layouts, KustomLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputFlowTest, KustomMenuScreen) {
    term().type("K");
    term().snapshot("menu");
    term().press(key::Esc);
    // The first Esc leaves the column menu, this one the outputs menu.
    term().press(key::Esc);
    // Fills the message line beforehand, so the blanks expected after "Left" must have been
    // written by the program and can't come from an empty screen.
    say(24, 0, std::string(80, 'z'));
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    // The figure is the room an item uses up, not its bare text width: Rating prints two
    // characters and counts 3.
    const char* const items[] = {"Number      5", "Title      31", "Star       31", "CoStar     30", "Rating      3",
                                 "Category    3", "Director   31", "Source     30", "Year        6", "Begin       5"};
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(showsAt("menu", 11 + i, 28, items[i]));
    const ScreenText expected[] = {
        {"menu", 1, 28, "\xC9" + rep(205, 47) + "\xBB"},
        {"menu", 2, 29, "   Highlight Option With \x18 Or \x19 And Press \x11\xD9"},
        {"menu", 3, 29, "Or Enter The First Letter Of The Option Desired"},
        {"menu", 4, 29, std::string(14, ' ') + "ESC=Exit PageDown=Done" + std::string(11, ' ')},
        {"menu", 2, 77, rep(219, 2)},
        {"menu", 6, 29, rep(219, 50)},
        {"menu", 10, 27, "\xC9" + rep(205, 13) + "\xBB"},
        {"menu", 11, 42, rep(219, 2)},
        {"menu", 21, 42, rep(219, 2)},
        {"menu", 22, 28, rep(219, 16)},
        {"menu", 24, 0, "Selected:  80 Spaces Left"},
        {"menu", 24, 25, std::string(49, ' ')},  // the outputs menu message is gone
    };
    EXPECT_SHOWN(*this, expected);
    EXPECT_EQ(printed(), "");  // Esc prints nothing
}

TEST_F(OutputFlowTest, KustomRefusesTheColumnThatDoesNotFit) {
    add(kustomVideo(1));
    term().type("KTSC");  // 31 + 31, then 30 with 18 left
    term().snapshot("refused");
    // Dismisses the refusal. Title and Star stay chosen, and PgDn then prints just those two.
    term().type(" ");
    term().snapshot("after");
    term().press(key::PgDn);
    term().hold();
    term().press(key::Esc);
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    const ScreenText expected[] = {
        {"refused", 11, 32, "Not Enough Room"},
        {"refused", 12, 34, "{Try Again}"},
        {"refused", 24, 0, "Press any key to continue..."},
        {"after", 24, 0, "Selected: Title Star  18 Spaces Left"},
        {"after", 11, 28, "Number      5"},  // the menu is back
    };
    EXPECT_SHOWN(*this, expected);
    // Stops the test here on a wrong count, since the next lines index the first and the fourth
    // tone.
    ASSERT_EQ(term().tones().size(), 4u);
    EXPECT_EQ(term().tones()[0].frequency, 434);
    EXPECT_EQ(term().tones()[3].frequency, 132);
    const std::vector<std::string> lines = printedLines(printed());
    // Four empty lines, the page line, the date and a blank line come first, so the column heading
    // has index 7 and the first video index 9.
    EXPECT_EQ(lines[7], kTitleHeading + std::string(10, ' ') + "Star" + std::string(17, ' '));
    // 30 for the title, a blank, 30 for the star and the two closing blanks.
    EXPECT_EQ(lines[9].size(), 63u);
}

}  // namespace
}  // namespace mq::test
