// An Epson ESC/P character printer, as far as it shapes the page: the
// print head moving over lines and pages, the pitch (10, 12, 15 cpi and
// condensed), double width and height, and every other byte printed as its
// code page 437 character. Bytes may arrive in pieces of any size; each
// finished page goes to the writer at once.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "print/page.h"

namespace mq::print {

class EscpPrinter {
public:
    EscpPrinter(const PageGeometry& page, PageWriter& out);
    void feed(std::string_view bytes);
    // Ends the page in progress (a truncated escape sequence at the end is
    // dropped) and finishes the writer. A stream that printed nothing gives
    // one blank page.
    void finish();

private:
    enum class Mode { Text, Escape, Data, UntilNul };

    void take(uint8_t byte);
    bool control(uint8_t byte);  // false: the byte prints
    void command(std::string_view seq);
    void printable(uint8_t code);
    void carriageReturn();
    void lineFeed();
    void formFeed();
    void openPage();
    void closePage();
    void flushRun();
    int advance() const;  // 1/360 in per character in the current style
    void resetStyle();

    PageGeometry page_;
    PageWriter& out_;

    Mode mode_ = Mode::Text;
    std::string seq_;  // the escape sequence being read, after ESC
    size_t skip_ = 0;  // data bytes left to pass over, or the most bytes up to a NUL

    // The style, reset by ESC @.
    int cpi_ = 10;
    bool condensed_ = false, wide_ = false, lineWide_ = false, tall_ = false;

    // The head: x in 1/360 in from column 0.
    int line_ = 0, x_ = 0, column_ = 0;
    bool pageOpen_ = false;
    int lastLine_ = 0, pages_ = 0;
    TextRun run_;
    int runX_ = 0;
};

}  // namespace mq::print
