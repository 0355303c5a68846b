// The three renderings of the printer's pages. Each takes the pages one at
// a time and writes each as it ends, so a run of any length is never held
// whole. Constructors and every call throw std::runtime_error, with the file
// named, when the output cannot be written.
#pragma once
#include <cstdio>
#include <filesystem>
#include <memory>

#include "print/page.h"

namespace mq::print {

// One PDF of one page per printed page; the text is selectable.
std::unique_ptr<PageWriter> pdfWriter(const PageGeometry& page, const std::filesystem::path& file);

// One picture per page, page-1.png, page-2.png, ... in dir (which must exist).
constexpr double kPngDotsPerInch = 150;
std::unique_ptr<PageWriter> pngWriter(const PageGeometry& page, const std::filesystem::path& dir);

// Plain UTF-8 text: each printed line at its character columns, trailing
// blanks dropped, a form feed between pages. out stays open (a file the
// caller owns, or stdout); name is for messages.
std::unique_ptr<PageWriter> textWriter(std::FILE* out, const std::string& name);

}  // namespace mq::print
