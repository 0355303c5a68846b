// Small text rules the catalogue screens share: numbers shown in four
// places, the a-to-z upper-casing of searches, and input bindings over
// program-wide variables.
#pragma once
#include <string>
#include <string_view>

#include "services/screen.h"

namespace mq {

// A number as four characters aligned to the right ("   5"); "****" when it
// does not fit, as a four-place number field shows it.
std::string num4(double number);
// Upper-casing that changes a to z only (other bytes are code page 437).
std::string upperAZ(std::string_view text);
// The filters' text tests, made in place (a filter runs once per record):
// the text with a to z folded to capitals contains, or starts with, the
// search text (already in capitals, as upperAZ gives it).
bool containsAZ(std::string_view text, std::string_view upperNeedle);
bool startsWithAZ(std::string_view text, std::string_view upperNeedle);
std::string trimRight(std::string_view text);
// "Y" or "y".
bool isYes(std::string_view answer);
// Inputs over a variable of the program (a text answer, a typed number).
Binding textVariable(std::string& variable);
Binding numberVariable(double& variable);

}  // namespace mq
