// Index keys from field values.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "services/table/ntx.h"

namespace mq {
namespace {

double storedNumber(std::string_view stored) {
    const auto first = stored.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;  // a blank number reads 0
    const auto last = stored.find_last_not_of(' ');
    double value = 0;
    const auto res = std::from_chars(stored.data() + first, stored.data() + last + 1, value);
    return res.ec == std::errc() ? value : 0;
}

}  // namespace

// Zero-filled digits sort numerically. A negative number turns every digit d
// into '0' - d - 4, all below '0' and larger magnitudes lower, so negatives
// come first and in order. A number too wide for the field keeps the largest
// magnitude that fits, so the order still holds at the edges.
std::string ntxNumberKey(double value, int len, int dec) {
    if (len <= 0) return {};
    dec = std::clamp(dec, 0, std::max(0, len - 2));
    const double mag = std::isnan(value) ? 0 : std::fabs(value);
    std::string s(static_cast<size_t>(len) + 48, '\0');
    const int n = mag < 1e30 ? std::snprintf(s.data(), s.size(), "%0*.*f", len, dec, mag) : -1;
    if (n < 0 || n > len) {
        s.assign(static_cast<size_t>(len), '9');
        if (dec > 0) s[static_cast<size_t>(len - dec - 1)] = '.';
    } else {
        s.resize(static_cast<size_t>(n));
    }
    const bool negative = value < 0 && s.find_first_of("123456789") != std::string::npos;
    if (negative)
        for (char& c : s)
            if (c >= '0' && c <= '9') c = static_cast<char>('0' - (c - '0') - 4);
    return s;
}

std::string ntxKey(const FieldDef& field, std::string_view stored) {
    if (field.type == 'N' || field.type == 'F') return ntxNumberKey(storedNumber(stored), field.len, field.dec);
    std::string key(stored.substr(0, static_cast<size_t>(std::max(field.len, 0))));
    key.resize(static_cast<size_t>(std::max(field.len, 0)), ' ');
    return key;
}

}  // namespace mq
