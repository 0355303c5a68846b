#include "services/table/field_codec.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mq::codec {

namespace {
// A whole number written digit by digit, as "%*.*f" writes it (decimals all
// zero); nullopt when it does not fit. Most stored numbers are whole, and
// this spares the general formatter.
std::optional<std::string> formatWhole(long long whole, int len, int dec) {
    const bool negative = whole < 0;
    unsigned long long mag = negative ? 0ull - static_cast<unsigned long long>(whole) : static_cast<unsigned long long>(whole);
    std::string out(static_cast<size_t>(len), ' ');
    int at = len;
    if (dec > 0) {
        if (dec + 2 > len) return std::nullopt;
        at -= dec;
        std::memset(out.data() + at, '0', static_cast<size_t>(dec));
        out[static_cast<size_t>(--at)] = '.';
    }
    do {
        if (at == 0) return std::nullopt;
        out[static_cast<size_t>(--at)] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    if (negative) {  // "-0" never arises: a zero is not negative here
        if (at == 0) return std::nullopt;
        out[static_cast<size_t>(--at)] = '-';
    }
    return out;
}
}  // namespace

std::optional<std::string> formatNumber(double value, int len, int dec) {
    if (!std::isfinite(value) || len <= 0 || len > 64) return std::nullopt;
    if (std::fabs(value) < 1e15 && dec >= 0 && dec <= 15 && value == std::trunc(value))
        return formatWhole(static_cast<long long>(value), len, dec);
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, "%*.*f", len, dec, value);
    if (n < 0 || n > len) return std::nullopt;
    std::string out(buf, static_cast<size_t>(n));
    // "-0" and "-0.00" are stored as plain zero.
    if (auto minus = out.find('-'); minus != std::string::npos &&
                                    out.find_first_not_of("0.", minus + 1) == std::string::npos)
        out[minus] = ' ';
    return out;
}

double parseNumber(std::string_view stored) {
    size_t b = 0, e = stored.size();
    while (b < e && (stored[b] == ' ' || stored[b] == '\0')) ++b;
    while (e > b && (stored[e - 1] == ' ' || stored[e - 1] == '\0')) --e;
    if (b < e && stored[b] == '+') ++b;
    // Whole numbers (tape numbers, counters) are read digit by digit; up to
    // 15 digits they are exact in a double, as from_chars would give them.
    const bool negative = b < e && stored[b] == '-';
    size_t d = b + (negative ? 1 : 0);
    if (d < e && e - d <= 15) {
        int64_t whole = 0;
        for (; d < e && stored[d] >= '0' && stored[d] <= '9'; ++d) whole = whole * 10 + (stored[d] - '0');
        if (d == e) return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
    double value = 0;
    // A number field holds digits and a point, so a value never outgrows
    // its field: an exponent written there by another program ends the
    // number, as the digits before a letter do, and "nan" or "inf" is no
    // number and reads as a blank field does.
    auto res = std::from_chars(stored.data() + b, stored.data() + e, value, std::chars_format::fixed);
    return res.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

bool parseLogical(std::string_view stored) {
    return !stored.empty() && std::strchr("TtYy", stored[0]) && stored[0] != '\0';
}

void putText(char* field, int len, std::string_view text) {
    const size_t n = std::min(text.size(), static_cast<size_t>(len));
    std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', static_cast<size_t>(len) - n);
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace mq::codec
