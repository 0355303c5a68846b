// Numbers read from their stored digits: the short way for whole numbers
// gives what the general reader gives.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "services/table.h"

namespace mq {
namespace {

// The general reader: blanks and NULs trimmed, a leading '+' dropped, from_chars.
double generalReading(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
    if (b < e && s[b] == '+') ++b;
    double value = 0;
    const auto res = std::from_chars(s.data() + b, s.data() + e, value);
    return res.ec == std::errc() ? value : 0.0;
}

TEST(StoredNumber, ReadsAsTheGeneralReaderDoes) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"   7", 7},       {"9999", 9999},   {"-999", -999}, {"    ", 0},  {"", 0},      {"  -0", 0},
        {"  +5", 5},       {" 1.50", 1.5},   {"-", 0},       {"12a4", 12}, {std::string("\0\0 3", 4), 3},
        {"999999999999999", 999999999999999.0},  {"1234567890123456", 1234567890123456.0},
        // Beyond the general reader: no value outgrows its field, and a tape "nan" would equal no tape.
        {" nan", 0},       {"-inf", 0},      {"infinity", 0}, {"1e99", 1},  {"-2E999", -2},
    };
    for (const auto& [stored, value] : cases) EXPECT_EQ(storedNumber(stored), value) << '"' << stored << '"';
    std::mt19937 random(5);
    const std::string alphabet = "0123456789 -+.";
    for (int i = 0; i < 20000; ++i) {
        std::string s(random() % 18, ' ');
        for (char& c : s) c = alphabet[random() % alphabet.size()];
        const double want = generalReading(s), got = storedNumber(s);
        EXPECT_TRUE(got == want && std::signbit(got) == std::signbit(want)) << '"' << s << "\" " << got << " " << want;
    }
}

}  // namespace
}  // namespace mq
