#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace mq::test {
namespace {

using Screen = ScreenTest;

const std::string kFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

TEST_F(Screen, SayDropsFractionsAndLeavesTheCursorAfterTheText) {
    say(2.9, 40.0 - 5 / 2.0, "Hello");
    EXPECT_EQ(term().text(2, 37, 5), "Hello");
    EXPECT_EQ(term().cursorRow(), 2);
    EXPECT_EQ(term().cursorCol(), 42);
}

TEST_F(Screen, WritesClipAtTheScreenEdge) {
    say(0, 76, "abcdefgh");
    EXPECT_EQ(term().cursorCol(), 79);
    say(1, -2, "xyz");
    say(25, 0, "lost");
    say(-1, 0, "lost");
    say(1e300, -1e300, "lost");
    EXPECT_EQ(term().text(0, 76, 4), "abcd");
    EXPECT_EQ(term().text(1, 0, 2), "z ");
    EXPECT_EQ(term().row(24), std::string(80, ' '));
}

TEST_F(Screen, BoxDrawsTheEightFramePartsAndKeepsTheInside) {
    say(3, 5, "keep");
    box(2, 4, 5, 10, kFrame);
    EXPECT_EQ(term().text(2, 4, 7), "╔═════╗");
    EXPECT_EQ(term().text(3, 4, 7), "║keep ║");
    EXPECT_EQ(term().text(4, 4, 7), "║     ║");
    EXPECT_EQ(term().text(5, 4, 7), "╚═════╝");
}

TEST_F(Screen, BoxPartsAreTakenInFrameOrder) {
    box(0, 0, 2, 2, "12345678");
    EXPECT_EQ(term().text(0, 0, 3), "123");
    EXPECT_EQ(term().text(1, 0, 3), "8 4");
    EXPECT_EQ(term().text(2, 0, 3), "765");
}

TEST_F(Screen, ClearsUseTheStandardColour) {
    setColour("W/B");
    say(5, 0, std::string(80, 'x'));
    clearRow(5, 70);
    EXPECT_EQ(term().text(5, 60, 20), "xxxxxxxxxx          ");
    EXPECT_EQ(term().attr(5, 75), 0x17);
    clearRect(5, 2, 5, 3);
    EXPECT_EQ(term().text(5, 0, 5), "xx  x");
    clearScreen();
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(term().row(r), std::string(80, ' '));
    EXPECT_EQ(term().attr(24, 79), 0x17);
}

TEST_F(Screen, SavedRectangleComesBackWhereItWas) {
    say(10, 10, "under");
    const ScreenImage under = saveRect(10, 10, 10, 14);
    const ScreenImage whole = saveScreen();
    clearScreen();
    say(0, 0, "top");
    restoreScreen(under);
    EXPECT_EQ(term().text(10, 10, 5), "under");
    EXPECT_EQ(term().text(0, 0, 3), "top");
    restoreScreen(whole);
    EXPECT_EQ(term().text(0, 0, 3), "   ");
}

TEST_F(Screen, AttributeRectangleKeepsTheCharacters) {
    say(7, 0, "shadow");
    setAttrRect(7, 1, 8, 2, 0x08);
    EXPECT_EQ(term().text(7, 0, 6), "shadow");
    EXPECT_EQ(term().attr(7, 0), 0x07);
    EXPECT_EQ(term().attr(7, 1), 0x08);
    EXPECT_EQ(term().attr(8, 2), 0x08);
    EXPECT_EQ(term().attr(7, 3), 0x07);
}

TEST_F(Screen, CursorPositionAndVisibilityReachTheTerminal) {
    setCursor(12, 34);
    setCursorVisible(false);
    EXPECT_EQ(cursorRow(), 12);
    EXPECT_EQ(cursorCol(), 34);
    EXPECT_EQ(term().cursorRow(), 12);
    EXPECT_EQ(term().cursorCol(), 34);
    EXPECT_FALSE(term().cursorVisible());
}

TEST_F(Screen, BatchShowsItsChangesWhenTheOutermostCloses) {
    {
        ScreenBatch outer;
        say(0, 0, "one");
        {
            ScreenBatch inner;
            say(1, 0, "two");
        }
        EXPECT_EQ(term().text(0, 0, 3), "   ");
    }
    EXPECT_EQ(term().text(0, 0, 3), "one");
    EXPECT_EQ(term().text(1, 0, 3), "two");
}

TEST_F(Screen, RepAndCellAt) {
    say(0, 0, rep(205, 3));
    EXPECT_EQ(term().text(0, 0, 4), "═══ ");
    EXPECT_EQ(cellAt(0, 1), (Cell{205, 0x07}));
    EXPECT_EQ(rep('x', -1), "");
}

TEST_F(Screen, ANewTerminalShowsWhatTheScreenHolds) {
    say(4, 4, "kept");
    auto next = std::make_unique<HeadlessTerminal>();
    HeadlessTerminal& t = *next;
    installTerminal(std::move(next));
    EXPECT_EQ(t.text(4, 4, 4), "kept");
}

}  // namespace
}  // namespace mq::test
