// The lengths of the printer's escape sequences, so that a sequence the
// renderer does not draw is passed over whole and its parameter bytes never
// print as text.
#pragma once
#include <cstddef>
#include <string_view>

namespace mq::print {

// What follows ESC: the header (the command byte and its parameters), then
// data bytes to pass over, or bytes up to and including a NUL.
struct EscapeShape {
    bool complete = false;  // false: more header bytes are needed to know
    size_t data = 0;        // bytes to pass over after the header
    size_t untilNul = 0;    // > 0: pass over up to this many bytes, ending at a NUL
};

// seq: the bytes after ESC received so far, the command byte first. A
// command the printer does not know is the command byte alone.
EscapeShape escapeShape(std::string_view seq);

}  // namespace mq::print
