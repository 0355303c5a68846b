#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "screen_fixture.h"

namespace mq::test {
namespace {

class Menu : public ScreenTest {
protected:
    Menu() { setColour("W/B,N/W"); }
    // The main menu's six items at rows 2 to 7, column 2.
    void mainMenuItems() {
        const char* items[] = {"Add Video      ", "Change Video   ", "Erase Video    ",
                               "Labels&Listings", "Find!          ", "Utilities      "};
        for (int i = 0; i < 6; ++i) prompt(2 + i, 2, items[i], std::string("message ") + char('1' + i));
    }
    static constexpr uint8_t kStandard = 0x17, kEnhanced = 0x70;
};

struct MenuCase {
    const char* name;
    int start;
    std::vector<int> keys;
    int chosen;
    int lastKey;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuKeys : public Menu, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeys, ChoosesTheItem) {
    const MenuCase& c = GetParam();
    mainMenuItems();
    for (int k : c.keys) term().press(k);
    EXPECT_EQ(menuTo(c.start), c.chosen);
    EXPECT_EQ(lastKey(), c.lastKey);
    EXPECT_EQ(term().pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    ::testing::Values(MenuCase{"enter_on_start", 3, {key::Enter}, 3, key::Enter},
                      MenuCase{"start_zero_is_first", 0, {key::Enter}, 1, key::Enter},
                      MenuCase{"start_past_end_is_first", 9, {key::Enter}, 1, key::Enter},
                      MenuCase{"up_on_first_stays", 1, {key::Up, key::Left, key::Enter}, 1, key::Enter},
                      MenuCase{"down_on_last_stays", 6, {key::Down, key::Right, key::Enter}, 6, key::Enter},
                      MenuCase{"down_right_move", 1, {key::Down, key::Right, key::Enter}, 3, key::Enter},
                      MenuCase{"end_then_up", 1, {key::End, key::Up, key::Enter}, 5, key::Enter},
                      MenuCase{"home", 5, {key::Home, key::Enter}, 1, key::Enter},
                      MenuCase{"pgup_chooses", 2, {key::PgUp}, 2, key::PgUp},
                      MenuCase{"pgdn_chooses", 4, {key::PgDn}, 4, key::PgDn},
                      MenuCase{"ctrl_w_chooses", 4, {key::CtrlW}, 4, key::CtrlW},
                      MenuCase{"esc_gives_zero", 4, {key::Down, key::Esc}, 0, key::Esc},
                      MenuCase{"capital_letter", 1, {'F'}, 5, 'F'},
                      MenuCase{"small_letter", 1, {'f'}, 5, 'f'},
                      MenuCase{"letter_of_no_item_is_ignored", 1, {'z', '9', key::F2, key::Enter}, 1, key::Enter},
                      MenuCase{"ampersand_item_by_l", 1, {'l'}, 4, 'l'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Menu, HighlightIsEnhancedOthersStandardAndTheCursorOnIt) {
    mainMenuItems();
    term().press(key::Down);
    term().snapshot("second");
    term().press(key::Enter);
    menuTo(1);
    EXPECT_EQ(term().snapshotAttr("second", 3, 2), kEnhanced);
    EXPECT_EQ(term().snapshotAttr("second", 3, 16), kEnhanced);
    EXPECT_EQ(term().snapshotAttr("second", 2, 2), kStandard);
    EXPECT_EQ(term().snapshotAttr("second", 4, 2), kStandard);
    EXPECT_EQ(term().snapshotText("second", 3, 2, 15), "Change Video   ");
    EXPECT_EQ(term().cursorRow(), 3);
    EXPECT_EQ(term().cursorCol(), 2);
}

TEST_F(Menu, MessageOfTheHighlightedItemOnTheMessageRow) {
    mainMenuItems();
    term().snapshot("first");
    term().press(key::End);
    term().snapshot("last");
    term().press(key::Esc);
    menuTo(1);
    EXPECT_EQ(term().snapshotText("first", 24, 0, 10), "message 1 ");
    EXPECT_EQ(term().snapshotText("last", 24, 0, 10), "message 6 ");
    EXPECT_EQ(term().snapshotAttr("last", 24, 0), kStandard);
}

TEST_F(Menu, MessageRowCanBeMovedOrSwitchedOff) {
    setMessageRow(20);
    prompt(1, 1, "One", "first");
    term().press(key::Enter);
    menuTo(1);
    EXPECT_EQ(term().text(20, 0, 5), "first");
    setMessageRow(-1);
    prompt(1, 1, "One", "other");
    term().press(key::Enter);
    menuTo(1);
    EXPECT_EQ(term().text(20, 0, 5), "first");
}

TEST_F(Menu, PickListItemsAreChosenByTheirFirstCharacter) {
    const std::vector<std::pair<int, int>> cases = {{'1', 2}, {'e', 4}, {'E', 4}, {' ', 1}};
    for (auto [k, chosen] : cases) {
        prompt(2, 11, "   5 Alien                ");
        prompt(3, 11, "1203 Brazil               ");
        prompt(4, 11, "1977 Casablanca           ");
        prompt(5, 11, "Enter Specific Video #    ");
        prompt(6, 11, "Enter Specific Video Title");
        term().press(k);
        EXPECT_EQ(menuTo(1), chosen) << char(k);
    }
}

TEST_F(Menu, ChosenItemStaysHighlighted) {
    mainMenuItems();
    term().type("e");
    EXPECT_EQ(menuTo(1), 3);
    EXPECT_EQ(term().attr(4, 2), kEnhanced);
    EXPECT_EQ(term().attr(2, 2), kStandard);
}

TEST_F(Menu, EscIsIgnoredWhenEscapeIsOff) {
    setEscapeEnabled(false);
    mainMenuItems();
    term().press(key::Esc);
    term().press(key::Enter);
    EXPECT_EQ(menuTo(2), 2);
}

TEST_F(Menu, BindingRunsInsideAndTheMenuRedrawsItself) {
    std::string seenProc, seenVar = "unset";
    setKey(key::F1, [&](const std::string& p, int, const std::string& v) {
        seenProc = p;
        seenVar = v;
        clearScreen();
    });
    ProcScope scope("MainProgram");
    mainMenuItems();
    term().press(key::Down);
    term().press(key::F1);
    term().snapshot("after help");
    term().press(key::Enter);
    EXPECT_EQ(menuTo(1), 2);
    EXPECT_EQ(seenProc, "MainProgram");
    EXPECT_EQ(seenVar, "");
    EXPECT_EQ(term().snapshotText("after help", 3, 2, 15), "Change Video   ");
    EXPECT_EQ(term().snapshotAttr("after help", 3, 2), kEnhanced);
    EXPECT_EQ(term().snapshotText("after help", 24, 0, 9), "message 2");
}

TEST_F(Menu, AMenuInsideABoundProcedureHasItsOwnItems) {
    setKey(key::F10, [&](auto&&...) {
        prompt(10, 10, "Inner");
        pushKey(key::Enter);
        EXPECT_EQ(menuTo(1), 1);
    });
    mainMenuItems();
    term().press(key::F10);
    term().press(key::End);
    term().press(key::Enter);
    EXPECT_EQ(menuTo(1), 6);
}

TEST_F(Menu, AtMostThirtyTwoItems) {
    for (int i = 0; i < 40; ++i) prompt(i % 20, i < 20 ? 0 : 40, "item" + std::to_string(i));
    term().press(key::End);
    term().press(key::Enter);
    EXPECT_EQ(menuTo(1), 32);
}

TEST_F(Menu, NoItemsGivesZeroAtOnce) { EXPECT_EQ(menuTo(1), 0); }

}  // namespace
}  // namespace mq::test
