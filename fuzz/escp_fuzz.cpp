// The printer stream parser on arbitrary bytes, in pieces of every size: the
// pages it hands on must pair up, stay on the sheet and finish once.
#include <cstdint>
#include <cstdlib>

#include "print/escp_printer.h"

namespace {

class CheckingWriter : public mq::print::PageWriter {
public:
    explicit CheckingWriter(const mq::print::PageGeometry& page) : page_(page) {}
    void beginPage() override { require(!open_), open_ = true; }
    void text(const mq::print::TextRun& run) override {
        require(open_ && !run.codes.empty() && run.line >= 0 && run.line < page_.lines && run.column >= 0 &&
                run.x >= 0 && run.x + run.advance * double(run.codes.size()) <= 8.0 + 1e-9);
    }
    void endPage(const mq::print::PageEnd& end) override {
        require(open_ && end.lastLine >= 0 && end.lastLine < page_.lines);
        open_ = false;
        ++pages_;
    }
    void finish() override { require(!open_ && pages_ > 0 && !finished_), finished_ = true; }
    bool finished() const { return finished_; }

private:
    static void require(bool ok) {
        if (!ok) std::abort();
    }
    mq::print::PageGeometry page_;
    bool open_ = false, finished_ = false;
    int pages_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the sheet and the size of the pieces fed.
    const bool labels = data[0] & 1;
    const auto paper = data[0] & 2 ? mq::print::Paper::Letter : mq::print::Paper::A4;
    const size_t piece = 1 + (data[0] >> 2);
    const mq::print::PageGeometry page = mq::print::pageGeometry(paper, labels);
    CheckingWriter writer(page);
    mq::print::EscpPrinter printer(page, writer);
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    for (size_t at = 0; at < size - 1; at += piece) printer.feed({bytes + at, std::min(piece, size - 1 - at)});
    printer.finish();
    if (!writer.finished()) std::abort();
    return 0;
}
