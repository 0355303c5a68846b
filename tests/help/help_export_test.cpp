// Help texts written in the program going back into help/: a table exported
// in the format of help/*.txt and built again gives the same entries.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "help_fixture.h"
#include "help/help_source.h"
#include "services/table.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {
namespace fs = std::filesystem;

std::vector<help::SourceEntry> rebuilt(const std::vector<help::SourceEntry>& entries, std::string* source = nullptr) {
    TempDir first, second;
    EXPECT_TRUE(help::writeHelpTable(first.path(), entries));
    const std::string text = help::formatHelpSource(help::readHelpTable(first.path() / "HELP.PLS"));
    if (source) *source = text;
    std::string why;
    const auto parsed = help::parseHelpSource(text, &why);
    EXPECT_EQ(why, "");
    EXPECT_TRUE(help::writeHelpTable(second.path(), parsed));
    return help::readHelpTable(second.path() / "HELP.PLS");
}

// Entries as the editor, the mover and the index leave them.
std::vector<help::SourceEntry> authored() {
    std::vector<help::SourceEntry> e(8);
    e[0] = {"MAINMENU  ", "Main Menu", "Main Menu", "MENU", "START", "", 4, 10, 8, 50,
            "Words wrapped\x8D\nat the editor's width\r\n\r\n  an indented line\r\nand a hard end", 0};
    e[1] = {"VIDADD    TITLE     005020", "Title", "", "", "", "MAINMENU", 0, 0, 0, 0, "", 0};
    e[2] = {"ADDING A VIDEO", "", "Adding A Video", "", "", "", 0, 0, 0, 0, "", 0};
    e[3] = {"VIDDEL    ", "Trailing", "", "", "", "", 0, 0, 0, 0, "blank at the end \r\nof a line\x8D\n  soft before an indent", 0};
    e[4] = {"VIDFIND   ", "Backslashes", "", "", "", "", 0, 0, 0, 0, "C:\\\r\nD:\\\\\x8D\nend\\", 0};
    e[5] = {"VIDEDIT   ", "Text ends in a line end", "", "", "", "", 0, 0, 0, 0, "one\r\n", 0};
    e[6] = {"VIDPICK   ", "Code page 437 \x81\x94", "", "", "", "", 0, 0, 0, 0, "Gr\x81\xE1" "e \xCD\xCD\xCD \x10 tab\there", 0};
    e[7] = {"VIDUP     AF        ", "", "", "", "KEY2", "", 0, 0, 0, 0, "one\r\ntwo", 0};
    return e;
}

TEST(HelpExport, AnAuthoredTableExportedAndRebuiltGivesTheSameEntries) {
    const auto entries = authored();
    TempDir dir;
    ASSERT_TRUE(help::writeHelpTable(dir.path(), entries));
    std::string source;
    expectSameEntries(help::readHelpTable(dir.path() / "HELP.PLS"), rebuilt(entries, &source));
    // Readable where it can be: keys as written in help/, paragraph texts plain.
    EXPECT_NE(source.find("key: MAINMENU|\n"), std::string::npos) << source;
    EXPECT_NE(source.find("key: VIDADD|TITLE|005020\n"), std::string::npos) << source;
    EXPECT_NE(source.find("refer: MAINMENU|\n"), std::string::npos) << source;
    EXPECT_NE(source.find("key: ADDING A VIDEO\n"), std::string::npos) << source;
    EXPECT_NE(source.find("window: 4 10 8 50\n"), std::string::npos) << source;
    EXPECT_NE(source.find("text:\nWords wrapped\nat the editor's width\n\n  an indented line\n"), std::string::npos) << source;
    EXPECT_NE(source.find("text: exact\nblank at the end \nof a line\\\n  soft before"), std::string::npos) << source;
    EXPECT_NE(source.find("C:\\\\\nD:\\\\\\\\\\\nend\\\\\n"), std::string::npos) << source;
    EXPECT_NE(source.find("Grüße ═══ ►"), std::string::npos) << source;
}

// "%%" ends an entry in a source, so a text line of its own that reads so
// (a user can type one) is written escaped, in an exact text.
TEST(HelpExport, ATextLineReadingTheEntryEndComesBack) {
    std::vector<help::SourceEntry> entries(4);
    entries[0] = {"PERCENT   ", "Alone", "", "", "", "", 0, 0, 0, 0, "before\r\n%%\r\nafter", 0};
    entries[1] = {"TRAILING  ", "Exact and last", "", "", "", "", 0, 0, 0, 0, "blank \r\n%%", 0};
    entries[2] = {"SOFT      ", "Soft end", "", "", "", "", 0, 0, 0, 0, "%%\x8D\nnext", 0};
    entries[3] = {"ESCAPED   ", "Already escaped", "", "", "", "", 0, 0, 0, 0, "\\%%\r\n\\\\%%\r\nend ", 0};
    TempDir dir;
    ASSERT_TRUE(help::writeHelpTable(dir.path(), entries));
    std::string source;
    expectSameEntries(help::readHelpTable(dir.path() / "HELP.PLS"), rebuilt(entries, &source));
    EXPECT_NE(source.find("text: exact\nbefore\n\\%%\nafter\n%%\n"), std::string::npos) << source;
}

TEST(HelpExport, ErasedEntriesStayOut) {
    TempDir dir;
    ASSERT_TRUE(help::writeHelpTable(dir.path(), authored()));
    {
        Workspace ws;
        WorkArea& area = *ws.selectFree();
        ASSERT_TRUE(area.use((dir.path() / "HELP.PLS").string(), OpenMode::Exclusive));
        area.go(2);
        area.markDeleted();
        area.close();
    }
    const auto entries = help::readHelpTable(dir.path() / "HELP.PLS");
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[1].key, "ADDING A VIDEO");
}

TEST(HelpExport, TheShippedTextsGoRoundTheCircle) {
    std::string why;
    const auto shipped = help::readHelpSources(fs::path(MQ_SOURCE_DIR) / "help", &why);
    ASSERT_EQ(why, "");
    TempDir dir;
    ASSERT_TRUE(help::writeHelpTable(dir.path(), shipped));
    expectSameEntries(help::readHelpTable(dir.path() / "HELP.PLS"), rebuilt(shipped));
}

TEST(HelpExport, TheToolExportsATable) {
    const fs::path tool = fs::path(MQ_BUILD_DIR) / "tools" / "moviquarium-help-table";
    if (!fs::exists(tool)) GTEST_SKIP() << "the tool is not built";
    TempDir dir;
    ASSERT_TRUE(help::writeHelpTable(dir.path(), authored()));
    const fs::path out = dir.path() / "authored.txt";
    ASSERT_EQ(std::system((tool.string() + " --export " + (dir.path() / "HELP.PLS").string() + " " + out.string()).c_str()), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    EXPECT_EQ(help::parseHelpSource(text.str(), &why).size(), 8u);
    EXPECT_EQ(why, "");
}

}  // namespace
}  // namespace mq::test
