// The help text import from inside the entry editor: the dialog, the line
// list with its marking, Enter imports, Esc, the messages, and nothing left
// behind in the directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <variant>

#include "help_fixture.h"

#include "help/help_table.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {
namespace fs = std::filesystem;

class Import : public HelpTest {
public:
    void SetUp() override {
        HelpTest::SetUp();
        fs::create_directories(p.home() / "Drafts");
        std::ofstream(p.home() / "Drafts" / "Text.txt", std::ios::binary) << "one\ntwo\n  three  \nfour\nfive\n";
        ::setenv("MOVIQUARIUM_DRIVE_T", p.home().c_str(), 1);
        useEntries({entry("OTHER|", "Other", "x")}, "/B2/C1/D1/E1/M1/S1");
    }
    void TearDown() override { ::unsetenv("MOVIQUARIUM_DRIVE_T"); }
    void keys(std::initializer_list<std::variant<int, const char*>> steps) {
        for (const auto& s : steps) {
            if (const int* k = std::get_if<int>(&s)) term().press(*k);
            else term().type(std::get<const char*>(s));
        }
    }
    std::set<std::string> files() {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(p.home())) names.insert(e.path().string());
        return names;
    }
    std::vector<std::string> texts() {
        Workspace ws;
        WorkArea& a = *ws.selectFree();
        EXPECT_TRUE(a.use(p.file("HELP.PLS").string()));
        std::vector<std::string> out;
        for (uint32_t n = 1; n <= a.reccount(); ++n) {
            a.go(n);
            out.push_back(a.str("HELPTEXT"));
        }
        a.close();
        return out;
    }
};

// Marking on, three lines down, marking off: the lines passed are marked,
// the line under the highlight is not. Two Enter imports follow each other.
TEST_F(Import, MarkedLinesOfTwoImportsJoinIntoTheText) {
    keys({key::F4, key::F7});
    term().snapshot("dialog");
    keys({"T:\\DRAFTS\\TEXT.TXT", key::Enter});
    term().snapshot("list");
    keys({key::F5, key::Down, key::Down, key::Down, key::F5});
    term().snapshot("marked");
    keys({key::Enter});
    term().snapshot("imported");
    keys({key::F5, key::Down, key::F5, key::Enter, key::Esc});
    term().snapshot("text");
    keys({key::F2, "Imported", key::Enter, key::Enter, "I", key::Esc});
    const auto before = files();
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("dialog", 10, 32, "Help Text Import"));
    EXPECT_TRUE(shows("dialog", 11, 5, "Path\\name of ASCII file: [" + std::string(43, ' ') + "]"));
    EXPECT_TRUE(shows("dialog", 13, 5, "Esc=Cancel"));
    EXPECT_TRUE(shows("list", 3, 2, "Lines Marked: 0"));
    EXPECT_TRUE(shows("list", 3, 60, "Line 6 of 6"));  // the line drawn last
    EXPECT_TRUE(shows("list", 4, 1, " Mark lines for Import with F5 (toggle), then press Enter"));
    EXPECT_TRUE(shows("list", 6, 1, " one "));
    EXPECT_TRUE(shows("list", 8, 1, " three "));  // blanks trimmed
    EXPECT_TRUE(shows("list", 21, 2, "Esc=Cancel  F5=MarkOn  Enter=Import"));
    EXPECT_TRUE(shows("marked", 6, 1, "►one"));
    EXPECT_TRUE(shows("marked", 7, 1, "►two"));
    EXPECT_TRUE(shows("marked", 8, 1, "►three"));
    EXPECT_TRUE(shows("marked", 3, 2, "Lines Marked: 4"));  // line 4 unmarked after the row was drawn
    EXPECT_TRUE(shows("marked", 21, 2, "Esc=Cancel  F5=MarkOn  Enter=Import   "));
    EXPECT_TRUE(shows("imported", 6, 1, " one"));
    EXPECT_TRUE(shows("imported", 21, 2, "Esc=Done  F5=MarkOn  Enter=Import   "));
    EXPECT_TRUE(shows("text", 7, 11, " one two three four"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(help::trimBoth(t[1]), "one two three four");
    EXPECT_EQ(files(), before);  // the work table is gone again
    EXPECT_EQ(after, this->before);
}

// A file of one line: marking on and trying to move past the end draws the
// line under the highlight again, which marks it, and Enter imports it.
TEST_F(Import, TheOnlyLineOfAFileIsMarkedAtTheEndOfTheList) {
    std::ofstream(p.home() / "Drafts" / "One.txt", std::ios::binary) << "only line";
    keys({key::F4, key::F7, "T:\\DRAFTS\\ONE.TXT", key::Enter, key::F5, key::Down});
    term().snapshot("marked");
    keys({key::Enter, key::Esc, key::F2, key::Enter, key::Enter, "I", key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("marked", 3, 2, "Lines Marked: 1"));
    EXPECT_TRUE(shows("marked", 6, 1, "►only line"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(help::trimBoth(t[1]), "only line");
}

// Enter with nothing marked and the keys the line list has no use for
// (F1 and F10 included) leave the marks and the list as they were.
TEST_F(Import, KeysWithNoUseLeaveTheMarksAsTheyWere) {
    keys({key::F4, key::F7, "T:\\DRAFTS\\TEXT.TXT", key::Enter, key::Enter, key::F5, key::Down});
    term().snapshot("marked");
    keys({key::Home, key::End, key::Left, key::Right, key::Tab, key::Del, key::Backspace, key::Ins, key::CtrlY,
          key::F1, key::F2, key::F3, key::F4, key::F6, key::F7, key::F8, key::F9, key::F10, "x "});
    term().snapshot("after");
    keys({key::F5, key::Enter, key::Esc, key::F2, key::Enter, key::Enter, "I", key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("marked", 3, 2, "Lines Marked: 2"));
    for (int row = 2; row <= 22; ++row)
        EXPECT_EQ(term().snapshotText("after", row, 0, 80), term().snapshotText("marked", row, 0, 80)) << row;
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(help::trimBoth(t[1]), "one");  // line 2, under the highlight, unmarked by F5
}

TEST_F(Import, EscWithoutEnterImportsNothingAndEndsTheDialog) {
    keys({key::F4, key::F7, "T:\\DRAFTS\\TEXT.TXT", key::Enter, key::F5, key::Down, key::Esc});
    term().snapshot("back");
    keys({key::Esc, key::Esc});
    const auto before = files();
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("back", 19, 10, "Esc=Cancel  F1=Index Import  F2=Save  F7=File Import"));
    EXPECT_TRUE(shows("back", 7, 11, "  "));
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_EQ(files(), before);
}

struct Refusal {
    const char* name;
    std::string typed;
    std::string message;
};

class ImportRefused : public Import, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ImportRefused, AsksToTryAnother) {
    if (std::string(GetParam().name) == "AccessDenied" && ::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    fs::create_directories(p.home() / "Locked");
    std::ofstream(p.home() / "Empty.txt");
    std::ofstream(p.home() / "Locked" / "Secret.txt") << "x";
    fs::permissions(p.home() / "Locked" / "Secret.txt", fs::perms::none);
    ASSERT_EQ(::mkfifo((p.home() / "Pipe").c_str(), 0600), 0);  // an open of it waits for a writer
    keys({key::F4, key::F7});
    term().type(GetParam().typed);
    keys({key::Enter});
    term().snapshot("ask");
    keys({"Y"});
    term().snapshot("again");
    keys({key::Esc, key::Esc, key::Esc});
    request("VIDUP", "", 5, 20);
    const std::string question = GetParam().message + "Try another? (Y/N): [ ]";
    EXPECT_TRUE(shows("ask", 13, 5, question));
    EXPECT_TRUE(shows("again", 13, 5, "Esc=Cancel" + std::string(question.size() - 10, ' ')));
    EXPECT_TRUE(shows("again", 11, 5, "Path\\name of ASCII file: [ "));
}

INSTANTIATE_TEST_SUITE_P(Messages, ImportRefused,
                         ::testing::Values(Refusal{"NotFound", "T:\\NONE.TXT", "File not found.  "},
                                           Refusal{"Empty", "empty.txt", "File is empty.  "},
                                           Refusal{"AccessDenied", "T:\\LOCKED\\SECRET.TXT", "Can't open file, DOS error 5.  "},
                                           Refusal{"AFolder", "T:\\DRAFTS", "Can't open file, DOS error 5.  "},
                                           Refusal{"APipe", "T:\\PIPE", "Can't open file, DOS error 5.  "}),
                         [](const auto& info) { return std::string(info.param.name); });

// The work table of lines cannot be made (a folder holds its name): the
// dialog says so and asks again, and the editor goes on with its text.
TEST_F(Import, AWorkTableThatCannotBeMadeAsksToTryAnother) {
    const fs::path folder = p.home() / "_F_L_V_U.DBF";
    fs::create_directory(folder);
    std::ofstream(folder / "kept") << "x";
    useEntries({entry("VIDUP|", "Shown", "Kept words")}, "/B2/C1/D1/E1/M1/S1");
    keys({key::F4, key::F7, "A", "T:\\DRAFTS\\TEXT.TXT", key::Enter});
    term().snapshot("ask");
    keys({"N"});
    term().snapshot("back");
    keys({key::Esc, key::Esc});
    request("VIDUP", "", 5, 20);
    fs::remove_all(folder);
    EXPECT_TRUE(shows("ask", 13, 5, "Cannot create temporary work file.  Try another? (Y/N): [ ]"));
    EXPECT_TRUE(shows("back", 7, 11, "Kept words"));
    EXPECT_EQ(after, before);
}

// An import cut short (a kill) left the work table and its change mark: the
// set-up at the next start erases both.
TEST_F(Import, AWorkTableLeftByAnImportCutShortIsErasedAtSetUp) {
    std::ofstream(p.home() / "_F_L_V_U.DBF") << "left";
    std::ofstream(p.home() / "_F_L_V_U.DBF.dirty") << "";
    setUp("/B2/C1/D1/E1/M1/S1");
    EXPECT_FALSE(fs::exists(p.home() / "_F_L_V_U.DBF"));
    EXPECT_FALSE(fs::exists(p.home() / "_F_L_V_U.DBF.dirty"));
}

// The program directory fills while the file's lines go into the work
// table: the dialog says the work file could not be made and asks again,
// the editor keeps its text, a smaller file then imports, and nothing is
// left behind in the directory.
TEST_F(Import, ADriveThatFillsWhileTheLinesAreReadAsksToTryAnother) {
    useEntries({entry("VIDUP|", "Shown", "Kept words")}, "/B2/C1/D1/E1/M1/S1");
    TempDir elsewhere;
    fs::copy(p.home(), elsewhere.path() / "home", fs::copy_options::recursive);
    SmallDisk disk(p.home());
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    fs::copy(elsewhere.path() / "home", p.home(), fs::copy_options::recursive);
    std::ofstream big(elsewhere.path() / "BIG.TXT", std::ios::binary);
    for (int n = 0; n < 20000; ++n) big << "A line of the long text file, number " << n << "\r\n";
    big.close();
    ::setenv("MOVIQUARIUM_DRIVE_U", elsewhere.path().c_str(), 1);
    keys({key::F4, key::F7, "A", "U:\\BIG.TXT", key::Enter});
    term().snapshot("ask");
    keys({"Y", "T:\\DRAFTS\\TEXT.TXT", key::Enter, key::F5, key::Down, key::Enter, key::Esc});
    term().snapshot("back");
    keys({key::Esc, key::Esc});
    const auto before = files();
    request("VIDUP", "", 5, 20);
    ::unsetenv("MOVIQUARIUM_DRIVE_U");
    EXPECT_TRUE(shows("ask", 13, 5, "Cannot create temporary work file.  Try another? (Y/N): [ ]"));
    EXPECT_TRUE(shows("back", 7, 11, "Kept wordsone two "));
    EXPECT_EQ(files(), before);
    EXPECT_EQ(after, this->before);
}

// A DOS end-of-file mark (Ctrl+Z) ends the file's text: what the list shows
// is what the entry keeps (a memo text cannot hold the mark).
TEST_F(Import, TheEndOfFileMarkEndsTheText) {
    std::ofstream(p.home() / "Drafts" / "Marked.txt", std::ios::binary) << "one\r\ntwo\x1Athree\r\nfour\r\n";
    keys({key::F4, key::F7, "T:\\DRAFTS\\MARKED.TXT", key::Enter});
    term().snapshot("list");
    keys({key::F5, key::Down, key::Down, key::Enter, key::Esc, key::F2, key::Enter, key::Enter, "I", key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("list", 3, 60, "Line 2 of 2"));
    EXPECT_TRUE(shows("list", 7, 1, " two "));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(help::trimBoth(t[1]), "one two");
}

// The name typed the Linux way, in other letters' case than on the disk.
TEST_F(Import, ALinuxPathInAnyLetterCase) {
    std::string typed = p.home().string() + "/drafts/TEXT.TXT";
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (typed.size() > 43) GTEST_SKIP() << "the temporary directory's name is longer than the field";
    keys({key::F4, key::F7});
    term().type(typed);
    keys({key::Enter, key::F5, key::Down, key::Enter, key::Esc, key::F2, key::Enter, key::Enter, "I", key::Esc});
    request("VIDUP", "", 5, 20);
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(help::trimBoth(texts()[1]), "one two");  // the line left and the line reached
}

// F7 on a text: append or replace.
TEST_F(Import, AppendOrReplaceTheText) {
    keys({key::F4, "Start ", key::F2, "T", key::Enter, key::Enter, "I"});  // an entry with a text
    keys({key::F4, key::F7});
    term().snapshot("question");
    keys({"R", "T:\\DRAFTS\\TEXT.TXT", key::Enter, key::F5, key::Down, key::Enter, key::Esc, key::F2, key::Enter,
          key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("question", 13, 22, "Append text or Replace text?"));
    EXPECT_EQ(help::trimBoth(texts().at(1)), "one two");
}

}  // namespace
}  // namespace mq::test
