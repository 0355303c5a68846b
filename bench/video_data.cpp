/*
 * Builds the benchmark's data from a record number alone: mix turns the number into a seed, phrase
 * turns seeds into words, and videoRecord puts them in the field order videoFields gives. No state
 * passes between calls, so records can be made in any order. seekTapeNumbers goes through the same
 * tapeNumber as videoRecord, so its keys exist in a table of records 1 to n.
 */
#include "video_data.h"

#include <random>

namespace mq::bench {

namespace {

const char* const words[] = {"The",   "Green",  "Mountain", "Night",  "Return", "Of",     "Dark",    "River",
                             "Last",  "Summer", "City",     "Dream",  "Stone",  "Mounted", "Silver", "Road",
                             "House", "Blue",   "Fire",     "Winter", "Ghost",  "Star",   "Island",  "Secret"};
constexpr uint32_t wordCount = sizeof words / sizeof words[0];

// A small fixed generator (splitmix64), so every run builds the same data.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::string phrase(uint64_t seed, size_t width) {
    std::string s;
    for (int w = 0; w < 4; ++w) {
        std::string next = std::string(s.empty() ? "" : " ") + words[mix(seed + w) % wordCount];
        // Stops before the word that would overflow: at width 24, "Mountain Mounted" (16) cannot
        // take " Mountain" (9).
        if (s.size() + next.size() > width) break;
        s += next;
    }
    return s;
}

}  // namespace

const std::vector<FieldDef>& videoFields() {
    static const std::vector<FieldDef> fields = [] {
        std::vector<FieldDef> f = {{"TNUM", 'N', 4, 0},    {"TITLE", 'C', 30, 0},  {"START", 'N', 4, 0},
                                   {"RATE", 'C', 2, 0},    {"CAT", 'C', 2, 0},     {"STAR", 'C', 30, 0},
                                   {"COSTAR", 'C', 29, 0}, {"USER1", 'C', 30, 0},  {"USER2", 'C', 29, 0},
                                   {"USER3", 'C', 5, 0}};
        // The widths now add up to 165 + 8 * 60 = 645, and the deletion flag makes 646.
        for (int i = 1; i <= 8; ++i) f.push_back({"COM" + std::to_string(i), 'C', 60, 0});
        return f;
    }();
    return fields;
}

int tapeNumber(uint32_t i) { return int(1 + mix(i) % 9999); }

VideoRecord videoRecord(uint32_t i) {
    uint64_t seed = mix(i * 977ull);
    // At most 24 + 1 + 3 = 28 characters, within TITLE's 30.
    std::string title = phrase(seed, 24) + " " + std::to_string(i % 1000);
    VideoRecord r = {std::to_string(tapeNumber(i)),
                     title,
                     std::to_string(seed % 9000),
                     seed % 3 ? "PG" : "R",
                     std::string("C") + std::to_string(seed % 9),
                     phrase(seed + 11, 30),
                     phrase(seed + 23, 29),
                     phrase(seed + 37, 30),
                     "",
                     "VHS",
                     phrase(seed + 41, 60)};
    // COM1 is index 10, so only 12 and 15, COM3 and COM6, get text here.
    for (int c = 11; c < videoFieldCount; ++c) r[size_t(c)] = c % 3 ? "" : phrase(seed + 50 + uint64_t(c), 60);
    return r;
}

std::vector<int> seekTapeNumbers(long n) {
    std::mt19937 random(7);
    std::vector<int> tapes(10'000);
    // Maps to record numbers 1 to n, so n must be at least 1; a plain remainder gives the same
    // picks with every standard library.
    for (int& tape : tapes) tape = tapeNumber(uint32_t(random() % uint32_t(n) + 1));
    return tapes;
}

// One pass over the bytes; OR-ing 0x20 folds ASCII letters to lower case
// and turns no other byte into a lower-case letter.
bool titleMatches(std::string_view title) {
    const std::string_view needle = titleNeedle;
    // Adding on the left avoids the unsigned wrap that a subtraction would give for titles shorter
    // than the needle.
    for (size_t at = 0; at + needle.size() <= title.size(); ++at) {
        size_t k = 0;
        while (k < needle.size() && (title[at + k] | 0x20) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

}  // namespace mq::bench
