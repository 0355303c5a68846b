// The outputs run on the headless terminal over a small catalogue, and the
// printer's bytes read back; the expected bytes are built here from the
// printed-page rules, independently of the printing code.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "support/flow/video_flow_fixture.h"

namespace mq::test {

struct Video {
    double tnum = 1, start = 0;
    std::string rate, cat, title, star, costar, user1, user2, user3;
    std::array<std::string, 8> synopsis{};
};

// A field as stored: cut or blank-padded to its width.
std::string stored(const std::string& text, size_t width);

// The printer codes of the shipped PRINT.SET: 12 cpi "M", double high/wide
// "W", enlarged 14.
constexpr char kPitch = 'M', kDouble = 'W', kEnlarge = '\x0E';
std::string pitch12();                         // ESC M
std::string big(const std::string& text);      // ESC W 1, text, ESC W 0
const std::string kDate = "12/20/26";          // the test clock's day

// The printer's byte stream as the rules give it: every line CR LF and its
// text, an eject form feed and carriage return.
class Expected {
public:
    void line(const std::string& text = {}) {
        bytes += "\r\n" + text;
        ++onPage;
    }
    void eject() {
        bytes += "\x0C\x0D";
        onPage = 0;
    }
    std::string bytes;
    int onPage = 0;  // printed lines since the last eject
};

// Pages of one line per video (the Listing, the Kustom list): a heading of
// nine lines, 51 video lines to a page, blank lines up to the page's 61st
// line and the notice as its 62nd; an eject after the last page.
std::string linePages(const std::function<void(Expected&, int page)>& heading, const std::vector<std::string>& lines);

// The printed lines (texts after each CR LF) up to the first eject, or all.
std::vector<std::string> printedLines(const std::string& bytes, bool firstPageOnly = false);

class OutputFlowTest : public VideoFlowTest {
public:
    void SetUp() override;
    void add(const Video& v);
    void add(const std::vector<Video>& videos);
    // Tape n, start n * 10, "Video nn", star "Star nn", for n = 1 .. count.
    void addNumbered(int count);
    // Everything the printer received so far.
    std::string printed();
    // The outputs menu for the whole collection (the table at its first
    // record), as the Options menu's All runs it.
    ProgramDriver::Outcome runOutputs();
    // Keys for the outputs menu: the item's letter, the run (with any keys
    // given typed ahead), then Esc on the menu again.
    void printThenLeave(const std::string& letter, const std::string& typedAhead = {});
};

Video numberedVideo(int n);

}  // namespace mq::test
