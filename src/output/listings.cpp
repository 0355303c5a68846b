/*
 * Formats the two fixed outputs, a Listing with one line per video and a Catalog with a block per
 * video, as PagedOutput classes. printPages drives both: it asks for a heading at the start of
 * each page, passes the table for each video and reads the line count to decide when the page is
 * full. Every method that prints must therefore keep that count in step with what it sends, or the
 * foot line moves. Both classes build their text in a reused line buffer and hold the State by
 * reference.
 */
#include "output/listings.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/video_text.h"
#include "output/print_run.h"

namespace mq {

namespace {

// "Page" and the number right-aligned in ten, then the title in double size.
std::string pageLine(const State& st, int page, const char* title) {
    char number[16];
    std::snprintf(number, sizeof number, "%10d", page);
    return "Page" + std::string(number) + doubleSizeOn(st) + title + doubleSizeOff(st) + twelvePitch(st);
}

void fourEmptyLines() {
    for (int i = 0; i < 4; ++i) qout();
}

class Listing : public PagedOutput {
public:
    explicit Listing(const State& st) : st_(st) {}

    void heading(int page) override {
        fourEmptyLines();
        qout(pageLine(st_, page, "   Moviquarium Listing"));
        qout("As Of:" + mmddyy(today()));
        qout(" ");
        qout("Tape# Start R  C               Title                           Star");
        qout(" ");
        lines = 8;
    }

    // 80 positions: number, start, rating, category, title and star.
    void video(const WorkArea& area) override {
        // The two numbers and the blanks between the fields take 16 of the 80 positions, which
        // leaves 64 for the four text fields. The heading is a fixed string, so a change of
        // spacing here must be made there too.
        line_ = num4(area.num("TNUM"));
        line_ += "  ";
        line_ += num4(area.num("START"));
        line_ += "  ";
        line_ += area.strView("RATE");
        line_ += ' ';
        line_ += area.strView("CAT");
        line_ += "  ";
        line_ += area.strView("TITLE");
        line_ += ' ';
        line_ += area.strView("STAR");
        qout(line_);
        ++lines;
    }

private:
    const State& st_;
    std::string line_;
};

// A synopsis line is printed when its first character is not a blank (nor
// a control character).
bool printable(std::string_view line) { return !line.empty() && static_cast<unsigned char>(line[0]) > 32; }

class Catalog : public PagedOutput {
public:
    Catalog(const State& st, const WorkArea& area) : st_(st) {
        // The field positions are looked up once, so that printing does not build and search for
        // eight names per video. Index 0 stands for COM1.
        for (size_t i = 0; i < synopsis_.size(); ++i)
            synopsis_[i] = area.fieldIndex("COM" + std::to_string(i + 1));
    }

    void heading(int page) override {
        fourEmptyLines();
        qout(pageLine(st_, page, "   Moviquarium Catalog"));
        qout("As Of:" + mmddyy(today()));
        lines = 5;
    }

    void video(const WorkArea& area) override {
        qout();
        print({"Tape Number:", num4(area.num("TNUM")), "        Title:", area.strView("TITLE")});
        print({"Rating:", area.strView("RATE"), "        ", st_.U3, ":", area.strView("USER3"), "       Category:",
               area.strView("CAT"), "       Start:", num4(area.num("START"))});
        print({"Star:", area.strView("STAR"), "          CoStar:", area.strView("COSTAR")});
        print({st_.U1, ":", area.strView("USER1"), "      ", st_.U2, ":", area.strView("USER2")});
        // One empty line and the four printed above; synopsis() counts its own.
        lines += 5;
        synopsis(area);
    }

private:
    // A piece may view a temporary string, such as the result of num4. That is valid because the
    // temporary lives until the call ends and the text is copied into line_ before then.
    void print(std::initializer_list<std::string_view> pieces) {
        line_.clear();
        for (std::string_view piece : pieces) line_ += piece;
        qout(line_);
    }

    // The heading stands over COM1 and goes with it; the later lines are
    // printed on their own.
    void synopsis(const WorkArea& area) {
        for (size_t i = 0; i < synopsis_.size(); ++i) {
            const std::string_view text = area.strView(synopsis_[i]);
            // Only the first character decides, so a line that begins with a blank is skipped even
            // if text follows.
            if (!printable(text)) continue;
            if (i == 0) {
                qout(std::string(29, ' ') + "Synopsis" + std::string(29, ' '));
                ++lines;
            }
            print({"    ", text});
            ++lines;
        }
    }

    const State& st_;
    std::array<int, 8> synopsis_{};  // COM1 to COM8
    std::string line_;
};

}  // namespace

// Printing starts at the current record; VIDLNL moves the table back to the top after each output.
void printListing(State& st) {
    Listing listing(st);
    printPages(st, listing, 59);
}

void printCatalog(State& st) {
    Catalog catalog(st, st.main());
    // With 5 heading lines and 5 per video, nine videos without a synopsis reach 50, and
    // printPages fills the rest with blank lines. The limit is lower than the Listing's because
    // one entry can take up to 14 lines.
    printPages(st, catalog, 50);
}

}  // namespace mq
