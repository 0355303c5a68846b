/*
 * Feeds lists of mouse events to a translator and compares the keys it pushes and the two
 * countdowns it is left with. The keys go to a function given by the test, so no terminal or
 * keyboard queue is needed. Most cases are rows of one table, built from repeated moves and joined
 * lists; a separate test covers a push that is refused.
 */
#include "mouse/mouse_translator.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "services/screen.h"

namespace mq {
namespace {

TermEvent moved(int dx, int dy) { return {TermEvent::MouseMove, 0, dx, dy}; }
TermEvent button(TermEvent::Kind kind) { return {kind}; }

std::vector<TermEvent> times(int n, TermEvent e) { return std::vector<TermEvent>(n, e); }

// Joins two lists in order, which matters because the countdowns carry over from one event to the
// next. The first list is taken by value, so the caller's stays as it was.
std::vector<TermEvent> operator+(std::vector<TermEvent> a, const std::vector<TermEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    std::string name;
    std::vector<TermEvent> events;
    std::vector<int> keys;
    // What is left until the next key in each direction. Both start at 10, so 10, 10 means
    // untouched or just restarted.
    int horizontal, vertical;  // countdowns afterwards
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Translation : public testing::TestWithParam<Case> {};

TEST_P(Translation, PushesTheKeysAndKeepsTheCountdowns) {
    const Case& c = GetParam();
    std::vector<int> pushed;
    // True tells the translator that the key was taken.
    MouseTranslator t{[&](int code) { pushed.push_back(code); return true; }};
    for (const TermEvent& e : c.events) t.handle(e);
    EXPECT_EQ(pushed, c.keys);
    EXPECT_EQ(t.horizontalCountdown(), c.horizontal);
    EXPECT_EQ(t.verticalCountdown(), c.vertical);
}

// A move counts as one whatever its length, on the axis with the larger distance; a tie is
// horizontal, and a distance of 0 goes right. Five right leave 5, 10. Nine up after them leave 5,
// 1, and the tenth gives Up and sets both back to 10, so the five right are forgotten. Buttons
// give their key at once and leave the counts alone: three right and a click end at 7, 10.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Translation,
    testing::Values(
        Case{"NineRightGiveNothing", times(9, moved(1, 0)), {}, 1, 10},
        Case{"TheTenthRightGivesOneRight", times(9, moved(1, 0)) + times(1, moved(1, 0)), {key::Right}, 10, 10},
        Case{"TwentyRightGiveTwo", times(20, moved(3, 1)), {key::Right, key::Right}, 10, 10},
        Case{"FiveRightThenTenUpGiveOneUp", times(5, moved(1, 0)) + times(10, moved(0, -1)), {key::Up}, 10, 10},
        Case{"UpBeforeItsTenthLeavesHorizontalAlone", times(5, moved(1, 0)) + times(9, moved(0, -1)), {}, 5, 1},
        Case{"EqualDiagonalIsHorizontal", times(10, moved(2, 2)), {key::Right}, 10, 10},
        Case{"EqualDiagonalLeftIsLeft", times(10, moved(-1, 1)), {key::Left}, 10, 10},
        Case{"NoMotionCountsAsRight", times(10, moved(0, 0)), {key::Right}, 10, 10},
        Case{"MostlyDownIsDown", times(10, moved(1, 2)), {key::Down}, 10, 10},
        Case{"MostlyLeftIsLeft", times(10, moved(-3, 2)), {key::Left}, 10, 10},
        Case{"LeftButtonIsEnter", {button(TermEvent::MouseLeft)}, {key::Enter}, 10, 10},
        Case{"RightButtonIsEsc", {button(TermEvent::MouseRight)}, {key::Esc}, 10, 10},
        Case{"MiddleButtonIsF1", {button(TermEvent::MouseMiddle)}, {key::F1}, 10, 10},
        Case{"ButtonsLeaveTheCountdowns", times(3, moved(1, 0)) + times(1, button(TermEvent::MouseLeft)), {key::Enter}, 7, 10},
        Case{"KeysAndNothingAreNotMouseEvents", {TermEvent{TermEvent::Key, 'a'}, TermEvent{}}, {}, 10, 10}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Five moves down bring the vertical count to 5, then the tenth move right offers its key once and
// is refused. Both counts must still go back to 10, or the next move would offer the key again.
TEST(MouseTranslator, AKeyTheFullQueueDropsStillRestartsTheCounts) {
    int offered = 0;
    MouseTranslator t{[&](int) { ++offered; return false; }};
    for (const TermEvent& e : times(5, moved(0, 1)) + times(10, moved(1, 0))) t.handle(e);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(t.horizontalCountdown(), 10);
    EXPECT_EQ(t.verticalCountdown(), 10);
}

}  // namespace
}  // namespace mq
