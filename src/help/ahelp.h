// Context help entry point. The program calls it once with four values to
// set the help facility up, and binds F10 to its three-value form.
#pragma once
#include <string>
#include <vector>

#include "app/state.h"

namespace mq {

// What the set-up call handed over.
struct HelpSetup {
    std::string file;     // help table, "HELP.PLS"
    std::string options;  // "/B2/C1/D1/E0/s0/m0"
    std::vector<std::string> colours;
};

// Set-up: records the help file, options and colours. 1 when the facility
// is ready, 0 when the file name is blank.
int AHELP(State& st, const std::string& file, double line, const std::string& options,
          std::vector<std::string>& colours);
// A help request from a wait: the running procedure, its line and the input
// field being edited. Shows nothing yet.
void AHELP(State& st, const std::string& proc, int line, const std::string& var);

const HelpSetup& helpSetup();

}  // namespace mq
