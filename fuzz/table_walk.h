// Reads a table the way the program does: open, every record, every field
// and memo text, in record order and backwards.
#pragma once
#include <string>

namespace mq::fuzz {

void walkTable(const std::string& path);

}  // namespace mq::fuzz
