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
// The text tests of the searches, read in place with no copy: needle occurs
// in text, and text begins with entry, letters a to z matching their capitals
// on both sides.
bool containsAZ(std::string_view text, std::string_view needle);
bool beginsWithAZ(std::string_view text, std::string_view entry);
std::string trimRight(std::string_view text);
// "Y" or "y".
bool isYes(std::string_view answer);
// Inputs over a variable of the program (a text answer, a typed number).
Binding textVariable(std::string& variable);
Binding numberVariable(double& variable);
// Blanks added (or the text cut) to exactly width characters.
std::string padRight(std::string_view text, size_t width);
// A date as MM/DD/YY, two digits each.
std::string mmddyy(const Date& date);

}  // namespace mq
