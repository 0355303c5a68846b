// Names of files beyond ASCII: a name typed in the program is code page 437,
// a path that comes from the host (the environment, a tool's argument) is
// UTF-8 already; both name the one file whose name on the disk is UTF-8.
#include <gtest/gtest.h>

#include <filesystem>

#include "table/table_fixture.h"

namespace mq::test {
namespace {
namespace fs = std::filesystem;

struct NameCase {
    const char* name;
    std::string folder;  // as the program is given it
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class HostNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostNames, NameTheFileWhoseNameIsUtf8) {
    TempDir dir;
    const fs::path onDisk = dir.path() / "Vid\xC3\xA9os";  // Vidéos
    fs::create_directory(onDisk);
    ASSERT_TRUE(createTable(dir.path().string() + "/" + GetParam().folder + "/FILMS.DBF", filmFields()));
    EXPECT_TRUE(fs::exists(onDisk / "FILMS.DBF"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, HostNames,
                         ::testing::Values(NameCase{"TypedInCodePage437", "Vid\x82os"},
                                           NameCase{"FromTheHostInUtf8", "Vid\xC3\xA9os"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test
