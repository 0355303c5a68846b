// Damaged tables and indexes, and indexes that no longer fit their table:
// exit status 1 and a message naming the file and the fault.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <functional>

#include "film_table.h"
#include "run_tool.h"

namespace mq::test {
namespace {

std::string u16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string u32(unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); }

// The first item of the index's root page.
size_t rootItem(const std::filesystem::path& ntx) {
    unsigned root = littleEndian(readBytes(ntx, 4, 4));
    return root + littleEndian(readBytes(ntx, root + 2, 2));
}

struct DamageCase {
    const char* name;
    std::function<void(FilmTable&, const std::filesystem::path& ntx)> damage;
    std::vector<std::string> args;
    std::vector<std::string> expected;  // in the message
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFileTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFileTest, ExitsWithMessage) {
    FilmTable films;
    ASSERT_EQ(runTool({"index", "FILMS.DBF", "TITLE", "TITLES.NTX"}, films.dir.path()).exitCode, 0);
    GetParam().damage(films, films.dir.path() / "TITLES.NTX");
    ToolRun run = runTool(GetParam().args, films.dir.path());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    for (const auto& text : GetParam().expected) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
}

const std::vector<std::string> dumpFilms = {"dump", "FILMS.DBF"};
const std::vector<std::string> keysTitles = {"keys", "TITLES.NTX", "FILMS.DBF"};

INSTANTIATE_TEST_SUITE_P(
    Tool, DamagedFileTest,
    testing::Values(
        DamageCase{"MissingTable", [](FilmTable&, auto&) {}, {"dump", "NOPE.DBF"}, {"NOPE.DBF", "no such file"}},
        // FILMS without an extension is FILMS.DBF; NOTES is there, NOTES.DBF is not.
        DamageCase{"TableNamedWithoutExtension",
                   [](FilmTable& f, auto&) { std::filesystem::copy_file(f.table, f.dir.path() / "NOTES"); },
                   {"info", "NOTES"},
                   {"NOTES.DBF: no such file"}},
        DamageCase{"TruncatedHeader",
                   [](FilmTable& f, auto&) { std::filesystem::resize_file(f.table, 40); },
                   dumpFilms,
                   {"FILMS.DBF", "open error"}},
        DamageCase{"HeaderLengthBeyondFile",
                   [](FilmTable& f, auto&) { patchBytes(f.table, 8, u16(0xFFF0)); },
                   dumpFilms,
                   {"FILMS.DBF", "open error"}},
        DamageCase{"RecordLengthZero",
                   [](FilmTable& f, auto&) { patchBytes(f.table, 10, u16(0)); },
                   dumpFilms,
                   {"FILMS.DBF", "open error"}},
        DamageCase{"MemoBeyondMemoFile",
                   [](FilmTable& f, auto&) { patchBytes(f.table, f.fieldOffset(1, "NOTES"), "    999999"); },
                   dumpFilms,
                   {"FILMS."}},
        DamageCase{"MissingIndex", [](FilmTable&, auto&) {}, {"keys", "NONE.NTX", "FILMS.DBF"}, {"NONE.NTX"}},
        DamageCase{"RootBeyondIndex",
                   [](FilmTable&, auto& ntx) { patchBytes(ntx, 4, u32(0x7FFFFC00)); },
                   keysTitles,
                   {"TITLES.NTX", "index file corrupted"}},
        DamageCase{"LoopInTree",
                   [](FilmTable&, auto& ntx) { patchBytes(ntx, rootItem(ntx), readBytes(ntx, 4, 4)); },
                   keysTitles,
                   {"TITLES.NTX", "index file corrupted"}},
        DamageCase{"KeySizeNotTheField",
                   [](FilmTable&, auto& ntx) { patchBytes(ntx, 12, u16(12 + 8) + u16(12)); },
                   keysTitles,
                   {"TITLES.NTX", "index file corrupted"}},
        DamageCase{"KeyNotAField",
                   [](FilmTable&, auto& ntx) { patchBytes(ntx, 22, "TITLX"); },
                   keysTitles,
                   {"TITLES.NTX", "TITLX"}},
        DamageCase{"RecordNumberBeyondTable",
                   [](FilmTable&, auto& ntx) { patchBytes(ntx, rootItem(ntx) + 4, u32(99)); },
                   keysTitles,
                   {"TITLES.NTX", "index disagrees with FILMS.DBF", "record 99"}},
        DamageCase{"KeyChangedBehindTheIndex",
                   [](FilmTable& f, auto&) { patchBytes(f.table, f.fieldOffset(1, "TITLE"), "Zulu "); },
                   keysTitles,
                   {"TITLES.NTX", "index disagrees with FILMS.DBF", "record 1"}},
        DamageCase{"RecordAddedBehindTheIndex",
                   [](FilmTable& f, auto&) { f.add(20, "Dune"); },
                   keysTitles,
                   {"TITLES.NTX", "index disagrees with FILMS.DBF", "record 4 is missing"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test
