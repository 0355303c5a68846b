#include <cmath>
#include <stdexcept>

#include "print/page_painter.h"
#include "print/page_writers.h"

namespace mq::print {
namespace {

class PngWriter : public PageWriter {
public:
    PngWriter(const PageGeometry& page, const std::filesystem::path& dir) : page_(page), painter_(page), dir_(dir) {}
    ~PngWriter() override { closeSheet(); }

    void beginPage() override {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::lround(page_.width * kPngDotsPerInch)),
                                              int(std::lround(page_.height * kPngDotsPerInch)));
        cr_ = cairo_create(surface_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        cairo_scale(cr_, kPngDotsPerInch, kPngDotsPerInch);
    }
    void text(const TextRun& run) override { painter_.text(cr_, run); }
    void endPage(const PageEnd& end) override {
        painter_.labelOutlines(cr_, end);
        const std::string file = (dir_ / ("page-" + std::to_string(++pages_) + ".png")).string();
        const cairo_status_t status = cairo_surface_write_to_png(surface_, file.c_str());
        closeSheet();
        if (status != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + file + ": " + cairo_status_to_string(status));
    }
    void finish() override {}

private:
    void closeSheet() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        cr_ = nullptr;
        surface_ = nullptr;
    }

    PageGeometry page_;
    PagePainter painter_;
    std::filesystem::path dir_;
    int pages_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace

std::unique_ptr<PageWriter> pngWriter(const PageGeometry& page, const std::filesystem::path& dir) {
    return std::make_unique<PngWriter>(page, dir);
}

}  // namespace mq::print
