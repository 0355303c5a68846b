// The help facility's own questions, which leave any input form of the
// program open underneath untouched: a one-line input field, a question with
// two choices, and the lists of subjects and keywords.
#pragma once
#include <string>

#include "help/help_request.h"

namespace mq::help {

// HELPREAD: edits text (its length is the field's width) between brackets at
// col and col + width + 1 in the current colour. r.key: 13 after Enter,
// Ctrl+W, F2 or a keyword pick; 27 after Esc; -2 after F3; the character
// typed when typing ran past the end. Returns the text as edited.
std::string HELPREAD(Request& r, int row, int col, std::string text);
// HELPDLOG: 1 or 2 for the choice taken, 0 for Esc. Leaves the list colours set.
int HELPDLOG(Request& r, const std::string& question, const std::string& first, const std::string& second);

enum class ListKind { Subjects = 2, Keywords = 3 };
// HELPINDX: after Enter r.find holds the chosen entry's key (the keyword in
// pick mode), after Esc it is empty; r.key is the last key.
void HELPINDX(Request& r, ListKind kind);
// HELPKEYW: the keyword search; on a match browsing is on and the table
// filtered to the matches, the first current.
void HELPKEYW(Request& r);

}  // namespace mq::help
