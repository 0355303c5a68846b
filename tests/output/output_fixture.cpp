#include "output/output_fixture.h"

#include <fstream>
#include <sstream>

#include "output/outputs_menu.h"
#include "output/print_run.h"

namespace mq::test {

std::string stored(const std::string& text, size_t width) {
    std::string out = text;
    out.resize(width, ' ');
    return out;
}

std::string pitch12() { return std::string{'\x1B', kPitch}; }

std::string big(const std::string& text) {
    return std::string{'\x1B', kDouble, '\x01'} + text + std::string{'\x1B', kDouble, '\0'};
}

std::string linePages(const std::function<void(Expected&, int page)>& heading, const std::vector<std::string>& lines) {
    Expected e;
    heading(e, 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        e.line(lines[i]);
        const bool last = i + 1 == lines.size();
        if ((i + 1) % 51 == 0 || last) {
            while (e.onPage < 61) e.line(" ");
            e.line(kPageNotice);
            if (!last) {
                e.eject();
                heading(e, static_cast<int>((i + 1) / 51 + 1));
            }
        }
    }
    e.eject();
    return e.bytes;
}

std::vector<std::string> printedLines(const std::string& bytes, bool firstPageOnly) {
    std::string text = bytes;
    if (firstPageOnly) text = text.substr(0, text.find("\x0C\x0D"));
    std::vector<std::string> lines;
    size_t at = text.find("\r\n");
    while (at != std::string::npos) {
        const size_t next = text.find("\r\n", at + 2);
        std::string line = text.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        if (const size_t ff = line.find("\x0C\x0D"); ff != std::string::npos) line.erase(ff);
        lines.push_back(line);
        at = next;
    }
    return lines;
}

void OutputFlowTest::SetUp() {
    VideoFlowTest::SetUp();
    ASSERT_EQ(st->CPI.substr(0, 1), std::string(1, kPitch));
    ASSERT_EQ(st->DDH.substr(0, 1), std::string(1, kDouble));
    ASSERT_EQ(st->DDW.substr(0, 1), std::string(1, kEnlarge));
}

void OutputFlowTest::add(const Video& v) {
    std::vector<std::pair<std::string, Value>> fields = {
        {"TNUM", v.tnum},   {"START", v.start},   {"RATE", v.rate},   {"CAT", v.cat},
        {"TITLE", v.title}, {"STAR", v.star},     {"COSTAR", v.costar}, {"USER1", v.user1},
        {"USER2", v.user2}, {"USER3", v.user3},
    };
    for (size_t i = 0; i < v.synopsis.size(); ++i) fields.emplace_back("COM" + std::to_string(i + 1), v.synopsis[i]);
    p.appendVideo(fields);
    st->main().goTop();
}

void OutputFlowTest::add(const std::vector<Video>& videos) {
    for (const Video& v : videos) add(v);
}

Video numberedVideo(int n) {
    Video v;
    v.tnum = n;
    v.start = n * 10;
    v.rate = "PG";
    v.cat = "SF";
    v.title = numbered(n);
    v.star = "Star " + std::to_string(n);
    return v;
}

void OutputFlowTest::addNumbered(int count) {
    for (int n = 1; n <= count; ++n) add(numberedVideo(n));
}

std::string OutputFlowTest::printed() {
    closePrinter();
    std::ifstream in(p.printerFile(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

ProgramDriver::Outcome OutputFlowTest::runOutputs() {
    return run([](State& s) {
        s.main().goTop();
        VIDLNL(s);
    });
}

void OutputFlowTest::printThenLeave(const std::string& letter, const std::string& typedAhead) {
    term().type(letter);
    term().type(typedAhead);
    term().hold();
    term().press(key::Esc);
}

}  // namespace mq::test
