// The typeface of the rendered pages: DejaVu Sans Mono, found through
// fontconfig, a monospace face that has every code page 437 character (box
// lines, blocks, accented letters).
#pragma once
#include <cairo.h>

namespace mq::print {

// The one face, loaded on first use and kept for the life of the program.
// Throws std::runtime_error when fontconfig finds no DejaVu Sans Mono.
cairo_font_face_t* printerFont();

// The face's advance as a fraction of the font size.
constexpr double kFontAdvance = 0.6021;

}  // namespace mq::print
