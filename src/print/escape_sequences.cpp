#include "print/escape_sequences.h"

#include <cstdint>

namespace mq::print {
namespace {

// Parameter bytes after the command byte, for the commands of fixed length.
int fixedParameters(uint8_t c) {
    switch (c) {
        case ' ': case '!': case '%': case '+': case '-': case '/': case '3': case 'A': case 'I':
        case 'J': case 'N': case 'Q': case 'R': case 'S': case 'U': case 'W': case 'a': case 'i':
        case 'j': case 'k': case 'l': case 'm': case 'p': case 'q': case 'r': case 's': case 't':
        case 'w': case 'x': case 0x19:  // ESC EM n: sheet feeder
            return 1;
        case '$': case '\\': case '?': case 'c': case 'e': case 'f':
            return 2;
        case ':': case 'X':
            return 3;
        default:
            return 0;  // ESC @, ESC M, ESC P, ESC g, ESC SO, ESC SI, ESC 0 ... and every unknown command
    }
}

uint8_t at(std::string_view seq, size_t i) { return static_cast<uint8_t>(seq[i]); }
size_t word(std::string_view seq, size_t i) { return at(seq, i) + 256u * at(seq, i + 1); }

EscapeShape header(std::string_view seq, size_t length, size_t data = 0, size_t untilNul = 0) {
    if (seq.size() < length) return {};
    return {true, data, untilNul};
}

}  // namespace

EscapeShape escapeShape(std::string_view seq) {
    if (seq.empty()) return {};
    const uint8_t c = at(seq, 0);
    switch (c) {
        case '*': {  // ESC * m nL nH: bit image, 1, 3 or 6 bytes a column
            if (seq.size() < 4) return {};
            const uint8_t m = at(seq, 1);
            const size_t perColumn = m >= 71 ? 6 : m >= 32 ? 3 : 1;
            return {true, word(seq, 2) * perColumn, 0};
        }
        case 'K': case 'L': case 'Y': case 'Z':  // ESC K nL nH: bit image in a fixed density
            return seq.size() < 3 ? EscapeShape{} : EscapeShape{true, word(seq, 1), 0};
        case '^':  // ESC ^ m nL nH: nine-pin graphics, two bytes a column
            return seq.size() < 4 ? EscapeShape{} : EscapeShape{true, 2 * word(seq, 2), 0};
        case '(':  // ESC ( c nL nH data: the extended commands
            return seq.size() < 4 ? EscapeShape{} : EscapeShape{true, word(seq, 2), 0};
        case '.': {  // ESC . c v h m nL nH: raster graphics, m rows of n dots
            if (seq.size() < 7) return {};
            return {true, at(seq, 4) * ((word(seq, 5) + 7) / 8), 0};
        }
        case '&': {  // ESC & NUL n m: characters n to m defined, eleven columns and an attribute each
            if (seq.size() < 4) return {};
            const int n = at(seq, 2), m = at(seq, 3);
            return {true, m >= n ? size_t(m - n + 1) * 12 : 0, 0};
        }
        case 'C':  // ESC C n, or ESC C NUL n in inches
            if (seq.size() < 2) return {};
            return header(seq, at(seq, 1) == 0 ? 3 : 2);
        case 'D': return {true, 0, 33};  // tab stops, ended by NUL
        case 'B': return {true, 0, 17};  // vertical tab stops, ended by NUL
        case 'b': return header(seq, 2, 0, 17);  // ESC b n: a channel's vertical tabs, ended by NUL
        default: return header(seq, 1 + size_t(fixedParameters(c)));
    }
}

}  // namespace mq::print
