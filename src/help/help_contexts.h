// Where F10 can be pressed: each screen's procedure name (what the help key
// starts with) and the input fields it edits. The shipped help texts hold an
// entry for every procedure and every field listed here.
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
