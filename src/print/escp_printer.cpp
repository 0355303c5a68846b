#include "print/escp_printer.h"

#include <algorithm>

#include "print/escape_sequences.h"

namespace mq::print {
namespace {

constexpr uint8_t NUL = 0, BEL = 7, BS = 8, HT = 9, LF = 10, VT = 11, FF = 12, CR = 13, SO = 14, SI = 15,
                  DC1 = 17, DC2 = 18, DC3 = 19, DC4 = 20, CAN = 24, ESC = 27, DEL = 127;
constexpr int kUnitsPerInch = 360;
constexpr int kRightMargin = 8 * kUnitsPerInch;  // 80 columns of 10 cpi: a longer line goes on below
constexpr int kTabColumns = 8;

}  // namespace

EscpPrinter::EscpPrinter(const PageGeometry& page, PageWriter& out) : page_(page), out_(out) {}

void EscpPrinter::feed(std::string_view bytes) {
    for (char c : bytes) take(static_cast<uint8_t>(c));
}

void EscpPrinter::take(uint8_t byte) {
    switch (mode_) {
        case Mode::Text:
            if (!control(byte)) printable(byte);
            return;
        case Mode::Escape: {
            seq_ += static_cast<char>(byte);
            const EscapeShape shape = escapeShape(seq_);
            if (!shape.complete) return;
            command(seq_);
            seq_.clear();
            if (shape.data > 0) {
                mode_ = Mode::Data;
                skip_ = shape.data;
            } else if (shape.untilNul > 0) {
                mode_ = Mode::UntilNul;
                skip_ = shape.untilNul;
            } else {
                mode_ = Mode::Text;
            }
            return;
        }
        case Mode::Data:
            if (--skip_ == 0) mode_ = Mode::Text;
            return;
        case Mode::UntilNul:
            if (byte == NUL || --skip_ == 0) mode_ = Mode::Text;
            return;
    }
}

bool EscpPrinter::control(uint8_t byte) {
    switch (byte) {
        case ESC: mode_ = Mode::Escape; return true;
        case CR: carriageReturn(); return true;
        case LF: case VT: lineFeed(); return true;  // no vertical tabs are ever set: VT feeds a line
        case FF: formFeed(); return true;
        case BS:
            flushRun();
            x_ = std::max(0, x_ - advance());
            column_ = std::max(0, column_ - 1);
            return true;
        case HT: {
            flushRun();
            const int tab = kTabColumns * advance();
            if ((x_ / tab + 1) * tab <= kRightMargin) {
                x_ = (x_ / tab + 1) * tab;
                column_ = (column_ / kTabColumns + 1) * kTabColumns;
            }
            return true;
        }
        case SO: lineWide_ = true; return true;
        case DC4: lineWide_ = false; return true;
        case SI: condensed_ = true; return true;
        case DC2: condensed_ = false; return true;
        // Codes the printer acts on without marking the page.
        case NUL: case BEL: case DC1: case DC3: case CAN: case DEL: return true;
        default: return false;
    }
}

void EscpPrinter::command(std::string_view seq) {
    const uint8_t c = static_cast<uint8_t>(seq[0]);
    const uint8_t n = seq.size() > 1 ? static_cast<uint8_t>(seq[1]) : 0;
    switch (c) {
        case '@': resetStyle(); break;
        case 'M': cpi_ = 12; break;
        case 'P': cpi_ = 10; break;
        case 'g': cpi_ = 15; break;
        case 'W':  // on with 1 or "1", off with 0 or "0"
            wide_ = n & 1;
            if (!wide_) lineWide_ = false;
            break;
        case 'w': tall_ = n & 1; break;
        case SO: lineWide_ = true; break;
        case SI: condensed_ = true; break;
        case '!':  // master select: elite, condensed and double width in one
            cpi_ = n & 1 ? 12 : 10;
            condensed_ = n & 4;
            wide_ = n & 32;
            break;
        default: break;  // passed over: nothing it does shows in the rendering
    }
}

void EscpPrinter::resetStyle() {
    cpi_ = 10;
    condensed_ = wide_ = lineWide_ = tall_ = false;
}

int EscpPrinter::advance() const {
    int units = cpi_ == 12 ? 30 : cpi_ == 15 ? 24 : 36;
    if (condensed_ && cpi_ == 10) units = 21;  // 17.1 cpi
    if (condensed_ && cpi_ == 12) units = 18;  // 20 cpi
    return wide_ || lineWide_ ? 2 * units : units;
}

void EscpPrinter::printable(uint8_t code) {
    const int width = advance();
    if (x_ + width > kRightMargin) lineFeed();  // the line is full: the printer goes on on the next line
    openPage();
    const bool doubleWidth = wide_ || lineWide_;
    const bool continues = !run_.codes.empty() && runX_ + int(run_.codes.size()) * width == x_ &&
                           run_.advance == width / double(kUnitsPerInch) && run_.doubleWidth == doubleWidth &&
                           run_.doubleHeight == tall_;
    if (!continues) {
        flushRun();
        run_.line = line_;
        run_.column = column_;
        runX_ = x_;
        run_.x = x_ / double(kUnitsPerInch);
        run_.advance = width / double(kUnitsPerInch);
        run_.doubleWidth = doubleWidth;
        run_.doubleHeight = tall_;
    }
    run_.codes += static_cast<char>(code);
    x_ += width;
    ++column_;
    lastLine_ = std::max(lastLine_, line_);
}

void EscpPrinter::flushRun() {
    if (run_.codes.empty()) return;
    out_.text(run_);
    run_.codes.clear();
}

void EscpPrinter::carriageReturn() {
    flushRun();
    x_ = column_ = 0;
}

void EscpPrinter::lineFeed() {
    carriageReturn();
    openPage();
    lineWide_ = false;
    if (++line_ < page_.lines) {
        lastLine_ = std::max(lastLine_, line_);
        return;
    }
    closePage();  // past the foot: the line is the first of a new page
    line_ = 0;
}

void EscpPrinter::formFeed() {
    carriageReturn();
    openPage();  // a form feed on a page with nothing on it still ejects a sheet
    closePage();
    line_ = 0;
    lineWide_ = false;
}

void EscpPrinter::openPage() {
    if (pageOpen_) return;
    out_.beginPage();
    pageOpen_ = true;
    lastLine_ = line_;
}

void EscpPrinter::closePage() {
    if (!pageOpen_) return;
    flushRun();
    out_.endPage(PageEnd{lastLine_});
    pageOpen_ = false;
    ++pages_;
}

void EscpPrinter::finish() {
    mode_ = Mode::Text;
    seq_.clear();
    if (pages_ == 0) openPage();
    closePage();
    out_.finish();
}

}  // namespace mq::print
