// moviquarium-print: renders a saved printer byte stream (a PRINTER.PRN, or
// any file the program printed to) as the pages a printer would print.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "print/rendering.h"

namespace {

const char* const kUsage =
    "usage: moviquarium-print FILE [--pdf OUT | --png DIR | --text] [--paper a4|letter] [--labels]\n"
    "  --pdf OUT    one PDF, a page per printed page\n"
    "  --png DIR    one picture per page, DIR/page-1.png, ...\n"
    "  --text       plain text on standard output (also without an output option)\n"
    "  --paper      the sheet: a4 (70 lines, the default) or letter (66 lines)\n"
    "  --labels     the stream is a label run: 3 x 15/16 in labels on continuous stock\n";

struct Request {
    std::string input;
    mq::print::RenderOptions options;
    std::string out;  // empty for text on standard output
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Request parse(int argc, char** argv) {
    Request request;
    bool outputChosen = false;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    auto choose = [&](mq::print::Format format) {
        if (outputChosen) throw UsageError("only one of --pdf, --png and --text");
        outputChosen = true;
        request.options.format = format;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--pdf") {
            choose(mq::print::Format::Pdf);
            request.out = value(i);
        } else if (word == "--png") {
            choose(mq::print::Format::Png);
            request.out = value(i);
        } else if (word == "--text") {
            choose(mq::print::Format::Text);
        } else if (word == "--paper") {
            const std::string paper = value(i);
            if (paper == "a4") request.options.paper = mq::print::Paper::A4;
            else if (paper == "letter") request.options.paper = mq::print::Paper::Letter;
            else throw UsageError("unknown paper " + paper);
        } else if (word == "--labels") {
            request.options.labels = true;
        } else if (word.starts_with("-")) {
            throw UsageError("unknown option " + word);
        } else if (request.input.empty()) {
            request.input = word;
        } else {
            throw UsageError("more than one FILE");
        }
    }
    if (request.input.empty()) throw UsageError("no FILE");
    return request;
}

// The stream is read and rendered a block at a time, so a file of any size
// needs no more memory than one page.
void render(const Request& request) {
    std::FILE* in = std::fopen(request.input.c_str(), "rb");
    if (!in) throw std::runtime_error("cannot read " + request.input + ": " + std::strerror(errno));
    try {
        mq::print::Rendering rendering(request.options, request.out);
        char block[1 << 16];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, in)) > 0) rendering.write({block, n});
        if (std::ferror(in)) throw std::runtime_error("cannot read " + request.input + ": " + std::strerror(errno));
        rendering.finish();
    } catch (...) {
        std::fclose(in);
        throw;
    }
    std::fclose(in);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        render(parse(argc, argv));
        return 0;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "moviquarium-print: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "moviquarium-print: %s\n", e.what());
        return 1;
    }
}
