// The pick list: slots, extra items, shade, panel, pages and picks.
#include "app/pick_list.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

// Slots 1-16 down the left column from row 2, 17-32 down the right one.
int slotRow(int slot) { return slot <= 16 ? slot + 1 : slot - 15; }
int slotCol(int slot) { return slot <= 16 ? 11 : 43; }

const std::string kByNumber = "Enter Specific Video #    ";
const std::string kByTitle = "Enter Specific Video Title";

// A page of the entry list: records first..first+records-1 ("Video NN" on
// tape NN), the two extra items, shade over the rest.
void expectEntryPage(VideoFlowTest& t, const std::string& snapshot, int first, int records) {
    for (int slot = 1; slot <= 32; ++slot) {
        std::string text = rep(178, 26);
        if (slot <= records) text = item(first + slot - 1, numbered(first + slot - 1));
        if (slot == records + 1) text = kByNumber;
        if (slot == records + 2) text = kByTitle;
        EXPECT_TRUE(t.showsAt(snapshot, slotRow(slot), slotCol(slot), text)) << "slot " << slot;
    }
}

struct PageCase {
    int videos;
    int secondPageFirst, secondPageRecords;  // after Page Down
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << "videos " << c.videos; }

const PageCase kPageCases[] = {
    {3, 1, 3},      // extras in slots 4 and 5
    {16, 1, 16},    // extras at the top of the right column
    {17, 1, 17},    // extras in rows 3 and 4 on the right
    {30, 1, 30},    // a full page: the next one wraps to the first
    {33, 31, 3},    // the second page shows nothing of the first
};

class PickListPages : public VideoFlowTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PickListPages, EntryListPagesAndWrap) {
    const PageCase& c = GetParam();
    addNumberedVideos(c.videos);
    term().snapshot("first");
    term().press(key::PgDn);
    term().snapshot("second");
    term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);
    expectEntryPage(*this, "first", 1, std::min(c.videos, 30));
    expectEntryPage(*this, "second", c.secondPageFirst, c.secondPageRecords);
    EXPECT_EQ(st->QQ, c.secondPageRecords + 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, PickListPages, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::to_string(info.param.videos) + "Videos"; });

// The entry list of each flow that uses it, with the flow's panel title.
struct PanelCase {
    const char* name;
    void (*flow)(State&);
    std::string title;  // at row 21, column 33
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class PickListPanel : public VideoFlowTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PickListPanel, PanelAndFrames) {
    addNumberedVideos(3);
    term().snapshot("page");
    term().press(key::Esc);
    EXPECT_EQ(run(GetParam().flow).ending, ProgramDriver::Ending::Returned);
    const ScreenText expected[] = {
        {"page", 0, 0, rep(178, 80)},
        {"page", 23, 0, rep(178, 3)},
        {"page", 1, 10, "\xC9" + rep(205, 26) + "\xBB"},
        {"page", 1, 42, "\xC9" + rep(205, 26) + "\xBB"},
        {"page", 2, 37, "\xBA\xB1\xB1"},
        {"page", 17, 69, "\xBA\xB1\xB1"},
        {"page", 18, 3, "\xC9" + rep(205, 6) + "\xCA"},
        {"page", 18, 37, "\xCA" + rep(205, 4) + "\xCA"},
        {"page", 18, 69, "\xCA" + rep(205, 6) + "\xBB"},
        {"page", 19, 3, "\xBA" + std::string(14, ' ') + "Highlight Option With \x18 Or \x19 And Press \x11\xD9"},
        {"page", 19, 76, "\xBA\xB1\xB1"},
        {"page", 20, 25, "PageDown=Next Page    ESC=Exit"},
        {"page", 21, 3, "\xC8" + rep(205, 29) + GetParam().title + rep(205, 2)},
        {"page", 21, 76, "\xBC\xB1\xB1"},
        {"page", 22, 4, rep(177, 75)},
    };
    EXPECT_SHOWN(*this, expected);
}

INSTANTIATE_TEST_SUITE_P(Flows, PickListPanel,
                         ::testing::Values(PanelCase{"Change", VIDUP, "}Video Change{"},
                                           PanelCase{"Erase", VIDDEL, "}Video Erase{"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PickCase {
    const char* name;
    int videos;
    void (*keys)(HeadlessTerminal&);
    std::string cardTitle;  // on the "}Change{" card
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

const PickCase kPickCases[] = {
    {"EnterOnFirst", 3, [](HeadlessTerminal& t) { t.press(key::Enter); }, numbered(1)},
    {"PageUpPicksToo", 3, [](HeadlessTerminal& t) { t.press(key::PgUp); }, numbered(1)},
    {"LastOfAPageAtTheEnd", 3,
     [](HeadlessTerminal& t) {
         t.press(key::Down);
         t.press(key::Down);
         t.press(key::Enter);
     },
     numbered(3)},
    {"MiddleOfAFullPage", 33,
     [](HeadlessTerminal& t) {
         for (int i = 0; i < 19; ++i) t.press(key::Down);
         t.press(key::Enter);
     },
     numbered(20)},
    {"OnTheSecondPage", 33,
     [](HeadlessTerminal& t) {
         t.press(key::PgDn);
         t.press(key::Down);
         t.press(key::Enter);
     },
     numbered(32)},
};

class PickListPicks : public VideoFlowTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickListPicks, PickedRecordOnTheCardThenTheListStartsThere) {
    addNumberedVideos(GetParam().videos);
    GetParam().keys(term());
    term().snapshot("card");
    term().press(key::Esc);  // leaves the card
    term().snapshot("list");
    term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(showsAt("card", 1, 36, "}Change{"));
    EXPECT_TRUE(showsAt("card", 4, 30, GetParam().cardTitle));
    EXPECT_TRUE(showsAt("list", 2, 11, item(std::stoi(GetParam().cardTitle.substr(6)), GetParam().cardTitle)));
}

INSTANTIATE_TEST_SUITE_P(Keys, PickListPicks, ::testing::ValuesIn(kPickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Erased videos (an addition given up with Esc leaves one) are neither
// listed nor counted by the move back to the picked item.
TEST_F(VideoFlowTest, ErasedVideosAreNeitherListedNorCounted) {
    addNumberedVideos(6);
    for (uint32_t recno : {2u, 4u}) {
        st->main().go(recno);
        st->main().markDeleted();
    }
    term().snapshot("page");
    term().press(key::Down);
    term().press(key::Enter);  // the second item: back over tapes 6, 5 and the erased 4
    term().snapshot("card");
    term().press(key::Esc);
    term().snapshot("list");
    term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);
    const int live[] = {1, 3, 5, 6};
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_TRUE(showsAt("page", slotRow(slot), slotCol(slot), item(live[slot - 1], numbered(live[slot - 1]))));
    EXPECT_TRUE(showsAt("page", slotRow(5), slotCol(5), kByNumber));
    EXPECT_TRUE(showsAt("page", slotRow(6), slotCol(6), kByTitle));
    EXPECT_TRUE(showsAt("card", 4, 30, numbered(3)));
    EXPECT_TRUE(showsAt("list", 2, 11, item(3, numbered(3))));
    EXPECT_TRUE(showsAt("list", 3, 11, item(5, numbered(5))));
}

TEST_F(VideoFlowTest, FirstLetterPicksTheNumberItem) {
    addNumberedVideos(3);
    term().type("e");
    term().snapshot("ask");
    term().press(key::Esc);
    term().press(key::Esc);
    run(VIDUP);
    EXPECT_TRUE(showsAt("ask", 11, 31, "Video Number?"));
    EXPECT_TRUE(showsAt("ask", 12, 33, "{ESC To Exit}"));
}

TEST_F(VideoFlowTest, NumbersBelowAThousandBeginWithBlanks) {
    addVideos({{7, "Seven"}, {1234, "Big Tape"}});
    term().snapshot("page");
    term().press(key::Esc);
    run(VIDUP);
    EXPECT_TRUE(showsAt("page", 2, 11, "   7 Seven"));
    EXPECT_TRUE(showsAt("page", 3, 11, "1234 Big Tape"));
}

struct MatchCase {
    int videos;
    int records;  // on the first page
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << "videos " << c.videos; }

class MatchListPage : public VideoFlowTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchListPage, ThirtyTwoRecordsAndNoExtraItems) {
    addNumberedVideos(GetParam().videos);
    run([](State& s) {
        pickListBackdrop();
        s.X = static_cast<double>(pickListPage(s, PickList::Match));
        pushKey(key::Esc);  // runs the page's items off, so none is left pending
        menuTo(1);
    });
    EXPECT_EQ(std::get<double>(st->X), GetParam().records);
    EXPECT_EQ(st->QQ, GetParam().records + 1);
    for (int slot = 1; slot <= 32; ++slot) {
        const std::string text = slot <= GetParam().records ? item(slot, numbered(slot)) : rep(178, 26);
        EXPECT_TRUE(showsAt("", slotRow(slot), slotCol(slot), text)) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, MatchListPage, ::testing::Values(MatchCase{16, 16}, MatchCase{33, 32}),
                         [](const auto& info) { return std::to_string(info.param.videos) + "Videos"; });

}  // namespace
}  // namespace mq::test
