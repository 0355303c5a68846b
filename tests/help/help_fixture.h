// The help facility on the headless terminal: a program directory with the
// shipped help table (or a table of the test's own), requests made as a wait
// of the program would make them, and the help window read back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/ahelp.h"
#include "help/help_request.h"
#include "help/help_source.h"
#include "support/flow/program_driver.h"

namespace mq::test {

class HelpTest : public ::testing::Test {
public:
    void SetUp() override;
    HeadlessTerminal& term() { return p.term(); }
    // Replaces the help table of the program directory with these entries
    // (indexes built) and sets the facility up with the options.
    void useEntries(const std::vector<help::SourceEntry>& entries, const std::string& options = "/B2/C1/D1/E0/s0/m0");
    void setUp(const std::string& options = "/B2/C1/D1/E0/s0/m0");
    // A request from procedure proc with field var, the cursor at row, col,
    // under the program's failure handlers. The screen before the request is
    // kept as "before", the window as "help" (at the first key read), the
    // screen after as "after".
    void request(const std::string& proc, const std::string& var, int row, int col);
    // Text of a snapshot at a row and column, as many cells as the UTF-8 text.
    ::testing::AssertionResult shows(const std::string& snapshot, int row, int col, const std::string& text);
    std::string before;  // screen text before the request
    std::string after;   // screen text after it
    int failures = 0;    // failures that reached the program's handlers
    ProgramDriver p;
    State* st = nullptr;
};

// An entry with an automatically placed window.
help::SourceEntry entry(const std::string& key, const std::string& title, const std::string& text,
                        const std::string& subject = {});
// A text of n hard lines.
std::string linesOfText(int n);
// Every field of every entry the same, in the same order.
void expectSameEntries(const std::vector<help::SourceEntry>& a, const std::vector<help::SourceEntry>& b);

}  // namespace mq::test
