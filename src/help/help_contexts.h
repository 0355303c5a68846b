// Every screen that waits for a key, by the procedure name it reports while
// it waits (what the help key starts with, and the NAME a failure handler is
// given), with the input fields it edits. Every ProcScope of the program
// opens one of these names; the shipped help texts hold an entry for every
// procedure and every field listed here. Tests check all three.
#pragma once
#include <string>
#include <vector>

namespace mq::help {

struct HelpContext {
    const char* proc;    // the ProcScope name of the screen
    const char* screen;  // what the user sees, for people reading this table
    std::vector<std::string> fields;  // input fields, "" when the screen has none
};

const std::vector<HelpContext>& helpContexts();

}  // namespace mq::help
