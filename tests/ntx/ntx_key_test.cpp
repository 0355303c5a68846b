#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "services/table/ntx.h"

namespace mq {
namespace {

struct NumberCase {
    double value;
    int len, dec;
    const char* key;
};

TEST(NtxNumberKey, FormsTheKeyOfANumber) {
    const NumberCase cases[] = {
        {5, 4, 0, "0005"},        {0, 4, 0, "0000"},       {1234, 4, 0, "1234"},
        {12345, 4, 0, "9999"},    {3.14159, 6, 2, "003.14"}, {-5, 4, 0, ",,,'"},
        {-1.5, 5, 1, ",,+.'"},    {-0.2, 4, 0, "0000"},    {-98765, 4, 0, "####"},
        {NAN, 3, 0, "000"},       {INFINITY, 5, 1, "999.9"}, {7, 1, 0, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ntxNumberKey(c.value, c.len, c.dec), c.key) << c.value << " in " << c.len << "," << c.dec;
}

// Whole numbers take a short way round the general formatter; their keys
// must not change: the formatter's own zero-padded digits, or all nines.
TEST(NtxNumberKey, WholeNumbersAsTheFormatterWritesThem) {
    for (int len : {1, 4, 10, 20})
        for (double value : {0.0, 1.0, 9.0, 10.0, 999.0, 9999.0, 10000.0, 123456789.0, 99999999999999.0, 1e15, -0.0,
                             -7.0, -9999.0, -10000.0}) {
            const double mag = std::fabs(value);
            char expected[80];
            int n = std::snprintf(expected, sizeof expected, "%0*.*f", len, 0, mag);
            std::string key = n > len ? std::string(size_t(len), '9') : std::string(expected, size_t(n));
            if (value < 0 && key.find_first_not_of('0') != std::string::npos)
                for (char& c : key) c = char('0' - (c - '0') - 4);
            EXPECT_EQ(ntxNumberKey(value, len, 0), key) << value << " in " << len;
        }
}

TEST(NtxNumberKey, KeysSortLikeTheNumbers) {
    const double ascending[] = {-999.99, -120.5, -12.5, -1, -0.5, 0, 0.25, 1, 12.5, 120.5, 999.99};
    for (size_t i = 1; i < std::size(ascending); ++i)
        EXPECT_LT(ntxNumberKey(ascending[i - 1], 6, 2), ntxNumberKey(ascending[i], 6, 2))
            << ascending[i - 1] << " before " << ascending[i];
}

struct FieldCase {
    FieldDef field;
    std::string stored, key;
};

TEST(NtxKey, FormsTheKeyOfAField) {
    const FieldCase cases[] = {
        {{"TITLE", 'C', 6, 0}, "Abc", "Abc   "},
        {{"TITLE", 'C', 6, 0}, "Abcdefgh", "Abcdef"},
        {{"TITLE", 'C', 4, 0}, "\x8e\x99z ", "\x8e\x99z "},
        {{"TNUM", 'N', 4, 0}, "   5", "0005"},
        {{"TNUM", 'N', 4, 0}, "    ", "0000"},
        {{"TNUM", 'N', 4, 0}, "  -5", ",,,'"},
        {{"PRICE", 'N', 6, 2}, "  3.50", "003.50"},
        {{"PRICE", 'N', 6, 2}, "   .50", "000.50"},
        {{"PRICE", 'N', 6, 2}, "     5", "005.00"},
        {{"PRICE", 'N', 6, 2}, "      ", "000.00"},
        {{"TNUM", 'N', 4, 0}, "12  ", "0012"},
        {{"TNUM", 'N', 4, 0}, "+012", "0012"},  // as num() reads it
        // More digits than a double holds: the key is the number as read.
        {{"BIG", 'N', 17, 0}, "12345678901234567", "12345678901234568"},
        {{"BOUGHT", 'D', 8, 0}, "20261220", "20261220"},
    };
    for (const auto& c : cases) EXPECT_EQ(ntxKey(c.field, c.stored), c.key) << c.field.type << " '" << c.stored << "'";
}

}  // namespace
}  // namespace mq
