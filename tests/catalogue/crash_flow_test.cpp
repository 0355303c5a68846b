// The everyday flows and the utilities that rewrite the catalogue or add to it, cut short
// at every write, flush and rename in turn (the process ends there, as a kill
// or a power cut ends it), then the program's own start-up: table, index and title count agree, every video stored
// before the flow is still there (also as dbfread reads the table), and no file is left half made.
#include <filesystem>
#include <limits>
#include <set>

#include "support/child_process.h"
#include "support/cut_short.h"
#include "support/flow/shell_script.h"
#include "support/flow/video_flow_fixture.h"
#include "utility/utilities.h"

namespace mq::test {
namespace {

struct FlowCase {
    const char* name;
    void (*flow)(State&);
    void (*keys)(HeadlessTerminal&);
    std::set<std::string> after;  // the live titles once the flow is done
    // Files the flow reads besides the catalogue, made with python3-dbf.
    void (*prepare)(ProgramDriver&) = nullptr;
};

const std::set<std::string> kBefore = {"Alien", "Brazil", "Casablanca"};

const FlowCase kFlows[] = {
    {"Add", VIDADD,
     [](HeadlessTerminal& t) {
         t.type("7\r");
         t.type("Dune\r");
         t.press(key::PgDn);
         t.type("N");
     },
     {"Alien", "Brazil", "Casablanca", "Dune"}},
    {"Change", VIDUP,
     [](HeadlessTerminal& t) {
         t.type("e");
         t.type("2\r");
         t.press(key::Enter);
         t.press(key::CtrlY);
         t.type("Blade Runner\r");
         t.press(key::PgDn);
         t.press(key::Esc);
         t.press(key::Esc);
     },
     {"Alien", "Blade Runner", "Casablanca"}},
    {"Erase", VIDDEL,
     [](HeadlessTerminal& t) {
         t.press(key::Down);
         t.press(key::Enter);
         t.press(key::Enter);
     },
     {"Alien", "Casablanca"}},
    // Erase by tape number: every feature of tape 2 marked, then one pack.
    {"EraseTape", VIDDEL,
     [](HeadlessTerminal& t) {
         t.type("e");
         t.type("2\r");
         t.press(key::Enter);
         t.press(key::Esc);
     },
     {"Alien", "Casablanca"}},
};

// The utilities that rewrite the catalogue: one item, then out of the menu.
void utilityItem(HeadlessTerminal& t, char letter) {
    t.type(std::string(1, letter));
    t.press(key::Esc);
}

// An older version's catalogue in C:\OLDVIDS, as python3-dbf writes it: two
// live videos and a deleted one between them.
void prepareOlderCatalogue(ProgramDriver& p) {
    std::filesystem::create_directories(p.home() / "OLDVIDS");
    const ChildRun made = runChild({"/usr/bin/python3", MQ_SOURCE_DIR "/tests/utility/scripts/older_write.py",
                                    (p.home() / "OLDVIDS" / "old.dat").string()},
                                   p.home());
    ASSERT_EQ(made.exitCode, 0) << made.err;
}

const FlowCase kUtilities[] = {
    {"TitleOrder", VIDUTIL, [](HeadlessTerminal& t) { utilityItem(t, 't'); }, kBefore},
    {"NumberOrder", VIDUTIL, [](HeadlessTerminal& t) { utilityItem(t, 'n'); }, kBefore},
    {"BuildForSpeed", VIDUTIL, [](HeadlessTerminal& t) { utilityItem(t, 'b'); }, kBefore},
    {"GhostBuster", VIDUTIL, [](HeadlessTerminal& t) { utilityItem(t, 'g'); }, kBefore},
    // The older records come in together: a cut anywhere leaves all of them
    // in or none.
    {"Upgrade", VIDUTIL,
     [](HeadlessTerminal& t) {
         t.type("u");
         t.type("C:\\OLDVIDS\r");
         t.type("OLD\r");
         t.press(key::Esc);
     },
     {"Alien", "Brazil", "Casablanca", "The Longest Title Of All The O", "Metropolis"}, prepareOlderCatalogue},
};

class FlowCutShort : public ::testing::TestWithParam<FlowCase> {};

std::set<std::string> liveTitles(ProgramDriver& p) {
    Workspace db;
    WorkArea& area = db.select(1);
    std::set<std::string> out;
    if (!area.use(p.file("VIDEO.dat").string())) return out;
    for (uint32_t n = 1; n <= area.reccount(); ++n) {
        area.go(n);
        std::string title = area.str("TITLE");
        while (!title.empty() && title.back() == ' ') title.pop_back();
        if (!area.deleted()) out.insert(title);
    }
    return out;
}

void prepareThreeVideos(ProgramDriver& p, const FlowCase& c) {
    p.prepareCatalogue();
    for (const auto& [tnum, title] : std::vector<std::pair<double, std::string>>{
             {1, "Alien"}, {2, "Brazil"}, {3, "Casablanca"}})
        p.appendVideo({{"TNUM", tnum}, {"TITLE", title}});
    p.state().db.closeAll();
    if (c.prepare) c.prepare(p);
}

// Runs the flow in a child process that ends at the chosen write; true when
// it got there (false: the flow finished first).
bool flowCutShortAt(ProgramDriver& p, const FlowCase& c, long write) {
    return cutShortAt(write, [&] {
        c.keys(p.term());
        p.runFlow([&c](State& st) {
            // What the main menu hands a flow: the catalogue open, erased videos skipped.
            st.db.settings().skipErased = true;
            openCatalogue(st);
            c.flow(st);
        });
    });
}

TEST_P(FlowCutShort, TheNextStartFindsTheCatalogueAgreeing) {
    const FlowCase& c = GetParam();
    if (c.prepare && !pythonModuleInstalled("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
    const bool dbfread = pythonModuleInstalled("dbfread");
    std::set<std::string> filesMade;  // by the flow run to its end
    {
        ProgramDriver p;
        prepareThreeVideos(p, c);
        ASSERT_FALSE(flowCutShortAt(p, c, std::numeric_limits<long>::max()));
        filesMade = fileNames(p.home());
    }
    const long steps = cutAtEveryStep([&](long step, bool& cut) {
        ProgramDriver p;
        prepareThreeVideos(p, c);
        const std::set<std::string> filesBefore = fileNames(p.home());
        cut = flowCutShortAt(p, c, step);

        pressTitleKey(p.term());
        p.term().snapshot("menu");
        p.term().press(key::Esc);
        ASSERT_TRUE(endedWith(p.runProgram(), 0));
        const std::set<std::string> live = liveTitles(p);
        EXPECT_TRUE(live == kBefore || live == c.after) << live.size() << " live videos";
        if (dbfread) {
            const std::vector<std::string> read = fieldReadByDbfread(p.home(), "VIDEO.dat", "TITLE");
            EXPECT_EQ(std::set<std::string>(read.begin(), read.end()), live);
        }
        const std::string count = std::to_string(live.size());
        EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:" + std::string(7 - count.size(), ' ') + count));
        EXPECT_EQ(p.settingNumber("COLOUR.SET", "FET"), static_cast<double>(live.size()));
        Workspace db;
        WorkArea& area = db.select(1);
        ASSERT_TRUE(area.use(p.file("VIDEO.dat").string()));
        EXPECT_TRUE(area.indexMatches(p.file("VIDEO").string()));
        expectNoFileLeftBehind(p.home(), filesBefore, filesMade);
        if (!cut) {
            EXPECT_EQ(live, c.after);
        }
    });
    EXPECT_GT(steps, 2);
}

INSTANTIATE_TEST_SUITE_P(Flows, FlowCutShort, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Utilities, FlowCutShort, ::testing::ValuesIn(kUtilities),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test
