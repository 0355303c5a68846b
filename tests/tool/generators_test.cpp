// The generators of the program files and the help table, run as a user or
// a build would run them: folders and files named relative to where they run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace mq::test {
namespace {
namespace fs = std::filesystem;

const std::string kTools = MQ_BUILD_DIR "/tools/";
const std::string kHelpSources = MQ_SOURCE_DIR "/help";

// Runs a command line in work/ with the program directory set to home/, so
// a file the tool writes in the wrong place shows up there.
struct Generators : ::testing::Test {
    TempDir dir;
    fs::path work = dir.path() / "work", home = dir.path() / "home";
    void SetUp() override {
        fs::create_directories(work);
        fs::create_directories(home);
    }
    int run(const std::string& line) {
        return std::system(("cd " + work.string() + " && MOVIQUARIUM_HOME=" + home.string() + " " + line +
                            " >/dev/null 2>&1").c_str());
    }
};

TEST_F(Generators, WriteIntoAFolderNamedFromWhereTheyRun) {
    struct Case {
        std::string line, written;
    } cases[] = {
        {kTools + "moviquarium-program-files .", "COLOUR.SET"},
        {kTools + "moviquarium-program-files files", "files/PRINT.SET"},
        {kTools + "moviquarium-help-table " + kHelpSources + " .", "HELP.PLS"},
        {kTools + "moviquarium-help-table " + kHelpSources + " built", "built/HELP.DBT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), 0);
        EXPECT_TRUE(fs::exists(work / c.written));
        EXPECT_TRUE(fs::is_empty(home)) << "the program directory was written to";
    }
}

TEST_F(Generators, TheExportReadsTheTableNamedFromWhereItRuns) {
    ASSERT_EQ(run(kTools + "moviquarium-help-table " + kHelpSources + " " + work.string()), 0);
    ASSERT_EQ(run(kTools + "moviquarium-help-table --export HELP.PLS texts.txt"), 0);
    std::ifstream in(work / "texts.txt");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("key: ", 0), 0u) << first;
}

// A file that is no table gives no entries to write: the export says so
// rather than leaving an empty file as if the table held none.
TEST_F(Generators, TheExportOfAFileThatIsNoTableFails) {
    std::ofstream(work / "HELP.PLS") << "not a table";
    EXPECT_NE(run(kTools + "moviquarium-help-table --export HELP.PLS texts.txt"), 0);
}

}  // namespace
}  // namespace mq::test
