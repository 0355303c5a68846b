// "Erase Video": confirming on the card, by title, a whole tape at once, and
// what the packed file and the title count hold afterwards.
#include <fcntl.h>
#include <unistd.h>

#include "services/table/locks.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

// Tape order and record order agree here, so one Down from the top of the list reaches Brazil,
// which is record 2.
const std::vector<std::pair<double, std::string>> kThree = {{1, "Alien"}, {2, "Brazil"}, {3, "Casablanca"}};

// The member confirm scripts the answer on the card. The flag erased picks the expected outcome
// and also whether the list has to be left with a further key.
struct CardCase {
    const char* name;
    void (*confirm)(VideoFlowTest&);
    bool erased;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

const CardCase kCardCases[] = {
    {"EnterKeepsTheY", [](VideoFlowTest& t) { t.term().press(key::Enter); }, true},
    {"SmallY", [](VideoFlowTest& t) { t.answer('y'); }, true},
    {"No", [](VideoFlowTest& t) { t.answer('N'); }, false},
    {"EscCountsAsNo", [](VideoFlowTest& t) { t.term().press(key::Esc); }, false},
};

class EraseCard : public VideoFlowTest, public ::testing::WithParamInterface<CardCase> {};

// Keys and snapshots are queued first and played when run(VIDDEL) starts the flow, so the script
// must foresee every screen. The checks on the snapshots can only come after the run.
TEST_P(EraseCard, PickedVideoConfirmedOnTheCard) {
    addVideos(kThree);
    term().press(key::Down);
    term().press(key::Enter);  // Brazil
    term().snapshot("card");
    GetParam().confirm(*this);
    // A refused erase leads back to the pick list, which needs an Esc of its own. A confirmed one
    // ends the flow, and an Esc queued there would be left unread.
    if (!GetParam().erased) {
        term().snapshot("list");
        term().press(key::Esc);
    }
    EXPECT_EQ(run(VIDDEL).ending, ProgramDriver::Ending::Returned);
    // No key may be left over: a flow that ended too early would show up here even if its files
    // were right.
    EXPECT_EQ(term().pending(), 0u);

    const ScreenText expected[] = {
        {"card", 1, 36, "}Erase{"},        {"card", 2, 32, "Tape Number:    2"},
        {"card", 4, 21, "Feature: Brazil"}, {"card", 11, 36, "Synopsis"},
        {"card", 23, 32, "Are You Sure?"},  {"card", 23, 46, "Y"},
    };
    EXPECT_SHOWN(*this, expected);
    if (GetParam().erased) {
        // Record order shows the pack: Casablanca has moved up behind Alien, with no deleted
        // record between them.
        EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{1, "Alien"}, {3, "Casablanca"}}));  // packed
        EXPECT_EQ(titleCount(), 2);
    } else {
        EXPECT_TRUE(showsAt("list", 2, 11, item(2, "Brazil")));  // the list starts at the card's record
        EXPECT_EQ(inRecordOrder().size(), 3u);
        EXPECT_EQ(titleCount(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, EraseCard, ::testing::ValuesIn(kCardCases),
                         [](const auto& info) { return std::string(info.param.name); });

// End moves to the last item of the pick list, the search by title, and Enter opens its input. The
// caller then types the text.
void pickTitleItem(HeadlessTerminal& t) {
    t.press(key::End);
    t.press(key::Enter);
}

// Both "Aliens" and "Alien" hold "lien". Aliens is record 1, but the index goes by tape number, so
// tape 1 comes before tape 5 and Alien is the one erased.
TEST_F(VideoFlowTest, EraseByTitleTakesTheFirstMatchInIndexOrder) {
    addVideos({{5, "Aliens"}, {1, "Alien"}, {3, "Brazil"}});
    pickTitleItem(term());
    field("lien");
    term().snapshot("card");
    term().press(key::Enter);
    EXPECT_EQ(run(VIDDEL).ending, ProgramDriver::Ending::Returned);
    // The blank after the title matters: without it "Feature: Aliens" would match as well.
    EXPECT_TRUE(showsAt("card", 4, 21, "Feature: Alien "));
    EXPECT_EQ(inIndexOrder(), (std::vector<StoredVideo>{{3, "Brazil"}, {5, "Aliens"}}));
    EXPECT_EQ(titleCount(), 2);
}

TEST_F(VideoFlowTest, EraseByTitleThatMatchesNothing) {
    addVideos(kThree);
    pickTitleItem(term());
    field("zorro");
    term().snapshot("list");
    term().press(key::Esc);
    run(VIDDEL);
    ASSERT_EQ(paused.size(), 1u);
    // The search text was typed in small letters and the notice repeats it in capitals. The
    // message is 20 characters long, so centred on 80 columns it starts at column 30.
    EXPECT_EQ(paused[0].row11.substr(30, 20), "No Such Title: ZORRO");
    EXPECT_TRUE(showsAt("list", 2, 11, item(1, "Alien")));
    EXPECT_EQ(titleCount(), 3);
}

// The two sizes lie on either side of the 14 title rows in the tape window: 3 leaves rows blank,
// 15 is one title too many.
struct TapeCase {
    const char* name;
    int features;  // on tape 4; tape 9 holds one more video
};
void PrintTo(const TapeCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> featureTitles(int n) {
    std::vector<std::string> titles;
    for (int i = 1; i <= n; ++i) titles.push_back("Feature " + std::to_string(i));
    return titles;
}

class EraseTape : public VideoFlowTest, public ::testing::WithParamInterface<TapeCase> {};

// The video on tape 9 is stored first and must outlive the erase. Because it remains, the flow
// comes back to the list, and the script needs the closing Esc.
TEST_P(EraseTape, AllFeaturesOfTheTape) {
    const int features = GetParam().features;
    std::vector<std::pair<double, std::string>> videos = {{9, "Other Tape"}};
    for (const std::string& title : featureTitles(features)) videos.emplace_back(4, title);
    addVideos(videos);
    term().type("e");
    field("4");
    term().snapshot("tape");
    term().press(key::Enter);
    term().snapshot("list");
    term().press(key::Esc);
    EXPECT_EQ(run(VIDDEL).ending, ProgramDriver::Ending::Returned);

    EXPECT_TRUE(showsAt("tape", 2, 28, "\xC9" + rep(205, 19) + "\xBB"));
    EXPECT_TRUE(showsAt("tape", 3, 30, "Tape Number:    4"));
    const std::vector<std::string> titles = featureTitles(features);
    // Rows 5 to 18 are compared over the full 30 columns, so leftovers behind a title fail too.
    // With 3 features, rows 8 to 18 must be blank. With 15, row 18 shows "Feature 14" and the last
    // title is not on the screen, yet the count of 1 below proves it was erased as well.
    for (int row = 5; row <= 18; ++row) {
        std::string text = row - 5 < features ? titles[static_cast<size_t>(row - 5)] : "";
        text.resize(30, ' ');
        EXPECT_TRUE(showsAt("tape", row, 25, text)) << "row " << row;
    }
    EXPECT_TRUE(showsAt("tape", 19, 0, "\xC9" + rep(205, 78) + "\xBB"));
    EXPECT_TRUE(showsAt("tape", 20, 3, "\xC9" + rep(205, 72) + "\xBB"));
    EXPECT_TRUE(showsAt("tape", 21, 32, "Are You Sure? Y"));
    EXPECT_TRUE(showsAt("list", 2, 11, item(9, "Other Tape")));
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{9, "Other Tape"}}));
    EXPECT_EQ(titleCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Features, EraseTape, ::testing::Values(TapeCase{"Three", 3}, TapeCase{"Fifteen", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Not erased: the list goes on after the titles shown, here past the end of
// the table, so from the first page.
TEST_F(VideoFlowTest, EscAtTheTapeQuestionErasesNothing) {
    addVideos({{4, "Alien"}, {4, "Aliens"}, {9, "Brazil"}});
    term().type("e");
    field("4");
    term().press(key::Esc);
    term().snapshot("list");
    term().press(key::Esc);
    run(VIDDEL);
    EXPECT_TRUE(showsAt("list", 2, 11, item(4, "Alien")));
    EXPECT_TRUE(showsAt("list", 4, 11, item(9, "Brazil")));
    EXPECT_EQ(inRecordOrder().size(), 3u);
    EXPECT_EQ(titleCount(), 3);
}

// With no video left there is no list to return to, so the script has a key for the notice where
// EraseTape has an Esc.
TEST_F(VideoFlowTest, ErasingTheLastTapeEndsWithTheNoVideosNotice) {
    addVideos({{1, "Alien"}, {1, "Aliens"}});
    term().type("e");
    field("1");
    term().press(key::Enter);
    term().snapshot("notice");
    term().type("x");
    EXPECT_EQ(run(VIDDEL).ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(showsAt("notice", 11, 26, "You Have No Videos To Erase!"));
    EXPECT_TRUE(showsAt("notice", 12, 28, "{Returning To Main Menu}"));
    EXPECT_TRUE(showsAt("notice", 24, 0, "Press any key to continue..."));
    EXPECT_TRUE(inRecordOrder().empty());
    EXPECT_EQ(titleCount(), 0);
}

TEST_F(VideoFlowTest, EraseWithNoVideos) {
    term().snapshot("notice");
    term().type("x");
    run(VIDDEL);
    EXPECT_TRUE(showsAt("notice", 11, 26, "You Have No Videos To Erase!"));
}

// A record abandoned on the add card stays in the file marked deleted until
// the next erase packs it away with the erased one.
TEST_F(VideoFlowTest, FirstEraseAlsoRemovesAbandonedAdditions) {
    addVideos(kThree);
    term().press(key::Esc);  // abandons a new card
    run(VIDADD);
    // Guards the premise: if the abandoned card had left no record, the final check would pass
    // without the pack having removed anything extra.
    ASSERT_EQ(inRecordOrder().size(), 4u);
    ASSERT_TRUE(openCatalogue(*st));
    term().press(key::Enter);  // Alien
    term().press(key::Enter);  // "Y"
    run(VIDDEL);
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{2, "Brazil"}, {3, "Casablanca"}}));
    EXPECT_EQ(titleCount(), 2);
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

// Another xBase program is changing a video (it holds that record's lock),
// or a program only has the catalogue open (its open mark), when the user
// confirms an erase here: the erase, whose pack would put new files under
// it, waits a while and then says so; nothing is erased, and the run goes on.
struct BusyErase {
    const char* name;
    void (*pick)(VideoFlowTest&);
    // The defaults describe a program writing record 3, Casablanca, while the user erases Brazil.
    // A lock on a record that is not being erased must still stop the erase, since the pack
    // replaces the whole file.
    locks::Kind kind = locks::Write;
    uint64_t lockedByte = locks::recordByte(3);
    const char* message = "Another Program Is Changing The Catalogue!";
};
void PrintTo(const BusyErase& c, std::ostream* os) { *os << c.name; }
class EraseWhileAnotherProgramChanges : public VideoFlowTest, public ::testing::WithParamInterface<BusyErase> {};

void pickBrazil(VideoFlowTest& t) {
    t.term().press(key::Down);
    t.term().press(key::Enter);
}

// The first two cases keep the default lock and message. The third takes a read lock on the open
// mark instead, and expects the other message.
const BusyErase kBusyErases[] = {
    {"Card", pickBrazil},
    {"Tape",
     [](VideoFlowTest& t) {
         t.term().type("e");
         t.field("2");
     }},
    {"CardWhileOpenElsewhere", pickBrazil, locks::Read, locks::kOpenByte, "The Catalogue Is In Use By Another Program!"},
};

TEST_P(EraseWhileAnotherProgramChanges, SaysSoAndErasesNothing) {
    addVideos(kThree);
    // This descriptor plays the other program. It stays open until the run is over, because
    // closing it would give up the lock.
    const int other = ::open(p.file(st->TT).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(locks::take(other, GetParam().kind, GetParam().lockedByte));
    GetParam().pick(*this);
    term().press(key::Enter);  // "Are You Sure?" Y
    term().snapshot("busy");
    term().type(" ");
    term().press(key::Esc);  // the list
    EXPECT_EQ(run(VIDDEL).ending, ProgramDriver::Ending::Returned);
    ::close(other);
    const std::string message = GetParam().message;
    // The column follows from the length: 42 characters start at 19, and 43 at 18, the half column
    // being dropped.
    EXPECT_TRUE(showsAt("busy", 11, static_cast<int>(80 - message.size()) / 2, message));
    EXPECT_TRUE(showsAt("busy", 12, 28, "{Try Again In A Moment}"));
    // Besides keeping all three videos, the order shows that the table was not rewritten
    // differently.
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{1, "Alien"}, {2, "Brazil"}, {3, "Casablanca"}}));
    EXPECT_EQ(titleCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Ways, EraseWhileAnotherProgramChanges, ::testing::ValuesIn(kBusyErases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test
