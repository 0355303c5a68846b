#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"

namespace mq::test {
namespace {

using Keyboard = ScreenTest;

TEST_F(Keyboard, InkeyTakesAWaitingKeyOrGivesZero) {
    EXPECT_EQ(inkey(), 0);
    EXPECT_EQ(inkey(0.5), 0);  // a timed wait on an empty script ends
    term().press(key::F10);
    EXPECT_EQ(inkey(), key::F10);
    EXPECT_EQ(lastKey(), key::F10);
    EXPECT_EQ(inkey(), 0);
    EXPECT_EQ(lastKey(), key::F10);  // no key read: the last key stays
}

TEST_F(Keyboard, WaitingForEverOnAnEmptyScriptFailsTheTest) {
    EXPECT_THROW(inkey(0), ScriptExhausted);
}

TEST_F(Keyboard, CancelKeysArriveAsKeys) {
    term().press(3);
    term().press(26);
    EXPECT_EQ(inkey(0), key::PgDn);
    EXPECT_EQ(inkey(0), 26);
}

TEST_F(Keyboard, TypeAheadComesBeforeTheTerminalAndHoldsFifteen) {
    term().type("t");
    keyboard("ab");
    for (int i = 0; i < 13; ++i) EXPECT_TRUE(pushKey('0' + i));
    EXPECT_FALSE(pushKey('!'));
    EXPECT_EQ(inkey(), 'a');
    EXPECT_EQ(inkey(), 'b');
    for (int i = 0; i < 13; ++i) EXPECT_EQ(inkey(), '0' + i);
    EXPECT_EQ(inkey(), 't');
}

TEST_F(Keyboard, EmptyTextClearsTheTypeAhead) {
    keyboard("xyz");
    keyboard("");
    EXPECT_EQ(inkey(), 0);
}

TEST_F(Keyboard, SnapshotKeepsTheScreenWhenTheNextKeyIsAskedFor) {
    term().type("a");
    term().snapshot("after a");
    term().type("b");
    say(0, 0, "before");
    inkey(0);
    say(0, 0, "during");
    inkey(0);
    EXPECT_EQ(term().snapshotText("after a", 0, 0, 6), "during");
    EXPECT_TRUE(term().reached("after a"));
    EXPECT_FALSE(term().reached("never"));
    EXPECT_EQ(term().pending(), 0u);
}

struct Call {
    std::string proc;
    int line;
    std::string var;
};

TEST_F(Keyboard, BoundKeyRunsFromTheKeyWaitAndTheWaitGoesOn) {
    std::vector<Call> calls;
    setKey(key::F10, [&](const std::string& p, int l, const std::string& v) { calls.push_back({p, l, v}); });
    term().press(key::F10);
    term().type("x");
    ProcScope scope("VIDUP");
    setCurrentLine(42);
    EXPECT_EQ(pressAnyKey(), 'x');
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].proc, "VIDUP");
    EXPECT_EQ(calls[0].line, 42);
    EXPECT_EQ(calls[0].var, "");
    EXPECT_EQ(term().text(24, 0, 28), "Press any key to continue...");
    EXPECT_EQ(lastKey(), 'x');
}

TEST_F(Keyboard, InkeyRunsNoBindings) {
    int calls = 0;
    setKey(key::F1, [&](auto&&...) { ++calls; });
    term().press(key::F1);
    EXPECT_EQ(inkey(0), key::F1);
    EXPECT_EQ(calls, 0);
}

TEST_F(Keyboard, TypedAheadBoundKeysRunToo) {
    int calls = 0;
    setKey(key::F1, [&](auto&&...) { ++calls; });
    pushKey(key::F1);
    term().type("y");
    EXPECT_EQ(waitAnyKey(), 'y');
    EXPECT_EQ(calls, 1);
}

TEST_F(Keyboard, ABoundKeyPressedInsideItsOwnProcedureIsAPlainKey) {
    std::vector<int> inner;
    int calls = 0;
    setKey(key::F10, [&](auto&&...) {
        ++calls;
        inner.push_back(waitAnyKey());
    });
    term().press(key::F10);
    term().press(key::F10);
    term().type("z");
    EXPECT_EQ(waitAnyKey(), 'z');
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(inner, std::vector<int>{key::F10});
}

TEST_F(Keyboard, OtherBoundKeysWorkInsideABoundProcedure) {
    std::string order;
    setKey(key::F1, [&](auto&&...) { order += "1"; });
    setKey(key::F10, [&](auto&&...) {
        order += "[";
        waitAnyKey();
        order += "]";
    });
    term().press(key::F10);
    term().press(key::F1);
    term().type("ab");
    EXPECT_EQ(waitAnyKey(), 'b');
    EXPECT_EQ(order, "[1]");
}

TEST_F(Keyboard, AProcedureMayUnbindItsOwnKey) {
    int calls = 0;
    setKey(key::F2, [&](auto&&...) {
        ++calls;
        setKey(key::F2, {});
    });
    term().press(key::F2);
    term().press(key::F2);
    EXPECT_EQ(waitAnyKey(), key::F2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(keyBinding(key::F2));
}

TEST_F(Keyboard, AtMostThirtyThreeBindings) {
    auto proc = [](auto&&...) {};
    for (int code = 1; code <= 33; ++code) EXPECT_TRUE(setKey(-code, proc)) << code;
    EXPECT_FALSE(setKey(-34, proc));
    EXPECT_TRUE(setKey(-1, proc));  // rebinding a bound key takes no new entry
    EXPECT_TRUE(setKey(-5, {}));
    EXPECT_TRUE(setKey(-34, proc));  // the freed entry is taken
    EXPECT_TRUE(keyBinding(-34));
    EXPECT_FALSE(keyBinding(-5));
}

TEST_F(Keyboard, MouseEventsGoToTheHandlerWhichMayQueueKeys) {
    std::vector<TermEvent::Kind> seen;
    setMouseHandler([&](const TermEvent& e) {
        seen.push_back(e.kind);
        if (e.kind == TermEvent::MouseLeft) pushKey(key::Enter);
    });
    term().mouse({TermEvent::MouseMove, 0, 3, 0});
    term().mouse({TermEvent::MouseLeft});
    term().type("q");
    EXPECT_EQ(inkey(0), key::Enter);
    EXPECT_EQ(inkey(0), 'q');
    EXPECT_EQ(seen, (std::vector<TermEvent::Kind>{TermEvent::MouseMove, TermEvent::MouseLeft}));
}

TEST_F(Keyboard, WithoutAHandlerMouseEventsAreDropped) {
    term().mouse({TermEvent::MouseLeft});
    EXPECT_EQ(inkey(), 0);
}

TEST_F(Keyboard, RunningProcedureIsTheInnermostScope) {
    EXPECT_EQ(currentProc(), "<startup>");
    {
        ProcScope outer("VIDUP");
        setCurrentLine(7);
        {
            ProcScope inner("WIN2");
            EXPECT_EQ(currentProc(), "WIN2");
            EXPECT_EQ(currentLine(), 0);
        }
        EXPECT_EQ(currentProc(), "VIDUP");
        EXPECT_EQ(currentLine(), 7);
    }
    EXPECT_EQ(currentProc(), "<startup>");
}

}  // namespace
}  // namespace mq::test
