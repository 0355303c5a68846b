#include <cairo-pdf.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "print/page_painter.h"
#include "print/page_writers.h"

namespace mq::print {
namespace {

class PdfWriter : public PageWriter {
public:
    PdfWriter(const PageGeometry& page, const std::filesystem::path& file)
        : painter_(page), name_(file.string()), file_(std::fopen(name_.c_str(), "wb")) {
        if (!file_) fail(errno);
        surface_ = cairo_pdf_surface_create_for_stream(&PdfWriter::put, this, page.width * 72, page.height * 72);
        cr_ = cairo_create(surface_);
        cairo_scale(cr_, 72, 72);
    }
    ~PdfWriter() override {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        if (file_) std::fclose(file_);
    }

    void beginPage() override {}
    void text(const TextRun& run) override { painter_.text(cr_, run); }
    void endPage(const PageEnd& end) override {
        painter_.labelOutlines(cr_, end);
        cairo_show_page(cr_);
        check();
    }
    void finish() override {
        cairo_surface_finish(surface_);
        check();
        std::FILE* file = file_;
        file_ = nullptr;
        if (std::fclose(file) != 0) fail(errno);
    }

private:
    static cairo_status_t put(void* self, const unsigned char* data, unsigned int length) {
        auto* writer = static_cast<PdfWriter*>(self);
        if (std::fwrite(data, 1, length, writer->file_) == length) return CAIRO_STATUS_SUCCESS;
        writer->error_ = errno;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    void check() {
        if (error_ != 0) fail(error_);
        if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error(name_ + ": " + cairo_status_to_string(cairo_status(cr_)));
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(name_ + ": " + cairo_status_to_string(cairo_surface_status(surface_)));
    }
    [[noreturn]] void fail(int err) { throw std::runtime_error("cannot write " + name_ + ": " + std::strerror(err)); }

    PagePainter painter_;
    std::string name_;
    std::FILE* file_;
    int error_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace

std::unique_ptr<PageWriter> pdfWriter(const PageGeometry& page, const std::filesystem::path& file) {
    return std::make_unique<PdfWriter>(page, file);
}

}  // namespace mq::print
