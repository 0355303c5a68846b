#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "screen_fixture.h"

namespace mq::test {
namespace {

std::vector<int> keys(std::string_view typed, std::vector<int> then = {key::Enter}) {
    std::vector<int> all;
    for (char c : typed) all.push_back(static_cast<unsigned char>(c));
    all.insert(all.end(), then.begin(), then.end());
    return all;
}

// A variable with a binding that counts what the read stores.
struct Var {
    Value value;
    int stores = 0;
    Binding binding() {
        return {[this] { return value; }, [this](const Value& v) {
                    value = v;
                    ++stores;
                }};
    }
};

class InputForm : public ScreenTest {
protected:
    InputForm() { setColour("W/B,N/W"); }
    void press(const std::vector<int>& codes) {
        for (int k : codes) term().press(k);
    }
};

struct EditCase {
    const char* name;
    Value initial;
    std::string picture;
    int width;
    bool insert;
    std::vector<int> keys;
    Value expected;  // what the variable holds afterwards
    int endKey;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class FieldEditing : public InputForm, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FieldEditing, StoresWhatWasTyped) {
    const EditCase& c = GetParam();
    Var v{c.initial};
    setInsertMode(c.insert);
    addGet(5, 10, "V", v.binding(), c.picture, c.width);
    press(c.keys);
    const bool changed = read();
    EXPECT_EQ(v.value, c.expected);
    EXPECT_EQ(changed, v.stores > 0);
    EXPECT_EQ(v.stores > 0, c.expected != c.initial);
    EXPECT_EQ(lastKey(), c.endKey);
}

const std::string T = "abcd";

INSTANTIATE_TEST_SUITE_P(
    Text, FieldEditing,
    ::testing::Values(
        EditCase{"overwrite", T, "", 0, false, keys("xy"), std::string("xycd"), key::Enter},
        EditCase{"insert_drops_last", T, "", 0, true, keys("x"), std::string("xabc"), key::Enter},
        EditCase{"end_after_last_char", std::string("ab  "), "", 0, false, keys("", {key::End, 'c', key::Enter}), std::string("abc "), key::Enter},
        EditCase{"home_and_right", T, "", 0, false, keys("", {key::Right, key::Right, key::Home, 'z', key::Down}), std::string("zbcd"), key::Down},
        EditCase{"left_stops_at_start", T, "", 0, false, keys("", {key::Left, 'q', key::Enter}), std::string("qbcd"), key::Enter},
        EditCase{"right_stops_at_last", T, "", 0, false, keys("", {key::Right, key::Right, key::Right, key::Right, key::Right, 'q'}), std::string("abcq"), 'q'},
        EditCase{"backspace", T, "", 0, false, keys("", {key::Right, key::Right, key::Backspace, key::Enter}), std::string("acd "), key::Enter},
        EditCase{"backspace_at_start", T, "", 0, false, keys("", {key::Backspace, key::Enter}), T, key::Enter},
        EditCase{"del", T, "", 0, false, keys("", {key::Del, key::Enter}), std::string("bcd "), key::Enter},
        EditCase{"ctrl_y_clears_to_end", T, "", 0, false, keys("", {key::Right, key::CtrlY, key::Enter}), std::string("a   "), key::Enter},
        EditCase{"typing_past_end_leaves", std::string("ab"), "", 0, false, keys("xyz", {}), std::string("xy"), 'y'},
        EditCase{"pgdn_stores", T, "", 0, false, keys("x", {key::PgDn}), std::string("xbcd"), key::PgDn},
        EditCase{"pgup_stores", T, "", 0, false, keys("x", {key::PgUp}), std::string("xbcd"), key::PgUp},
        EditCase{"ctrl_w_stores", T, "", 0, false, keys("x", {key::CtrlW}), std::string("xbcd"), key::CtrlW},
        EditCase{"esc_does_not_store", T, "", 0, false, keys("x", {key::Esc}), T, key::Esc},
        EditCase{"unchanged_is_not_stored", T, "", 0, false, keys("ab"), T, key::Enter},
        EditCase{"picture_width", std::string("Y"), "X", 0, false, keys("n", {}), std::string("n"), 'n'},
        EditCase{"picture_pads_value", std::string(""), "XXX", 0, false, keys("a"), std::string("a  "), key::Enter},
        EditCase{"hash_takes_digits_only", std::string("  "), "##", 0, false, keys("a1b2", {}), std::string("12"), '2'},
        EditCase{"cp437_characters", std::string("  "), "", 0, false, keys("\x82\x81", {}), std::string("\x82\x81"), 0x81}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Numbers, FieldEditing,
    ::testing::Values(
        EditCase{"typing_replaces", 12.0, "", 4, false, keys("7"), 7.0, key::Enter},
        EditCase{"typing_replaces_in_insert_mode", 12.0, "", 4, true, keys("7"), 7.0, key::Enter},
        EditCase{"after_moving_typing_edits", 12.0, "", 4, false, keys("", {key::Right, '5', key::Enter}), 512.0, key::Enter},
        EditCase{"fifth_digit_refused", 0.0, "", 4, false, keys("12345", {}), 1234.0, '4'},
        EditCase{"picture_hashes", 0.0, "####", 0, false, keys("12345", {}), 1234.0, '4'},
        EditCase{"letters_refused", 0.0, "", 4, false, keys("1a2"), 12.0, key::Enter},
        EditCase{"minus_first", 0.0, "", 4, false, keys("-12"), -12.0, key::Enter},
        EditCase{"minus_later_refused", 0.0, "", 4, false, keys("1-2"), 12.0, key::Enter},
        EditCase{"unchanged_is_not_stored", 12.0, "", 4, false, keys(""), 12.0, key::Enter},
        EditCase{"same_number_retyped_is_not_stored", 12.0, "", 4, false, keys("12"), 12.0, key::Enter},
        EditCase{"cleared_is_zero", 12.0, "", 4, false, keys("", {key::CtrlY, key::Enter}), 0.0, key::Enter},
        EditCase{"backspace_from_the_end", 1234.0, "", 4, false, keys("", {key::End, key::Backspace, key::Enter}), 124.0, key::Enter},
        EditCase{"ten_wide_without_width", 5.0, "", 0, false, keys("12345678901", {}), 1234567890.0, '0'},
        EditCase{"too_wide_value_kept", 12345.0, "", 4, false, keys(""), 12345.0, key::Enter},
        EditCase{"esc_keeps_the_number", 12.0, "", 4, false, keys("9", {key::Esc}), 12.0, key::Esc}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputForm, FieldsShowAtTheirPlaceAndTheNumberRightAligned) {
    Var title{std::string("Alien")}, number{42.0}, wide{12345.0};
    addGet(4, 30, "TITLE", title.binding());
    addGet(2, 45, "TNUM", number.binding(), "", 4);
    addGet(6, 12, "START", wide.binding(), "####");
    EXPECT_EQ(term().text(4, 30, 6), "Alien ");
    EXPECT_EQ(term().text(2, 45, 4), "  42");
    EXPECT_EQ(term().text(6, 12, 4), "****");
    EXPECT_EQ(term().attr(4, 30), 0x70);
    EXPECT_EQ(term().attr(4, 35), 0x07);
    term().snapshot("editing");
    term().press(key::Esc);
    read();
    EXPECT_EQ(term().snapshotAttr("editing", 4, 30), 0x70);
}

TEST_F(InputForm, CursorStandsAtTheEditPositionInTheField) {
    Var title{std::string("Alien")};
    addGet(4, 30, "TITLE", title.binding());
    std::vector<std::pair<int, int>> seen;
    setKey(key::F10, [&](auto&&...) { seen.emplace_back(term().cursorRow(), term().cursorCol()); });
    press({key::F10, key::Right, key::Right, key::F10, key::End, key::F10, key::Esc});
    read();
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 30}, {4, 32}, {4, 34}}));
}

TEST_F(InputForm, EditedNumberIsShownRightAlignedAfterLeaving) {
    Var n{1234.0};
    addGet(2, 45, "TNUM", n.binding(), "", 4);
    term().type("7");
    term().snapshot("typing");
    term().press(key::Enter);
    read();
    EXPECT_EQ(term().snapshotText("typing", 2, 45, 4), "7   ");
    EXPECT_EQ(term().text(2, 45, 4), "   7");
}

TEST_F(InputForm, UnselectedFieldsUseTheUnselectedPairWhenSet) {
    setColour("W/B,N/W,B,,GR/N");
    Var a{std::string("a")}, b{std::string("b")};
    addGet(1, 0, "A", a.binding());
    addGet(2, 0, "B", b.binding());
    term().snapshot("first");
    term().press(key::Esc);
    read();
    EXPECT_EQ(term().snapshotAttr("first", 1, 0), 0x70);
    EXPECT_EQ(term().snapshotAttr("first", 2, 0), 0x06);
}

class ThreeFields : public InputForm {
protected:
    ThreeFields() {
        addGet(1, 0, "A", a.binding());
        addGet(2, 0, "B", b.binding());
        addGet(3, 0, "C", c.binding());
        setKey(key::F10, [this](const std::string&, int, const std::string& var) { visited += var; });
    }
    Var a{std::string("aa")}, b{std::string("bb")}, c{std::string("cc")};
    std::string visited;
};

TEST_F(ThreeFields, EnterAndDownGoOnUpGoesBackUpOnTheFirstStays) {
    press({key::Up, key::F10, key::Enter, key::F10, key::Up, key::F10, key::Down, key::Down, key::F10, key::Enter});
    read();
    EXPECT_EQ(visited, "ABAC");
    EXPECT_EQ(lastKey(), key::Enter);
}

TEST_F(ThreeFields, AFieldIsStoredWhenItIsLeft) {
    std::string seen;
    setKey(key::F1, [&](auto&&...) { seen = std::get<std::string>(a.value); });
    press({'x', key::Enter, key::F1, key::Esc});
    read();
    EXPECT_EQ(seen, "xa");
}

TEST_F(ThreeFields, EscKeepsWhatWasStoredForFieldsAlreadyLeft) {
    press({'x', key::Enter, 'y', key::Esc});
    EXPECT_TRUE(read());
    EXPECT_EQ(a.value, Value{std::string("xa")});
    EXPECT_EQ(b.value, Value{std::string("bb")});
    EXPECT_EQ(lastKey(), key::Esc);
    EXPECT_TRUE(updated());
}

TEST_F(ThreeFields, TypingPastTheEndGoesOnWithoutABeep) {
    term().type("1234567");
    read();
    EXPECT_EQ(a.value, Value{std::string("12")});
    EXPECT_EQ(b.value, Value{std::string("34")});
    EXPECT_EQ(c.value, Value{std::string("56")});
    EXPECT_EQ(term().pending(), 1u);  // the read ended with the last field
    EXPECT_TRUE(term().tones().empty());
}

TEST_F(ThreeFields, WithTheBellOnRunningPastTheEndBeeps) {
    setBell(true);
    press({'1', '2', key::Esc});
    read();
    EXPECT_EQ(term().tones().size(), 1u);
}

TEST_F(ThreeFields, LeavingTheLastFieldEndsTheRead) {
    press({key::Enter, key::Enter, key::Enter});
    EXPECT_FALSE(read());
    EXPECT_EQ(term().pending(), 0u);
    EXPECT_FALSE(updated());
}

TEST_F(ThreeFields, EscIsIgnoredWhenEscapeIsOff) {
    setEscapeEnabled(false);
    press({key::Esc, 'x', key::PgDn});
    read();
    EXPECT_EQ(a.value, Value{std::string("xa")});
    EXPECT_EQ(lastKey(), key::PgDn);
}

TEST_F(ThreeFields, ABindingReturnsToTheSameFieldWithWhatWasTyped) {
    setKey(key::F1, [](auto&&...) { clearScreen(); });
    press({key::Enter, 'x', key::F1});
    term().snapshot("back");
    press({'y', key::PgDn});
    read();
    EXPECT_EQ(b.value, Value{std::string("xy")});
    EXPECT_EQ(term().snapshotText("back", 2, 0, 2), "xb");
    EXPECT_EQ(term().snapshotAttr("back", 2, 0), 0x70);
}

TEST_F(ThreeFields, ClearGetsDiscardsThePendingFields) {
    clearGets();
    EXPECT_FALSE(read());
}

TEST_F(ThreeFields, PendingFieldsAreClearedAfterTheRead) {
    press({key::Esc});
    read();
    EXPECT_FALSE(read());  // nothing pending: ends at once
    EXPECT_EQ(lastKey(), key::Esc);
}

TEST_F(ThreeFields, InsToggleShowsOnTheStatusLine) {
    press({key::Ins});
    term().snapshot("on");
    press({key::Ins});
    term().snapshot("off");
    press({key::Esc});
    read();
    EXPECT_EQ(term().snapshotText("on", 0, 60, 3), "Ins");
    EXPECT_EQ(term().snapshotText("off", 0, 60, 3), "   ");
    EXPECT_FALSE(insertMode());
}

TEST_F(ThreeFields, StatusLineOffShowsNothing) {
    setStatusLine(false);
    press({key::Ins, key::Esc});
    read();
    EXPECT_TRUE(insertMode());
    EXPECT_EQ(term().text(0, 60, 3), "   ");
}

TEST_F(InputForm, LayoutPaintsFirstAndAddsFieldsAfterThePendingOnes) {
    Var before{std::string("b")}, fromLayout{std::string("l")};
    int layouts = 0;
    setFormat([&] {
        ++layouts;
        clearScreen();
        say(2, 32, "Tape Number:");
        addGet(2, 45, "L", fromLayout.binding());
    });
    addGet(1, 0, "B", before.binding());
    std::string order;
    setKey(key::F10, [&](auto&&, int, const std::string& var) { order += var; });
    press({key::F10, key::Enter, key::F10, key::Enter});
    read();
    EXPECT_EQ(order, "BL");
    EXPECT_EQ(term().text(1, 0, 1), "b");  // shown again after the layout cleared the screen
    EXPECT_EQ(term().text(2, 32, 14), "Tape Number: l");
    press({key::Esc});
    read();
    EXPECT_EQ(layouts, 2);
    setFormat({});
    EXPECT_FALSE(read());
    EXPECT_EQ(layouts, 2);
}

TEST_F(InputForm, ALayoutWithoutFieldsEndsTheReadAtOnce) {
    setLastKey(key::PgDn);
    setFormat([] { say(11, 36, "Synopsis"); });
    EXPECT_FALSE(read());
    EXPECT_EQ(term().text(11, 36, 8), "Synopsis");
    EXPECT_EQ(lastKey(), key::PgDn);
}

TEST_F(InputForm, AReadInsideABindingHasItsOwnFieldsAndNoLayout) {
    Var outer{std::string("o")}, inner{std::string("i")};
    int layouts = 0;
    std::string innerVar, outerVarAfter;
    setFormat([&] {
        ++layouts;
        addGet(1, 0, "OUTER", outer.binding());
    });
    setKey(key::F10, [&](auto&&...) {
        addGet(10, 0, "INNER", inner.binding());
        setKey(key::F1, [&](auto&&, int, const std::string& var) { innerVar = var; });
        pushKey(key::F1);
        pushKey('j');
        read();
        outerVarAfter = currentReadVar();
    });
    press({key::F10, 'p'});
    read();
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(innerVar, "INNER");
    EXPECT_EQ(outerVarAfter, "OUTER");
    EXPECT_EQ(inner.value, Value{std::string("j")});
    EXPECT_EQ(outer.value, Value{std::string("p")});
    EXPECT_EQ(currentReadVar(), "");
}

TEST_F(InputForm, CurrentReadVarNamesTheFieldOnlyWhileReading) {
    Var v{std::string("x")};
    EXPECT_EQ(currentReadVar(), "");
    std::string during;
    setKey(key::F10, [&](auto&&...) { during = currentReadVar(); });
    addGet(0, 0, "TITLE", v.binding());
    press({key::F10, key::Esc});
    read();
    EXPECT_EQ(during, "TITLE");
    EXPECT_EQ(currentReadVar(), "");
}

}  // namespace
}  // namespace mq::test
