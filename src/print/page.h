// The printed page as the renderer sees it: the sheet, where the print head
// puts its characters, and the writers (PDF, PNG, text) that receive the
// pages one at a time, so a run of any length is never held whole.
#pragma once
#include <cstdint>
#include <string>

namespace mq::print {

enum class Paper { A4, Letter };

// Inches throughout; lines are 1/6 in apart.
struct PageGeometry {
    double width = 0, height = 0;
    int lines = 0;         // lines on a page; the next line starts a new page
    double left = 0.25;    // where column 0 of the print head sits
    bool labels = false;   // continuous label stock: outlined labels, six lines each
};
constexpr double kLineHeight = 1.0 / 6;

// Label stock: labels 3 in wide and 15/16 in tall on a 1-in pitch, their
// outlines 0.25 in from the left edge. Label k of a page takes lines 6k+1
// to 6k+6 (the first printed line of a run lands one line below the top, and
// the sixth line of each label falls in the gap).
constexpr double kLabelLeft = 0.25, kLabelWidth = 3.0, kLabelHeight = 15.0 / 16;
constexpr int kLabelLines = 6;
inline double labelTop(int label) { return (kLabelLines * label + 1) * kLineHeight; }

// A4 holds 70 lines, Letter 66. On label stock a page holds as many whole
// labels as fit (11 on A4, 10 on Letter), and column 0 sits just inside the
// outline so that text starting there does not print over it.
PageGeometry pageGeometry(Paper paper, bool labels);

// Characters printed side by side in one style.
struct TextRun {
    int line = 0;          // on the page, from 0 at the top edge
    int column = 0;        // characters since the carriage return: the plain-text view's column
    double x = 0;          // inches from column 0
    double advance = 0.1;  // inches per character, double width included
    bool doubleWidth = false, doubleHeight = false;
    std::string codes;     // code page 437 bytes
};

// What a finished page reached, for the writers that draw more than text.
struct PageEnd {
    int lastLine = 0;  // the lowest line the head reached on it
};

class PageWriter {
public:
    virtual ~PageWriter() = default;
    virtual void beginPage() = 0;
    virtual void text(const TextRun& run) = 0;
    virtual void endPage(const PageEnd& end) = 0;
    virtual void finish() = 0;  // after the last page; throws when the output cannot be written
};

}  // namespace mq::print
