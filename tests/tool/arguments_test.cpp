// Bad command lines: a usage text on stderr, nothing on stdout, exit 2.
#include <gtest/gtest.h>

#include <ostream>

#include "film_table.h"
#include "run_tool.h"

namespace mq::test {
namespace {

struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
};
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class BadArgumentsTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(BadArgumentsTest, ShowsUsage) {
    FilmTable films;
    ToolRun run = runTool(GetParam().args, films.dir.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: moviquarium-dbf"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(films.dir.path() / "X.NTX"));
}

INSTANTIATE_TEST_SUITE_P(Tool, BadArgumentsTest,
                         testing::Values(ArgumentCase{"Nothing", {}}, ArgumentCase{"UnknownCommand", {"frobnicate"}},
                                         ArgumentCase{"DumpWithoutFile", {"dump"}},
                                         ArgumentCase{"DumpTwoFiles", {"dump", "FILMS.DBF", "FILMS.DBF"}},
                                         ArgumentCase{"UnknownOption", {"dump", "FILMS.DBF", "--bogus"}},
                                         ArgumentCase{"OptionOfAnotherCommand", {"info", "FILMS.DBF", "--csv"}},
                                         ArgumentCase{"IndexWithoutIndexFile", {"index", "FILMS.DBF", "TITLE"}},
                                         ArgumentCase{"IndexOnMissingField", {"index", "FILMS.DBF", "NOSUCH", "X.NTX"}},
                                         ArgumentCase{"IndexOnMemo", {"index", "FILMS.DBF", "NOTES", "X.NTX"}},
                                         ArgumentCase{"KeysWithoutTable", {"keys", "X.NTX"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test
