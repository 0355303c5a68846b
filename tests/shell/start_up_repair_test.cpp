// The catalogue as an accident left it: a damaged or stale index is built
// again from the table (at start-up, or when a screen runs into the damage),
// the title count is recounted, and a data file name in COLOUR.SET that
// could reach outside the data drive is not opened, and a settings table
// that lost its one record is reported instead of edited.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/catalogue_files.h"
#include "shell/main_menu.h"
#include "services/table/locks.h"
#include "shell/program_files.h"
#include "support/flow/shell_script.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
// F10's window in a snapshot carries this heading, wherever it stands.
bool helpHeaded(const HeadlessTerminal& t, const std::string& snapshot, const std::string& heading) {
    for (int row = 0; row < 25; ++row)
        if (t.snapshotRow(snapshot, row).find(heading) != std::string::npos) return true;
    return false;
}

class StartUpRepair : public ::testing::Test {
protected:
    void SetUp() override {
        p.prepareCatalogue();
        p.appendVideo({{"TNUM", 3.0}, {"TITLE", std::string("Casablanca")}});
        p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Alien")}});
        p.appendVideo({{"TNUM", 2.0}, {"TITLE", std::string("Brazil")}});
        p.state().db.closeAll();
    }
    // TNUM of the catalogue's records in index order, read after the run.
    std::vector<int> inIndexOrder() {
        Workspace db;
        WorkArea& area = db.select(1);
        std::vector<int> out;
        if (!area.use(p.file("VIDEO.dat").string()) || !area.indexMatches(p.file("VIDEO").string()) ||
            !area.setIndex({p.file("VIDEO").string()}))
            return out;
        for (area.goTop(); !area.eof(); area.skip()) out.push_back(static_cast<int>(area.num("TNUM")));
        return out;
    }
    ProgramDriver p;
};

struct Damage {
    const char* name;
    void (*apply)(const std::filesystem::path& index);
};

class DamagedIndex : public StartUpRepair, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedIndex, IsBuiltAgainFromTheTableAtStartUp) {
    GetParam().apply(p.file("VIDEO.NTX"));
    pressTitleKey(p.term());
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));

    EXPECT_TRUE(shows(p.term(), "menu", 1, 3, "}Moviquarium{"));
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      3"));
    EXPECT_EQ(inIndexOrder(), (std::vector<int>{1, 2, 3}));
}

void overwritePages(const std::filesystem::path& index) {
    std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(1024);
    const std::string junk(1024, '\xEE');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}
void cutShort(const std::filesystem::path& index) { std::filesystem::resize_file(index, 700); }
void removed(const std::filesystem::path& index) { std::filesystem::remove(index); }
void headerGarbled(const std::filesystem::path& index) {
    std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
    const std::string junk(40, '\x01');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

INSTANTIATE_TEST_SUITE_P(Ways, DamagedIndex,
                         ::testing::Values(Damage{"Pages", overwritePages}, Damage{"CutShort", cutShort},
                                           Damage{"Removed", removed}, Damage{"Header", headerGarbled}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpRepair, AnIndexMissingARecordIsBuiltAgain) {
    // A video that reached the table and not its index, as a crash between
    // the two writes leaves it.
    {
        Workspace db;
        WorkArea& area = db.select(1);
        ASSERT_TRUE(area.use(p.file("VIDEO.dat").string()));
        ASSERT_TRUE(area.appendBlank());
        area.replace("TNUM", 0.0);
        area.replace("TITLE", std::string("Dune"));
    }
    pressTitleKey(p.term());
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      4"));
    EXPECT_EQ(inIndexOrder(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(p.settingNumber("COLOUR.SET", "FET"), 4);
}

// Another copy of the program (with a program directory of its own) has the
// catalogue open and stands on the change card: a new tape number is in the
// index already, its record is not written yet. A copy started now is told
// the catalogue is in use before it looks at the index, which it would find
// out of step and build again under the other copy.
TEST_F(StartUpRepair, ASecondCopyIsToldTheCatalogueIsInUseBeforeItChecksTheIndex) {
    p.state().catalogueLock.release();
    CopyLock otherCopy;
    ASSERT_TRUE(otherCopy.take(p.file("VIDEO.dat").string()));
    Workspace other;
    WorkArea& changing = other.select(1);
    ASSERT_TRUE(changing.use(p.file("VIDEO.dat").string()) && changing.setIndex({p.file("VIDEO").string()}));
    changing.go(1);
    ASSERT_TRUE(changing.replace("TNUM", 9.0));
    const std::string indexBefore = fileBytes(p.file("VIDEO.NTX"));

    pressTitleKey(p.term());
    p.term().snapshot("in use");
    p.term().type("A");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));
    EXPECT_TRUE(shows(p.term(), "in use", 11, 12, "The Catalogue Is In Use By Another Copy Of Moviquarium!"));
    EXPECT_EQ(fileBytes(p.file("VIDEO.NTX")), indexBefore);

    changing.close();
    EXPECT_EQ(inIndexOrder(), (std::vector<int>{1, 2, 9}));
}

// The same with another xBase program, which takes no copy lock but holds
// the video's lock while it changes it: the start waits a while for it,
// says so and leaves the index to it (where it ended the run with
// "EXCLUSIVE REQUIRED"), and the main menu comes.
TEST_F(StartUpRepair, AnIndexAnotherProgramIsChangingIsLeftToIt) {
    Workspace other;
    WorkArea& changing = other.select(1);
    ASSERT_TRUE(changing.use(p.file("VIDEO.dat").string()) && changing.setIndex({p.file("VIDEO").string()}));
    changing.go(1);
    ASSERT_TRUE(changing.lockRecord());
    ASSERT_TRUE(changing.replace("TNUM", 9.0));
    const std::string indexBefore = fileBytes(p.file("VIDEO.NTX"));

    pressTitleKey(p.term());
    p.term().snapshot("busy");
    p.term().press(key::F10);  // help on the notice, not on the title page it stands on
    p.term().snapshot("busy help");
    p.term().press(key::Esc);
    p.term().type(" ");
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_TRUE(shows(p.term(), "busy", 11, 19, "Another Program Is Changing The Catalogue!"));
    EXPECT_TRUE(shows(p.term(), "busy", 12, 28, "{Try Again In A Moment}"));
    EXPECT_TRUE(helpHeaded(p.term(), "busy help", "Help on CATALOGUE IN USE"));
    EXPECT_TRUE(shows(p.term(), "menu", 1, 3, "}Moviquarium{"));
    EXPECT_EQ(fileBytes(p.file("VIDEO.NTX")), indexBefore);

    changing.close();
    EXPECT_EQ(inIndexOrder(), (std::vector<int>{1, 2, 9}));
}

// Another program has the table to itself (building an index on it) when
// the program starts: the open waits for it and then asks, and Retry opens
// the catalogue once it is free, where the start went on without it and the
// first choice ended the run with "DATABASE REQUIRED". The question leaves
// the menu's background as it found it.
TEST_F(StartUpRepair, ACatalogueAnotherProgramHasToItselfIsWaitedFor) {
    const int other = ::open(p.file("VIDEO.dat").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(locks::take(other, locks::Write, locks::kOpenByte));
    pressTitleKey(p.term());
    p.term().snapshot("in use");
    p.term().press(key::F10);
    p.term().snapshot("in use help");
    p.term().press(key::Esc);
    p.term().act([other] { ::close(other); });
    p.term().type("R");
    p.term().snapshot("menu");
    p.term().type("c");  // Change Video: the list of the catalogue's videos
    p.term().snapshot("list");
    p.term().press(key::Esc);
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_TRUE(shows(p.term(), "in use", 11, 18, "The Catalogue Is In Use By Another Program!"));
    EXPECT_TRUE(shows(p.term(), "in use", 12, 29, "{R}etry,{A}bort? (R/A)"));
    EXPECT_TRUE(helpHeaded(p.term(), "in use help", "Help on CATALOGUE IN USE"));
    for (int row = 10; row <= 14; ++row) EXPECT_TRUE(shows(p.term(), "menu", row, 0, shown(rep(178, 80))));
    EXPECT_TRUE(shows(p.term(), "menu", 24, 0, "Add A New Video To Data File"));
    EXPECT_TRUE(shows(p.term(), "list", 2, 11, "   1 Alien"));
}

// Damage found while a screen walks the index: the choice is left with a
// short notice, and the main menu builds the index again from the table.
TEST(DamageDuringTheRun, TheIndexIsBuiltAgainAndTheMenuComesBack) {
    ProgramDriver p;
    State& st = p.prepareCatalogue();
    WorkArea& area = st.main();
    for (int n = 1; n <= 400; ++n) {
        ASSERT_TRUE(area.appendBlank());
        area.replace("TNUM", double(n));
        area.replace("TITLE", "Video " + std::to_string(n));
    }
    setTitleCount(st, 400);
    ASSERT_TRUE(openCatalogue(st));
    // The last leaf (the root's last child) gets an item count no page can
    // hold; the first records, where every screen starts, read as before.
    area.close();
    std::string index = fileBytes(p.file("VIDEO.NTX"));
    const auto u16 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(index[at]) |
                                     static_cast<unsigned char>(index[at + 1]) << 8);
    };
    const uint32_t root = u16(4) | u16(6) << 16;
    const size_t lastSlot = root + u16(root + 2 + 2 * u16(root));
    const uint32_t lastLeaf = u16(lastSlot) | u16(lastSlot + 2) << 16;
    ASSERT_NE(lastLeaf, 0u);
    index[lastLeaf] = index[lastLeaf + 1] = '\xFF';
    writeFileBytes(p.file("VIDEO.NTX"), index);
    ASSERT_TRUE(openCatalogue(st));

    p.term().type("c");     // Change Video
    p.term().type("e");     // by tape number: a seek down to the last leaf
    p.term().type("400\r");
    p.term().snapshot("damaged");
    p.term().press(key::F10);  // help on the notice, not on the screen it cut short
    p.term().snapshot("damaged help");
    p.term().press(key::Esc);
    p.term().type(" ");
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runFlow([](State& s) { mainMenu(s); }), 0));

    EXPECT_TRUE(shows(p.term(), "damaged", 11, 24, "The Catalogue Index Is Damaged!"));
    EXPECT_TRUE(helpHeaded(p.term(), "damaged help", "Help on DATA FILE FAILURE"));
    EXPECT_TRUE(shows(p.term(), "menu", 1, 3, "}Moviquarium{"));
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:    400"));
    Workspace db;
    WorkArea& check = db.select(1);
    ASSERT_TRUE(check.use(p.file("VIDEO.dat").string()));
    EXPECT_TRUE(check.indexMatches(p.file("VIDEO").string()));
}

TEST_F(StartUpRepair, TheTitleCountIsRecountedFromTheVideos) {
    p.setSetting("COLOUR.SET", "FET", 7.0);
    pressTitleKey(p.term());
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      3"));
    EXPECT_EQ(p.settingNumber("COLOUR.SET", "FET"), 3);
}

TEST(StartUpSettings, AnUnsafeStoredFileNameOpensTheSetUpScreenInstead) {
    ProgramDriver p;
    const auto drive = p.mapDrive('D');
    p.setSetting("COLOUR.SET", "DAT", std::string("D"));
    p.setSetting("COLOUR.SET", "FN", std::string("../EVIL"));
    pressTitleKey(p.term());
    p.term().snapshot("refused");
    p.term().type(" ");
    p.term().snapshot("setup");
    for (int field = 0; field < 8; ++field) p.term().press(key::Enter);
    p.term().type("TAPES");
    p.term().press(key::PgDn);
    p.term().snapshot("after");
    p.runProgram();

    EXPECT_TRUE(shows(p.term(), "refused", 11, 12, "File Name Must Be A Plain Name, Without '/', '\\' Or '.'!"));
    EXPECT_TRUE(shows(p.term(), "setup", 9, 22, "}Default SetUp{"));
    EXPECT_TRUE(shows(p.term(), "setup", 18, 37, "        "));
    EXPECT_FALSE(std::filesystem::exists(drive.parent_path() / "EVIL.dat"));
    EXPECT_FALSE(std::filesystem::exists(drive / "EVIL.dat"));
    EXPECT_EQ(p.settingText("COLOUR.SET", "FN"), "TAPES   ");
}

// A settings table without its record (made empty, or cut short inside the
// record) takes nothing that is typed: the program says so and edits nothing.
struct LostRecord {
    const char* name;
    const char* table;
    bool empty;  // else cut short inside its record
};
void PrintTo(const LostRecord& c, std::ostream* os) { *os << c.name; }
class SettingsRecordLost : public ::testing::TestWithParam<LostRecord> {};

TEST_P(SettingsRecordLost, IsReportedAsDamagedAndNothingIsEdited) {
    ProgramDriver p;
    const LostRecord& c = GetParam();
    const auto table = p.file(c.table);
    if (c.empty)
        ASSERT_TRUE(createTable(table.string(), c.table == std::string("COLOUR.SET") ? colourSetFields() : printSetFields()));
    else
        std::filesystem::resize_file(table, std::filesystem::file_size(table) - 8);
    const std::string before = fileBytes(table);
    p.term().snapshot("reported");
    p.term().type("a");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));

    EXPECT_TRUE(shows(p.term(), "reported", 0, 0,
                      std::string("File ") + c.table + " Is Empty Or Damaged! {R}etry,{A}bort? (R/A)"));
    EXPECT_EQ(fileBytes(table), before);
}

INSTANTIATE_TEST_SUITE_P(Tables, SettingsRecordLost,
                         ::testing::Values(LostRecord{"EmptyColourSet", "COLOUR.SET", true},
                                           LostRecord{"CutShortColourSet", "COLOUR.SET", false},
                                           LostRecord{"EmptyPrintSet", "PRINT.SET", true},
                                           LostRecord{"CutShortPrintSet", "PRINT.SET", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test

