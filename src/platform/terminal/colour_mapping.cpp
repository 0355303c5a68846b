#include "platform/terminal/colour_mapping.h"

namespace mq {

namespace {

// CGA colour number (blue 1, green 2, red 4) to ANSI/ncurses (red 1, green 2, blue 4).
constexpr short kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int pairsFor(ColourDepth depth) { return depth == ColourDepth::Sixteen ? 16 * 8 : 8 * 8; }

}  // namespace

ColourDepth colourDepth(bool hasColours, int colours, int colourPairs) {
    if (!hasColours || colours < 8 || colourPairs < pairsFor(ColourDepth::Eight)) return ColourDepth::None;
    if (colours >= 16 && colourPairs >= pairsFor(ColourDepth::Sixteen)) return ColourDepth::Sixteen;
    return ColourDepth::Eight;
}

TextStyle textStyle(uint8_t attr, ColourDepth depth, int colourPairs) {
    const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    TextStyle s;
    s.blink = (attr & 0x80) != 0;
    if (depth == ColourDepth::None) {
        s.bold = (fg & 8) != 0;
        s.reverse = bg != 0;
        return s;
    }
    const bool sixteen = depth == ColourDepth::Sixteen;
    s.fg = static_cast<short>(kAnsi[fg & 7] + (sixteen && (fg & 8) ? 8 : 0));
    s.bg = kAnsi[bg];
    s.bold = !sixteen && (fg & 8);
    const int width = sixteen ? 16 : 8;
    int index = s.bg * width + s.fg;
    if (colourPairs > pairsFor(depth)) {
        index += 1;  // pairs 1.. for every combination, pair 0 unused
    } else if (index == 7 || index == 0) {
        index = 7 - index;  // light grey on black takes the default pair 0
    }
    s.pair = static_cast<short>(index);
    return s;
}

}  // namespace mq
