#include "services/table/field_codec.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mq::codec {

std::optional<std::string> formatNumber(double value, int len, int dec) {
    if (!std::isfinite(value) || len <= 0 || len > 64) return std::nullopt;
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
    double value = 0;
    auto res = std::from_chars(stored.data() + b, stored.data() + e, value);
    return res.ec == std::errc() ? value : 0.0;
}

bool parseLogical(std::string_view stored) {
    return !stored.empty() && std::strchr("TtYy", stored[0]) && stored[0] != '\0';
}

void putText(char* field, int len, std::string_view text) {
    const size_t n = std::min(text.size(), static_cast<size_t>(len));
    std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', static_cast<size_t>(len) - n);
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace mq::codec
