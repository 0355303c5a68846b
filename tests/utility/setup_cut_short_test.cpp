// The set-up screens cut short at every write, flush and rename in turn (the
// process ends there, as a kill or a power cut ends it), then the program started again:
// COLOUR.SET and PRINT.SET hold the old settings or the new ones, readable by
// the program and by python3-dbfread; the catalogue the settings name is the
// old one whole or the new empty one, with an index and a title count that
// agree with it; and no file is left half made.
//
// Accepted: the settings and the catalogue are separate files, so a cut
// between them may leave new settings with the old catalogue, or the old
// settings with the new empty catalogue, whenever both name the same files.
// A first run cut short before the catalogue is there comes back to the
// set-up screen, as the first run does, and is finished there.
#include <filesystem>
#include <limits>
#include <set>
#include <tuple>

#include "app/video_text.h"
#include "support/child_process.h"
#include "support/cut_short.h"
#include "support/flow/shell_script.h"
#include "support/flow/video_flow_fixture.h"
#include "utility/utilities.h"

namespace mq::test {
namespace {

// One field of a settings table, with what it holds before the flow (put
// there first, but for a first run) and once the flow is done; the fields
// of a case are stored together.
struct Setting {
    const char* table;
    const char* field;
    std::string before, after;
};

struct SetUpCase {
    const char* name;
    bool firstRun;                      // the program directory as shipped; else three videos on drive C
    void (*keys)(HeadlessTerminal&);    // from the first screen the flow shows
    std::vector<Setting> settings;
    std::set<std::string> titlesAfter;  // the catalogue once the flow is done
};

const std::set<std::string> kThreeVideos = {"Alien", "Brazil", "Casablanca"};

// On the set-up screen: the text colour typed over ("GR" fills the field),
// through the six fields after it, then the drive letter and PgDn.
void brownTextOnDrive(HeadlessTerminal& t, char drive) {
    t.press(key::CtrlY);
    t.type("GR");
    for (int field = 0; field < 6; ++field) t.press(key::Enter);
    t.type(std::string(1, drive));
    t.press(key::PgDn);
}

const SetUpCase kCases[] = {
    {"FirstRun", true,
     [](HeadlessTerminal& t) {
         firstRunToMenu(t);
         t.press(key::Esc);
     },
     {{"COLOUR.SET", "DAT", "Z", "C"}},
     {}},
    {"Colours", false,
     [](HeadlessTerminal& t) {
         t.type("d");
         brownTextOnDrive(t, 'C');
         t.press(key::Esc);
     },
     {{"COLOUR.SET", "SYA", "W+", "GR"}},
     kThreeVideos},
    {"NewFilesOverTheCatalogue", false,
     [](HeadlessTerminal& t) {
         t.type("d");
         enterDataDrive(t, 'Z');
         t.type(" ");  // "You Can Not Specify 'Z' ..."
         brownTextOnDrive(t, 'C');
         t.press(key::Esc);
     },
     {{"COLOUR.SET", "SYA", "W+", "GR"}},
     {}},
    {"NewFilesUnderANewName", false,
     [](HeadlessTerminal& t) {
         t.type("d");
         enterDataFile(t, 'Z', "TAPES");
         t.type(" ");  // "You Can Not Specify 'Z' ..."
         enterDataDrive(t, 'C');
         t.press(key::Esc);
     },
     {{"COLOUR.SET", "FN", "VIDEO", "TAPES"}},
     {}},
    {"PrinterCodes", false,
     [](HeadlessTerminal& t) {
         t.type("p");
         t.press(key::CtrlY);
         t.type("27\r");  // 12 cpi: escape
         t.press(key::PgDn);
         t.press(key::Esc);
     },
     // Shift-in is edited as its number, 15, and must be stored as shift-in again.
     {{"PRINT.SET", "ELITE", "M", "\x1B"}, {"PRINT.SET", "PICA", "\x0F", "\x0F"}},
     kThreeVideos},
};

void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.name; }

void prepare(ProgramDriver& p, const SetUpCase& c) {
    if (c.firstRun) return;
    p.prepareCatalogue();
    for (const auto& [tnum, title] : std::vector<std::pair<double, std::string>>{
             {1, "Alien"}, {2, "Brazil"}, {3, "Casablanca"}})
        p.appendVideo({{"TNUM", tnum}, {"TITLE", title}});
    p.state().db.closeAll();
    for (const Setting& s : c.settings) p.setSetting(s.table, s.field, s.before);
}

// How the run ends at the step: killed, or the power cut as well (which
// loses what was written and not flushed since).
enum class Cut { Kill, Power };
void PrintTo(Cut how, std::ostream* os) { *os << (how == Cut::Kill ? "killed" : "power cut"); }

bool runCutShort(ProgramDriver& p, const SetUpCase& c, Cut how, long step) {
    const auto flow = [&] {
        c.keys(p.term());
        if (c.firstRun) {
            p.runProgram();
            return;
        }
        p.runFlow([](State& st) {
            openCatalogue(st);
            VIDUTIL(st);
        });
    };
    return how == Cut::Kill ? cutShortAt(step, flow) : powerCutAt(p.home(), step, flow);
}

std::string stored(ProgramDriver& p, const Setting& s) { return trimRight(p.settingText(s.table, s.field)); }

// The live titles of the catalogue COLOUR.SET names, and whether its index
// agrees with them; nullopt when there is no such catalogue.
struct Catalogue {
    std::set<std::string> titles;
    bool indexAgrees = false;
};
std::optional<Catalogue> namedCatalogue(ProgramDriver& p) {
    const std::string name = stored(p, {"COLOUR.SET", "FN", "", ""});
    Workspace db;
    WorkArea& area = db.select(1);
    if (!std::filesystem::exists(p.file(name + ".dat")) || !area.use(p.file(name + ".dat").string()))
        return std::nullopt;
    Catalogue c;
    for (uint32_t n = 1; n <= area.reccount(); ++n) {
        area.go(n);
        if (!area.deleted()) c.titles.insert(trimRight(area.str("TITLE")));
    }
    c.indexAgrees = area.indexMatches(p.file(name).string());
    return c;
}

class SetUpCutShort : public ::testing::TestWithParam<std::tuple<SetUpCase, Cut>> {};

TEST_P(SetUpCutShort, TheNextStartFindsOldOrNewSettingsAndAWholeCatalogue) {
    const auto& [c, how] = GetParam();
    const bool dbfread = pythonModuleInstalled("dbfread");
    std::set<std::string> filesMade;  // by the flow run to its end
    {
        ProgramDriver p;
        prepare(p, c);
        ASSERT_FALSE(runCutShort(p, c, how, std::numeric_limits<long>::max()));
        for (const Setting& s : c.settings) ASSERT_EQ(stored(p, s), s.after) << s.field;
        filesMade = fileNames(p.home());
    }
    const long steps = cutAtEveryStep([&](long step, bool& cut) {
        ProgramDriver p;
        prepare(p, c);
        const std::set<std::string> filesBefore = fileNames(p.home());
        cut = runCutShort(p, c, how, step);

        // The settings are all old or all new, the same as dbfread reads them.
        bool allOld = true, allNew = true;
        std::string values;
        for (const Setting& s : c.settings) {
            const std::string value = stored(p, s);
            values += std::string(" ") + s.field + "=\"" + value + "\"";
            allOld = allOld && value == s.before;
            allNew = allNew && value == s.after;
            if (dbfread) {
                EXPECT_EQ(fieldReadByDbfread(p.home(), s.table, s.field), std::vector<std::string>{value});
            }
        }
        EXPECT_TRUE(allOld || allNew) << "settings half stored:" << values;
        if (!cut) {
            EXPECT_TRUE(allNew);
        }

        // The next start: a first run not finished shows the set-up screen again.
        const bool unfinishedFirstRun = stored(p, {"COLOUR.SET", "DAT", "", ""}) == "Z";
        if (unfinishedFirstRun) {
            EXPECT_TRUE(c.firstRun);
            firstRunToMenu(p.term());
        } else {
            pressTitleKey(p.term());
        }
        p.term().snapshot("menu");
        p.term().press(key::Esc);
        ASSERT_TRUE(endedWith(p.runProgram(), 0)) << p.term().screenText();

        const std::optional<Catalogue> catalogue = namedCatalogue(p);
        ASSERT_TRUE(catalogue) << "no catalogue under the name the settings give";
        EXPECT_TRUE(catalogue->titles == (c.firstRun ? c.titlesAfter : kThreeVideos) ||
                    catalogue->titles == c.titlesAfter)
            << catalogue->titles.size() << " live videos";
        EXPECT_TRUE(catalogue->indexAgrees);
        if (dbfread) {
            const std::string table = stored(p, {"COLOUR.SET", "FN", "", ""}) + ".dat";
            const std::vector<std::string> read = fieldReadByDbfread(p.home(), table, "TITLE");
            EXPECT_EQ(std::set<std::string>(read.begin(), read.end()), catalogue->titles);
        }
        const std::string count = std::to_string(catalogue->titles.size());
        EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:" + std::string(7 - count.size(), ' ') + count));
        EXPECT_EQ(p.settingNumber("COLOUR.SET", "FET"), static_cast<double>(catalogue->titles.size()));
        expectNoFileLeftBehind(p.home(), filesBefore, filesMade);
        if (!cut) {
            EXPECT_EQ(catalogue->titles, c.titlesAfter);
        }
    });
    EXPECT_GT(steps, 2);
}

INSTANTIATE_TEST_SUITE_P(SetUp, SetUpCutShort, ::testing::Combine(::testing::ValuesIn(kCases),
                                                                  ::testing::Values(Cut::Kill, Cut::Power)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Cut::Kill ? "Killed" : "PowerCut");
                         });

}  // namespace
}  // namespace mq::test
