// The help text import's file reading: lines cut at every kind of line end,
// across block edges, at 76 characters, UTF-8 or code page 437; the typed
// name; DOS error numbers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "help/import_lines.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {
namespace fs = std::filesystem;

// The expected lines are in code page 437 bytes, whatever the input was written in.
struct SplitCase {
    const char* name;
    std::string bytes;
    size_t block;  // bytes fed at a time
    std::vector<std::string> lines;
};

class ImportLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ImportLines, CutsTheBytesIntoLines) {
    const SplitCase& c = GetParam();
    std::vector<std::string> lines;
    help::LineSplitter split([&](const std::string& line) { lines.push_back(line); });
    // The last block may be shorter; substr stops at the end of the bytes.
    for (size_t at = 0; at < c.bytes.size(); at += c.block) split.feed(std::string_view(c.bytes).substr(at, c.block));
    // Hands over the line still being gathered. Without it "two" in "one\r\ntwo" would never
    // arrive, as no line end follows it.
    split.finish();
    EXPECT_EQ(lines, c.lines);
}

// Longer than one block of 1000, so the line is still open when the second block comes.
const std::string k1500 = std::string(1500, 'x');
const std::string k76 = std::string(76, 'x');
// 80 letters in 160 bytes. The cut must count letters: 76 bytes would hold only 38 of them.
const std::string kE80 = [] {
    std::string e;
    for (int i = 0; i < 80; ++i) e += "\xC3\xA9";  // é
    return e;
}();

// The small blocks are chosen to split something. With 4, "abc\r" and "\ndef" come apart, and the
// line feed must not end a second, empty line; the same size parts the two bytes of an é. With 5,
// whole blocks follow the end-of-file mark and must be ignored too. In "a\n\n\r\n\rb" the three
// ends after the first give three empty lines. A line that is not valid UTF-8 keeps its bytes
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportLines,
    ::testing::Values(SplitCase{"CrLf", "one\r\ntwo", 1000, {"one", "two"}},
                      SplitCase{"LfOnly", "one\ntwo\nthree", 1000, {"one", "two", "three"}},
                      SplitCase{"CrOnly", "one\rtwo", 1000, {"one", "two"}},
                      SplitCase{"MixedEnds", "a\r\nb\nc\rd", 1000, {"a", "b", "c", "d"}},
                      SplitCase{"EmptyLinesStay", "a\n\n\r\n\rb", 1000, {"a", "", "", "", "b"}},
                      SplitCase{"AFinalLineEndGivesAnEmptyLastLine", "one\r\ntwo\r\n", 1000, {"one", "two", ""}},
                      SplitCase{"CrLfSplitAtABlockEdgeIsOneLineEnd", "abc\r\ndef", 4, {"abc", "def"}},
                      SplitCase{"ALineOf1500CharactersAcrossBlocksIsOneLineCut", k1500 + "\r\nnext", 1000, {k76, "next"}},
                      SplitCase{"CutAt76", std::string(77, 'y') + "\n", 1000, {std::string(76, 'y'), ""}},
                      SplitCase{"BlanksTrimmedBeforeTheCut", "   " + std::string(76, 'z') + "tail  \n", 1000,
                                {std::string(76, 'z'), ""}},
                      SplitCase{"TrailingBlanksGo", "  word  \n", 3, {"word", ""}},
                      SplitCase{"TheEndOfFileMarkEndsTheText", "one\r\ntwo\x1Athree\r\nfour", 5, {"one", "two"}},
                      SplitCase{"AMarkAfterTheLastLineEnd", "one\r\n\x1A", 1000, {"one", ""}},
                      // A text file written here is UTF-8: each letter becomes
                      // the byte that shows it, one code page 437 lacks a "?".
                      SplitCase{"Utf8LettersBecomeTheirBytes", "Caf\xC3\xA9 \xC2\xBD \xE2\x82\xAC\n", 1000,
                                {"Caf\x82 \xAB ?", ""}},
                      SplitCase{"AUtf8LetterAcrossABlockEdge", "Caf\xC3\xA9", 4, {"Caf\x82"}},
                      SplitCase{"AUtf8LineCutAt76Letters", kE80 + "\n", 1000, {std::string(76, '\x82'), ""}},
                      SplitCase{"ALineThatIsNoUtf8IsCodePage437Already", "Caf\x82 \xC9\xCD\xBB\n", 1000,
                                {"Caf\x82 \xC9\xCD\xBB", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A system error number, whether the file's directory is missing, and the DOS number expected for
// the two together.
struct ErrorCase {
    int error;
    bool dirMissing;
    int dos;
};

class DosErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DosErrors, AreTheNumbersUsersKnow) {
    TempDir dir;
    const ErrorCase& c = GetParam();
    // Neither path is ever created. They differ only in whether the directory above the file
    // exists.
    const fs::path file = c.dirMissing ? dir.path() / "gone" / "x.txt" : dir.path() / "x.txt";
    EXPECT_EQ(help::dosError(c.error, file), c.dos);
}

// ENOENT is the one error here whose answer depends on the path: 2 for a missing file, 3 for a
// missing directory. The others are listed with the directory in place.
INSTANTIATE_TEST_SUITE_P(Table, DosErrors,
                         ::testing::Values(ErrorCase{ENOENT, false, 2}, ErrorCase{ENOENT, true, 3},
                                           ErrorCase{ENOTDIR, false, 3}, ErrorCase{EMFILE, false, 4},
                                           ErrorCase{ENFILE, false, 4}, ErrorCase{EACCES, false, 5},
                                           ErrorCase{EPERM, false, 5}, ErrorCase{EISDIR, false, 5},
                                           ErrorCase{EIO, false, 31}));

// The drive variable holds for the whole process, so it is set here and taken away at the end.
TEST(ImportFile, NamesTheDosWayAndTheLinuxWayInAnyLetterCase) {
    TempDir dir;
    // Two levels with capitals and a blank, so that each part of the path has to be matched in any
    // case and not just the file name.
    fs::create_directories(dir.path() / "Help Texts" / "Drafts");
    const fs::path file = dir.path() / "Help Texts" / "Drafts" / "Main Menu.txt";
    // The stream is a temporary and closes with the statement, so the file is complete before it
    // is looked up.
    std::ofstream(file) << "text";
    ::setenv("MOVIQUARIUM_DRIVE_H", dir.path().c_str(), 1);
    EXPECT_EQ(help::importFile(file.string()), file);
    // The answer is the path as spelled on disk, not as typed.
    EXPECT_EQ(help::importFile(dir.path().string() + "/help texts/DRAFTS/main menu.TXT"), file);
    EXPECT_EQ(help::importFile("H:\\HELP TEXTS\\DRAFTS\\MAIN MENU.TXT"), file);
    EXPECT_EQ(help::importFile("h:/Help Texts/Drafts/Main Menu.txt"), file);
    EXPECT_FALSE(help::importFile("Q:\\X.TXT"));  // a drive that is not mapped
    ::unsetenv("MOVIQUARIUM_DRIVE_H");
}

}  // namespace
}  // namespace mq::test
