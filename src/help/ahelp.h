// Context help entry point. The program calls it once with four values to
// set the help facility up, and binds F10 to its three-value form.
#pragma once
#include <string>
#include <vector>

#include "app/state.h"

namespace mq {

// Set-up (HELPINIT): the help file name, a number that is not used, the
// options text and the colour list. Creates the help table and its indexes
// in the program directory when they are missing. 1 when the facility is
// ready, 0 when the file name is blank, -1 when the table cannot be made.
int AHELP(State& st, const std::string& file, double line, const std::string& options,
          std::vector<std::string>& colours);
// A help request from a wait: the running procedure, its line and the input
// field being edited ("" outside an input form). Shows the entry for that
// place and puts every piece of the program's screen and state back after.
void AHELP(State& st, const std::string& proc, int line, const std::string& var);

}  // namespace mq
