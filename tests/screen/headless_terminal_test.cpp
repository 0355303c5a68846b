#include <gtest/gtest.h>

#include "platform/headless/headless_terminal.h"

namespace mq::test {
namespace {

TEST(HeadlessTerminal, ScriptGivesEventsInOrderThenNoneOrExhausted) {
    HeadlessTerminal t;
    t.type("a");
    t.press(-9);
    t.mouse({TermEvent::MouseRight});
    EXPECT_EQ(t.pending(), 3u);
    EXPECT_EQ(t.poll(-1).key, 'a');
    EXPECT_EQ(t.poll(0).key, -9);
    EXPECT_EQ(t.poll(100).kind, TermEvent::MouseRight);
    EXPECT_EQ(t.poll(0).kind, TermEvent::None);
    EXPECT_EQ(t.poll(5000).kind, TermEvent::None);
    EXPECT_THROW(t.poll(-1), ScriptExhausted);
}

// Keys after a hold wait for a wait: a look for a waiting key finds none.
TEST(HeadlessTerminal, HoldKeepsTheNextKeysForAWait) {
    HeadlessTerminal t;
    t.type("a");
    t.hold();
    t.type("b");
    t.hold();
    t.type("c");
    EXPECT_EQ(t.pending(), 3u);
    EXPECT_EQ(t.poll(0).key, 'a');
    EXPECT_EQ(t.poll(0).kind, TermEvent::None);
    EXPECT_EQ(t.poll(0).kind, TermEvent::None);
    EXPECT_EQ(t.poll(-1).key, 'b');
    EXPECT_EQ(t.poll(0).kind, TermEvent::None);
    EXPECT_EQ(t.poll(100).key, 'c');
    EXPECT_EQ(t.pending(), 0u);
}

TEST(HeadlessTerminal, SnapshotKeepsThePresentedCells) {
    HeadlessTerminal t;
    Cells cells{};
    cells[0] = Cell{'x', 0x1F};
    t.present(cells, 3, 4, false);
    t.snapshot("x shown");
    cells[0].ch = 'y';
    EXPECT_EQ(t.pending(), 0u);
    EXPECT_EQ(t.poll(0).kind, TermEvent::None);
    t.present(cells, 0, 0, true);
    EXPECT_EQ(t.snapshotText("x shown", 0, 0, 1), "x");
    EXPECT_EQ(t.snapshotAttr("x shown", 0, 0), 0x1F);
    EXPECT_EQ(t.snapshotRow("never", 0), "");
    EXPECT_EQ(t.text(0, 0, 1), "y");
    EXPECT_EQ(t.ch(0, 0), 'y');
}

TEST(HeadlessTerminal, RecordsTonesSuspendsAndMousePresence) {
    HeadlessTerminal t;
    EXPECT_FALSE(t.mousePresent());
    t.setMouse(true);
    EXPECT_TRUE(t.mousePresent());
    t.tone(440, 2);
    t.suspend();
    t.resume();
    ASSERT_EQ(t.tones().size(), 1u);
    EXPECT_EQ(t.tones()[0].frequency, 440);
    EXPECT_EQ(t.suspends(), 1);
}

}  // namespace
}  // namespace mq::test
