// The main menu: items, messages, date and title count, moving the
// highlight, choosing by letter, and the exit.
#include <gtest/gtest.h>

#include <ostream>

#include "app/catalogue_files.h"
#include "support/flow/shell_script.h"

namespace mq::test {
namespace {

constexpr int kFirstItemRow = 2;
const char* const kMessages[] = {
    "Add A New Video To Data File",
    "Update Existing Information In Data File",
    "Delete An Existing Video",
    "Obtain Print Outs",
    "Search Through Data File For Videos",
    "Indexing, Set Defaults & Printer,Chase Ghosts, Speed Up Sort, DOS Shell",
};

class MainMenu : public ::testing::Test {
protected:
    void SetUp() override { p.prepareCatalogue(); }

    // Which item the highlight is on in a snapshot (0 when none or several).
    int highlighted(const std::string& snapshot) {
        int found = 0;
        for (int item = 1; item <= 6; ++item)
            if (p.term().snapshotAttr(snapshot, kFirstItemRow + item - 1, 2) == parseColourPair("N/W"))
                found = found ? -1 : item;
        return found < 0 ? 0 : found;
    }
    // From the title page, Add Video stores one video; the menu it comes back
    // to is the snapshot "menu".
    void addAVideoThenBackToTheMenu() {
    pressTitleKey(p.term());
    p.term().type("a");
    p.term().type("7\r");
    p.term().type("Alien\r");
    p.term().press(key::PgDn);
    p.term().type("n");  // "Another?"
    p.term().snapshot("menu");
    p.runProgram();
    }
    ::testing::AssertionResult messageOf(const std::string& snapshot, int item) {
        std::string message = kMessages[item - 1];
        message.resize(71, ' ');
        return shows(p.term(), snapshot, 24, 0, message);
    }

    ProgramDriver p;
};

TEST_F(MainMenu, ShowsItsItemsTheDateAndTheTitleCount) {
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Alien")}});
    p.appendVideo({{"TNUM", 2.0}, {"TITLE", std::string("Brazil")}});
    p.appendVideo({{"TNUM", 2.0}, {"TITLE", std::string("Casablanca")}});
    pressTitleKey(p.term());
    p.term().snapshot("menu");
    p.runProgram();

    const HeadlessTerminal& t = p.term();
    EXPECT_TRUE(shows(t, "menu", 1, 3, "}Moviquarium{"));
    const char* const items[] = {"Add Video      ", "Change Video   ", "Erase Video    ",
                                 "Labels&Listings", "Find!          ", "Utilities      "};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(shows(t, "menu", kFirstItemRow + i, 2, items[i]));
    EXPECT_TRUE(shows(t, "menu", 18, 2, "Date: 12/20/26"));
    EXPECT_TRUE(shows(t, "menu", 19, 2, "Titles:      3"));
    EXPECT_TRUE(shows(t, "menu", 2, 29, "   Highlight Option With \u2191 Or \u2193 And Press \u25c4\u2518"));
    EXPECT_TRUE(shows(t, "menu", 3, 29, "Or Enter The First Letter Of The Option Desired"));
    EXPECT_TRUE(shows(t, "menu", 4, 44, "F10=Help    ESC=Exit"));
    EXPECT_TRUE(shows(t, "menu", 17, 55, "     Moviquarium     "));
    EXPECT_TRUE(shows(t, "menu", 9, 2, "\u2591\u2591\u2591"));   // shadow under the menu box
    EXPECT_EQ(highlighted("menu"), 1);
    EXPECT_TRUE(messageOf("menu", 1));
    EXPECT_EQ(t.snapshotAttr("menu", 3, 2), parseColourPair("W+/B"));
}

struct Moves {
    const char* name;
    std::vector<int> keys;
    int item;
};
void PrintTo(const Moves& c, std::ostream* os) { *os << c.name; }
class MainMenuMoves : public MainMenu, public ::testing::WithParamInterface<Moves> {};

TEST_P(MainMenuMoves, StopAtTheEndsWithoutWrapping) {
    pressTitleKey(p.term());
    for (int k : GetParam().keys) p.term().press(k);
    p.term().snapshot("moved");
    p.runProgram();
    EXPECT_EQ(highlighted("moved"), GetParam().item);
    EXPECT_TRUE(messageOf("moved", GetParam().item));
}

using namespace key;
INSTANTIATE_TEST_SUITE_P(
    Keys, MainMenuMoves,
    ::testing::Values(Moves{"UpOnTheFirst", {Up}, 1}, Moves{"LeftOnTheFirst", {Left}, 1},
                      Moves{"Down", {Down}, 2}, Moves{"Right", {Right}, 2},
                      Moves{"DownPastTheLast", {Down, Down, Down, Down, Down, Down, Down}, 6},
                      Moves{"EndThenDown", {End, Down}, 6}, Moves{"EndThenHome", {End, Home}, 1},
                      Moves{"EndThenUp", {End, Up}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// After a choice returns, the menu starts again on its first item.
struct Choice {
    const char* name;
    std::vector<int> keys;
};
void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }
class MainMenuChoice : public MainMenu, public ::testing::WithParamInterface<Choice> {};

TEST_P(MainMenuChoice, ReturnsWithTheHighlightOnTheFirstItem) {
    pressTitleKey(p.term());
    p.term().press(Down);
    for (int k : GetParam().keys) p.term().press(k);
    p.term().snapshot("back");
    p.term().press(Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_EQ(highlighted("back"), 1);
    EXPECT_TRUE(messageOf("back", 1));
    EXPECT_TRUE(shows(p.term(), "back", 1, 3, "}Moviquarium{"));
}

INSTANTIATE_TEST_SUITE_P(Choices, MainMenuChoice,
                         ::testing::Values(Choice{"SmallF", {'f', Esc}}, Choice{"CapitalF", {'F', Esc}},
                                           Choice{"SmallL", {'l', Esc}}, Choice{"SmallU", {'u', Esc}},
                                           Choice{"EnterOnFind", {Down, Down, Down, Enter, Esc}},
                                           Choice{"PgDnOnUtilities", {End, PgDn, Esc}},
                                           Choice{"CtrlWOnLabels", {Down, Down, CtrlW, Esc}}),
                         [](const auto& info) { return std::string(info.param.name); });

class MainMenuLetter : public MainMenu, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainMenuLetter, ChoosesItsItemAtOnce) {
    pressTitleKey(p.term());
    p.term().type(GetParam());
    p.term().snapshot("chosen");
    p.runProgram();
    EXPECT_NE(p.term().snapshotRow("chosen", 1).find("}Add{"), std::string::npos) << p.term().snapshotRow("chosen", 1);
}

INSTANTIATE_TEST_SUITE_P(EitherCase, MainMenuLetter, ::testing::Values("a", "A"),
                         [](const auto& info) { return std::string(info.param[0] == 'a' ? "Lower" : "Upper"); });

struct CountCase {
    double count;
    const char* shown;
};
class TitleCount : public MainMenu, public ::testing::WithParamInterface<CountCase> {};

TEST_P(TitleCount, StaysInsideTheDateBox) {
    // Start-up recounts the titles from the table, so the count is set once
    // the menu is up, and shown on the next pass.
    setKey(key::F2, [&](const std::string&, int, const std::string&) { setTitleCount(p.state(), GetParam().count); });
    pressTitleKey(p.term());
    p.term().press(key::F2);
    p.term().type("f");
    p.term().press(key::Esc);  // the Find menu
    p.term().snapshot("menu");
    p.runProgram();
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, std::string("Titles:   ") + GetParam().shown + "║"));
}

INSTANTIATE_TEST_SUITE_P(Counts, TitleCount,
                         ::testing::Values(CountCase{0, "   0"}, CountCase{9999, "9999"}, CountCase{10000, "****"},
                                           CountCase{90000, "****"}),
                         [](const auto& info) { return "Of" + std::to_string(static_cast<int>(info.param.count)); });

TEST_F(MainMenu, TheTitleCountAndTheDateAreRedrawnOnEveryPass) {
    setKey(key::F2, [&](const std::string&, int, const std::string&) {
        // Meanwhile a video was counted and midnight passed.
        setTitleCount(p.state(), 7);
        p.setNow({2026, 12, 21});
    });
    pressTitleKey(p.term());
    p.term().snapshot("before");
    p.term().press(key::F2);
    p.term().type("f");
    p.term().press(key::Esc);  // the Find menu
    p.term().snapshot("after");
    p.runProgram();
    EXPECT_TRUE(shows(p.term(), "before", 19, 2, "Titles:      0"));
    EXPECT_TRUE(shows(p.term(), "before", 18, 2, "Date: 12/20/26"));
    EXPECT_TRUE(shows(p.term(), "after", 19, 2, "Titles:      7"));
    EXPECT_TRUE(shows(p.term(), "after", 18, 2, "Date: 12/21/26"));
}

// The count is kept in the settings record, which another xBase program
// may have marked erased; erased records are hidden from the menu on, but
// that one is still where the count is kept.
TEST_F(MainMenu, TheTitleCountIsStoredThoughTheSettingsRecordIsMarkedErased) {
    p.state().db.closeAll();
    {
        Workspace other;
        WorkArea& settings = other.select(1);
        ASSERT_TRUE(settings.use(p.file("COLOUR.SET").string()));
        settings.go(1);
        settings.markDeleted();
    }
    addAVideoThenBackToTheMenu();
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      1"));
    EXPECT_EQ(p.settingNumber("COLOUR.SET", "FET"), 1.0);
}

// Another program holding the settings record's lock keeps the record: the
// count is kept for the run (the next start counts again) and the run goes on.
TEST_F(MainMenu, TheTitleCountIsKeptForTheRunWhileAnotherProgramLocksTheSettings) {
    p.state().db.closeAll();
    Workspace other;
    WorkArea& settings = other.select(1);
    ASSERT_TRUE(settings.use(p.file("COLOUR.SET").string()));
    settings.go(1);
    ASSERT_TRUE(settings.lockRecord());
    addAVideoThenBackToTheMenu();
    settings.unlock();
    settings.close();
    EXPECT_TRUE(shows(p.term(), "menu", 19, 2, "Titles:      1"));
    EXPECT_EQ(p.settingNumber("COLOUR.SET", "FET"), 0.0);
}

// A part that changed the colours asks for a full redraw with SELECTNUM 10;
// otherwise the menu's own image comes back.
class MainMenuRedraw : public MainMenu, public ::testing::WithParamInterface<int> {};

TEST_P(MainMenuRedraw, FollowsSelectnumAfterTheChoice) {
    setKey(key::F2, [&](const std::string&, int, const std::string&) {
        State& st = p.state();
        st.S = "GR";
        setColour(st.colourString());
        st.SELECTNUM = GetParam();
    });
    pressTitleKey(p.term());
    p.term().type("a");       // the add card ...
    p.term().press(key::F2);  // ... where the colours change
    p.term().press(key::Esc);
    p.term().snapshot("back");
    p.runProgram();
    const uint8_t background = p.term().snapshotAttr("back", 12, 40);
    EXPECT_EQ(background, parseColourPair(GetParam() == 10 ? "GR/B" : "W+/B"));
    EXPECT_EQ(p.term().snapshotText("back", 12, 40, 1), "\u2593");
    EXPECT_TRUE(shows(p.term(), "back", 1, 3, "}Moviquarium{"));
}

INSTANTIATE_TEST_SUITE_P(Selectnum, MainMenuRedraw, ::testing::Values(10, 1),
                         [](const auto& info) { return "Selectnum" + std::to_string(info.param); });

// The mouse works from the title page on, before any card has asked for it,
// and its reports stop with the run.
TEST_F(MainMenu, TheMouseWorksFromTheStartAndIsSwitchedOffAtTheEnd) {
    p.term().setMouse(true);
    p.term().mouse({TermEvent::MouseLeft});  // the title page's key
    for (int i = 0; i < 10; ++i) p.term().mouse({TermEvent::MouseMove, 0, 0, 1});
    p.term().snapshot("moved");
    p.term().mouse({TermEvent::MouseRight});  // Esc: the end
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_EQ(highlighted("moved"), 2);
    EXPECT_FALSE(p.term().mouseReporting());
}

TEST_F(MainMenu, EscEndsTheRunAfterTwoSecondsWithTheScreenCleared) {
    setKey(key::F2, [&](const std::string&, int, const std::string&) { p.setNow({2026, 12, 20}, 86399); });
    pressTitleKey(p.term());
    p.term().press(key::F2);  // a second before midnight
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));

    // The pause ran over midnight for its two seconds.
    EXPECT_EQ(p.now().date, (Date{2026, 12, 21}));
    EXPECT_GE(p.now().seconds, 1.0);
    for (int row : {0, 12, 24}) EXPECT_EQ(p.term().row(row), std::string(80, ' '));
    EXPECT_EQ(p.term().attr(12, 40), parseColourPair("W/N"));
}

}  // namespace
}  // namespace mq::test
