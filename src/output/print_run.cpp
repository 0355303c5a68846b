/*
 * Builds the printer control strings and runs the page loop that the paged outputs share.
 * printPages relies on each output to set its line count in heading() and raise it in video(), and
 * uses that count alone to place the page breaks. Console output stays off from printerOnly()
 * until screenOnly() at the end.
 */
#include "output/print_run.h"

#include "app/screen_helpers.h"

namespace mq {

namespace {

char codeByte(const std::string& code) { return code.empty() ? '\0' : code[0]; }

// The braces make a string of these two characters; with parentheses it would be 27 copies of
// code.
std::string escape(char code) { return std::string{'\x1B', code}; }

}  // namespace

const char* const kPageNotice = "Printed By Moviquarium - Every Tape You Own, Catalogued, Found And Labelled.";

std::string twelvePitch(const State& st) { return escape(codeByte(st.CPI)); }
std::string doubleSizeOn(const State& st) { return escape(codeByte(st.DDH)) + '\x01'; }
// Added as a char, the zero becomes a real byte of the string; as the literal "\0" it would add
// nothing.
std::string doubleSizeOff(const State& st) { return escape(codeByte(st.DDH)) + '\0'; }
std::string bigText(const State& st, std::string_view text) {
    return doubleSizeOn(st) + std::string(text) + doubleSizeOff(st);
}
std::string enlargeCode(const State& st) { return std::string(1, codeByte(st.DDW)); }

void printingWindow(State& st) {
    WIN2(st);
    sayCentred(11, "Printing");
    sayCentred(12, "{Press ESC To Abort    P To Pause}");
}

void pauseIfAsked(State& st) {
    if (lastKey() == 'P' || lastKey() == 'p') PAWS(st);
}

void printerOnly() {
    setConsole(false);
    setPrint(true);
}

void screenOnly() {
    setPrint(false);
    setConsole(true);
}

void printPages(State& st, PagedOutput& output, int fullAt) {
    printingWindow(st);
    printerOnly();
    const PrintBatch batch;
    int page = 1;
    output.heading(page);
    WorkArea& area = st.main();
    while (!area.eof()) {
        if (inkey() == key::Esc) break;  // any other key is dropped
        output.video(area);
        area.skip(1);
        if (output.lines >= fullAt || area.eof()) {
            for (; output.lines <= 59; ++output.lines) qout(" ");
            ++page;
            qout(kPageNotice);
            // The last page is ejected after the loop, where Esc also leads, without blank lines
            // or notice.
            if (!area.eof()) {
                eject();
                output.heading(page);
            }
        }
        pauseIfAsked(st);
    }
    eject();
    screenOnly();
}

}  // namespace mq
