// One print run rendered: the printer's bytes go in as they come, the pages
// come out as a PDF, PNG pictures or plain text. The entry point of the
// renderer for the program's printer destinations and the companion tool.
#pragma once
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "print/escp_printer.h"
#include "print/page.h"

namespace mq::print {

enum class Format { Pdf, Png, Text };

struct RenderOptions {
    Format format = Format::Text;
    Paper paper = Paper::A4;
    bool labels = false;  // continuous label stock
};

class Rendering {
public:
    // out: the PDF file, the directory of the pictures (made if missing), or
    // the text file; for text an empty path is standard output. Throws
    // std::runtime_error when the output cannot be made.
    Rendering(const RenderOptions& options, const std::filesystem::path& out);
    ~Rendering();
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;

    void write(std::string_view bytes);  // throws when a finished page cannot be written
    void finish();                       // the last page out and the file complete; throws likewise

private:
    std::filesystem::path out_;
    std::FILE* textFile_ = nullptr;  // owned, for text to a file
    std::unique_ptr<PageWriter> writer_;
    EscpPrinter printer_;
};

}  // namespace mq::print
