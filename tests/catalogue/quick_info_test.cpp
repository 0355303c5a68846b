// F1: highest tape number in use and the next missing one, and everything
// as it was afterwards.
#include "app/video_text.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

struct NumberCase {
    const char* name;
    std::vector<double> numbers;  // tape numbers, in record order
    int deletedRecord;            // record number marked deleted, 0 none
    bool fiveAndUp;               // a filter passing tape numbers of 5 and more
    double highest, next;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

const NumberCase kNumberCases[] = {
    {"GapAfterThree", {1, 2, 2, 3, 5}, 0, false, 5, 4},
    {"RunToTheEnd", {5, 6, 7}, 0, false, 7, 8},
    {"EmptyTable", {}, 0, false, 0, 1},
    {"RecordOrderDoesNotMatter", {3, 1, 2}, 0, false, 3, 4},
    {"DeletedRecordLeftOut", {1, 2, 2, 3, 5}, 5, false, 3, 4},
    {"FilterLimitsIt", {1, 2, 2, 3, 5, 6}, 0, true, 6, 7},
    {"NegativeNumbersCountUpThroughZero", {0, -2, -1, 2}, 0, false, 2, 1},
    {"LargestFourPlaceNumbers", {9999, 9998}, 0, false, 9999, 10000},
};

class QuickInfo : public VideoFlowTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(QuickInfo, ShowsHighestAndNextMissing) {
    const NumberCase& c = GetParam();
    std::vector<std::pair<double, std::string>> videos;
    for (double n : c.numbers) videos.emplace_back(n, "Tape " + num4(n));
    addVideos(videos);
    WorkArea& area = st->main();
    if (c.deletedRecord) {
        area.go(static_cast<uint32_t>(c.deletedRecord));
        area.markDeleted();
    }
    if (c.fiveAndUp) area.setFilter([](const WorkArea& a) { return a.num("TNUM") >= 5; });
    if (!c.numbers.empty()) area.go(2);
    const uint32_t before = area.recno();

    term().snapshot("wait");
    term().press(key::F1);
    term().snapshot("box");
    term().type("x");  // back from the box
    term().snapshot("back");
    term().type("x");  // ends the key wait
    uint32_t after = 0;
    bool filtered = false;
    EXPECT_EQ(run([&](State& s) {
                  pressAnyKey();
                  after = s.main().recno();
                  filtered = s.main().hasFilter();
                  // The catalogue's own index is the one kept up to date again.
                  s.main().clearFilter();
                  s.main().goTop();
                  if (!s.main().eof()) s.main().replace("TNUM", 9999.0);
              }).ending,
              ProgramDriver::Ending::Returned);

    const ScreenText expected[] = {
        {"box", 10, 20, "\xC9" + rep(205, 39) + "\xBB"},
        {"box", 12, 25, "Highest Number In Use...." + num4(c.highest)},
        {"box", 13, 26, "Next Missing Number...." + num4(c.next)},
        {"box", 15, 28, "Press Any Key To Return"},
        {"box", 16, 61, rep(176, 2)},
        {"box", 17, 21, rep(176, 42)},
    };
    EXPECT_SHOWN(*this, expected);
    // The box is drawn in the input colours.
    EXPECT_EQ(term().snapshotAttr("box", 12, 25), parseColourPair(st->E + "/" + st->BAC));
    EXPECT_EQ(term().snapshotAttr("box", 17, 21), parseColourPair(st->E + "/" + st->BAC));
    for (int row = 9; row <= 18; ++row) EXPECT_EQ(term().snapshotRow("back", row), term().snapshotRow("wait", row));
    EXPECT_EQ(st->ZZ, c.highest);
    EXPECT_EQ(st->YY, c.next);
    ASSERT_EQ(term().tones().size(), 8u);  // a beep before the box and one after the key
    EXPECT_EQ(term().tones()[4].frequency, 434);

    EXPECT_FALSE(fileExists(st->DD + ":TEMP.NTX"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(filtered, c.fiveAndUp);
    if (!c.numbers.empty()) {
        EXPECT_EQ(inIndexOrder().back().tnum, 9999);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickInfo, ::testing::ValuesIn(kNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoFlowTest, QuickInfoRestoresCursor) {
    term().type("x");
    run([](State& s) {
        setCursor(5, 7);
        HELP(s);
    });
    EXPECT_EQ(cursorRow(), 5);
    EXPECT_EQ(cursorCol(), 7);
}

TEST_F(VideoFlowTest, QuickInfoOnTheAddCardCountsTheNewRecordAsZero) {
    addVideos({{1, "One"}, {2, "Two"}, {4, "Four"}});
    term().press(key::F1);
    term().snapshot("box");
    term().type("x");
    term().snapshot("card");
    term().press(key::Esc);
    run(VIDADD);
    EXPECT_TRUE(showsAt("box", 12, 25, "Highest Number In Use....   4"));
    EXPECT_TRUE(showsAt("box", 13, 26, "Next Missing Number....   3"));
    EXPECT_TRUE(showsAt("card", 1, 37, "}Add{"));
    EXPECT_TRUE(showsAt("card", 23, 16, "F1=Quik Info"));
    EXPECT_EQ(titleCount(), 3);
    EXPECT_EQ(inRecordOrder().back(), (StoredVideo{0, "", true}));
}

TEST_F(VideoFlowTest, QuickInfoDuringATitleSearchSeesOnlyTheMatches) {
    addVideos({{1, "Alien"}, {2, "Brazil"}, {5, "Aliens"}, {6, "Alien 3"}, {9, "Casablanca"}});
    term().press(key::End);
    term().press(key::Enter);
    field("alien");
    term().press(key::F1);  // on the "}Change{" card of the first match
    term().snapshot("box");
    term().type("x");
    term().press(key::Esc);
    term().press(key::Esc);
    run(VIDUP);
    EXPECT_TRUE(showsAt("box", 12, 25, "Highest Number In Use....   6"));
    EXPECT_TRUE(showsAt("box", 13, 26, "Next Missing Number....   2"));
}

// The numbers come in number order whatever order the catalogue's index
// keeps, and the catalogue's own index is back in force afterwards.
TEST_F(VideoFlowTest, QuickInfoOverACatalogueInTitleOrder) {
    addVideos({{5, "Alien"}, {1, "Brazil"}, {3, "Casablanca"}});
    ASSERT_TRUE(st->main().indexOn("TITLE", st->indexPath()));
    term().snapshot("box");
    term().type("x");
    std::string first;
    run([&](State& s) {
        HELP(s);
        s.main().goTop();
        first = s.main().str("TITLE");
    });
    EXPECT_TRUE(showsAt("box", 12, 25, "Highest Number In Use....   5"));
    EXPECT_TRUE(showsAt("box", 13, 26, "Next Missing Number....   2"));
    EXPECT_EQ(trimRight(first), "Alien");
}

// A label run prints in the order of its own temporary tape-number index:
// F1 from its print pause leaves that index, its order and the position alone.
TEST_F(VideoFlowTest, QuickInfoLeavesTheIndexOfALabelRunAlone) {
    addVideos({{3, "Casablanca"}, {1, "Alien"}, {2, "Brazil"}});
    term().type("x");
    std::vector<double> order;
    uint32_t at = 0;
    run([&](State& s) {
        ASSERT_TRUE(s.main().indexOn("TNUM", s.DD + ":TEMP"));
        s.main().goTop();
        s.main().skip(1);  // on tape 2
        HELP(s);
        at = s.main().recno();
        for (s.main().goTop(); !s.main().eof(); s.main().skip(1)) order.push_back(s.main().num("TNUM"));
    });
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(order, (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(fileExists(st->DD + ":TEMP.NTX"));
}

// The set-up screens hold COLOUR.SET in the main work area: F1 there shows
// the catalogue's numbers and leaves the settings record open and current.
TEST_F(VideoFlowTest, QuickInfoWhileTheSettingsTableIsOpen) {
    addVideos({{5, "Five"}, {6, "Six"}, {7, "Seven"}});
    term().snapshot("box");
    term().type("x");
    int area = 0;
    std::string path;
    double fet = 0;
    run([&](State& s) {
        s.main().use("COLOUR.SET");
        HELP(s);
        area = s.db.currentNumber();
        path = s.main().path();
        fet = s.main().num("FET");
    });
    EXPECT_TRUE(showsAt("box", 12, 25, "Highest Number In Use....   7"));
    EXPECT_TRUE(showsAt("box", 13, 26, "Next Missing Number....   8"));
    EXPECT_EQ(area, 1);
    EXPECT_EQ(path, "COLOUR.SET");
    EXPECT_EQ(fet, 3);
    EXPECT_FALSE(fileExists(st->DD + ":TEMP.NTX"));
}

TEST_F(VideoFlowTest, QuickInfoBeforeAnyCatalogueExists) {
    term().snapshot("box");
    term().type("x");
    std::string path;
    run([&](State& s) {
        s.main().use("COLOUR.SET");
        s.DD = "Q";  // a drive that is not ready
        HELP(s);
        path = s.main().path();
    });
    EXPECT_TRUE(showsAt("box", 12, 25, "Highest Number In Use....   0"));
    EXPECT_TRUE(showsAt("box", 13, 26, "Next Missing Number....   1"));
    EXPECT_EQ(path, "COLOUR.SET");
}


// F1 in the list after a page that ended at the end of the table: the pick
// still counts back from there.
TEST_F(VideoFlowTest, QuickInfoInThePickListKeepsThePositionAfterThePage) {
    addNumberedVideos(3);
    term().press(key::F1);
    term().type("x");
    term().press(key::Down);
    term().press(key::Down);
    runToCard("card", VIDUP);
    EXPECT_TRUE(showsAt("card", 4, 30, numbered(3)));
}

// While the numbers are gathered, the "Working..." box blinks in the input
// colours and its shadow does not: the scan's filter looks at the screen.
TEST_F(VideoFlowTest, QuickInfoWorkingBoxBlinksItsShadowDoesNot) {
    addVideos({{1, "One"}, {2, "Two"}});
    term().type("x");
    std::vector<Cell> seen;
    run([&](State& s) {
        s.main().setFilter([&](const WorkArea&) {
            if (seen.empty())
                for (auto [row, col] : {std::pair{12, 30}, {13, 31}, {13, 35}, {13, 51}, {15, 31}}) seen.push_back(cellAt(row, col));
            return true;
        });
        HELP(s);
    });
    const uint8_t input = parseColourPair(st->E + "/" + st->BAC);
    const uint8_t blinking = parseColourPair(st->E + "*/" + st->BAC);
    ASSERT_NE(input, blinking);
    const std::vector<Cell> expected = {{0xC9, blinking}, {' ', blinking}, {'W', blinking}, {176, input}, {176, input}};
    EXPECT_EQ(seen, expected);
}

// Once the tape number input is left, the new record counts with its number;
// the card goes on with the same record afterwards.
TEST_F(VideoFlowTest, QuickInfoOnTheAddCardAfterTheTapeNumber) {
    addVideos({{1, "One"}, {2, "Two"}, {4, "Four"}});
    field("3");
    term().type("Thr");
    term().press(key::F1);
    term().snapshot("box");
    term().type("x");
    term().type("ee");
    term().press(key::PgDn);
    answer('N');
    run(VIDADD);
    EXPECT_TRUE(showsAt("box", 12, 25, "Highest Number In Use....   4"));
    EXPECT_TRUE(showsAt("box", 13, 26, "Next Missing Number....   5"));
    EXPECT_EQ(inRecordOrder().back(), (StoredVideo{3, "Three"}));
    EXPECT_EQ(titleCount(), 4);
}

// Another program appends while the add card is open, and F1 writes the new
// record meanwhile: the card goes on with the new record, not with the one
// that took its number.
TEST_F(VideoFlowTest, QuickInfoOnTheAddCardAfterAnotherProgramAppended) {
    if (!anotherProgramInstalled()) GTEST_SKIP() << "python3-dbf is not installed for the Debian interpreter";
    addVideos({{1, "One"}});
    field("7");
    appendByAnotherProgram("2 Two");
    term().press(key::F1);
    term().type("x");
    field("Seven");
    term().press(key::PgDn);
    answer('N');
    run(VIDADD);
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{1, "One"}, {2, "Two"}, {7, "Seven"}}));
    EXPECT_EQ(titleCount(), 2);
}

}  // namespace
}  // namespace mq::test
