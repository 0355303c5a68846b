// The set-up screen's PgUp test of colours and what leaving it applies.
#include <gtest/gtest.h>

#include <ostream>

#include "app/colour_setup.h"
#include "shell/main_menu.h"
#include "support/flow/shell_script.h"

namespace mq::test {
namespace {

TEST(ColourSetUp, PgUpRedrawsTheScreenInTheColoursTypedWithoutLeaving) {
    ProgramDriver p;
    pressTitleKey(p.term());
    p.term().press(key::CtrlY);
    p.term().type("GR");  // text colour brown; the field is full and moves on
    p.term().press(key::PgUp);
    p.term().snapshot("tested");
    for (int field = 0; field < 7; ++field) p.term().press(key::Enter);  // the read starts again on "Text:"
    p.term().type("C");
    p.term().press(key::Esc);  // with a drive letter Esc applies everything
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));

    const uint8_t brownOnBlue = parseColourPair("GR/B");
    EXPECT_TRUE(shows(p.term(), "tested", 9, 22, "}Default SetUp{"));
    EXPECT_EQ(p.term().snapshotAttr("tested", 10, 16), brownOnBlue);  // "Text:"
    EXPECT_EQ(p.term().snapshotAttr("tested", 19, 16), brownOnBlue);  // "Right Justify"
    EXPECT_EQ(p.settingText("COLOUR.SET", "SYA"), "GR");

    EXPECT_TRUE(shows(p.term(), "menu", 1, 3, "}Moviquarium{"));
    EXPECT_EQ(p.term().snapshotAttr("menu", 3, 2), brownOnBlue);  // an item not highlighted
    EXPECT_TRUE(std::filesystem::exists(p.file("VIDEO.dat")));
}

TEST(ColourSetUp, EscWithABlankDriveLeavesWithoutApplyingAnything) {
    ProgramDriver p;
    pressTitleKey(p.term());
    p.term().press(key::CtrlY);
    p.term().type("R ");  // red text, stored when the field is left
    for (int field = 0; field < 6; ++field) p.term().press(key::Enter);
    p.term().type(" ");  // the drive blanked
    p.term().press(key::Esc);
    p.term().snapshot("after");
    p.term().type("a");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));

    // Nothing was made, so opening the catalogue fails on the unchosen drive.
    EXPECT_TRUE(shows(p.term(), "after", 0, 0, "Can't Find Drive/File(Z:VIDEO.DAT)! "));
    EXPECT_EQ(p.term().snapshotAttr("after", 5, 2), parseColourPair("W+/B"));
    EXPECT_EQ(p.settingText("COLOUR.SET", "SYA"), "R ");
    EXPECT_EQ(p.settingText("COLOUR.SET", "DAT"), " ");
}

TEST(ColourSetUp, ADriveThatIsNotALetterIsRefused) {
    ProgramDriver p;
    pressTitleKey(p.term());
    enterDataDrive(p.term(), '/');
    p.term().snapshot("refused");
    p.term().type(" ");
    p.term().snapshot("again");
    p.runProgram();
    EXPECT_TRUE(shows(p.term(), "refused", 11, 24, "The Data Drive Must Be A Letter!"));
    EXPECT_TRUE(shows(p.term(), "again", 17, 44, "Z"));
}

// PgUp tries the drive out as well; one that is no letter is not tried, so
// leaving with Esc and a blank drive opens nothing in its name.
TEST(ColourSetUp, PgUpDoesNotTryADriveThatIsNotALetter) {
    ProgramDriver p;
    pressTitleKey(p.term());
    for (int field = 0; field < 7; ++field) p.term().press(key::Enter);
    p.term().type("/");
    p.term().press(key::PgUp);
    for (int field = 0; field < 7; ++field) p.term().press(key::Enter);
    p.term().type(" ");
    p.term().press(key::Esc);
    p.term().snapshot("after");
    p.term().type("a");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));
    EXPECT_TRUE(shows(p.term(), "after", 0, 0, "Can't Find Drive/File(Z:VIDEO.DAT)! "));
    EXPECT_EQ(p.state().DD, "Z");
}

// Called with the catalogue in use (as from Utilities): what the screen
// starts in decides whether leaving it makes new data files.
struct Mode {
    const char* name;
    std::string XX;
    unsigned recordsAfter;
};
void PrintTo(const Mode& c, std::ostream* os) { *os << c.name; }
class SetUpMode : public ::testing::TestWithParam<Mode> {};

TEST_P(SetUpMode, OnlyNewFilesModeReplacesTheCatalogue) {
    ProgramDriver p;
    State& st = p.prepareCatalogue();
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Kept")}});
    st.XX = GetParam().XX;
    p.term().press(key::PgDn);
    EXPECT_EQ(p.runFlow(COLOUR).ending, ProgramDriver::Ending::Returned);
    Workspace db;
    WorkArea& area = db.select(1);
    ASSERT_TRUE(area.use(p.file("VIDEO.dat").string()));
    EXPECT_EQ(area.reccount(), GetParam().recordsAfter);
    EXPECT_EQ(st.XX, " ");
}

INSTANTIATE_TEST_SUITE_P(Modes, SetUpMode,
                         ::testing::Values(Mode{"ANumberLeftInXX", "5", 1}, Mode{"Normal", " ", 1},
                                           Mode{"NewDataFiles", "Z", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The catalogue the set-up had to leave alone: its one video, "Kept".
void expectOnlyTheKeptVideo(ProgramDriver& p) {
    Workspace db;
    WorkArea& area = db.select(1);
    ASSERT_TRUE(area.use(p.file("VIDEO.dat").string()));
    ASSERT_EQ(area.reccount(), 1u);
    area.goTop();
    EXPECT_EQ(area.str("TITLE").substr(0, 4), "Kept");
}

// New data files asked for on a drive whose catalogue another copy of the
// program is using (with a program directory of its own): the copy is told
// so, and the other copy's catalogue stays as it is.
TEST(ColourSetUp, NewDataFilesAreNotMadeOverACatalogueAnotherCopyIsUsing) {
    ProgramDriver p;
    State& st = p.prepareCatalogue();
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Kept")}});
    st.db.closeAll();
    st.catalogueLock.release();
    CopyLock otherCopy;
    ASSERT_TRUE(otherCopy.take(p.file("VIDEO.dat").string()));
    Workspace other;
    WorkArea& using_ = other.select(1);
    ASSERT_TRUE(using_.use(p.file("VIDEO.dat").string()) && using_.setIndex({p.file("VIDEO").string()}));
    st.XX = "Z";
    p.term().press(key::PgDn);
    p.term().snapshot("in use");
    p.term().type("A");
    EXPECT_TRUE(endedWith(p.runFlow(COLOUR), 1));
    EXPECT_TRUE(shows(p.term(), "in use", 11, 12, "The Catalogue Is In Use By Another Copy Of Moviquarium!"));
    using_.close();
    expectOnlyTheKeptVideo(p);
}

// The same with another xBase program, which takes no copy lock, in the
// middle of a change to that catalogue (it holds a video's lock): the
// set-up waits a while, says so and makes no new files over it, where the
// run ended with "EXCLUSIVE REQUIRED".
TEST(ColourSetUp, NewDataFilesAreNotMadeOverACatalogueAnotherProgramIsChanging) {
    ProgramDriver p;
    State& st = p.prepareCatalogue();
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Kept")}});
    st.db.closeAll();
    Workspace other;
    WorkArea& changing = other.select(1);
    ASSERT_TRUE(changing.use(p.file("VIDEO.dat").string()));
    changing.go(1);
    ASSERT_TRUE(changing.lockRecord());
    st.XX = "Z";
    p.term().press(key::PgDn);
    p.term().snapshot("busy");
    p.term().type(" ");
    EXPECT_EQ(p.runFlow(COLOUR).ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(shows(p.term(), "busy", 11, 19, "Another Program Is Changing The Catalogue!"));
    EXPECT_TRUE(shows(p.term(), "busy", 12, 28, "{Try Again In A Moment}"));
    changing.close();
    expectOnlyTheKeptVideo(p);
}

// "Z" asked for new data files and was then given up (Esc with the drive
// blanked): the catalogue cannot be found on "Z", and the drive put right
// through Create/Change only names the catalogue again; it makes nothing.
TEST(ColourSetUp, NewDataFilesGivenUpWithEscAreNotMadeOnTheNextVisit) {
    ProgramDriver p;
    p.prepareCatalogue();
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Kept")}});
    p.term().type("u");
    p.term().type("d");
    enterDataDrive(p.term(), 'Z');
    p.term().type(" ");  // "You Can Not Specify 'Z' ..."
    for (int field = 0; field < 7; ++field) p.term().press(key::Enter);
    p.term().type(" ");  // the drive blanked
    p.term().press(key::Esc);
    p.term().snapshot("not found");
    p.term().type("C");  // Create/Change
    p.term().type(" ");  // "Remember To Check Default Data Drive ..."
    p.term().snapshot("set-up again");
    enterDataDrive(p.term(), 'C');
    p.term().snapshot("corrected");
    p.term().type(" ");
    EXPECT_TRUE(endedWith(p.runFlow(mainMenu), 0));

    EXPECT_TRUE(shows(p.term(), "not found", 0, 0, "Can't Find Drive/File(Z:VIDEO.DAT)! "));
    EXPECT_TRUE(shows(p.term(), "set-up again", 9, 22, "}Default SetUp{"));
    EXPECT_TRUE(shows(p.term(), "corrected", 11, 21, "Error Corrected, Program Will Now Exit"));
    EXPECT_EQ(p.settingText("COLOUR.SET", "DAT"), "C");
    expectOnlyTheKeptVideo(p);
}

// Another xBase program may mark the settings record erased. Erased
// records are hidden from the main menu on (the catalogue's), yet the
// settings are still that record: the set-up screen shows and edits it.
TEST(ColourSetUp, EditsTheSettingsRecordThoughAnotherProgramMarkedItErased) {
    ProgramDriver p;
    State& st = p.prepareCatalogue();
    {
        Workspace other;
        WorkArea& settings = other.select(1);
        ASSERT_TRUE(settings.use(p.file("COLOUR.SET").string()));
        settings.go(1);
        settings.markDeleted();
    }
    st.db.settings().skipErased = true;  // as on the main menu
    p.term().snapshot("shown");
    p.term().type("R ");
    p.term().press(key::PgDn);
    EXPECT_EQ(p.runFlow(COLOUR).ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(shows(p.term(), "shown", 10, 43, "W+"));
    EXPECT_TRUE(shows(p.term(), "shown", 17, 44, "C"));
    EXPECT_TRUE(shows(p.term(), "shown", 18, 37, "VIDEO   "));
    EXPECT_EQ(p.settingText("COLOUR.SET", "SYA"), "R ");
    EXPECT_EQ(st.S, "R");
    EXPECT_EQ(st.DD, "C");
    EXPECT_EQ(st.TT, "VIDEO.dat");
}

TEST(ColourSetUp, ZThenTheCurrentDriveReplacesTheCatalogueWithTheTemplate) {
    ProgramDriver p;
    p.prepareCatalogue();
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Gone")}});
    enterDataDrive(p.term(), 'Z');
    p.term().type(" ");  // the message
    enterDataDrive(p.term(), 'C');
    EXPECT_EQ(p.runFlow(COLOUR).ending, ProgramDriver::Ending::Returned);
    Workspace db;
    WorkArea& area = db.select(1);
    ASSERT_TRUE(area.use(p.file("VIDEO.dat").string()));
    EXPECT_EQ(area.reccount(), 0u);
    EXPECT_EQ(p.settingText("COLOUR.SET", "DAT"), "C");
}

}  // namespace
}  // namespace mq::test
