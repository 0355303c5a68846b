#include "print/rendering.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "print/page_writers.h"

namespace mq::print {
namespace {

std::FILE* openText(const std::filesystem::path& out) {
    if (out.empty()) return nullptr;
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + out.string() + ": " + std::strerror(errno));
    return file;
}

std::unique_ptr<PageWriter> makeWriter(Format format, const PageGeometry& page, const std::filesystem::path& out,
                                       std::FILE* textFile) {
    switch (format) {
        case Format::Pdf: return pdfWriter(page, out);
        case Format::Png: {
            std::error_code error;
            std::filesystem::create_directories(out, error);
            if (error) throw std::runtime_error("cannot make " + out.string() + ": " + error.message());
            return pngWriter(page, out);
        }
        case Format::Text: break;
    }
    return textWriter(textFile ? textFile : stdout, textFile ? out.string() : "standard output");
}

}  // namespace

Rendering::Rendering(const RenderOptions& options, const std::filesystem::path& out)
    : out_(out),
      textFile_(options.format == Format::Text ? openText(out) : nullptr),
      writer_(makeWriter(options.format, pageGeometry(options.paper, options.labels), out, textFile_)),
      printer_(pageGeometry(options.paper, options.labels), *writer_) {}

Rendering::~Rendering() {
    if (textFile_) std::fclose(textFile_);
}

void Rendering::write(std::string_view bytes) { printer_.feed(bytes); }

void Rendering::finish() {
    printer_.finish();
    if (textFile_) {
        std::FILE* file = textFile_;
        textFile_ = nullptr;
        if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + out_.string() + ": " + std::strerror(errno));
    }
}

}  // namespace mq::print
