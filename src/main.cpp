// Moviquarium: the program takes no arguments; everything starts in MainProgram.
#include <cstdio>
#include <exception>

#include "platform/terminal/curses_terminal.h"
#include "print/rendered_destination.h"
#include "shell/main_program.h"

int main() {
    try {
        mq::installTerminal(mq::makeCursesTerminal());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "moviquarium: %s\n", e.what());
        return 1;
    }
    mq::print::installRenderedDestinations();  // MOVIQUARIUM_PRINTER=pdf:DIR, png:DIR, text:DIR
    int code = 0;
    {
        mq::State st;
        code = mq::runWithHandlers(st, [&st] { mq::MainProgram(st); });
    }
    mq::installTerminal(nullptr);  // gives the terminal back as it was
    return code;
}
