// Moviquarium: options and checks first, then everything starts in MainProgram.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/terminal/curses_terminal.h"
#include "print/rendered_destination.h"
#include "shell/command_line.h"
#include "shell/main_program.h"
#include "shell/program_home.h"

int main(int argc, char** argv) {
    if (auto done = mq::handleArguments(argc, argv, stdout, stderr)) return *done;
    // Checked before the terminal is touched, so a pipe gets nothing but this line.
    if (!mq::onTerminal()) {
        std::fputs("moviquarium: needs a terminal on standard input and output\n", stderr);
        return 1;
    }
    if (const std::string why = mq::prepareProgramDirectory(); !why.empty()) {
        std::fprintf(stderr, "moviquarium: %s\n", why.c_str());
        return 1;
    }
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
