// The help table's writes cut short at every write, flush and rename in turn
// (the process ends there, as a kill or a power cut ends it): the entry
// editor's save, a new entry, an erase, a text imported from a file through
// the work table of lines, a text shared with another entry, a window moved,
// the index's erase and add, and the indexes built at set-up when they are
// missing. Then the program starts again and F10 at
// the main menu shows the entry as it was or as the flow left it; the table
// reads the same with dbfread, its indexes agree with it, and nothing half
// made is left in the program directory.
//
// Accepted between the two states:
// - an appended record that never got its key (the cut came before the
//   entry's fields reached it): no lookup finds a record without a key and
//   the lists leave out blank subjects, so a user sees the table as it was;
// - a shared text's two records apart: the entry that refers to another is
//   written first, then the text in the other; cut between, the entry shows
//   the other's text as it was, which is what it shows once it refers.
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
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
    bool noIndexes = false;  // the set-up before the request builds the three indexes
};

const WriteCase kWrites[] = {
    {"ChangeText", true,
     {key::F4, key::CtrlY, "The menu's new text", key::F2, key::CtrlY, "Changed Menu", key::Enter, key::Enter, key::Esc}},
    {"NewEntry", false, {key::F4, "A text for the menu", key::F2, "New Menu", key::Enter, key::Enter, "I", key::Esc}},
    {"Erase", true, {key::F4, key::CtrlY, key::F2, key::Esc}},
    {"ImportFromFile", true,
     {key::F4, key::F7, "R", "T:\\MENU.TXT", key::Enter, key::F5, key::Down, key::Down, key::F5, key::Enter,
      key::Esc, key::F2, key::CtrlY, "Imported Menu", key::Enter, key::Enter, key::Esc}},
    // The text of another entry shared (Refer) and changed: two records,
    // the referring one first, each under its own lock.
    {"ReferAndChange", true,
     {key::F4, key::F1, "R", "C", key::Enter, "R", "Shared: ", key::F2, key::Enter, key::Enter, key::Esc}},
    {"MoveWindow", true, {key::F5, key::Down, key::Down, key::Right, key::F2, key::Esc}},
    {"EraseFromTheIndex", true, {key::F1, "M", key::Del, "D", key::Esc, key::Esc}},
    {"AddToTheIndex", true, {key::F1, key::Ins, "Added Topic", key::Enter, key::Esc}},
    {"IndexesBuiltAtSetUp", true, {key::Esc}, true},
};

// How the process ends: a kill keeps what was written, a power cut also
// loses what was not flushed since.
enum class Cut { Kill, Power };

struct WriteRun {
    WriteCase write;
    Cut cut;
};
void PrintTo(const WriteRun& r, std::ostream* os) { *os << r.write.name; }

std::vector<WriteRun> runs() {
    std::vector<WriteRun> out;
    for (const Cut cut : {Cut::Kill, Cut::Power})
        for (const WriteCase& c : kWrites) out.push_back({c, cut});
    return out;
}

// Line ends shown, so that one entry is one line of text.
std::string oneLine(std::string text) {
    std::string out;
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Every entry a lookup can reach, by key: title, subject, the key whose
// text it shows, its window's corners and its own text.
using Entries = std::map<std::string, std::string>;

Entries entriesOf(const fs::path& home) {
    Workspace ws;
    WorkArea& a = *ws.selectFree();
    EXPECT_TRUE(a.use((home / "HELP.PLS").string()));
    Entries out;
    for (uint32_t n = 1; n <= a.reccount(); ++n) {
        a.go(n);
        if (a.deleted() || help::isBlank(a.str("HELPKEY"))) continue;
        std::string fields;
        for (const char* field : {"HELPTITL", "HELPSUBJ", "HELPINDT"}) fields += help::trimmed(a, field) + "|";
        for (const char* field : {"HELPTROW", "HELPLCOL", "HELPNROW", "HELPNCOL"})
            fields += std::to_string(static_cast<int>(a.num(field))) + "|";
        EXPECT_TRUE(out.emplace(help::trimmed(a, "HELPKEY"), fields + oneLine(a.str("HELPTEXT"))).second);
    }
    return out;
}

// The same as Debian's dbfread reads the table and its memo file.
Entries entriesReadByDbfread(const fs::path& home) {
    const std::string script =
        "import dbfread\n"
        "def line(s): return (s or '').replace('\\r', '\\\\r').replace('\\n', '\\\\n')\n"
        "for r in dbfread.DBF('HELP.PLS', encoding='cp437'):\n"
        "    if not r['HELPKEY'].strip(): continue\n"
        "    f = [r[n].rstrip() for n in ('HELPTITL', 'HELPSUBJ', 'HELPINDT')]\n"
        "    f += [str(int(r[n] or 0)) for n in ('HELPTROW', 'HELPLCOL', 'HELPNROW', 'HELPNCOL')]\n"
        "    print(r['HELPKEY'].rstrip() + '\\t' + '|'.join(f) + '|' + line(r['HELPTEXT']))\n";
    const ChildRun read = runChild({"/usr/bin/python3", "-c", script}, home);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    Entries out;
    size_t start = 0;
    for (size_t end; (end = read.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = read.out.substr(start, end - start);
        const size_t tab = line.find('\t');
        out.emplace(line.substr(0, tab), line.substr(tab + 1));
    }
    return out;
}

std::optional<std::string> entryOf(const Entries& entries, const std::string& key) {
    const auto e = entries.find(key);
    if (e == entries.end()) return std::nullopt;
    return e->second;
}

// Each entry is as it was before the flow or as the flow left it: an entry
// whose text another one shares is written apart from that one.
::testing::AssertionResult eachOldOrNew(const Entries& now, const Entries& before, const Entries& after) {
    std::set<std::string> keys;
    for (const Entries* e : {&now, &before, &after})
        for (const auto& [key, fields] : *e) keys.insert(key);
    for (const std::string& key : keys) {
        const auto got = entryOf(now, key);
        if (got != entryOf(before, key) && got != entryOf(after, key))
            return ::testing::AssertionFailure() << key << " is \"" << got.value_or("(none)") << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Field n (from 0) of an entry's fields.
std::string field(const std::string& fields, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = fields.find('|', at) + 1;
    return fields.substr(at, n == 7 ? std::string::npos : fields.find('|', at) - at);
}

void prepare(ProgramDriver& p, const WriteCase& c) {
    p.prepareCatalogue();
    std::vector<help::SourceEntry> entries{entry("VIDUP|", "Changing", "Kept as it is", "Changing")};
    if (c.menuEntry) entries.push_back(entry("MAINMENU|", "Main Menu", "The menu's old text", "Main Menu"));
    ASSERT_TRUE(help::writeHelpTable(p.home(), entries));
    if (c.noIndexes)
        for (const char* index : {"HELP.PXS", "HELP.PXI", "HELP.PXK"}) fs::remove(p.file(index));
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

// The window F10 shows at the main menu: the heading and the first line of
// the text shown (an entry's own, or the one it refers to), or the no-help
// message when there is no entry.
bool showsMenuEntry(const HeadlessTerminal& t, const Entries& entries) {
    const auto menu = entryOf(entries, "MAINMENU");
    const auto onScreen = [&t](const std::string& text) {
        for (int row = 0; row < 25; ++row)
            if (t.snapshotRow("help", row).find(text) != std::string::npos) return true;
        return false;
    };
    if (!menu) return onScreen("No HELP is available on desired topic.");
    std::string heading = field(*menu, 0);
    for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto owner = field(*menu, 2).empty() ? menu : entryOf(entries, field(*menu, 2));
    std::string text = field(owner.value_or(*menu), 7);
    text = text.substr(0, text.find("\\r"));
    return onScreen("Help on " + heading) && onScreen(text);
}

class HelpWriteCutShort : public ::testing::TestWithParam<WriteRun> {};

TEST_P(HelpWriteCutShort, TheNextStartShowsTheOldOrTheNewEntry) {
    const WriteCase& c = GetParam().write;
    const Cut how = GetParam().cut;
    const bool dbfread = pythonModuleInstalled("dbfread");
    Entries before, after;
    std::set<std::string> filesMade;  // by the flow run to its end
    {
        ProgramDriver p;
        prepare(p, c);
        before = entriesOf(p.home());
        ASSERT_FALSE(cutShortAt(std::numeric_limits<long>::max(), [&] { writeFlow(p, c); }));
        after = entriesOf(p.home());
        filesMade = fileNames(p.home());
    }
    ASSERT_TRUE(before != after || c.noIndexes) << "the flow changed nothing";
    const long steps = cutAtEveryStep([&](long step, bool& cut) {
        ProgramDriver p;
        prepare(p, c);
        const std::set<std::string> filesBefore = fileNames(p.home());
        const auto flow = [&] { writeFlow(p, c); };
        cut = how == Cut::Kill ? cutShortAt(step, flow) : powerCutAt(p.home(), step, flow);

        pressTitleKey(p.term());
        p.term().press(key::F10);
        p.term().snapshot("help");
        p.term().press(key::Esc);
        p.term().press(key::Esc);
        ASSERT_TRUE(endedWith(p.runProgram(), 0));
        const Entries entries = entriesOf(p.home());
        EXPECT_TRUE(eachOldOrNew(entries, before, after));
        EXPECT_TRUE(showsMenuEntry(p.term(), entries)) << entryOf(entries, "MAINMENU").value_or("(none)");
        if (dbfread) {
            EXPECT_EQ(entriesReadByDbfread(p.home()), entries);
        }
        Workspace db;
        WorkArea& area = db.select(1);
        ASSERT_TRUE(area.use(p.file("HELP.PLS").string()));
        for (const char* index : {"HELP.PXS", "HELP.PXI", "HELP.PXK"})
            EXPECT_TRUE(area.indexMatches(p.file(index).string())) << index;
        area.close();
        expectNoFileLeftBehind(p.home(), filesBefore, filesMade);
        if (!cut) {
            EXPECT_EQ(entries, after);
        }
    });
    EXPECT_GT(steps, 3);
}

INSTANTIATE_TEST_SUITE_P(Writes, HelpWriteCutShort, ::testing::ValuesIn(runs()), [](const auto& info) {
    return std::string(info.param.write.name) + (info.param.cut == Cut::Kill ? "Killed" : "PowerCut");
});

}  // namespace
}  // namespace mq::test
