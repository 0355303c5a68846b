#include "output/tape_labels.h"

#include <array>
#include <vector>

#include "app/screen_helpers.h"
#include "app/video_text.h"
#include "app/window_question.h"
#include "output/print_run.h"

namespace mq {

namespace {

const WindowHint kYesOrNo{"{Y or N}", 36};

// A label carries at most five videos; the tape's further videos go on
// further labels under the same tape number.
constexpr size_t kVideosPerLabel = 5;

const char* const kReset = "\x1B@";

struct LabelVideo {
    std::string start;  // right-aligned in four
    std::string title;  // 30 characters
};

using LabelLines = std::array<std::string, 5>;

const std::string nine(9, ' ');

LabelLines frontLabel(const State& st, const std::string& number, const std::vector<LabelVideo>& v) {
    const std::string big = bigText(st, number), pitch = twelvePitch(st);
    const auto joined = [&](size_t i) { return v[i].start + "  " + v[i].title; };
    const auto small = [&](size_t i) { return nine + pitch + v[i].start + " " + v[i].title; };
    switch (v.size()) {
        case 1: return {"        " + big, "", joined(0), " ", ""};
        case 2: return {"        " + big, "", joined(0), joined(1), " "};
        case 3: return {"        " + big, "", joined(0), joined(1), joined(2)};
        case 4: return {"        " + enlargeCode(st) + number, joined(0), joined(1), joined(2), joined(3)};
        default:
            return {small(0), small(1), big + pitch + " " + v[2].start + " " + v[2].title, small(3), small(4)};
    }
}

LabelLines spineLabel(const State& st, const std::string& number, const std::vector<LabelVideo>& v) {
    const std::string big = bigText(st, number), pitch = twelvePitch(st);
    const auto title = [&](size_t i) { return pitch + nine + v[i].title; };
    const auto beside = [&](size_t i) { return big + pitch + " " + v[i].title; };
    switch (v.size()) {
        case 1: return {" ", "", beside(0), " ", ""};
        case 2: return {"", title(0), big, title(1), " "};
        case 3: return {"", title(0), beside(1), title(2), " "};
        case 4: return {title(0), title(1), big, title(2), title(3)};
        default: return {title(0), title(1), beside(2), title(3), title(4)};
    }
}

// "1234" where the numbers go and runs of X where the titles go.
void printTestLabel(const State& st, LabelKind kind) {
    const std::string pitch = twelvePitch(st), big = bigText(st, "1234");
    const auto x = [](int n) { return std::string(static_cast<size_t>(n), 'X'); };
    if (kind == LabelKind::Front) {
        qout(pitch + nine + "1234 " + x(25));
        qout(nine + pitch + "1234 " + x(25));
        qout(big + pitch + " 1234 " + x(25));
        qout(nine + pitch + "1234 " + x(26));
        qout(nine + pitch + "1234 " + x(26));
    } else {
        qout(pitch + nine + "1234 " + x(25));
        qout(nine + pitch + x(30));
        qout(big + pitch + " " + x(30));
        qout(nine + pitch + x(30));
        qout(nine + pitch + x(30));
    }
    qout("\r");
}

// The temporary tape-number index on the data drive: TEMP, unless the
// catalogue's own index has that name (a data file called TEMP, in any
// letter case), which a label run must neither build over nor erase.
std::string temporaryIndex(const State& st) { return st.DD + (upperAZ(st.SS) == "TEMP" ? ":TEMP_" : ":TEMP"); }

void eraseTemporaryIndex(const State& st) {
    const std::string file = temporaryIndex(st) + ".NTX";
    if (fileExists(file)) eraseFile(file);
}

// Test labels while the user answers a capital Y. False when the question
// ended with Esc.
bool alignmentTest(State& st, LabelKind kind) {
    std::string answer = "Y";
    while (answer == "Y") {
        if (!askInWindow(st, 27, "Test Printer Alignment?", "ANSWER", textVariable(answer), "X", kYesOrNo))
            return false;
        if (answer != "Y") break;
        printerOnly();
        printTestLabel(st, kind);
        screenOnly();
    }
    return true;
}

// Asked whether the table is in tape-number order; N puts it into that
// order through the temporary index. False when the question ended with Esc,
// or when the index could not be built (the failure was reported; the table
// is then in no order at all, so nothing is printed).
bool tapeOrder(State& st) {
    std::string answer = "N";
    if (!askInWindow(st, 21, "Is The File Indexed By Tape Number?", "ANSWER", textVariable(answer), "X", kYesOrNo))
        return false;
    if (answer == "N" || answer == "n") {
        WorkArea& area = st.main();
        // One a killed run left behind is the run's own scratch: built over,
        // it would need the table to itself, which other programs may not
        // give.
        eraseTemporaryIndex(st);
        if (!area.indexOn("TNUM", temporaryIndex(st))) return false;
        area.goTop();
    }
    return true;
}

// The videos from the current record that share its tape number, at most
// one label's worth; the table is left on the video after them. The current
// video always starts the label, also when its number equals nothing (odd
// bytes in the field read as NaN).
std::vector<LabelVideo> nextTape(WorkArea& area, double number) {
    std::vector<LabelVideo> videos;
    do {
        videos.push_back({num4(area.num("START")), area.str("TITLE")});
        area.skip(1);
    } while (!area.eof() && area.num("TNUM") == number && videos.size() < kVideosPerLabel);
    return videos;
}

void labelRun(State& st, LabelKind kind) {
    WorkArea& area = st.main();
    WORK(st);
    area.goTop();
    printingWindow(st);
    setConsole(false);
    const PrintBatch batch;
    while (!area.eof() && inkey() != key::Esc) {
        const double tnum = area.num("TNUM");
        const std::string number = num4(tnum);
        const std::vector<LabelVideo> videos = nextTape(area, tnum);
        const LabelLines lines = kind == LabelKind::Front ? frontLabel(st, number, videos) : spineLabel(st, number, videos);
        const bool spineOfOne = kind == LabelKind::Spine && videos.size() == 1;
        setPrint(true);
        if (videos.size() < kVideosPerLabel && !spineOfOne) pauseIfAsked(st);
        qout(lines[0]);
        if (spineOfOne) pauseIfAsked(st);
        for (size_t i = 1; i < lines.size(); ++i) qout(lines[i]);
        qout(kReset);
        pauseIfAsked(st);
    }
    setPrint(false);
}

// On every way out: the normal index the only active one again, the first
// record, the temporary index gone, the screen back on.
void cleanUp(State& st) {
    WorkArea& area = st.main();
    area.setIndex({st.indexPath()});
    area.goTop();
    eraseTemporaryIndex(st);
    setConsole(true);
}

}  // namespace

// The labels run inside the outputs menu's procedure: for the help their
// questions are VIDLNL's.
void printLabels(State& st, LabelKind kind) {
    if (alignmentTest(st, kind) && tapeOrder(st)) labelRun(st, kind);
    cleanUp(st);
}

}  // namespace mq
