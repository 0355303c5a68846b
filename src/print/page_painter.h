// Draws what the print head put on a page with cairo, in inches from the
// sheet's top left corner: each character in its cell of the pitch, double
// width and height as the glyph stretched, and on label stock the label
// outlines.
#pragma once
#include <cairo.h>

#include "print/page.h"

namespace mq::print {

class PagePainter {
public:
    explicit PagePainter(const PageGeometry& page) : page_(page) {}
    // cr's user space must be inches.
    void text(cairo_t* cr, const TextRun& run) const;
    // The outlines of the labels the head reached on the page (label stock only).
    void labelOutlines(cairo_t* cr, const PageEnd& end) const;

private:
    PageGeometry page_;
};

}  // namespace mq::print
