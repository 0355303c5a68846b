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

// The 10,000 tape numbers the seek benchmarks look up in a table of n records.
std::vector<int> seekTapeNumbers(long n);

// What a walk in title order saw, in order: record numbers, tape numbers and
// the first letter of each title. Blank padding aside, both sides see the same.
class WalkHash {
public:
    void add(uint32_t recno, int tnum, const char* title) {
        for (uint64_t part : {uint64_t(recno), uint64_t(uint32_t(tnum)), uint64_t(title ? uint8_t(title[0]) : 0)})
            state_ = (state_ ^ part) * 0x100000001B3ull;
    }
    // Exact in a benchmark counter (a double).
    double value() const { return double(state_ >> 11); }

private:
    uint64_t state_ = 0xCBF29CE484222325ull;
};

// Quick number information's answer as one number.
inline double quickInfoResult(double highest, double nextMissing) { return highest * 100000 + nextMissing; }

}  // namespace mq::bench
