#include "print/page_painter.h"

#include "print/printer_font.h"
#include "services/base/cp437.h"

namespace mq::print {
namespace {

// Where a line's baseline sits below the line's top, as a fraction of the line.
constexpr double kBaseline = 0.78;
constexpr double kOutlineWidth = 0.01;

}  // namespace

void PagePainter::text(cairo_t* cr, const TextRun& run) const {
    cairo_set_font_face(cr, printerFont());
    // Double height grows upwards from the line's baseline, as the printer's
    // tall letters stand on the line.
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, run.advance / kFontAdvance, kLineHeight * (run.doubleHeight ? 2 : 1));
    cairo_set_font_matrix(cr, &size);
    const double left = page_.left + run.x;
    const double baseline = (run.line + kBaseline) * kLineHeight;
    const std::string utf8 = cp437ToUtf8(run.codes);

    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags{};
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_text_to_glyphs(font, left, baseline, utf8.data(), int(utf8.size()), &glyphs, &glyphCount,
                                         &clusters, &clusterCount, &flags) != CAIRO_STATUS_SUCCESS)
        return;
    // One glyph a character, each in its own cell, so the columns stay true
    // whatever the face's own advance.
    for (int i = 0; i < glyphCount; ++i) glyphs[i].x = left + i * run.advance;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_show_text_glyphs(cr, utf8.data(), int(utf8.size()), glyphs, glyphCount, clusters, clusterCount, flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

void PagePainter::labelOutlines(cairo_t* cr, const PageEnd& end) const {
    if (!page_.labels || end.lastLine < 1) return;
    const int reached = (end.lastLine - 1) / kLabelLines + 1;
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, kOutlineWidth);
    for (int label = 0; label < reached; ++label) {
        // The stroke lies just inside the label's edge.
        const double inset = kOutlineWidth / 2;
        cairo_rectangle(cr, kLabelLeft + inset, labelTop(label) + inset, kLabelWidth - kOutlineWidth,
                        kLabelHeight - kOutlineWidth);
    }
    cairo_stroke(cr);
}

}  // namespace mq::print
