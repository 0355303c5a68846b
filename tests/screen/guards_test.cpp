// The guards of visiting procedures: every screen mode and key binding a
// visit changes comes back when the guard closes, also when an exception
// leaves it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "screen/screen_fixture.h"

namespace mq::test {
namespace {

class Guards : public ScreenTest {};

struct ModeCase {
    const char* name;
    std::function<void()> change;    // what the visit changes
    std::function<bool()> restored;  // true when it is as before the visit
};

// Each switch starts at a value the visit moves it away from.
const ModeCase kModes[] = {
    {"Screen", [] { say(5, 5, "visit"); }, [] { return cellAt(5, 5).ch == ' '; }},
    {"CursorPlace", [] { setCursor(20, 70); }, [] { return cursorRow() == 3 && cursorCol() == 4; }},
    {"CursorVisible", [] { setCursorVisible(false); }, [] { return cursorVisible(); }},
    {"Colour", [] { setColour("R/G,B/W,N"); }, [] { return colour() == "W+/B,N/W,B"; }},
    {"InsertMode", [] { setInsertMode(true); }, [] { return !insertMode(); }},
    {"Console", [] { setConsole(false); }, [] { return consoleEnabled(); }},
    {"Print", [] { setPrint(true); }, [] { return !printEnabled(); }},
    {"Device", [] { setDevicePrinter(true); }, [] { return !devicePrinterEnabled(); }},
    {"Bell", [] { setBell(true); }, [] { return !bellEnabled(); }},
    {"Escape", [] { setEscapeEnabled(false); }, [] { return escapeEnabled(); }},
    {"StatusLine", [] { setStatusLine(false); }, [] { return statusLineEnabled(); }},
    {"MessageRow", [] { setMessageRow(-1); }, [] { return messageRow() == 24; }},
};

void startingModes() {
    setColour("W+/B,N/W,B");
    setCursor(3, 4);
    setCursorVisible(true);
}

TEST_F(Guards, EveryScreenModeComesBackOnReturnAndOnException) {
    for (const ModeCase& c : kModes) {
        for (bool throws : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (throws ? " after an exception" : " after a return"));
            startingModes();
            try {
                const ScreenModesGuard guard;
                c.change();
                EXPECT_FALSE(c.restored()) << "the case does not change anything";
                if (throws) throw std::runtime_error("visit failed");
            } catch (const std::runtime_error&) {
            }
            EXPECT_TRUE(c.restored());
        }
    }
}

TEST_F(Guards, ARectangleGuardGivesBackOnlyItsRectangle) {
    {
        const ScreenModesGuard guard(10, 10, 12, 20);
        say(11, 12, "inside");
        say(2, 2, "outside");
    }
    EXPECT_EQ(cellAt(11, 12).ch, ' ');
    EXPECT_EQ(cellAt(2, 2).ch, 'o');
}

TEST_F(Guards, KeyBindingsAreUnboundInsideAndBoundAgainAfter) {
    int f1 = 0, f10 = 0;
    setKey(key::F1, [&](const std::string&, int, const std::string&) { ++f1; });
    setKey(key::F10, [&](const std::string&, int, const std::string&) { ++f10; });
    for (bool throws : {false, true}) {
        try {
            const KeyBindingsGuard guard(functionKeys());
            EXPECT_FALSE(keyBinding(key::F1));
            EXPECT_FALSE(keyBinding(key::F10));
            EXPECT_FALSE(keyBinding(key::F5));
            if (throws) throw std::runtime_error("visit failed");
        } catch (const std::runtime_error&) {
        }
        ASSERT_TRUE(keyBinding(key::F1));
        ASSERT_TRUE(keyBinding(key::F10));
        EXPECT_FALSE(keyBinding(key::F5)) << "a key unbound before stays unbound";
    }
    keyBinding(key::F1)("", 0, "");
    keyBinding(key::F10)("", 0, "");
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(f10, 1);
}

}  // namespace
}  // namespace mq::test
