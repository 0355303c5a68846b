// The benchmark's generated video records: the catalogue's 646-byte layout,
// the same values for the engine and for the SQLite baseline.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/table.h"

namespace mq::bench {

constexpr int videoFieldCount = 18;
const std::vector<FieldDef>& videoFields();  // TNUM N4, TITLE C30, ... COM8 C60

// One record: the text of each field in videoFields() order (numbers as
// digits), never wider than the field.
using VideoRecord = std::array<std::string, videoFieldCount>;
VideoRecord videoRecord(uint32_t i);  // i from 1; deterministic

// Tape numbers run 1..9999 (TNUM is four digits wide), so large tables repeat them.
int tapeNumber(uint32_t i);
// The substring the scans look for, case-insensitively, in TITLE (lower-case letters).
constexpr const char* titleNeedle = "mount";
// The scan's condition: titleNeedle anywhere in the title, any letter case.
bool titleMatches(std::string_view title);

}  // namespace mq::bench
