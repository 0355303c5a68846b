// The language-driver byte at offset 29 of a table header: code page 437
// (0x01) on every table the engine creates or rewrites, and a mark found in
// a table kept through whatever the engine does to it.
#include <gtest/gtest.h>

#include <functional>

#include "table/table_fixture.h"

namespace mq::test {
namespace {

int markOf(const std::string& path) {
    const std::string bytes = fileBytes(path);
    return bytes.size() > 29 ? static_cast<unsigned char>(bytes[29]) : -1;
}

void setMark(const std::string& path, char mark) {
    std::string bytes = fileBytes(path);
    bytes[29] = mark;
    writeBytes(path, bytes);
}

struct Writing {
    const char* name;
    // Does something to the open area; the file whose header is checked.
    std::function<std::string(WorkArea&, const TempDir&)> act;
};

const Writing writings[] = {
    {"Create", [](WorkArea&, const TempDir& dir) {
         EXPECT_TRUE(createTable(dir.file("NEW.DBF"), filmFields()));
         return dir.file("NEW.DBF");
     }},
    {"Copy", [](WorkArea& area, const TempDir& dir) {
         EXPECT_TRUE(area.copyTo(dir.file("COPY.DBF")));
         return dir.file("COPY.DBF");
     }},
    {"Sort", [](WorkArea& area, const TempDir& dir) {
         EXPECT_TRUE(area.sortTo(dir.file("SORTED"), {"TITLE"}));
         return dir.file("SORTED.DBF");
     }},
    {"SortInPlace", [](WorkArea& area, const TempDir& dir) {
         EXPECT_TRUE(area.sortInPlace({"TITLE"}));
         return dir.file("FILMS.dat");
     }},
    {"Pack", [](WorkArea& area, const TempDir& dir) {
         EXPECT_TRUE(area.pack());
         return dir.file("FILMS.dat");
     }},
    {"Append", [](WorkArea& area, const TempDir& dir) {
         EXPECT_TRUE(area.appendBlank());
         EXPECT_TRUE(area.replace("TITLE", std::string("Am\x82lie")));
         area.close();
         return dir.file("FILMS.dat");
     }},
};

struct MarkCase {
    Writing writing;
    char found;     // the mark of the table the area has open
    int expected;   // the mark of the file written
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.writing.name; }

class CodePageMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(CodePageMark, IsSetOrKept) {
    TempDir dir;
    const std::string table = dir.file("FILMS.dat");
    makeFilmTable(table, {{30, "Casablanca"}, {10, "Alien", true}, {20, "Brazil"}});
    setMark(table, GetParam().found);
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table, OpenMode::Exclusive));
    const std::string written = GetParam().writing.act(area, dir);
    area.close();
    EXPECT_EQ(markOf(written), GetParam().expected);
}

std::string caseName(const ::testing::TestParamInfo<MarkCase>& info) {
    const char found = info.param.found;
    return std::string(info.param.writing.name) + (found == 0 ? "Unmarked" : found == 1 ? "Marked437" : "MarkedOther");
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CodePageMark,
    ::testing::Values(MarkCase{writings[0], 0, 0x01}, MarkCase{writings[1], 0, 0x01}, MarkCase{writings[2], 0, 0x01},
                      MarkCase{writings[3], 0, 0x01}, MarkCase{writings[4], 0, 0x01},
                      MarkCase{writings[1], 0x57, 0x57}, MarkCase{writings[2], 0x57, 0x57},
                      MarkCase{writings[3], 0x57, 0x57}, MarkCase{writings[4], 0x57, 0x57},
                      MarkCase{writings[5], 0x57, 0x57}, MarkCase{writings[5], 0x01, 0x01}),
    caseName);

}  // namespace
}  // namespace mq::test
