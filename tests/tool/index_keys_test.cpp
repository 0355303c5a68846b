// `index` then `keys`: the keys in order, for plain and unique indexes on
// character and numeric fields.
#include <gtest/gtest.h>

#include <ostream>

#include "film_table.h"
#include "run_tool.h"

namespace mq::test {
namespace {

struct KeysCase {
    const char* name;
    std::vector<std::string> indexArgs;  // after FILE
    std::string keysFile;                // as given to `keys`
    bool secondAlien;                    // a fourth record titled "Alien"
    std::string expected;
};
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class KeysTest : public testing::TestWithParam<KeysCase> {};

TEST_P(KeysTest, WalksTheBuiltIndexInOrder) {
    const KeysCase& c = GetParam();
    FilmTable films;
    if (c.secondAlien) films.add(9, "Alien");
    std::vector<std::string> args = {"index", "FILMS.DBF"};
    args.insert(args.end(), c.indexArgs.begin(), c.indexArgs.end());
    ToolRun built = runTool(args, films.dir.path());
    ASSERT_EQ(built.exitCode, 0) << built.err;
    ToolRun run = runTool({"keys", c.keysFile, "FILMS.DBF"}, films.dir.path());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, c.expected);
}

// Deleted records stay in an index until the table is packed.
INSTANTIATE_TEST_SUITE_P(
    Tool, KeysTest,
    testing::Values(
        KeysCase{"Title", {"TITLE", "TITLES.NTX"}, "TITLES.NTX", false, "Alien\t1\nBrazil, 1985\t3\nCafé Noir\t2\n"},
        KeysCase{"TapeNumber", {"TNUM", "TAPES.NTX"}, "TAPES.NTX", false, "0005\t1\n0007\t3\n0012\t2\n"},
        KeysCase{"NameWithoutExtension", {"TNUM", "tapes"}, "tapes", false, "0005\t1\n0007\t3\n0012\t2\n"},
        KeysCase{"EqualKeysInRecordOrder",
                 {"TITLE", "TITLES.NTX"},
                 "TITLES.NTX",
                 true,
                 "Alien\t1\nAlien\t4\nBrazil, 1985\t3\nCafé Noir\t2\n"},
        KeysCase{"UniqueKeepsFirst",
                 {"TITLE", "TITLES.NTX", "--unique"},
                 "TITLES.NTX",
                 true,
                 "Alien\t1\nBrazil, 1985\t3\nCafé Noir\t2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test
