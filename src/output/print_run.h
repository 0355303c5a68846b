// What every printed output shares: the printer control sequences made from
// the printer codes, the "Printing" window, the pause on P, and the run of
// pages from the table's current record to its end.
#pragma once
#include <string>
#include <string_view>

#include "app/state.h"

namespace mq {

// Each printer code contributes its first character; an empty code the byte 0.
std::string twelvePitch(const State& st);    // 27, CPI
std::string doubleSizeOn(const State& st);   // 27, DDH, 1
std::string doubleSizeOff(const State& st);  // 27, DDH, 0
std::string bigText(const State& st, std::string_view text);  // text in double size
std::string enlargeCode(const State& st);    // DDW alone

// "Printing" and how to abort or pause, in the message window.
void printingWindow(State& st);
// PAWS when the most recently read key is P or p.
void pauseIfAsked(State& st);
// Printed lines reach the printer only, not the screen.
void printerOnly();
void screenOnly();

// The foot line of every page of the Listing, Catalog and Kustom list.
extern const char* const kPageNotice;

// One output printed page by page: the heading and the lines of one video,
// both counting the page's lines.
class PagedOutput {
public:
    virtual ~PagedOutput() = default;
    virtual void heading(int page) = 0;            // prints it and sets lines
    virtual void video(const WorkArea& area) = 0;  // prints the video and adds its lines
    int lines = 0;
};

// The print run from the current record to the end of the table: one key
// taken per video (Esc stops before the next one), the page ended once its
// line count reaches fullAt or the table its end (blank lines up to line 60,
// then the notice), the pause on P, and the eject at the end.
void printPages(State& st, PagedOutput& output, int fullAt);

}  // namespace mq
