// Trouble with the data drive gets a message naming it, with Retry and
// Abort: a full disk while a video is added (nothing stored half-way, and
// Retry after space is freed stores it), a read-only drive, a table that is
// empty. The drive is a small file system of its own (skipped where one
// cannot be mounted).
#include <set>

#include "app/catalogue_files.h"
#include "app/colour_setup.h"
#include "shell/main_program.h"
#include "support/child_process.h"
#include "support/flow/shell_script.h"
#include "support/held_resources.h"
#include "support/small_disk.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

const char* const kFiveVideos = "1 Video 1\n2 Video 2\n3 Video 3\n4 Video 4\n5 Video 5\n";

class DataDrive : public ::testing::Test {
protected:
    void SetUp() override {
        drive = p.mapDrive('D');
        disk = std::make_unique<SmallDisk>(drive);
        if (!disk->mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
        // Five videos on drive D: the table then ends just short of a 4 KiB
        // block, so that the sixth needs a block of its own.
        p.setSetting("COLOUR.SET", "DAT", std::string("D"));
        State& st = p.state();
        loadSettings(st);
        createDataFiles(st);
        ASSERT_TRUE(openCatalogue(st));
        for (int n = 1; n <= 5; ++n) p.appendVideo({{"TNUM", double(n)}, {"TITLE", "Video " + std::to_string(n)}});
        st.db.closeAll();
    }
    void addAlienOnADataDrive() {
        pressTitleKey(p.term());
        p.term().type("A");
        p.term().type("7\r");
        p.term().type("Alien\r");
        p.term().act([this] { disk->fill(); });
        p.term().press(key::PgDn);
        p.term().snapshot("full");
    }
    std::string dbfread() {
        const ChildRun run = runChild(
            {"/usr/bin/python3", "-c",
             "import sys, dbfread\nfor r in dbfread.DBF(sys.argv[1]): print(int(r['TNUM']), r['TITLE'].rstrip())",
             (drive / "VIDEO.dat").string()},
            p.home());
        return run.out + run.err;
    }
    bool indexAgrees() {
        Workspace db;
        WorkArea& area = db.select(1);
        return area.use((drive / "VIDEO.dat").string()) && area.indexMatches((drive / "VIDEO").string());
    }
    // The next start finds table, index and title count in agreement on the
    // five videos.
    void expectTheNextStartFindsTheFiveVideos() {
        pressTitleKey(p.term());
        p.term().snapshot("menu");
        p.term().press(key::Esc);
        EXPECT_TRUE(endedWith(p.runProgram(), 0));
        EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      5"));
        EXPECT_EQ(dbfread(), kFiveVideos);
        EXPECT_TRUE(indexAgrees());
    }

    ProgramDriver p;
    fs::path drive;
    std::unique_ptr<SmallDisk> disk;
};

TEST_F(DataDrive, FullWhileAddingSaysSoAndRetryAfterFreeingSpaceStoresTheVideo) {
    addAlienOnADataDrive();
    p.term().act([this] { disk->free(); });
    p.term().type("R");
    p.term().snapshot("another");
    p.term().type("N");
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));

    EXPECT_TRUE(shows(p.term(), "full", 0, 0, "Disk Full On Drive D! Free Some Space, {R}etry,{A}bort? (R/A)"));
    EXPECT_TRUE(shows(p.term(), "another", 23, 23, "Another? {Y=Yes/C=Make Changes}"));
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      6"));
    EXPECT_EQ(dbfread(), std::string(kFiveVideos) + "7 Alien\n");
    EXPECT_TRUE(indexAgrees());
    EXPECT_EQ(p.settingNumber("COLOUR.SET", "FET"), 6);
}

// Retry answered many times while the drive stays full: each refused write
// leaves no descriptor, map or temporary file behind.
TEST_F(DataDrive, RetriedManyTimesWhileFullLeavesNothingBehind) {
    addAlienOnADataDrive();
    std::vector<HeldResources> held;
    for (int i = 0; i < 15; ++i) {
        p.term().act([&] { held.push_back(heldResources(p.home())); });
        p.term().type("R");
    }
    p.term().snapshot("still full");
    p.term().act([this] { disk->free(); });
    p.term().type("R");
    p.term().snapshot("another");
    p.term().type("N");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_TRUE(shows(p.term(), "still full", 0, 0, "Disk Full On Drive D! Free Some Space, {R}etry,{A}bort? (R/A)"));
    EXPECT_TRUE(shows(p.term(), "another", 23, 23, "Another? {Y=Yes/C=Make Changes}"));
    ASSERT_EQ(held.size(), 15u);
    EXPECT_TRUE(nothingLeftBehind(held[0], held.back()));
    EXPECT_EQ(dbfread(), std::string(kFiveVideos) + "7 Alien\n");
    EXPECT_TRUE(indexAgrees());
    std::set<std::string> names;  // no change mark or temporary file stays once the video is stored
    for (const auto& entry : fs::directory_iterator(drive)) names.insert(entry.path().filename().string());
    names.erase("lost+found");
    EXPECT_EQ(names, (std::set<std::string>{"VIDEO.NTX", "VIDEO.dat"}));
}

TEST_F(DataDrive, FullWhileAddingThenAbortStoresNothingHalfWayAndTheNextStartAgrees) {
    addAlienOnADataDrive();
    p.term().type("A");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));
    disk->free();
    EXPECT_TRUE(shows(p.term(), "full", 0, 0, "Disk Full On Drive D!"));
    // The write the disk cut short left no part of the video after the
    // five, where a reader that goes by the end marker would find it.
    EXPECT_EQ(dbfread(), kFiveVideos);

    expectTheNextStartFindsTheFiveVideos();
    EXPECT_EQ(p.settingNumber("COLOUR.SET", "FET"), 5);
}

// Help asked for at the full-disk question: giving the card's table back
// afterwards meets the full disk again while the question is still open. That
// second failure ends the run as "multiple errors", not with a crash, and the
// next start finds the five videos agreeing.
TEST_F(DataDrive, HelpAtTheFullDiskQuestionEndsTheRunAsMultipleErrors) {
    addAlienOnADataDrive();
    p.term().press(key::F10);
    p.term().press(key::Esc);  // out of the help window
    p.term().snapshot("multiple");
    p.term().type(" ");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));
    disk->free();
    EXPECT_TRUE(shows(p.term(), "multiple", 0, 0, "MULTIPLE ERRORS "));
    EXPECT_TRUE(shows(p.term(), "multiple", 24, 0, "Press any key to continue..."));
    EXPECT_EQ(p.term().row(0), std::string(80, ' '));  // cleared at the end

    expectTheNextStartFindsTheFiveVideos();
}

TEST_F(DataDrive, AReadOnlyDriveIsNamedAsSuchWhenAVideoIsAdded) {
    ASSERT_TRUE(disk->makeReadOnly());
    pressTitleKey(p.term());
    p.term().snapshot("menu");
    p.term().type("A");
    p.term().snapshot("refused");
    p.term().type("A");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      5"));
    EXPECT_TRUE(shows(p.term(), "refused", 0, 0, "Drive D Is Write Protected Or Read Only! {R}etry,{A}bort? (R/A)"));
    EXPECT_EQ(dbfread(), kFiveVideos);
}

TEST_F(DataDrive, AnEmptyTableIsNamedAsSuchAtStartUp) {
    fs::resize_file(drive / "VIDEO.dat", 0);
    pressTitleKey(p.term());
    p.term().snapshot("refused");
    p.term().type("A");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));
    EXPECT_TRUE(shows(p.term(), "refused", 0, 0, "File D:VIDEO.DAT Is Empty Or Damaged! {R}etry,{A}bort? (R/A)"));
}

// Full before the erase writes anything: the question, and Retry once there
// is room erases the video once.
TEST_F(DataDrive, FullBeforeAnEraseAsksAndRetryAfterFreeingSpaceErasesOnce) {
    pressTitleKey(p.term());
    p.term().type("E");
    p.term().press(key::Enter);  // Video 1
    p.term().act([this] { disk->fill(); });
    p.term().press(key::Enter);  // Are You Sure? Y
    p.term().snapshot("full");
    p.term().act([this] { disk->free(); });
    p.term().type("R");
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));

    EXPECT_TRUE(shows(p.term(), "full", 0, 0, "Disk Full On Drive D! Free Some Space, {R}etry,{A}bort? (R/A)"));
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      4"));
    EXPECT_EQ(dbfread(), "2 Video 2\n3 Video 3\n4 Video 4\n5 Video 5\n");
    EXPECT_TRUE(indexAgrees());
}

// The drive fills at each step of the pack that follows an erase: the mark of
// the change, the new table, its index, the note that puts them in place. The
// old files stay whole, the erased video stays out, and nothing else is left
// on the drive.
class EraseOnAFillingDrive : public DataDrive, public ::testing::WithParamInterface<long> {};

TEST_P(EraseOnAFillingDrive, LeavesTheTableWholeAndNoTemporaryFile) {
    std::set<std::string> whileRunning;
    const auto namesOnDrive = [this] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(drive)) names.insert(entry.path().filename().string());
        names.erase("lost+found");
        names.erase("FILLER");
        return names;
    };
    pressTitleKey(p.term());
    p.term().type("E");
    p.term().press(key::Enter);  // Video 1
    p.term().act([this] { disk->fill(GetParam()); });
    p.term().press(key::Enter);  // Are You Sure? Y
    p.term().snapshot("full");
    p.term().type(" ");
    p.term().snapshot("menu");
    p.term().act([&] { whileRunning = namesOnDrive(); });
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    disk->free();

    EXPECT_TRUE(shows(p.term(), "full", 11, 16, "The Disk Is Full! D:VIDEO.DAT Is Left As It Was."));
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      4"));
    const std::set<std::string> catalogue = {"VIDEO.NTX", "VIDEO.dat"};
    EXPECT_EQ(whileRunning, catalogue);
    EXPECT_EQ(namesOnDrive(), catalogue);
    EXPECT_EQ(dbfread(), "2 Video 2\n3 Video 3\n4 Video 4\n5 Video 5\n");
    EXPECT_TRUE(indexAgrees());
}

INSTANTIATE_TEST_SUITE_P(RoomLeft, EraseOnAFillingDrive, ::testing::Values(4096L, 8192L, 12288L),
                         [](const auto& info) { return std::to_string(info.param) + "Bytes"; });

}  // namespace
}  // namespace mq::test
