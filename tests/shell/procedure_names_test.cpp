// Every waiting screen reports the procedure name of the screens' table
// (help/help_contexts): each row is visited and the name read back while the
// screen waits, and every ProcScope in the source opens a name of the table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/printer_setup.h"
#include "app/screen_helpers.h"
#include "help/help_contexts.h"
#include "output/comboz.h"
#include "search/found.h"
#include "services/table/locks.h"
#include "support/flow/shell_script.h"

namespace mq::help {
// Failures name the row, not its bytes.
void PrintTo(const HelpContext& row, std::ostream* os) { *os << row.proc; }
}  // namespace mq::help

namespace mq::test {
namespace {

namespace fs = std::filesystem;

// A visit types its way to the screen, marks the wait with the snapshot
// "there", leaves again, and runs.
using Visit = std::function<void(ProgramDriver&)>;

// With the catalogue prepared: the keys typed on the main menu.
void throughTheMainMenu(ProgramDriver& p, const std::function<void(HeadlessTerminal&)>& keys) {
    // The lines up to runProgram only queue input, which the run then takes in order. The callback
    // is called at once, so its keys go between the title key and the closing Esc. It has to queue
    // enough keys to come back to the main menu, or that Esc goes to a screen further in.
    pressTitleKey(p.term());
    keys(p.term());
    p.term().press(key::Esc);  // the main menu ends the run
    p.runProgram();
}

// With one video: the change flow's pick list, and the keys typed there.
void throughTheChangeList(ProgramDriver& p, const std::function<void(HeadlessTerminal&)>& keys) {
    p.prepareCatalogue();
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Alien")}});
    // The keys are wrapped once more: "c" opens the list, the caller's keys follow, then one Esc
    // for the list and the helper's own Esc for the main menu. Capturing by reference is enough,
    // as throughTheMainMenu calls the lambda before it returns.
    throughTheMainMenu(p, [&keys](HeadlessTerminal& t) {
        t.type("c");
        keys(t);
        t.press(key::Esc);  // the list
    });
}

// Raises a failure of the given kind directly inside a flow, so no real fault has to be provoked.
// The snapshot is queued ahead of the answer and so shows the report while it still waits. The
// answer differs by kind: a blank for most, "A" for OpenError and "N" for PrinterError.
void reportOf(ProgramDriver& p, FailureKind kind, const char* answer) {
    p.prepareCatalogue();
    p.term().snapshot("there");
    p.term().type(answer);
    p.runFlow([kind](State&) { dispatchFailure(Failure{kind, "REPLACE", "D:FILMS.dat", "TNUM"}); });
}

// Maps each procedure name to the script that reaches its screen. A new row in the screens' table
// needs an entry here under the same name, or its ScreenReports case fails with "no visit for".
// The map is built on the first call and kept, and std::less<> lets find take the row's name as it
// is.
const std::map<std::string, Visit, std::less<>>& visits() {
    static const std::map<std::string, Visit, std::less<>> table = {
        {"STARTUP",
         [](ProgramDriver& p) {
             p.prepareCatalogue();
             // Queued before the title key, so the picture is taken while the title page is still
             // up.
             p.term().snapshot("there");
             pressTitleKey(p.term());
             p.term().press(key::Esc);
             p.runProgram();
         }},
        {"MAINMENU",
         [](ProgramDriver& p) {
             p.prepareCatalogue();
             throughTheMainMenu(p, [](HeadlessTerminal& t) { t.snapshot("there"); });
         }},
        {"COLOUR",
         [](ProgramDriver& p) {
             // There is no prepareCatalogue in this visit: with a prepared catalogue the title key
             // leads to the main menu, as in the MAINMENU visit, and the set-up screen would not
             // be seen.
             pressTitleKey(p.term());  // a first run: the set-up screen comes up
             p.term().snapshot("there");
             enterDataDrive(p.term(), 'C');
             p.term().press(key::Esc);
             p.runProgram();
         }},
        {"VIDADD", [](ProgramDriver& p) {
             p.prepareCatalogue();
             throughTheMainMenu(p, [](HeadlessTerminal& t) {
                 t.type("a");
                 t.snapshot("there");
                 t.press(key::Esc);
             });
         }},
        {"VIDPICK", [](ProgramDriver& p) { throughTheChangeList(p, [](HeadlessTerminal& t) { t.snapshot("there"); }); }},
        {"ASKNUMBER", [](ProgramDriver& p) {
             throughTheChangeList(p, [](HeadlessTerminal& t) {
                 t.type("E");  // "Enter Specific Video #"
                 t.snapshot("there");
                 // This Esc answers the question only. The list and the main menu get theirs from
                 // the two helpers, so three are queued in all.
                 t.press(key::Esc);
             });
         }},
        {"ASKTITLE", [](ProgramDriver& p) {
             throughTheChangeList(p, [](HeadlessTerminal& t) {
                 // The letter E chooses the number entry, as the ASKNUMBER visit shows, so the
                 // title entry is reached with the arrows instead.
                 t.press(key::Down);
                 t.press(key::Down);
                 t.press(key::Enter);  // "Enter Specific Video Title"
                 t.snapshot("there");
                 t.press(key::Esc);
             });
         }},
        {"VIDUP", [](ProgramDriver& p) {
             throughTheChangeList(p, [](HeadlessTerminal& t) {
                 t.press(key::Enter);  // the video, on the card
                 t.snapshot("there");
                 t.press(key::Esc);
                 t.press(key::Esc);
             });
         }},
        {"VIDDEL", [](ProgramDriver& p) {
             p.prepareCatalogue();
             p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Alien")}});
             throughTheMainMenu(p, [](HeadlessTerminal& t) {
                 t.type("e");
                 t.press(key::Enter);  // the video, on the card: "Are You Sure?"
                 t.snapshot("there");
                 // Two Escs here lead from the question back to the main menu, whose own Esc the
                 // helper adds. The change list's helper is not used, so no Esc for a list is
                 // added behind these.
                 t.press(key::Esc);
                 t.press(key::Esc);
             });
         }},
        {"HELP", [](ProgramDriver& p) {
             p.prepareCatalogue();
             throughTheMainMenu(p, [](HeadlessTerminal& t) {
                 t.press(key::F1);
                 t.snapshot("there");
                 t.type(" ");
             });
         }},
        {"VIDFIND", [](ProgramDriver& p) {
             p.prepareCatalogue();
             throughTheMainMenu(p, [](HeadlessTerminal& t) {
                 t.type("f");
                 t.snapshot("there");
                 t.press(key::Esc);
             });
         }},
        {"FOUND",
         [](ProgramDriver& p) {
             p.prepareCatalogue();
             p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Alien")}});
             // Keys for a flow are queued before runFlow just as for a whole run. FOUND is entered
             // directly, without the title page or the Find menu, so the first key already goes to
             // its own screen.
             p.term().press(key::Enter);  // the match, on the card
             p.term().snapshot("there");
             for (int i = 0; i < 3; ++i) p.term().press(key::Esc);
             p.runFlow([](State& st) { FOUND(st); });
         }},
        {"COMBOZ",
         [](ProgramDriver& p) {
             p.prepareCatalogue();
             p.term().snapshot("there");
             p.term().press(key::Esc);
             p.runFlow([](State& st) { COMBOZ(st); });
         }},
        {"ANDOR",
         [](ProgramDriver& p) {
             p.prepareCatalogue();
             // The connector is asked when an item is chosen while an earlier entry stands, so one
             // entry, "X", is made first. That is why this visit runs COMBOZ, as the one above
             // does, and only takes its snapshot later.
             p.term().press(key::Enter);  // the first item, and its entry
             p.term().type("X");
             p.term().press(key::Enter);
             p.term().press(key::Enter);  // the first item again: the connector is asked
             p.term().snapshot("there");
             p.term().type("A");
             for (int i = 0; i < 4; ++i) p.term().press(key::Esc);
             p.runFlow([](State& st) { COMBOZ(st); });
         }},
        {"VIDUTIL", [](ProgramDriver& p) {
             p.prepareCatalogue();
             throughTheMainMenu(p, [](HeadlessTerminal& t) {
                 t.type("u");
                 t.snapshot("there");
                 t.press(key::Esc);
             });
         }},
        {"CHOSE", [](ProgramDriver& p) {
             p.prepareCatalogue();
             throughTheMainMenu(p, [](HeadlessTerminal& t) {
                 t.type("l");
                 t.snapshot("there");
                 t.press(key::Esc);
             });
         }},
        {"VIDCRIT", [](ProgramDriver& p) {
             p.prepareCatalogue();
             throughTheMainMenu(p, [](HeadlessTerminal& t) {
                 // Two letters, two screens: "l" opens the menu of the CHOSE visit and "c" makes
                 // the choice on it.
                 t.type("lc");
                 t.snapshot("there");
                 t.press(key::Esc);
             });
         }},
        {"VIDLNL", [](ProgramDriver& p) {
             p.prepareCatalogue();
             throughTheMainMenu(p, [](HeadlessTerminal& t) {
                 t.type("la");
                 t.snapshot("there");
                 t.press(key::Esc);
             });
         }},
        {"CUSTOM", [](ProgramDriver& p) {
             p.prepareCatalogue();
             throughTheMainMenu(p, [](HeadlessTerminal& t) {
                 // Each letter goes one screen deeper: "l" to CHOSE, "a" to VIDLNL and "k" to
                 // CUSTOM. Being one level below VIDLNL, this visit queues one Esc more than that
                 // one.
                 t.type("lak");
                 t.snapshot("there");
                 t.press(key::Esc);
                 t.press(key::Esc);
             });
         }},
        {"PRINT",
         [](ProgramDriver& p) {
             p.prepareCatalogue();
             p.term().snapshot("there");
             p.term().press(key::Esc);
             p.runFlow([](State& st) { PRINT(st); });
         }},
        {"WORDWRAP",
         [](ProgramDriver& p) {
             p.prepareCatalogue();
             std::vector<std::pair<std::string, Value>> fields;
             // Fills COM1 to COM8 with 60 letters each, 8 x 60 = 480 characters without a single
             // blank.
             for (int i = 1; i <= 8; ++i) fields.push_back({"COM" + std::to_string(i), std::string(60, 'w')});
             p.appendVideo(fields);
             p.term().snapshot("there");
             p.term().type(" ");
             p.runFlow([](State& st) { WORDWRAP(st, st.WW); });
         }},
        {"PAWS",
         [](ProgramDriver& p) {
             p.prepareCatalogue();
             p.term().snapshot("there");
             p.term().type(" ");
             p.runFlow([](State& st) { PAWS(st); });
         }},
        {"EXPR_ERROR", [](ProgramDriver& p) { reportOf(p, FailureKind::ZeroDivide, " "); }},
        {"UNDEF_ERROR", [](ProgramDriver& p) { reportOf(p, FailureKind::UndefinedIdentifier, " "); }},
        {"MISC_ERROR", [](ProgramDriver& p) { reportOf(p, FailureKind::RunError, " "); }},
        {"OPEN_ERROR", [](ProgramDriver& p) { reportOf(p, FailureKind::OpenError, "A"); }},
        {"DB_ERROR", [](ProgramDriver& p) { reportOf(p, FailureKind::LockRequired, " "); }},
        {"PRINT_ERROR", [](ProgramDriver& p) { reportOf(p, FailureKind::PrinterError, "N"); }},
        {"DISK_FULL", [](ProgramDriver& p) { reportOf(p, FailureKind::DiskFull, " "); }},
        {"IN_USE",
         [](ProgramDriver& p) {
             p.prepareCatalogue();
             // The driver's own tables are closed first, so that its open files do not stand in
             // the way of the lock taken below.
             p.state().db.closeAll();
             // Another program has the table to itself while the program starts.
             const int other = ::open(p.file("VIDEO.dat").c_str(), O_RDWR | O_CLOEXEC);
             // The holder is a second descriptor in this same process. The visit therefore depends
             // on locks that belong to the descriptor: ordinary POSIX record locks belong to the
             // process and would not conflict with the program run here. The descriptor stays open
             // until runProgram has returned, which keeps the lock for the whole run.
             ASSERT_TRUE(other >= 0 && locks::take(other, locks::Write, locks::kOpenByte));
             pressTitleKey(p.term());
             p.term().snapshot("there");
             // "A" gives up at the report, so no Esc for a main menu follows.
             p.term().type("A");
             p.runProgram();
             ::close(other);
         }},
    };
    return table;
}

class ScreenReports : public testing::TestWithParam<help::HelpContext> {};

TEST_P(ScreenReports, ItsProcedureNameWhileItWaits) {
    // A row without a visit fails here by name, before a driver is made.
    const auto visit = visits().find(GetParam().proc);
    ASSERT_NE(visit, visits().end()) << "no visit for " << GetParam().screen;
    ProgramDriver p;
    visit->second(p);
    // Checked before the name is read: if the keys went astray and the snapshot was never taken,
    // the failure shows the screen where the run ended up instead of a puzzling name mismatch.
    ASSERT_TRUE(p.term().reached("there")) << GetParam().screen << "\n" << p.term().screenText();
    EXPECT_EQ(p.term().snapshotProc("there"), GetParam().proc) << GetParam().screen;
}

// GoogleTest does not take arbitrary characters in a parameter's name, so only letters and digits
// are kept: "EXPR_ERROR" becomes "EXPRERROR". The cast matters because isalnum is undefined for
// negative char values.
std::string testName(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out;
}

// Makes one test for each row. GoogleTest wants the names to be unique, so two rows whose
// procedure names differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Table, ScreenReports, testing::ValuesIn(help::helpContexts()),
                         [](const auto& info) { return testName(info.param.proc); });

// Compares table and source in both directions by searching the source text; nothing of the
// program is run.
TEST(ProcedureNames, EveryProcScopeInTheSourceOpensANameOfTheTable) {
    std::set<std::string, std::less<>> table;
    for (const help::HelpContext& row : help::helpContexts()) table.emplace(row.proc);
    // Matches a declaration such as ProcScope scope{"MAINMENU"} and captures MAINMENU. A name
    // passed in parentheses or through a variable is not matched. The raw string needs the
    // delimiter "re" because the pattern itself contains a parenthesis followed by a quote.
    const std::regex scope(R"re(ProcScope\s+\w+\s*\{\s*"([^"]*)")re");
    std::set<std::string> opened;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(MQ_SOURCE_DIR) / "src")) {
        // Headers are skipped, so a name opened only in a header would be reported below as opened
        // nowhere.
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The text needs a variable of its own: the regex iterators point into it and would dangle
        // on a temporary. Holding the whole file also lets a declaration broken over two lines
        // match.
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), scope), end; it != end; ++it) {
            const std::string name = (*it)[1];
            opened.insert(name);
            EXPECT_TRUE(table.count(name)) << entry.path() << " opens \"" << name << "\", which the table lacks";
        }
    }
    // And every row is opened somewhere.
    for (const auto& name : table) EXPECT_TRUE(opened.count(name)) << "no ProcScope opens \"" << name << "\"";
}

}  // namespace
}  // namespace mq::test
