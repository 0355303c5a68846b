// The match browser after a Feature search: pages of the match list, the
// "}Found!{" card, and where the list starts again after the card.
#include "search/found.h"
#include "search/vidfind.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

int slotRow(int slot) { return slot <= 16 ? slot + 1 : slot - 15; }
int slotCol(int slot) { return slot <= 16 ? 11 : 43; }

class MatchBrowserTest : public VideoFlowTest {
public:
    // Tapes 1 to 38; every seventh is "Other NN", the 33 others "Video NN".
    void addMatchesAmongOthers() {
        std::vector<std::pair<double, std::string>> videos;
        for (int n = 1; n <= 38; ++n) {
            std::string title = numbered(n);
            if (n % 7 == 0) title.replace(0, 5, "Other");
            else matches.push_back(n);
            videos.emplace_back(n, title);
        }
        addVideos(videos);
    }
    std::vector<int> matches;  // tapes, in index order

    // The list item of the k-th match (from 1).
    std::string match(int k) const { return item(matches[size_t(k - 1)], numbered(matches[size_t(k - 1)])); }
    // The page shows these matches from slot 1, then shade to slot 32.
    void expectPage(const std::string& snapshot, int first, int count) {
        for (int slot = 1; slot <= 32; ++slot) {
            const std::string expected = slot <= count ? match(first + slot - 1) : rep(178, 26);
            EXPECT_TRUE(showsAt(snapshot, slotRow(slot), slotCol(slot), expected)) << "slot " << slot;
        }
    }
    void searchFeature(const std::string& text) {
        term().type("F");
        field(text);
    }
    void leaveFind() {
        term().press(key::Esc);  // the list
        term().press(key::Esc);  // the Find menu
        EXPECT_EQ(run(VIDFIND).ending, ProgramDriver::Ending::Returned);
        EXPECT_EQ(term().pending(), 0u) << "keys left unread";
    }
};

TEST_F(MatchBrowserTest, OneMatchThenEndOfTheMatches) {
    addNumberedVideos(3);
    matches = {2};
    searchFeature("video 02");
    term().snapshot("list");
    term().press(key::Enter);
    term().snapshot("card");
    term().press(key::PgDn);
    term().snapshot("list again");
    leaveFind();
    expectPage("list", 1, 1);
    const ScreenText expected[] = {
        {"list", 21, 35, "}Find Me!{"},
        {"list", 20, 25, "ESC=Exit    PageDown=Next Page"},
        {"card", 1, 36, "}Found!{"},
        {"card", 2, 32, "Tape Number:    2"},
        {"card", 4, 21, "Feature: Video 02"},
        {"card", 23, 12, "ESC=Exit  Home=Top  PageUp=Prev  PageDown=Next  End=End"},
    };
    EXPECT_SHOWN(*this, expected);
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].row11.substr(29, 21), "T-t-t-thats All Folks");
    EXPECT_EQ(paused[0].row12.substr(28, 24), "{No More For That Input}");
    expectPage("list again", 1, 1);
}

TEST_F(MatchBrowserTest, ThirtyThreeMatchesTwoPagesAndWrap) {
    addMatchesAmongOthers();
    searchFeature("video");
    term().snapshot("first");
    term().press(key::PgDn);
    term().snapshot("second");
    term().press(key::PgDn);
    term().snapshot("wrapped");
    leaveFind();
    expectPage("first", 1, 32);
    expectPage("second", 33, 1);
    expectPage("wrapped", 1, 32);
}

TEST_F(MatchBrowserTest, PageUpOnTheFirstMatchKeepsTheCard) {
    addMatchesAmongOthers();
    searchFeature("video");
    term().press(key::Enter);
    term().press(key::PgUp);
    term().snapshot("card");
    term().press(key::PgDn);
    term().snapshot("next");
    term().press(key::Esc);
    leaveFind();
    EXPECT_TRUE(showsAt("card", 4, 21, "Feature: Video 01"));
    EXPECT_TRUE(showsAt("next", 4, 21, "Feature: Video 02"));
    EXPECT_TRUE(paused.empty());
}

// Esc on a card: the list starts with the match that was on it, however it
// was reached; moves on the card see matches only.
struct EscCase {
    const char* name;
    int downs;        // in the list, from the first match
    int pageDowns;    // on the card
};
void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EscOnTheCard : public MatchBrowserTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscOnTheCard, ListStartsAtTheFifthMatch) {
    addMatchesAmongOthers();
    searchFeature("video");
    for (int i = 0; i < GetParam().downs; ++i) term().press(key::Down);
    term().press(key::Enter);
    for (int i = 0; i < GetParam().pageDowns; ++i) term().press(key::PgDn);
    term().snapshot("card");
    term().press(key::Esc);
    term().snapshot("list");
    leaveFind();
    EXPECT_TRUE(showsAt("card", 4, 21, "Feature: Video 05"));
    expectPage("list", 5, 29);
}

INSTANTIATE_TEST_SUITE_P(Reached, EscOnTheCard,
                         ::testing::Values(EscCase{"Picked", 4, 0}, EscCase{"PagedTo", 2, 2},
                                           EscCase{"PagedFromTheFirst", 0, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys with no use in the list pick nothing; on the card (no mouse) they
// show the same match again, F1 and F10 too: its key wait is silent.
TEST_F(MatchBrowserTest, KeysWithNoUseKeepTheListAndTheCard) {
    addMatchesAmongOthers();
    searchFeature("video");
    const int stray[] = {key::F2, key::F5, key::Tab, key::Ins, key::Del, key::Backspace, 'x'};
    for (int k : stray) term().press(k);
    term().snapshot("list");
    for (int i = 0; i < 4; ++i) term().press(key::Down);
    term().press(key::Enter);
    for (int k : stray) term().press(k);
    for (int k : {key::F1, key::F10, key::Left, key::Right}) term().press(k);
    term().snapshot("card");
    term().press(key::Esc);
    term().snapshot("back");
    leaveFind();
    expectPage("list", 1, 32);
    EXPECT_TRUE(showsAt("card", 4, 21, "Feature: Video 05"));
    EXPECT_TRUE(showsAt("card", 23, 12, "ESC=Exit  Home=Top  PageUp=Prev  PageDown=Next  End=End"));
    expectPage("back", 5, 29);
    EXPECT_TRUE(term().tones().empty());  // no quick information box, which beeps
}

// After the end message the list starts 31 matches after the first.
TEST_F(MatchBrowserTest, EndThenNextWithAMouse) {
    term().setMouse(true);
    addMatchesAmongOthers();
    searchFeature("video");
    term().press(key::Enter);
    term().snapshot("bar");
    term().type("E");
    term().snapshot("last");
    term().type("N");
    term().snapshot("list");
    leaveFind();
    const ScreenText expected[] = {
        {"bar", 23, 10, "TOP"},  {"bar", 23, 20, "PREV"}, {"bar", 23, 33, "   ESC=Exit   "},
        {"bar", 23, 55, "NEXT"}, {"bar", 23, 66, "END"},  {"last", 4, 21, "Feature: Video 38"},
    };
    EXPECT_SHOWN(*this, expected);
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].row11.substr(29, 21), "T-t-t-thats All Folks");
    expectPage("list", 32, 2);
}

TEST_F(MatchBrowserTest, EndThenPageDownWithoutAMouse) {
    addMatchesAmongOthers();
    searchFeature("video");
    term().press(key::Down);
    term().press(key::Enter);
    term().press(key::End);
    term().snapshot("last");
    term().press(key::PgDn);
    term().snapshot("list");
    leaveFind();
    EXPECT_TRUE(showsAt("last", 4, 21, "Feature: Video 38"));
    ASSERT_EQ(paused.size(), 1u);
    expectPage("list", 32, 2);
}

// F10 in the "}Find Me!{" list and on the card gives the browser's own help,
// which tells of both; the list has none of the change list's extra items.
TEST_F(MatchBrowserTest, HelpInTheListIsTheBrowsers) {
    addMatchesAmongOthers();
    searchFeature("video");
    term().snapshot("list");
    term().press(key::F10);
    term().snapshot("help");
    term().press(key::Esc);  // the help window
    term().press(key::Enter);
    term().snapshot("card");
    term().press(key::Esc);
    leaveFind();
    EXPECT_EQ(term().snapshotProc("list"), "FOUND");
    EXPECT_EQ(term().snapshotProc("card"), "FOUND");
    bool titled = false;
    for (int row = 0; row < 25; ++row)
        titled = titled || term().snapshotRow("help", row).find("Help on VIDEOS FOUND") != std::string::npos;
    EXPECT_TRUE(titled);
}

// The browser changes nothing and ends with no filter in force.
TEST_F(MatchBrowserTest, NothingChangedAndNoFilterAfterwards) {
    addMatchesAmongOthers();
    const std::vector<StoredVideo> before = inRecordOrder();
    ASSERT_TRUE(openCatalogue(*st));
    term().press(key::Enter);
    term().press(key::PgDn);
    term().press(key::Home);
    term().press(key::Esc);
    term().press(key::Esc);
    bool filtered = true;
    EXPECT_EQ(run([&](State& s) {
                  WorkArea& area = s.main();
                  area.setFilter([](const WorkArea& a) { return a.num("TNUM") > 30; });
                  area.goTop();
                  FOUND(s);
                  filtered = area.hasFilter();
              }).ending,
              ProgramDriver::Ending::Returned);
    EXPECT_FALSE(filtered);
    EXPECT_EQ(term().pending(), 0u);
    EXPECT_EQ(inRecordOrder(), before);
}

}  // namespace
}  // namespace mq::test
