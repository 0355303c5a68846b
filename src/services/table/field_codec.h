// Field values as dBASE III stores them: numbers right-aligned in their width
// with their decimals, text left-aligned and blank-padded, logicals as one letter.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "services/table.h"

namespace mq::codec {

// The number in the field's width and decimals; nullopt when it does not fit.
std::optional<std::string> formatNumber(double value, int len, int dec);
// A stored numeric value; blanks (and anything that is not a number) read 0.
double parseNumber(std::string_view stored);
bool parseLogical(std::string_view stored);
// Writes text into a field of width len: cut or blank-padded.
void putText(char* field, int len, std::string_view text);
std::string upper(std::string_view text);

}  // namespace mq::codec
