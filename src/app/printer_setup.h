// The "}Printer SetUp{" screen: the five printer control codes of PRINT.SET,
// typed as letters, marks or decimal numbers and stored as the single
// characters sent to the printer.
#pragma once
#include <optional>
#include <string>

#include "app/state.h"

namespace mq {

// Edits PRINT.SET in the main work area (which closes the video table; the
// caller opens the catalogue again) and copies the codes into CPI, CPII,
// DDW, DDH and CCPI.
void PRINT(State& st);

// A field's text as typed into the code it stores: a letter or a blank as it
// is, a decimal number 0 to 255 as the character with that code, any other
// single character (a mark such as "@") as itself. nullopt for anything else
// (a number above 255, digits mixed with other characters): such a code is
// refused, never changed into one the user did not type.
std::optional<char> typedCode(const std::string& text);

}  // namespace mq
