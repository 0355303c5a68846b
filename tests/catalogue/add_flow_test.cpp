// "Add Video": what the card, the "Another?" question and Esc leave in the
// file and in the title count.
#include <fcntl.h>
#include <unistd.h>

#include "app/video_text.h"
#include "services/table/locks.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

struct AddCase {
    const char* name;
    void (*script)(VideoFlowTest&);
    std::vector<StoredVideo> records;  // in record order, after the one video there before
    double count;
};
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddFlow : public VideoFlowTest, public ::testing::WithParamInterface<AddCase> {};

void enterAlien(VideoFlowTest& t) {
    t.field("7");
    t.field("Alien");
    t.term().press(key::PgDn);
}

const StoredVideo kBefore{1, "Existing", false};

const AddCase kAddCases[] = {
    {"ChangesThenNo",
     [](VideoFlowTest& t) {
         enterAlien(t);
         t.answer('C');
         t.term().press(key::PgDn);
         t.answer('N');
     },
     {kBefore, {7, "Alien", false}}, 2},
    {"ChangesThenEsc",
     [](VideoFlowTest& t) {
         enterAlien(t);
         t.answer('C');
         t.term().press(key::Esc);
     },
     {kBefore, {7, "Alien", true}}, 1},
    {"EscOnBlankCard", [](VideoFlowTest& t) { t.term().press(key::Esc); }, {kBefore, {0, "", true}}, 1},
    {"EscAtAnother",
     [](VideoFlowTest& t) {
         enterAlien(t);
         t.term().press(key::Esc);
     },
     {kBefore, {7, "Alien", false}}, 2},
    {"YesThenNo",
     [](VideoFlowTest& t) {
         enterAlien(t);
         t.answer('Y');
         t.field("8");
         t.field("Brazil");
         t.term().press(key::PgDn);
         t.answer('N');
     },
     {kBefore, {7, "Alien", false}, {8, "Brazil", false}}, 3},
    {"YesThenEscOnNewCard",
     [](VideoFlowTest& t) {
         enterAlien(t);
         t.answer('Y');
         t.term().press(key::Esc);
     },
     {kBefore, {7, "Alien", false}, {0, "", true}}, 2},
    {"WordWrapThenEscInSecondRead",
     [](VideoFlowTest& t) {
         t.field("7");
         t.field("Alien");
         t.term().press(key::PgUp);
         t.term().press(key::Esc);
         t.answer('N');
     },
     {kBefore, {7, "Alien", false}}, 2},
};

TEST_P(AddFlow, LeavesRecordsAndTitleCount) {
    addVideos({{1, "Existing"}});
    GetParam().script(*this);
    EXPECT_EQ(run(VIDADD).ending, ProgramDriver::Ending::Returned);
    EXPECT_EQ(term().pending(), 0u);
    EXPECT_EQ(titleCount(), GetParam().count);
    EXPECT_EQ(st->FET, GetParam().count);
    EXPECT_EQ(inRecordOrder(), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddFlow, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program appends while the add card is open: storing the new video puts it after that program's record,
// and "C" and Esc must still work on the video just entered.
struct PeerCase {
    const char* name;
    void (*afterStoring)(VideoFlowTest&);
    std::vector<StoredVideo> records;  // in record order
    double count;                      // the other program's record is counted at the next start
};
void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.name; }
class AddWhileAnotherProgramAppends : public VideoFlowTest, public ::testing::WithParamInterface<PeerCase> {};

const PeerCase kPeerCases[] = {
    {"ChangesGoToTheNewVideo",
     [](VideoFlowTest& t) {
         t.answer('C');
         t.term().snapshot("again");
         t.term().press(key::Enter);
         t.term().press(key::CtrlY);
         t.field("Aliens");
         t.term().press(key::PgDn);
         t.answer('N');
     },
     {kBefore, {2, "Brazil", false}, {7, "Aliens", false}}, 2},
    {"EscMarksTheNewVideo",
     [](VideoFlowTest& t) {
         t.answer('C');
         t.term().snapshot("again");
         t.term().press(key::Esc);
     },
     {kBefore, {2, "Brazil", false}, {7, "Alien", true}}, 1},
};

TEST_P(AddWhileAnotherProgramAppends, CardAgainIsTheNewVideo) {
    if (!anotherProgramInstalled()) GTEST_SKIP() << "python3-dbf is not installed for the Debian interpreter";
    addVideos({{1, "Existing"}});
    field("7");
    field("Alien");
    appendByAnotherProgram("2 Brazil");
    term().press(key::PgDn);
    GetParam().afterStoring(*this);
    EXPECT_EQ(run(VIDADD).ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(showsAt("again", 4, 30, "Alien "));
    EXPECT_TRUE(showsAt("again", 2, 45, "   7"));
    EXPECT_EQ(inRecordOrder(), GetParam().records);
    EXPECT_EQ(st->FET, GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddWhileAnotherProgramAppends, ::testing::ValuesIn(kPeerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Page Up re-wraps the synopsis typed so far and offers the card again with
// only "PageDown=Done" on its key row.
TEST_F(VideoFlowTest, AddWordWrapRejoinsAWordCutAtTheLineEnd) {
    const std::string first = std::string(54, 'a') + " split";  // 60: "split" runs on
    field("3");
    field("Alien");
    for (int i = 0; i < 8; ++i) term().press(key::Enter);
    term().type(first);
    field("ting words");
    term().press(key::PgUp);
    term().snapshot("second read");
    term().press(key::PgDn);
    answer('N');
    run(VIDADD);
    EXPECT_TRUE(showsAt("second read", 23, 2, std::string(31, ' ') + "PageDown=Done" + std::string(24, ' ')));
    Workspace db;
    st->db.closeAll();
    WorkArea& area = db.select(1);
    ASSERT_TRUE(area.use(st->tablePath()));
    EXPECT_EQ(trimRight(area.str("COM1")), std::string(54, 'a'));
    EXPECT_EQ(trimRight(area.str("COM2")), "splitting words");
}

// The stored title count holds five digits. A catalogue of 99,999 videos
// takes its next one: the run goes on with the true count, and the stored
// count stays at the largest it holds.
TEST_F(VideoFlowTest, AddPastTheLargestStoredTitleCountGoesOn) {
    addVideos({{1, "Existing"}});
    p.setSetting("COLOUR.SET", "FET", 99999.0);
    st->FET = 99999;
    enterAlien(*this);
    answer('N');
    EXPECT_EQ(run(VIDADD).ending, ProgramDriver::Ending::Returned);
    EXPECT_EQ(st->FET, 100000);
    EXPECT_EQ(titleCount(), 99999);
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{kBefore, {7, "Alien", false}}));
}

TEST_F(VideoFlowTest, AddCardAndQuestionAreLaidOut) {
    term().snapshot("card");
    field("7");
    field("Alien");
    term().press(key::PgDn);
    term().snapshot("another");
    answer('C');
    term().snapshot("again");
    term().press(key::PgDn);
    answer('N');
    run(VIDADD);

    const ScreenText expected[] = {
        {"card", 1, 0, "\xC9\xCD"},
        {"card", 1, 37, "}Add{"},
        {"card", 24, 78, "\xCD\xBC"},
        {"card", 2, 32, "Tape Number:"},
        {"card", 3, 1, rep(205, 78)},
        {"card", 22, 1, rep(205, 78)},
        {"card", 4, 21, "Feature:"},
        {"card", 11, 36, "Synopsis"},
        {"card", 6, 63, st->U3 + ":"},
        {"card", 23, 16, "F1=Quik Info    PageUp=WordWrap    PageDown=Done"},
        {"another", 23, 23, "Another? {Y=Yes/C=Make Changes}"},
        {"another", 23, 55, "N"},
        {"again", 1, 37, "}Add{"},
        {"again", 4, 30, "Alien"},
    };
    EXPECT_SHOWN(*this, expected);
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

// Another xBase program is appending (it holds the header lock), or holds
// the whole file as it does to pack or rewrite it, at the moment the add flow
// asks for a new record: after trying for a while the flow says so and
// leaves. No card ever shows, and no typing goes into, a video that is
// already there or one that could not be written (the run ended with "LOCK
// REQUIRED" under a whole-file lock).
struct BusyCase {
    const char* name;
    void (*script)(VideoFlowTest& t, int other);
    std::vector<StoredVideo> records;
    double count;
};
void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }
class AddWhileAnotherProgramHoldsTheCatalogue : public VideoFlowTest, public ::testing::WithParamInterface<BusyCase> {};

void takeAppendLock(int other) { ASSERT_TRUE(locks::take(other, locks::Write, locks::kHeaderByte)); }

const BusyCase kBusyCases[] = {
    {"FirstCard", [](VideoFlowTest&, int other) { takeAppendLock(other); }, {kBefore}, 1},
    {"AnotherCard",
     [](VideoFlowTest& t, int other) {
         enterAlien(t);
         t.term().act([other] { takeAppendLock(other); });
         t.answer('Y');
     },
     {kBefore, {7, "Alien", false}}, 2},
    {"WholeFile",
     [](VideoFlowTest&, int other) { ASSERT_TRUE(locks::take(other, locks::Write, locks::kFileStart, locks::kFileLength)); },
     {kBefore}, 1},
};

TEST_P(AddWhileAnotherProgramHoldsTheCatalogue, SaysSoAndLeavesTheVideosThereAlone) {
    addVideos({{1, "Existing"}});
    const int other = ::open(p.file(st->TT).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    GetParam().script(*this, other);
    term().snapshot("busy");
    term().type(" ");
    EXPECT_EQ(run(VIDADD).ending, ProgramDriver::Ending::Returned);
    ::close(other);
    EXPECT_TRUE(showsAt("busy", 11, 18, "Another Program Is Adding To The Catalogue!"));
    EXPECT_TRUE(showsAt("busy", 12, 28, "{Try Again In A Moment}"));
    EXPECT_EQ(inRecordOrder(), GetParam().records);
    EXPECT_EQ(titleCount(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddWhileAnotherProgramHoldsTheCatalogue, ::testing::ValuesIn(kBusyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

// "C" opens a video that is already stored, so the card holds it locked as
// the change card does: while another xBase program is changing it, the flow
// says so and stops adding (the video stays, counted) instead of ending the
// run when the first field is written; otherwise the other program keeps off
// it until the card is left.
TEST_F(VideoFlowTest, MakeChangesOnAVideoAnotherProgramIsChangingSaysSo) {
    addVideos({{1, "Existing"}});
    const int other = ::open(p.file(st->TT).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    enterAlien(*this);
    term().act([other] { ASSERT_TRUE(locks::take(other, locks::Write, locks::recordByte(2))); });
    answer('C');
    term().snapshot("busy");
    term().type(" ");
    EXPECT_EQ(run(VIDADD).ending, ProgramDriver::Ending::Returned);
    ::close(other);
    EXPECT_EQ(term().pending(), 0u);
    EXPECT_TRUE(showsAt("busy", 11, 16, "This Video Is Being Changed By Another Program!"));
    EXPECT_TRUE(showsAt("busy", 12, 28, "{Try Again In A Moment}"));
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{kBefore, {7, "Alien", false}}));
    EXPECT_EQ(titleCount(), 2);
}

TEST_F(VideoFlowTest, MakeChangesHoldsTheVideoLockedUntilTheCardIsLeft) {
    addVideos({{1, "Existing"}});
    const int other = ::open(p.file(st->TT).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    std::vector<bool> lockable;
    const auto tryLock = tryLockingRecord(other, 2, lockable);
    enterAlien(*this);
    answer('C');
    term().act(tryLock);  // on the card again
    term().press(key::PgDn);
    term().act(tryLock);  // at "Another?"
    answer('N');
    EXPECT_EQ(run(VIDADD).ending, ProgramDriver::Ending::Returned);
    ::close(other);
    EXPECT_EQ(lockable, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace mq::test
