#include "output/listings.h"

#include <cstdio>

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
    explicit Catalog(const State& st) : st_(st) {}

    void heading(int page) override {
        fourEmptyLines();
        qout(pageLine(st_, page, "   Moviquarium Catalog"));
        qout("As Of:" + mmddyy(today()));
        lines = 5;
    }

    void video(const WorkArea& area) override {
        qout();
        qout("Tape Number:" + num4(area.num("TNUM")) + "        Title:" + area.str("TITLE"));
        qout("Rating:" + area.str("RATE") + "        " + st_.U3 + ":" + area.str("USER3") + "       Category:" +
             area.str("CAT") + "       Start:" + num4(area.num("START")));
        qout("Star:" + area.str("STAR") + "          CoStar:" + area.str("COSTAR"));
        qout(st_.U1 + ":" + area.str("USER1") + "      " + st_.U2 + ":" + area.str("USER2"));
        lines += 5;
        synopsis(area);
    }

private:
    // The heading stands over COM1 and goes with it; the later lines are
    // printed on their own.
    void synopsis(const WorkArea& area) {
        static const char* const kLines[] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
        for (const char* name : kLines) {
            const std::string_view text = area.strView(name);
            if (!printable(text)) continue;
            if (name == kLines[0]) {
                qout(std::string(29, ' ') + "Synopsis" + std::string(29, ' '));
                ++lines;
            }
            qout("    " + std::string(text));
            ++lines;
        }
    }

    const State& st_;
};

}  // namespace

void printListing(State& st) {
    Listing listing(st);
    printPages(st, listing, 59);
}

void printCatalog(State& st) {
    Catalog catalog(st);
    printPages(st, catalog, 50);
}

}  // namespace mq
