#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "print/page_writers.h"
#include "services/base/cp437.h"

namespace mq::print {
namespace {

class TextWriter : public PageWriter {
public:
    TextWriter(std::FILE* out, const std::string& name) : out_(out), name_(name) {}

    void beginPage() override {
        if (pages_++ > 0) put("\f");
        lines_.clear();
    }
    // A character overprinted (after a backspace or a bare carriage return)
    // replaces the one below it: text has one character a place.
    void text(const TextRun& run) override {
        if (run.line >= int(lines_.size())) lines_.resize(run.line + 1);
        std::string& line = lines_[run.line];
        const size_t end = size_t(run.column) + run.codes.size();
        if (line.size() < end) line.resize(end, ' ');
        line.replace(run.column, run.codes.size(), run.codes);
    }
    void endPage(const PageEnd&) override {
        for (std::string& line : lines_) {
            line.erase(line.find_last_not_of(' ') + 1);
            put(cp437ToUtf8(line));
            put("\n");
        }
    }
    void finish() override {
        if (std::fflush(out_) != 0) fail();
    }

private:
    void put(const std::string& text) {
        if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) fail();
    }
    [[noreturn]] void fail() { throw std::runtime_error("cannot write " + name_ + ": " + std::strerror(errno)); }

    std::FILE* out_;
    std::string name_;
    int pages_ = 0;
    std::vector<std::string> lines_;  // the page's lines in code page 437
};

}  // namespace

std::unique_ptr<PageWriter> textWriter(std::FILE* out, const std::string& name) {
    return std::make_unique<TextWriter>(out, name);
}

}  // namespace mq::print
