#include "app/screen_helpers.h"

namespace mq {

// 40 - length/2 with the fraction of the result dropped: (80 - length) / 2.
int centreCol(std::string_view text) { return (80 - static_cast<int>(text.size())) / 2; }

void sayCentred(int row, std::string_view text) { say(row, centreCol(text), text); }

void WIN2(State& st) {
    box(10, 3, 13, 76, st.FRAME);
    say(11, 4, std::string(72, ' '));
    say(12, 4, std::string(72, ' '));
    for (int row = 11; row <= 13; ++row) say(row, 77, rep(219, 2));
    say(14, 4, rep(219, 75));
}

void WORK(State& st) {
    WIN2(st);
    setColour(st.S + "*/" + st.B + "," + st.E + "/" + st.BAC + "," + st.B);
    say(11, 23, "          Working ... ");
    setColour(st.colourString());
    say(12, 23, "        Please Stand By");
    setCursor(23, 0);
}

void PAWS(State& st) {
    ProcScope proc{"PAWS"};
    const ScreenModesGuard printing;  // the run's console and print switches come back
    setPrint(false);
    setConsole(true);
    WIN2(st);
    say(11, 31, "Print Paused...");
    say(12, 26, "Press Any Key to Continue...");
    setCursor(24, 0);
    waitAnyKey();
}

void LOOK(State& st) {
    WIN2(st);
    const std::string* text = std::get_if<std::string>(&st.SELECTN);
    sayCentred(11, "Looking For " + (text ? *text : std::string()));
    say(12, 32, "Please Stand By");
}

void BEEP(State&) {
    // One clock tick each, in this order; the tone service rounds to ticks.
    for (double frequency : {434.0, 244.0, 352.0, 132.0}) tone(frequency, 1);
}

}  // namespace mq
