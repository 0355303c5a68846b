/*
 * Asks for a title or tape number, narrows the main table to it and reports a miss. The filter
 * goes on first, then a move to the top shows by end of file whether a record matched. A miss
 * clears that filter again, while a hit leaves it set for the caller.
 */
#include "catalogue/video_prompts.h"

#include "app/pick_list.h"
#include "app/record_card.h"
#include "app/video_text.h"
#include "app/screen_helpers.h"
#include "app/window_question.h"

namespace mq {

std::string askVideoTitle(State& st) {
    ProcScope proc{"ASKTITLE"};
    std::string title(30, ' ');
    if (!askInWindow(st, 21, "Title ?", "TITLE", textVariable(title), std::string(30, 'X'))) return {};
    // Only the blanks that pad the 30-place field at its end are dropped; leading ones stay part
    // of the search.
    return upperAZ(trimRight(title));
}

Filter titleContains(const std::string& upperText) {
    // The text is captured by value, since the filter outlives this call.
    return [upperText](const WorkArea& area) {
        return containsAZ(area.strView("TITLE"), upperText);
    };
}

void noSuchVideo(State& st, const std::string& message) {
    WIN2(st);
    sayCentred(11, message);
    say(12, 34, "{Try Again!}");
    shortPause(st);
    WorkArea& area = st.main();
    // Cleared before the move to the top, which would otherwise still look through the filter that
    // matched nothing.
    area.clearFilter();
    WORK(st);
    area.goTop();
}

void noSuchTitle(State& st, const std::string& search) { noSuchVideo(st, "No Such Title: " + search); }

namespace {

double askVideoNumber(State& st) {
    ProcScope proc{"ASKNUMBER"};
    double number = 0;
    // Esc gives 0 whatever was typed, so 0 can't be searched for as a tape number.
    return askInWindow(st, 31, "Video Number?", "NUMBER", numberVariable(number), "####") ? number : 0;
}

Filter tapeNumberIs(double number) {
    return [number](const WorkArea& area) { return area.num("TNUM") == number; };
}

void noSuchNumber(State& st, double number) { noSuchVideo(st, "No Such Video Number:" + num4(number)); }

}  // namespace

double findTapeNumber(State& st) {
    const double number = askVideoNumber(st);
    if (number == 0) return 0;
    WorkArea& area = st.main();
    area.setFilter(tapeNumberIs(number));
    WORK(st);
    area.goTop();
    if (!area.eof()) return number;
    noSuchNumber(st, number);
    return 0;
}

std::optional<ScreenImage> openPickFlow(State& st, std::string_view emptyText, int col) {
    pickListBackdrop();
    // Saved before the working notice is drawn, so the image holds the backdrop without it.
    ScreenImage backdrop = saveScreen();
    WORK(st);
    st.main().goTop();
    if (!st.main().eof()) return backdrop;
    noVideosNotice(st, emptyText, col);
    return std::nullopt;
}

void noVideosNotice(State& st, std::string_view text, int col) {
    WIN2(st);
    say(11, col, text);
    say(12, 28, "{Returning To Main Menu}");
    pressAnyKey();
}

}  // namespace mq
