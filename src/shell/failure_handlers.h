// What the user sees when a service operation fails, and what happens next.
// Each handler starts on the screen, reports on row 0 or in the message
// window, and either ends the run or answers true to retry.
#pragma once
#include <string>

#include "app/state.h"

namespace mq {

bool EXPR_ERROR(State& st, const std::string& NAME, int LINE, const std::string& INFO, const std::string& MODEL);
bool UNDEF_ERROR(State& st, const std::string& NAME, int LINE, const std::string& INFO, const std::string& MODEL,
                 const std::string& _1);
bool MISC_ERROR(State& st, const std::string& NAME, int LINE, const std::string& INFO, const std::string& MODEL);
bool OPEN_ERROR(State& st, const std::string& NAME, int LINE, const std::string& INFO, const std::string& MODEL,
                const std::string& _1);
bool DB_ERROR(State& st, const std::string& NAME, int LINE, const std::string& INFO);
bool PRINT_ERROR(State& st, const std::string& NAME, int LINE);
// No room left on the drive: said in the message window; the operation gives
// up (its files are as they were) and the run goes on.
bool DISK_FULL(State& st, const std::string& _1);

// Routes every failure of the services to its handler by its kind.
void installFailureHandlers(State& st);

// "out of memory", "multiple errors" and the like: shown, then the run ends.
[[noreturn]] void endWithFailure(State& st, const std::string& INFO);

}  // namespace mq
