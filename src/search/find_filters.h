// The filters of the Find menu's searches. Each reads the search value from
// the program-wide SELECTN every time a record is tested, and reads the
// fields in place by their numbers, so a search over a large catalogue copies
// nothing per record.
#pragma once
#include <string_view>
#include <vector>

#include "app/state.h"

namespace mq {

// SELECTN (text) occurs in at least one of the fields, letters a to z
// matching their capitals.
Filter occursIn(State& st, const std::vector<std::string_view>& fields);
// The first two characters of the field equal SELECTN (two characters)
// exactly, capitals and small letters distinct.
Filter codeIs(State& st, std::string_view field);
// The tape number equals SELECTN (a number).
Filter tapeNumberIs(State& st);

}  // namespace mq
