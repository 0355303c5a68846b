/*
 * Converts between CP437 bytes and code points through one table, built on first use by decoding
 * each byte's UTF-8 form. The reverse map is filled from that table's upper half.
 */
#include "platform/terminal/cp437_unicode.h"

#include <array>
#include <unordered_map>

#include "services/base/cp437.h"

namespace mq {

char32_t decodeUtf8(std::string_view text) {
    constexpr char32_t bad = 0xFFFD;
    if (text.empty()) return bad;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || text.size() < static_cast<size_t>(extra) + 1) return bad;
    if (extra == 0) return lead;
    // The mask narrows as the sequence grows: for E2 96 88 it is 0x0F, leaving 2, and the two
    // continuation bytes make 0x2588.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return bad;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    return cp;
}

namespace {

const std::array<char32_t, 256>& codePoints() {
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = decodeUtf8(cp437ToUtf8(static_cast<uint8_t>(b)));
        // Must follow the loop, which also writes entry 0.
        t[0] = U' ';
        return t;
    }();
    return table;
}

}  // namespace

char32_t cp437CodePoint(uint8_t ch) { return codePoints()[ch]; }

std::optional<uint8_t> cp437FromCodePoint(char32_t cp) {
    static const std::unordered_map<char32_t, uint8_t> upper = [] {
        std::unordered_map<char32_t, uint8_t> m;
        // Starting at 128 makes ASCII code points return nothing.
        for (int b = 128; b < 256; ++b) m.emplace(codePoints()[b], static_cast<uint8_t>(b));
        return m;
    }();
    auto it = upper.find(cp);
    if (it == upper.end()) return std::nullopt;
    return it->second;
}

}  // namespace mq
