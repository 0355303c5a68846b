/*
 * Switches the mouse on and off on a headless terminal and reads which keys come out. The
 * fixture's tests install a terminal with or without a mouse, call M_SET_ON with their own
 * translator, queue events and typed letters, and take the keys with inkey in that order. The last
 * test leaves the switch out and lets a translator push straight into a full keyboard queue.
 * Terminal and queue are shared by the whole process, so each install is followed by clearing the
 * typeahead.
 */
#include <gtest/gtest.h>

#include <memory>

#include "mouse/mouse.h"
#include "mouse/mouse_translator.h"
#include "platform/headless/headless_terminal.h"
#include "services/screen.h"

namespace mq {
namespace {

class MouseSwitch : public testing::Test {
protected:
    HeadlessTerminal& install(bool mouse) {
        auto term = std::make_unique<HeadlessTerminal>();
        term->setMouse(mouse);
        // Taken before the move, which leaves term empty. It stays good until another terminal is
        // installed.
        HeadlessTerminal& ref = *term;
        installTerminal(std::move(term));
        clearTypeahead();
        return ref;
    }
    // Runs while the translator still exists, as members are destroyed only after TearDown.
    void TearDown() override { M_SET_OFF(); }
    MouseTranslator translator;  // each test's own, as each run has the program's own
};

TEST_F(MouseSwitch, WithoutAMouseSwitchingOnFailsAndButtonsGiveNothing) {
    HeadlessTerminal& term = install(false);
    EXPECT_FALSE(M_SET_ON(translator));
    EXPECT_FALSE(M_SET_ON(translator));
    EXPECT_FALSE(term.mouseReporting());
    term.mouse({TermEvent::MouseLeft});
    // The letter is a marker: a key made from the click would be read before it.
    term.type("x");
    EXPECT_EQ(inkey(0), 'x');
}

TEST_F(MouseSwitch, SwitchedOnTheButtonsAreKeys) {
    HeadlessTerminal& term = install(true);
    EXPECT_TRUE(M_SET_ON(translator));
    EXPECT_TRUE(term.mouseReporting());  // reports on only with the translator in place
    term.mouse({TermEvent::MouseLeft});
    term.mouse({TermEvent::MouseRight});
    term.mouse({TermEvent::MouseMiddle});
    EXPECT_EQ(inkey(0), key::Enter);
    EXPECT_EQ(inkey(0), key::Esc);
    EXPECT_EQ(inkey(0), key::F1);
}

TEST_F(MouseSwitch, SwitchedOffTheMouseGivesNoKeys) {
    HeadlessTerminal& term = install(true);
    EXPECT_TRUE(M_SET_ON(translator));
    EXPECT_TRUE(M_SET_OFF());
    EXPECT_FALSE(term.mouseReporting());
    term.mouse({TermEvent::MouseLeft});
    term.type("x");
    EXPECT_EQ(inkey(0), 'x');
}

TEST_F(MouseSwitch, SwitchingOnAgainKeepsTheCountdowns) {
    HeadlessTerminal& term = install(true);
    EXPECT_TRUE(M_SET_ON(translator));
    // Six moves here and four after switching on again make the ten that give one Right. If the
    // count restarted, six would still be missing and 'b' would come first.
    for (int i = 0; i < 6; ++i) term.mouse({TermEvent::MouseMove, 0, 1, 0});
    term.type("a");
    EXPECT_EQ(inkey(0), 'a');
    EXPECT_TRUE(M_SET_ON(translator));
    for (int i = 0; i < 4; ++i) term.mouse({TermEvent::MouseMove, 0, 1, 0});
    term.type("b");
    EXPECT_EQ(inkey(0), key::Right);
    EXPECT_EQ(inkey(0), 'b');
}

TEST(MouseQueue, AFullKeyboardQueueDropsTheKeyAndKeepsTheOthers) {
    installTerminal(std::make_unique<HeadlessTerminal>());
    clearTypeahead();
    // Fifteen keys fill the queue, so the click's Enter would be the sixteenth. The translator
    // gets pushKey's refusal and the fifteen stay in order.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(pushKey('a' + i));
    MouseTranslator t{[](int code) { return pushKey(code); }};
    t.handle({TermEvent::MouseLeft});
    for (int i = 0; i < 15; ++i) EXPECT_EQ(inkey(-1), 'a' + i);
    EXPECT_EQ(inkey(-1), 0);
}

}  // namespace
}  // namespace mq
