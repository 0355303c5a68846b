// Context help entry point. The program calls it once with four values to
// set the help facility up, and binds F10 to its three-value form.
#pragma once
#include <string>
#include <vector>

#include "app/state.h"

namespace mq {

// Set-up: records the help file, options and colours in st.help. 1 when the facility
// is ready, 0 when the file name is blank.
int AHELP(State& st, const std::string& file, double line, const std::string& options,
          std::vector<std::string>& colours);
// A help request from a wait: the running procedure, its line and the input
// field being edited. Shows nothing yet.
void AHELP(State& st, const std::string& proc, int line, const std::string& var);

}  // namespace mq
