// Code page 437 and Unicode code points, both ways, derived from the one
// CP437 table of the headless back end.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace mq {

// The first code point of a UTF-8 text; U+FFFD when it is malformed or empty.
char32_t decodeUtf8(std::string_view text);

// The character shown for a CP437 byte (code 0 shows as a blank).
char32_t cp437CodePoint(uint8_t ch);

// The CP437 byte (128 to 255) of a typed character outside ASCII; nothing when
// code page 437 lacks it. The glyphs of bytes 1 to 31 and 127 are not mapped:
// those bytes are control keys, so typing the glyph must not act as one.
std::optional<uint8_t> cp437FromCodePoint(char32_t cp);

}  // namespace mq
