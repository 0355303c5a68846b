// A small screen to try the screen services on a real terminal: a box, a
// light-bar menu and an input form; F1 and F10 answer from every wait. Esc on
// the menu ends it.
#include <cstdio>
#include <exception>
#include <string>

#include "mouse/mouse.h"
#include "platform/terminal/curses_terminal.h"
#include "services/screen.h"

namespace {

using namespace mq;

const std::string kFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

void drawDesk(bool mouse) {
    setColour("W+/B,N/W,GR+/B");
    clearScreen();
    box(2, 20, 12, 59, kFrame);
    say(2, 33, "}Screen demo{");
    say(21, 0, mouse ? "Mouse: on" : "Mouse: none");
    say(23, 0, "Arrows move  Enter chooses  F1/F10 help  Esc ends");
}

// A menu item whose message fills the message row, so a shorter message
// leaves nothing of a longer one behind.
void item(int row, const char* text, std::string message) {
    message.resize(80, ' ');
    prompt(row, 24, text, message);
}

void showHelp(int code, const std::string& proc, int line, const std::string& var) {
    clearRow(22);
    say(22, 0, (code == key::F1 ? "F1" : "F10") + std::string(" help for ") + proc + " line " +
                   std::to_string(line) + (var.empty() ? "" : " field " + var));
}

void editForm() {
    ProcScope proc{"FORM"};
    static std::string title = "Casablanca          ";
    static double tape = 12;
    box(14, 20, 18, 59, kFrame);
    say(14, 35, "}Form{");
    say(15, 22, "Title");
    addGet(15, 30, "TITLE", {[] { return Value{title}; }, [](const Value& v) { title = std::get<std::string>(v); }},
           std::string(20, 'X'));
    say(16, 22, "Tape");
    addGet(16, 30, "TNUM", {[] { return Value{tape}; }, [](const Value& v) { tape = std::get<double>(v); }}, "####");
    read();
    say(17, 22, "Stored: tape " + std::to_string(static_cast<int>(tape)));
}

void showCodePage() {
    ProcScope proc{"CODEPAGE"};
    clearScreen();
    for (int ch = 0; ch < 256; ++ch) say(4 + ch / 32, 8 + 2 * (ch % 32), rep(ch, 1));
    pressAnyKey();
}

int runDemo() {
    ProcScope proc{"DEMO"};
    for (int code : {key::F1, key::F10})
        setKey(code, [code](const std::string& p, int line, const std::string& var) { showHelp(code, p, line, var); });
    MouseTranslator translator;
    const bool mouse = M_SET_ON(translator);
    for (int choice = 1;;) {
        drawDesk(mouse);
        setMessageRow(24);
        item(4, "Edit the form", "Two fields in a box");
        item(6, "Show the code page", "All 256 characters");
        item(8, "Beep", "A short tone");
        item(10, "Quit", "Back to the shell");
        choice = menuTo(choice);
        if (choice == 1) editForm();
        if (choice == 2) showCodePage();
        if (choice == 3) tone(440, 4);
        if (choice == 0 || choice == 4) break;
        if (choice == 1) pressAnyKey();
    }
    M_SET_OFF();
    return 0;
}

}  // namespace

int main() {
    try {
        mq::installTerminal(mq::makeCursesTerminal());
        return runDemo();
    } catch (const mq::EndRun& end) {
        return end.exitCode;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "moviquarium-screen-demo: %s\n", e.what());
        return 1;
    }
}
