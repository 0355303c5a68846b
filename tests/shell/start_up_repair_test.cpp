// Start-up finds the catalogue as an accident left it: a damaged or stale
// index is built again from the table, the title count is recounted, and a
// data file name in COLOUR.SET that could reach outside the data drive is
// not opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/catalogue_files.h"
#include "support/flow/shell_script.h"

namespace mq::test {
namespace {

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

    EXPECT_TRUE(shows(p.term(), "refused", 11, 11, "File Name Must Be A Plain Name, Without '/', '\\' Or '..'!"));
    EXPECT_TRUE(shows(p.term(), "setup", 9, 22, "}Default SetUp{"));
    EXPECT_TRUE(shows(p.term(), "setup", 18, 37, "        "));
    EXPECT_FALSE(std::filesystem::exists(drive.parent_path() / "EVIL.dat"));
    EXPECT_FALSE(std::filesystem::exists(drive / "EVIL.dat"));
    EXPECT_EQ(p.settingText("COLOUR.SET", "FN"), "TAPES   ");
}

}  // namespace
}  // namespace mq::test
