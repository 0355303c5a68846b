// Rendering the Listing to PDF through the printer stream, against the floor:
// the same text written with cairo directly, a show_text per line, in the
// same face and on the same pages.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_files.h"
#include "listing_stream.h"
#include "print/printer_font.h"
#include "print/rendering.h"
#include "register.h"

namespace {

using namespace mq;

// The pages of a PDF cairo wrote: its page objects, "/Type /Page" not followed by "s".
double pdfPages(const std::filesystem::path& pdf) {
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string mark = "/Type /Page";
    double pages = 0;
    for (size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1))
        pages += at + mark.size() < bytes.size() && bytes[at + mark.size()] != 's';
    return pages;
}

void renderedListing(benchmark::State& state, long n) {
    const auto pdf = bench::scratchFile("listing.pdf");
    for (auto _ : state) {
        print::Rendering rendering({print::Format::Pdf, print::Paper::A4, false}, pdf);
        bench::listingStream(n, [&](std::string_view bytes, std::string_view, bool) { rendering.write(bytes); });
        rendering.finish();
    }
    // The two sides need not write the same PDF bytes, so the result they are compared on is the
    // page count of the last file.
    state.counters[bench::kResult] = pdfPages(pdf);
}

void cairoListing(benchmark::State& state, long n) {
    const auto pdf = bench::scratchFile("floor.pdf");
    for (auto _ : state) {
        // Cairo takes the A4 size in points: 210 mm / 25.4 * 72 is about 595.3, and 297 mm about
        // 841.9.
        cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 210 / 25.4 * 72, 297 / 25.4 * 72);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 72, 72);
        cairo_set_font_face(cr, print::printerFont());
        cairo_matrix_t size;
        // With an inch as the unit, an advance of kFontAdvance becomes 1/12 inch, so 80 columns
        // take 6.67 inches; the font is scaled to 1/6 inch in height.
        cairo_matrix_init_scale(&size, 1 / 12.0 / print::kFontAdvance, 1 / 6.0);
        cairo_set_font_matrix(cr, &size);
        int lineOnPage = 0;
        std::string text;
        bench::listingStream(n, [&](std::string_view, std::string_view line, bool pageEnds) {
            if (pageEnds) {
                cairo_show_page(cr);
                lineOnPage = 0;
                return;
            }
            ++lineOnPage;
            if (line.empty()) return;
            // cairo_show_text needs a terminating NUL, which a string_view does not promise.
            text.assign(line);
            cairo_move_to(cr, 0.25, (lineOnPage + 0.78) / 6);
            cairo_show_text(cr, text.c_str());
        });
        // The context holds a reference to the surface, so it goes first; destroying the surface
        // then finishes the PDF inside the timing, as finish does on the other side.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    state.counters[bench::kResult] = pdfPages(pdf);
}

const bool registered = bench::registerSized("PrintListing", "ours", renderedListing) &&
                        bench::registerSized("PrintListing", "cairo", cairoListing);

}  // namespace
