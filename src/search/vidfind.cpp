// "Find!": the ten searches of the Find menu. Each asks for a value, narrows
// the video table with a filter over SELECTN and hands the matches to the
// match browser; a search that finds nothing says so and comes back here.
#include "search/vidfind.h"

#include <string>
#include <vector>

#include "app/screen_helpers.h"
#include "app/video_text.h"
#include "app/window_question.h"
#include "output/comboz.h"
#include "search/find_filters.h"
#include "search/found.h"

namespace mq {

namespace {

void offerFindMenu(State& st) {
    const std::string specific = "Locate A Specific ";
    const struct {
        std::string text, message;
    } items[] = {
        {"Artist Find!  ", padRight("Locate A Specific Star Or CoStar", 73)},
        {"Feature Find! ", padRight("Locate A Specific Title", 73)},
        {"Rating Find!  ", padRight("Locate For A Particular Rating", 73)},
        {"Number Find!  ", padRight("Locate A Specific Tape Number", 73)},
        {"Category Find!", padRight("Locate A Specific Category", 75)},
        {st.U1 + " Find!", specific + st.U1 + std::string(17, ' ')},
        {st.U2 + "Find!   ", specific + st.U2 + std::string(18, ' ')},
        {st.U3 + "Find!    ", specific + st.U3 + std::string(18, ' ')},
        {"KomboZ Find!  ", padRight("Locate For Combination Of Specifics", 73)},
        {"Synopsis Find!", padRight("Search For Text Within Synopsis", 73)},
    };
    int row = 6;
    for (const auto& item : items) prompt(row++, 11, item.text, item.message);
}

// The question centred together with its input and the blank between them.
// False when the read ended with Esc.
bool ask(State& st, const std::string& question, Binding input, const std::string& picture, int width = 0) {
    const int inputWidth = picture.empty() ? width : static_cast<int>(picture.size());
    const int col = (80 - (static_cast<int>(question.size()) + inputWidth + 1)) / 2;
    return askInWindow(st, col, question, "SELECTN", std::move(input), picture);
}

struct Miss {
    std::string message;
    int col = 30;
    std::string returning = "{Returning To Find!}";
};

// The failure message and its key wait, over whatever the screen shows.
void cannotFind(State& st, const Miss& miss) {
    WIN2(st);
    sayCentred(11, miss.message);
    say(12, miss.col, miss.returning);
    pressAnyKey();
}

// Filter, first match, then the match browser or the failure message. The
// filter never outlasts the search.
void searchWith(State& st, Filter filter, const Miss& miss) {
    WorkArea& area = st.main();
    area.setFilter(std::move(filter));
    area.goTop();
    if (area.eof()) {
        cannotFind(st, miss);
        area.clearFilter();
        return;
    }
    FOUND(st);
}

// A search for text typed into an input of the given width. The value is the
// input without trailing blanks (in capitals for the synopsis); blank input
// searches nothing. The artist's input counts as typed when either of its
// first two characters is.
struct TextSearch {
    std::string question;
    int width;
    bool picture = true;
    std::vector<std::string_view> fields;
    std::string failure;  // followed by the value
    bool capitals = false;
    bool eitherOfTwo = false;
};

void textSearch(State& st, const TextSearch& search) {
    std::string input(static_cast<size_t>(search.width), ' ');
    const std::string picture = search.picture ? std::string(input.size(), 'X') : std::string();
    if (!ask(st, search.question, textVariable(input), picture, search.width)) return;
    const bool typed = input[0] != ' ' || (search.eitherOfTwo && input.size() > 1 && input[1] != ' ');
    if (!typed) return;
    const std::string value = search.capitals ? upperAZ(trimRight(input)) : trimRight(input);
    st.SELECTN = value;
    LOOK(st);
    searchWith(st, occursIn(st, search.fields), {search.failure + value});
}

// Rating and category: the two characters as typed, a trailing blank kept.
void codeSearch(State& st, const std::string& question, std::string_view field, const Miss& miss) {
    std::string input = "  ";
    if (!ask(st, question, textVariable(input), "XX") || input[0] == ' ') return;
    st.SELECTN = input;
    LOOK(st);
    searchWith(st, codeIs(st, field), {miss.message + input, miss.col, miss.returning});
}

void numberSearch(State& st) {
    double number = 0;
    if (!ask(st, "Tape Number?", numberVariable(number), "####") || number == 0) return;
    st.SELECTN = number;
    clearScreen();
    searchWith(st, tapeNumberIs(st), {"Can't Find! That Number: " + num4(number)});
}

void komboZSearch(State& st) {
    COMBOZ(st);
    if (st.INC == 55) return;
    WORK(st);
    WorkArea& area = st.main();
    area.goTop();
    if (area.eof()) {
        WIN2(st);
        say(11, 28, "Can't Find! That ComboZ");
        say(12, 30, "{Returning To Find!}");
        pressAnyKey();
    } else {
        FOUND(st);
    }
    area.clearFilter();
}

// A user-captioned field: its caption without trailing blanks names it.
TextSearch userSearch(const std::string& caption, int width, std::string_view field) {
    const std::string label = trimRight(caption);
    return {label + "?", width, true, {field}, "Can't Find! That " + label + ": "};
}

void runSearch(State& st, int item) {
    switch (item) {
    case 1:
        textSearch(st, {"Star/CoStar?", 30, true, {"STAR", "COSTAR"}, "Can't Find! That Star/CoStar: ", false, true});
        break;
    case 2: textSearch(st, {"Feature?", 30, true, {"TITLE"}, "Can't Find! That Feature: "}); break;
    case 3: codeSearch(st, "Rating?", "RATE", {"Rating Does Not Exist: "}); break;
    case 4: numberSearch(st); break;
    case 5:
        codeSearch(st, "Category?", "CAT", {"Nothing In That Category: ", 29, "{Returning To Find!} "});
        break;
    case 6: textSearch(st, userSearch(st.U1, 30, "USER1")); break;
    case 7: textSearch(st, userSearch(st.U2, 29, "USER2")); break;
    case 8: textSearch(st, userSearch(st.U3, 5, "USER3")); break;
    case 9: komboZSearch(st); break;
    case 10:
        textSearch(st, {"Synopsis?", 40, false, {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"},
                        "Can't Find! That Synopsis: ", true});
        break;
    }
}

}  // namespace

void VIDFIND(State& st) {
    ProcScope proc{"VIDFIND"};
    box(5, 10, 16, 25, st.FRAME);
    for (int row = 6; row <= 16; ++row) say(row, 26, rep(177, 2));
    for (;;) {
        say(24, 0, std::string(70, ' '));
        st.SELECTNUM = 0;
        say(5, 15, "}Find!{");
        offerFindMenu(st);
        say(17, 11, rep(177, 17));
        st.SELECTNUM = menuTo(st.SELECTNUM);
        if (st.SELECTNUM == 0) {
            st.main().clearFilter();
            return;
        }
        const ScreenImage kept = saveScreen();
        runSearch(st, st.SELECTNUM);
        restoreScreen(kept);
    }
}

}  // namespace mq
