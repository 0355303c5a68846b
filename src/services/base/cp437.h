// Code page 437 as Unicode: the characters an IBM PC shows for each byte,
// for every place that shows the program's bytes outside its own screen (the
// terminal, the test terminal, the companion tools, host file names).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mq {

// Code page 437 byte to its Unicode character as UTF-8 (all 256 codes, the
// glyphs of 1 to 31 and 127 included).
std::string cp437ToUtf8(uint8_t ch);
std::string cp437ToUtf8(std::string_view text);

// Unicode text (UTF-8) to code page 437: each character to the byte that
// shows it (the glyphs of 1 to 31 and 127 too); a character code page 437
// has no byte for becomes '?'.
std::string utf8ToCp437(std::string_view utf8);

// Whether the text is well-formed UTF-8 (plain ASCII is); cutShort: a
// character cut short at its very end is allowed.
bool isUtf8(std::string_view text, bool cutShort = false);

}  // namespace mq
