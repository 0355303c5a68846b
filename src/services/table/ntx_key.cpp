// Index keys from field values.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "services/table/field_codec.h"
#include "services/table/ntx.h"

namespace mq {
namespace {

// A plain non-negative number stored in the field's own layout (leading
// blanks, digits, the point in its place) is its key with the blanks as
// zeros: the general path would parse and print the same digits. At most 15
// digits, so the general path's double holds them exactly. False for
// anything else, which takes the general path.
bool keyFromStoredDigits(std::string_view stored, int len, int dec, std::string& key) {
    if (len <= 0 || stored.size() != static_cast<size_t>(len) || dec < 0 || (dec > 0 && dec > len - 2)) return false;
    const size_t point = dec > 0 ? static_cast<size_t>(len - dec - 1) : stored.size();
    size_t at = 0;
    while (at < stored.size() && stored[at] == ' ') ++at;
    if (at > point) return false;
    int digits = 0;
    for (size_t i = at; i < stored.size(); ++i) {
        if (i == point) {
            if (stored[i] != '.') return false;
        } else if (stored[i] < '0' || stored[i] > '9' || ++digits > 15) {
            return false;
        }
    }
    key.assign(stored);
    std::fill(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(at), '0');
    return true;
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
    int n = -1;
    if (dec == 0 && mag < 1e15 && mag == std::floor(mag)) {
        // Whole numbers (tape numbers, every seek) without the general formatter.
        auto whole = static_cast<uint64_t>(mag);
        char digits[20];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        n = std::max(count, len);
        std::fill(s.begin(), s.begin() + (n - count), '0');
        for (int i = 0; i < count; ++i) s[static_cast<size_t>(n - 1 - i)] = digits[i];
    } else if (mag < 1e30) {
        n = std::snprintf(s.data(), s.size(), "%0*.*f", len, dec, mag);
    }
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

void ntxKey(const FieldDef& field, std::string_view stored, std::string& key) {
    if (field.type == 'N' || field.type == 'F') {
        if (!keyFromStoredDigits(stored, field.len, field.dec, key))
            key = ntxNumberKey(codec::parseNumber(stored), field.len, field.dec);  // the value num() reads
        return;
    }
    key.assign(stored.substr(0, static_cast<size_t>(std::max(field.len, 0))));
    key.resize(static_cast<size_t>(std::max(field.len, 0)), ' ');
}

std::string ntxKey(const FieldDef& field, std::string_view stored) {
    std::string key;
    ntxKey(field, stored, key);
    return key;
}

}  // namespace mq
