// A screen attribute byte (CGA order: blue 1, green 2, red 4; bit 3 bright
// foreground, bits 4-6 background, bit 7 blink) as ncurses colours.
#pragma once
#include <cstdint>

namespace mq {

enum class ColourDepth {
    None,     // monochrome: reverse for a coloured background, bold, blink
    Eight,    // 8 colours: bright foreground shown bold
    Sixteen,  // the terminal's 16-colour palette
};

// What the terminal offers, from COLORS and COLOR_PAIRS.
ColourDepth colourDepth(bool hasColours, int colours, int colourPairs);

struct TextStyle {
    short fg = 7, bg = 0;  // ncurses colour numbers
    short pair = 0;        // ncurses colour pair holding fg on bg
    bool bold = false, blink = false, reverse = false;
};

// colourPairs decides the pair numbering: pair 0 is whatever the terminal's
// default colours are, so it is used only where there are too few pairs
// otherwise (64 on the Linux console, whose default is light grey on black).
TextStyle textStyle(uint8_t attr, ColourDepth depth, int colourPairs);

}  // namespace mq
