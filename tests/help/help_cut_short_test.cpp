// The help table's writes cut short at every write, flush and rename in turn
// (the process ends there, as a kill or a power cut ends it): the entry
// editor's save, a new entry, an erase, and a text imported from a file
// through the work table of lines. Then the program starts again and F10 at
// the main menu shows the entry as it was or as the flow left it; the table
// reads the same with dbfread, its indexes agree with it, and nothing half
// made is left in the program directory.
//
// Accepted between the two states: an appended record that never got its
// key (the cut came before the entry's fields reached it). No lookup finds
// a record without a key and the lists leave out blank subjects, so a user
// sees the table as it was.
#include <fstream>
#include <limits>
#include <variant>

#include "help/help_table.h"
#include "help_fixture.h"
#include "shell/main_program.h"
#include "support/child_process.h"
#include "support/cut_short.h"
#include "support/flow/shell_script.h"

namespace mq::test {
namespace {
namespace fs = std::filesystem;

const std::string kAuthoring = "/B2/C1/D1/E1/M1/S1";

using Keys = std::vector<std::variant<int, const char*>>;

struct WriteCase {
    const char* name;
    bool menuEntry;  // the table holds an entry for the main menu before the flow
    Keys keys;       // at the main menu's help window
};

const WriteCase kWrites[] = {
    {"ChangeText", true,
     {key::F4, key::CtrlY, "The menu's new text", key::F2, "Changed Menu", key::Enter, key::Enter, key::Esc}},
    {"NewEntry", false, {key::F4, "A text for the menu", key::F2, "New Menu", key::Enter, key::Enter, "I", key::Esc}},
    {"Erase", true, {key::F4, key::CtrlY, key::F2, key::Esc}},
    {"ImportFromFile", true,
     {key::F4, key::F7, "R", "T:\\MENU.TXT", key::Enter, key::F5, key::Down, key::Down, key::F5, key::Enter,
      key::Esc, key::F2, "Imported Menu", key::Enter, key::Enter, key::Esc}},
};

struct WriteRun {
    WriteCase write;
    Cut cut;
};

void PrintTo(const WriteRun& r, std::ostream* os) { *os << r.write.name; }

const WriteRun kRuns[] = {
    {kWrites[0], Cut::Kill}, {kWrites[1], Cut::Kill}, {kWrites[2], Cut::Kill}, {kWrites[3], Cut::Kill},
    {kWrites[0], Cut::Power}, {kWrites[1], Cut::Power}, {kWrites[2], Cut::Power}, {kWrites[3], Cut::Power},
};

// Line ends shown, so that one entry is one line of text.
std::string oneLine(std::string text) {
    std::string out;
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Every entry a lookup can reach, in record order: key, title, subject, text.
std::vector<std::string> entriesOf(const fs::path& home) {
    Workspace ws;
    WorkArea& a = *ws.selectFree();
    EXPECT_TRUE(a.use((home / "HELP.PLS").string()));
    std::vector<std::string> out;
    for (uint32_t n = 1; n <= a.reccount(); ++n) {
        a.go(n);
        if (a.deleted() || help::isBlank(a.str("HELPKEY"))) continue;
        out.push_back(help::trimmed(a, "HELPKEY") + "|" + help::trimmed(a, "HELPTITL") + "|" +
                      help::trimmed(a, "HELPSUBJ") + "|" + oneLine(a.str("HELPTEXT")));
    }
    return out;
}

// The same as Debian's dbfread reads the table and its memo file.
std::vector<std::string> entriesReadByDbfread(const fs::path& home) {
    const std::string script =
        "import dbfread\n"
        "def line(s): return s.replace('\\r', '\\\\r').replace('\\n', '\\\\n')\n"
        "for r in dbfread.DBF('HELP.PLS', encoding='cp437'):\n"
        "    if r['HELPKEY'].strip(): print(r['HELPKEY'].rstrip() + '|' + r['HELPTITL'].rstrip() + '|' + "
        "r['HELPSUBJ'].rstrip() + '|' + line(r['HELPTEXT'] or ''))\n";
    const ChildRun read = runChild({"/usr/bin/python3", "-c", script}, home);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = read.out.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(read.out.substr(start, end - start));
    return out;
}

// The main menu's entry among the entries, empty when there is none.
std::string menuEntry(const std::vector<std::string>& entries) {
    for (const std::string& e : entries)
        if (e.rfind("MAINMENU|", 0) == 0) return e;
    return {};
}

void prepare(ProgramDriver& p, const WriteCase& c) {
    p.prepareCatalogue();
    std::vector<help::SourceEntry> entries{entry("VIDUP|", "Changing", "Kept as it is", "Changing")};
    if (c.menuEntry) entries.push_back(entry("MAINMENU|", "Main Menu", "The menu's old text", "Main Menu"));
    ASSERT_TRUE(help::writeHelpTable(p.home(), entries));
    std::ofstream(p.mapDrive('T') / "MENU.TXT", std::ios::binary) << "first line\nsecond line\nthird line\n";
    p.state().db.closeAll();
}

// The flow in the child: the help window of the main menu under the
// authoring options, and the case's keys in it.
void writeFlow(ProgramDriver& p, const WriteCase& c) {
    for (const auto& k : c.keys) {
        if (const int* code = std::get_if<int>(&k)) p.term().press(*code);
        else p.term().type(std::get<const char*>(k));
    }
    p.runFlow([](State& st) {
        AHELP(st, "HELP.PLS", 0, kAuthoring, st.HCOLOR);
        setCursor(5, 5);
        AHELP(st, "MAINMENU", 0, "");
    });
}

// The window F10 shows at the main menu: its heading and first text row, or
// the no-help message.
bool showsEntry(const HeadlessTerminal& t, const std::string& entry) {
    if (entry.empty()) {
        for (int row = 0; row < 25; ++row)
            if (t.snapshotRow("help", row).find("No HELP is available on desired topic.") != std::string::npos)
                return true;
        return false;
    }
    const size_t title = entry.find('|') + 1;
    std::string heading = entry.substr(title, entry.find('|', title) - title);
    for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    heading = "Help on " + heading;
    std::string text = entry.substr(entry.rfind('|') + 1);
    text = text.substr(0, text.find("\\r"));
    bool headed = false, shown = false;
    for (int row = 0; row < 25; ++row) {
        const std::string line = t.snapshotRow("help", row);
        headed = headed || line.find(heading) != std::string::npos;
        shown = shown || line.find(text) != std::string::npos;
    }
    return headed && shown;
}

class HelpWriteCutShort : public ::testing::TestWithParam<WriteRun> {};

TEST_P(HelpWriteCutShort, TheNextStartShowsTheOldOrTheNewEntry) {
    const WriteCase& c = GetParam().write;
    const Cut how = GetParam().cut;
    const bool dbfread = pythonModuleInstalled("dbfread");
    std::vector<std::string> before, after;
    std::set<std::string> filesMade;  // by the flow run to its end
    {
        ProgramDriver p;
        prepare(p, c);
        before = entriesOf(p.home());
        ASSERT_FALSE(cutShortAt(std::numeric_limits<long>::max(), [&] { writeFlow(p, c); }));
        after = entriesOf(p.home());
        filesMade = fileNames(p.home());
    }
    ASSERT_NE(menuEntry(before), menuEntry(after)) << "the flow changed nothing";
    long step = 1;
    for (bool cut = true; cut; ++step) {
        SCOPED_TRACE("cut short at step " + std::to_string(step));
        ProgramDriver p;
        prepare(p, c);
        const std::set<std::string> filesBefore = fileNames(p.home());
        cut = cutShortAt(step, [&] { writeFlow(p, c); }, how, p.home());

        pressTitleKey(p.term());
        p.term().press(key::F10);
        p.term().snapshot("help");
        p.term().press(key::Esc);
        p.term().press(key::Esc);
        ASSERT_TRUE(endedWith(p.runProgram(), 0));
        const std::vector<std::string> entries = entriesOf(p.home());
        EXPECT_TRUE(entries == before || entries == after) << ::testing::PrintToString(entries);
        EXPECT_TRUE(showsEntry(p.term(), menuEntry(entries))) << menuEntry(entries);
        if (dbfread) {
            EXPECT_EQ(entriesReadByDbfread(p.home()), entries);
        }
        Workspace db;
        WorkArea& area = db.select(1);
        ASSERT_TRUE(area.use(p.file("HELP.PLS").string()));
        for (const char* index : {"HELP.PXS", "HELP.PXI", "HELP.PXK"})
            EXPECT_TRUE(area.indexMatches(p.file(index).string())) << index;
        area.close();
        for (const std::string& name : fileNames(p.home()))
            EXPECT_TRUE(filesBefore.count(name) || filesMade.count(name)) << name << " left behind";
        if (!cut) {
            EXPECT_EQ(entries, after);
        }
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(step, 4);
}

INSTANTIATE_TEST_SUITE_P(Writes, HelpWriteCutShort, ::testing::ValuesIn(kRuns), [](const auto& info) {
    return std::string(info.param.write.name) + (info.param.cut == Cut::Kill ? "Killed" : "PowerCut");
});

}  // namespace
}  // namespace mq::test
