// "Change Video": finding the video by number or title, editing it on the
// "}Change{" card, and where the list starts again afterwards.
#include <fcntl.h>
#include <unistd.h>

#include "app/video_text.h"
#include "services/table/locks.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

const std::vector<std::pair<double, std::string>> kThree = {{1, "Alien"}, {2, "Brazil"}, {3, "Casablanca"}};

void pickTitleItem(HeadlessTerminal& t) {
    t.press(key::End);
    t.press(key::Enter);
}

TEST_F(VideoFlowTest, ChangeByNumber) {
    addVideos(kThree);
    term().type("e");
    field("2");
    term().snapshot("card");
    term().press(key::Enter);   // past the tape number
    term().press(key::CtrlY);   // the old title goes
    field("Blade Runner");
    term().press(key::PgDn);
    term().snapshot("navigation");
    term().press(key::Esc);
    term().snapshot("list");
    term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);

    const ScreenText expected[] = {
        {"card", 1, 36, "}Change{"},
        {"card", 23, 23, "PageUp= WordWrap    PageDown=Done"},
        {"card", 4, 30, "Brazil"},
        {"navigation", 23, 12, "ESC=Exit  Home=Top  PageUp=Prev  PageDown=Next  End=End"},
        {"list", 2, 11, item(2, "Blade Runner")},  // the list starts at the changed record
        {"list", 3, 11, item(3, "Casablanca")},
    };
    EXPECT_SHOWN(*this, expected);
    EXPECT_EQ(inIndexOrder(), (std::vector<StoredVideo>{{1, "Alien"}, {2, "Blade Runner"}, {3, "Casablanca"}}));
}

TEST_F(VideoFlowTest, ChangeByTitleInSmallLettersFindsCapitalsInTheMiddle) {
    addVideos({{1, "The Big SLEEP"}, {2, "Alien"}, {3, "SLEEPER"}});
    pickTitleItem(term());
    term().snapshot("ask");
    field("sleep");
    term().snapshot("first");
    term().press(key::PgDn);
    term().press(key::PgDn);  // next match
    term().snapshot("second");
    term().press(key::PgDn);
    term().press(key::PgDn);  // past the last match
    term().snapshot("list");
    term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);

    const ScreenText expected[] = {
        {"ask", 11, 21, "Title ?"},
        {"ask", 12, 33, "{ESC To Exit}"},
        {"first", 4, 30, "The Big SLEEP"},
        {"second", 4, 30, "SLEEPER"},
        // 31 further on than the first record: fewer follow, so the first page
        {"list", 2, 11, item(1, "The Big SLEEP")},
        {"list", 3, 11, item(2, "Alien")},
    };
    EXPECT_SHOWN(*this, expected);
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].row11.substr(29, 21), "T-t-t-thats All Folks");
    EXPECT_EQ(paused[0].row12.substr(28, 24), "{No More For That Input}");
}

TEST_F(VideoFlowTest, EndOfTheRecordsStartsTheList31RecordsOn) {
    addNumberedVideos(40);
    term().press(key::Enter);  // record 1
    term().press(key::PgDn);
    term().press(key::End);    // to record 40
    term().press(key::PgDn);
    term().press(key::PgDn);   // past it
    term().snapshot("list");
    term().press(key::Esc);
    run(VIDUP);
    EXPECT_TRUE(showsAt("list", 2, 11, item(32, numbered(32))));
    EXPECT_TRUE(showsAt("list", 11, 11, "Enter Specific Video #    "));  // slot 10
}

TEST_F(VideoFlowTest, ChangingTheTapeNumberMovesTheRecordInIndexOrder) {
    addVideos(kThree);
    term().press(key::Enter);  // record 1 on the card
    field("9");
    term().press(key::PgDn);
    term().press(key::Esc);
    term().snapshot("list");
    term().press(key::Esc);
    run(VIDUP);
    EXPECT_TRUE(showsAt("list", 2, 11, item(9, "Alien")));
    EXPECT_TRUE(showsAt("list", 3, 11, "Enter Specific Video #    "));
    EXPECT_EQ(inIndexOrder(), (std::vector<StoredVideo>{{2, "Brazil"}, {3, "Casablanca"}, {9, "Alien"}}));
}

struct MissCase {
    const char* name;
    void (*keys)(VideoFlowTest&);
    int col;  // of the centred message
    std::string message;
};
void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }

const MissCase kMisses[] = {
    {"Number",
     [](VideoFlowTest& t) {
         t.term().type("e");
         t.field("99");
     },
     27, "No Such Video Number:  99"},
    {"Title",
     [](VideoFlowTest& t) {
         pickTitleItem(t.term());
         t.field("zorro");
     },
     30, "No Such Title: ZORRO"},
};

class ChangeMiss : public VideoFlowTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(ChangeMiss, MessageThenTheFirstPageWithoutFilter) {
    addNumberedVideos(33);
    term().press(key::PgDn);  // the search starts from the second page
    GetParam().keys(*this);
    term().snapshot("list");
    term().press(key::Esc);
    run(VIDUP);
    ASSERT_EQ(paused.size(), 1u);
    const std::string& message = GetParam().message;
    EXPECT_EQ(paused[0].row11.substr(static_cast<size_t>(GetParam().col), message.size()), message);
    EXPECT_EQ(paused[0].row12.substr(34, 12), "{Try Again!}");
    EXPECT_TRUE(showsAt("list", 2, 11, item(1, numbered(1))));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeMiss, ::testing::ValuesIn(kMisses),
                         [](const auto& info) { return std::string(info.param.name); });

struct NothingTypedCase {
    const char* name;
    void (*keys)(HeadlessTerminal&);
};
void PrintTo(const NothingTypedCase& c, std::ostream* os) { *os << c.name; }

const NothingTypedCase kNothingTyped[] = {
    {"NumberZero", [](HeadlessTerminal& t) { t.type("e0\r"); }},
    {"NumberEsc",
     [](HeadlessTerminal& t) {
         t.type("e");
         t.press(key::Esc);
     }},
    {"TitleBlank",
     [](HeadlessTerminal& t) {
         pickTitleItem(t);
         t.press(key::Enter);
     }},
    {"TitleEsc",
     [](HeadlessTerminal& t) {
         pickTitleItem(t);
         t.press(key::Esc);
     }},
};

class ChangeNothingTyped : public VideoFlowTest, public ::testing::WithParamInterface<NothingTypedCase> {};

TEST_P(ChangeNothingTyped, TheListGoesOnWithTheNextPage) {
    addNumberedVideos(33);
    GetParam().keys(term());
    term().snapshot("next");
    GetParam().keys(term());
    term().snapshot("wrapped");
    term().press(key::Esc);
    run(VIDUP);
    EXPECT_TRUE(showsAt("next", 2, 11, item(31, numbered(31))));
    EXPECT_TRUE(showsAt("wrapped", 2, 11, item(1, numbered(1))));
    EXPECT_TRUE(paused.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeNothingTyped, ::testing::ValuesIn(kNothingTyped),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoFlowTest, ChangeWithNoVideos) {
    term().snapshot("notice");
    term().type("x");
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(showsAt("notice", 11, 25, "You Have No Videos To Change!"));
    EXPECT_TRUE(showsAt("notice", 12, 28, "{Returning To Main Menu}"));
    EXPECT_TRUE(showsAt("notice", 24, 0, "Press any key to continue..."));
}

TEST_F(VideoFlowTest, ChangeWordWrapOffersTheCardAgain) {
    addVideos({{1, "Alien"}});
    term().press(key::Enter);
    term().press(key::PgUp);
    term().snapshot("second read");
    term().press(key::Esc);  // ends the second read; not examined
    term().snapshot("navigation");
    term().press(key::Esc);
    term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(showsAt("second read", 23, 11, std::string(22, ' ') + "PageDown=Done" + std::string(22, ' ')));
    EXPECT_TRUE(showsAt("navigation", 23, 12, "ESC=Exit  Home=Top"));
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

// Leaving the card with Esc also ends its layout: the question asked next is
// read on its own, not under a repainted card.
TEST_F(VideoFlowTest, TheNumberQuestionAfterACardIsReadOnItsOwn) {
    addVideos(kThree);
    term().press(key::Enter);
    term().press(key::Esc);  // leaves the card at once
    term().type("e");
    term().snapshot("ask");
    field("3");
    term().snapshot("card");
    term().press(key::Esc);
    term().press(key::Esc);
    run(VIDUP);
    EXPECT_TRUE(showsAt("ask", 11, 31, "Video Number?"));
    EXPECT_FALSE(showsAt("ask", 2, 32, "Tape Number:"));
    EXPECT_TRUE(showsAt("card", 4, 30, "Casablanca"));
}

// A match is a match even when the title begins with blanks.
TEST_F(VideoFlowTest, TitleSearchFindsATitleThatBeginsWithBlanks) {
    addVideos({{1, "Alien"}, {2, "           Indented Title"}});
    pickTitleItem(term());
    field("indented");
    term().snapshot("card");
    term().press(key::Esc);
    term().press(key::Esc);
    run(VIDUP);
    EXPECT_TRUE(paused.empty());
    EXPECT_TRUE(showsAt("card", 4, 30, "           Indented Title"));
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

// Another program on the same directory that takes no locks (python3-dbf)
// changes the video while its card is open here.
struct OtherChange {
    const char* name;
    std::vector<std::string> change;
    std::string star;  // STAR of record 2 afterwards
    bool deleted;      // record 2 afterwards
};
void PrintTo(const OtherChange& c, std::ostream* os) { *os << c.name; }
class ChangeWhileAnotherProgramChanges : public VideoFlowTest, public ::testing::WithParamInterface<OtherChange> {};

const OtherChange kOtherChanges[] = {
    {"ItsStarStays", {"STAR=Jonathan Pryce"}, "Jonathan Pryce", false},
    {"ItsEraseStays", {"DELETE"}, "Robert De Niro", true},
};

TEST_P(ChangeWhileAnotherProgramChanges, OnlyTheFieldsTypedHereAreWritten) {
    if (!anotherProgramInstalled()) GTEST_SKIP() << "python3-dbf is not installed for the Debian interpreter";
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", "Alien"}});
    p.appendVideo({{"TNUM", 2.0}, {"TITLE", "Brazil"}, {"STAR", "Robert De Niro"}});
    st->main().goTop();
    term().type("e");
    field("2");
    term().snapshot("card");
    changeByAnotherProgram(2, GetParam().change);
    term().press(key::Enter);  // past the tape number
    term().press(key::CtrlY);
    field("Blade Runner");
    term().press(key::PgDn);
    term().press(key::Esc);
    term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(showsAt("card", 4, 30, "Brazil"));

    st->db.closeAll();
    Workspace db;
    WorkArea& area = db.select(1);
    ASSERT_TRUE(area.use(st->tablePath()));
    area.go(2);
    EXPECT_EQ(trimRight(area.str("TITLE")), "Blade Runner");
    EXPECT_EQ(trimRight(area.str("STAR")), GetParam().star);
    EXPECT_EQ(area.deleted(), GetParam().deleted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeWhileAnotherProgramChanges, ::testing::ValuesIn(kOtherChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

// Another xBase program is changing video 2 (it holds its record lock) when
// the user asks for it here: after trying for a while the flow says so and
// goes back to the list (on that video, as after Esc), instead of ending the
// run when the first field is written; the other program's change is its own.
TEST_F(VideoFlowTest, AVideoAnotherProgramIsChangingIsNotOpenedOnTheCard) {
    addVideos(kThree);
    const int other = ::open(p.file(st->TT).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(locks::take(other, locks::Write, locks::recordByte(2)));
    term().type("e");
    field("2");
    term().snapshot("busy");
    term().type(" ");
    term().snapshot("list");
    term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);
    ::close(other);
    EXPECT_TRUE(showsAt("busy", 11, 16, "This Video Is Being Changed By Another Program!"));
    EXPECT_TRUE(showsAt("busy", 12, 28, "{Try Again In A Moment}"));
    EXPECT_TRUE(showsAt("list", 2, 11, item(2, "Brazil")));
    EXPECT_EQ(inIndexOrder(), (std::vector<StoredVideo>{{1, "Alien"}, {2, "Brazil"}, {3, "Casablanca"}}));
}

// While the card is open the video is locked here: another program that
// locks before it changes keeps off it until the card is left.
TEST_F(VideoFlowTest, TheVideoOnTheChangeCardIsLockedUntilTheCardIsLeft) {
    addVideos(kThree);
    const int other = ::open(p.file(st->TT).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    std::vector<bool> lockable;
    const auto tryLock = tryLockingRecord(other, 2, lockable);
    term().type("e");
    field("2");
    term().act(tryLock);  // on the card
    term().press(key::Esc);
    term().act(tryLock);  // back on the list
    term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);
    ::close(other);
    EXPECT_EQ(lockable, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace mq::test
