// The utilities menu: its box, items and messages, the first-letter picks,
// the screen it keeps, and the catalogue open again after every item.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "shell/main_menu.h"
#include "support/flow/shell_script.h"
#include "utility/utility_fixture.h"

namespace mq::test {
namespace {

struct MenuItemText {
    int row;
    const char* text;
    const char* message;
    size_t width;  // of the padded message
};

const MenuItemText kItems[] = {
    {6, "Title Order    ", "Put Data File In Title Order", 71},
    {7, "Number Order   ", "Put Data File In Tape Number Order", 71},
    {8, "Artist Order   ", "Put Data File In Star Order", 71},
    {9, "Rating Order   ", "Put File In Rating Order", 70},
    {10, "Category Order ", "Put Data File In Category Order", 71},
    {11, "Build For Speed", "Resequence Entire Data File", 71},
    {12, "Ghost Buster   ", "Get Rid Of Empty Records", 71},
    {13, "Default SetUp  ", "Set Colours, Default Data Drive & Library Of Line", 71},
    {14, "Printer SetUp  ", "Enter Printer Codes", 71},
    {15, "Shell To DOS   ", "Exit To DOS Temporarily", 71},
    {16, "Upgrade To 7.50", "Update Files From Versions 7.19  Or Lower To 7.50", 72},
};

TEST_F(UtilityTest, MenuShowsItsBoxItemsAndEachMessage) {
    for (size_t i = 0; i < std::size(kItems); ++i) {
        term().snapshot("item " + std::to_string(i + 1));
        term().press(key::Down);
    }
    runUtilities();
    const ScreenText frame[] = {
        {"item 1", 5, 10, "\xC9\xCD\xCD"},  // the title covers the top edge from column 13 to 23
        {"item 1", 5, 24, "\xCD\xCD\xBB"},
        {"item 1", 5, 13, "}Utilities{"},
        {"item 1", 17, 10, "\xC8" + rep(205, 15) + "\xBC"},
        {"item 1", 6, 27, rep(177, 2)},
        {"item 1", 17, 27, rep(177, 2)},
        {"item 1", 18, 11, rep(177, 18)},
        {"item 1", 6, 26, "\xBA"},
    };
    EXPECT_SHOWN(*this, frame);
    for (size_t i = 0; i < std::size(kItems); ++i) {
        const MenuItemText& item = kItems[i];
        const std::string snap = "item " + std::to_string(i + 1);
        std::string message = item.message;
        message.resize(item.width, ' ');
        EXPECT_TRUE(showsAt(snap, item.row, 11, item.text)) << snap;
        EXPECT_TRUE(showsAt(snap, 24, 0, message)) << snap;
        EXPECT_EQ(term().snapshotAttr(snap, item.row, 11), parseColourPair("N/W")) << snap;  // the input colours
    }
}

// An item that changes nothing and comes straight back: the menu is shown
// again over the kept screen, the catalogue open on its first record.
TEST_F(UtilityTest, EveryItemEndsWithTheCatalogueOpenOnItsFirstRecord) {
    addVideos({{3, "Casablanca"}, {1, "Alien"}, {2, "Brazil"}});
    term().type("u");                           // Upgrade To 7.50 ...
    term().press(key::Enter);                   // ... with a blank folder
    term().press(key::Enter);
    term().snapshot("back");
    term().press(key::Esc);
    run([this](State& s) {
        s.db.settings().skipErased = false;
        keyboard("");
        s.main().go(3);
        VIDUTIL(s);
        EXPECT_TRUE(s.main().used());
        EXPECT_EQ(s.main().recno(), 2u);  // Alien, the first in tape-number order
    });
    EXPECT_TRUE(showsAt("back", 5, 13, "}Utilities{"));
    EXPECT_TRUE(showsAt("back", 11, 30, std::string(40, ' ')));  // the message window went with the kept screen
    EXPECT_EQ(titleCount(), 3);
}

// Shell To DOS with a shell that writes down its prompt and ends: the
// terminal lent once, the utilities menu back over the kept screen.
TEST_F(UtilityTest, ShellToDosLendsTheTerminalWithThePromptSet) {
    addVideos({{1, "Alien"}});
    const std::string script = (p.home() / "shell.sh").string(), out = (p.home() / "seen").string();
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s' \"$PS1\" > '" << out << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* old = std::getenv("SHELL");
    const std::string saved = old ? old : "";
    setenv("SHELL", script.c_str(), 1);
    term().type("s");
    term().snapshot("back");
    runUtilities();
    if (old) setenv("SHELL", saved.c_str(), 1);
    else unsetenv("SHELL");
    std::ifstream in(out);
    std::string prompt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(prompt, "Type EXIT To Return To Moviquarium\n${PWD}>");
    EXPECT_EQ(term().suspends(), 1);
    EXPECT_TRUE(showsAt("back", 5, 13, "}Utilities{"));
    EXPECT_TRUE(showsAt("back", 15, 11, "Shell To DOS   "));
    EXPECT_EQ(titleCount(), 1);
}

// The main menu runs the whole utilities menu with the records marked
// deleted in sight, and hides them again afterwards.
TEST_F(UtilityTest, TheMenuRunsWithRecordsMarkedDeletedInSight) {
    std::vector<bool> skipping;
    setKey(key::F2, [&](const std::string&, int, const std::string&) {
        skipping.push_back(st->db.settings().skipErased);
    });
    term().press(key::F2);     // in the utilities menu
    term().type("u");
    term().press(key::F2);     // in an item
    term().press(key::Enter);
    term().press(key::Enter);
    term().press(key::Esc);
    term().press(key::F2);     // back in the main menu
    term().press(key::Esc);
    EXPECT_EQ(run([](State& s) {
                  keyboard("u");
                  mainMenu(s);
              }).ending,
              ProgramDriver::Ending::EndRun);
    EXPECT_EQ(skipping, (std::vector<bool>{false, false, true}));
}

// Default SetUp: the set-up screen, then the main menu's own screen under
// the utilities menu, and a full redraw of the main menu afterwards.
TEST_F(UtilityTest, DefaultSetUpRunsTheSetUpScreenAndAsksForARedraw) {
    term().type("x");  // the title page
    term().type("u");
    term().type("d");
    term().snapshot("set-up");
    term().press(key::CtrlY);
    term().type("GR");  // brown text
    term().press(key::Esc);
    term().snapshot("utilities");
    term().press(key::Esc);
    term().snapshot("main menu");
    term().press(key::Esc);
    EXPECT_EQ(p.runProgram().ending, ProgramDriver::Ending::EndRun);
    st = &p.state();
    EXPECT_TRUE(showsAt("set-up", 9, 22, "}Default SetUp{"));
    // Where the set-up screen stood, the main menu's background is back.
    EXPECT_TRUE(showsAt("utilities", 12, 40, rep(178, 5)));
    EXPECT_TRUE(showsAt("utilities", 5, 13, "}Utilities{"));
    EXPECT_EQ(p.term().snapshotAttr("main menu", 12, 40), parseColourPair("GR/B"));  // drawn anew
    EXPECT_EQ(p.settingText("COLOUR.SET", "SYA"), "GR");
}

// New data files made from Default SetUp over the catalogue in use: the
// main menu's title count is that of the new, empty catalogue, and the
// first video added counts as one.
TEST_F(UtilityTest, NewDataFilesFromDefaultSetUpCountTheirOwnTitles) {
    addVideos({{1, "Alien"}, {2, "Brazil"}, {3, "Casablanca"}});
    term().type("d");
    enterDataDrive(term(), 'Z');
    term().type(" ");  // "You Can Not Specify 'Z' ..."
    enterDataDrive(term(), 'C');
    term().press(key::Esc);  // the utilities menu
    term().snapshot("main menu");
    term().press(key::Esc);
    EXPECT_EQ(run([](State& s) {
                  keyboard("u");
                  mainMenu(s);
              }).ending,
              ProgramDriver::Ending::EndRun);
    EXPECT_EQ(inRecordOrder(), std::vector<StoredVideo>{});
    EXPECT_TRUE(showsAt("main menu", 19, 2, "Titles:      0"));
    EXPECT_EQ(titleCount(), 0);
}

}  // namespace
}  // namespace mq::test
