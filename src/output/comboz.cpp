// "KomboZ": up to four field conditions joined by and/or, built on a menu of
// eight fields and set as the filter of the video table.
#include "output/comboz.h"

#include <string>
#include <vector>

#include "app/menu_boxes.h"
#include "app/screen_helpers.h"
#include "app/video_text.h"
#include "app/window_question.h"
#include "output/combination.h"

namespace mq {

namespace {

struct KomboItem {
    std::string text;    // 8 characters
    const char* field;
    std::string prompt;  // row 11, centred with k
    int k;               // the width the prompt is centred with
    int width;           // of the entry
    std::string name;    // added to the list of names chosen
    bool twoCharacters = false;  // a blank then a letter is an entry
};

std::vector<KomboItem> komboItems(const State& st) {
    const std::string desired = "What Is The Desired ";
    return {
        {"Title   ", "TITLE", "What Is The Desired Title?", 31, 31, "Title "},
        {"Star    ", "STAR", "Who Is The Desired Star?", 31, 31, "Star "},
        {"CoStar  ", "COSTAR", "Who Is The Desired CoStar?", 31, 31, "CoStar "},
        {"Kategory", "CAT", "What Is The Desired Category?", 3, 2, "Category ", true},
        {"Rating  ", "RATE", "What Is The Desired Rating?", 3, 2, "Rating ", true},
        {st.U1, "USER1", desired + st.U1 + "?", 31, 31, st.U1 + " "},
        {st.U2 + "  ", "USER2", desired + st.U2 + "?", 30, 30, st.U2 + " "},
        {st.U3 + "   ", "USER3", desired + st.U3 + "?", 6, 5, st.U3 + " "},
    };
}

void drawMenu(State& st, const std::vector<KomboItem>& items, const std::string& message) {
    box(11, 17, 20, 26, st.FRAME);
    for (int row = 11; row <= 20; ++row) say(row, 27, rep(219, 2));
    say(21, 18, rep(219, 11));
    int row = 12;
    for (const KomboItem& item : items) prompt(row++, 18, item.text, message);
}

// The item's question in the message window. The accepted entry, upper-cased
// and without trailing blanks; empty when refused (Esc, or a leading blank).
std::string askEntry(State& st, const KomboItem& item) {
    std::string entry(static_cast<size_t>(item.width), ' ');
    // 40 less half of prompt and k, the fraction of the result dropped.
    const int col = (80 - (static_cast<int>(item.prompt.size()) + item.k)) / 2;
    if (!askInWindow(st, col, item.prompt, item.field, textVariable(entry), std::string(entry.size(), 'X')))
        return {};
    const bool typed = entry[0] != ' ' || (item.twoCharacters && entry[1] != ' ');
    if (!typed) return {};
    return upperAZ(trimRight(entry));
}

// The connector between the condition before and the one to come: only A or
// O ends the question (Esc asks again, with the answer given last).
void ANDOR(State& st, Combination& combination) {
    ProcScope proc{"ANDOR"};
    std::string answer = " ";
    for (;;) {
        if (!askInWindow(st, 33, "{A}nd/{O}r?", "ANSWER", textVariable(answer), "X", {"{A or O}", 35})) continue;
        if (answer == "A" || answer == "a") return combination.connect(Connector::And);
        if (answer == "O" || answer == "o") return combination.connect(Connector::Or);
    }
}

}  // namespace

void COMBOZ(State& st) {
    ProcScope proc{"COMBOZ"};
    const std::vector<KomboItem> items = komboItems(st);
    say(24, 0, std::string(70, ' '));
    doneHintPanel(st);
    say(24, 0, std::string(67, ' '));
    std::string names;
    int left = 4;
    Combination combination;
    for (;;) {
        drawMenu(st, items, "KomboZed: " + names + " With " + std::to_string(left) + " Left");
        const ScreenImage saved = saveScreen();
        const int choice = menuTo(1);
        if (choice == 0) {
            st.INC = 55;
            return;
        }
        if (lastKey() == key::PgDn) break;
        const KomboItem& item = items[static_cast<size_t>(choice - 1)];
        if (!combination.empty() && left > 0) ANDOR(st, combination);
        if (left > 0) {
            const std::string entry = askEntry(st, item);
            if (entry.empty()) {
                combination.dropPendingConnector();
            } else {
                --left;
                st.SELECTN = entry;
                combination.add(item.field, entry);
                names += item.name;
            }
        }
        restoreScreen(saved);
    }
    WorkArea& area = st.main();
    if (combination.empty())
        area.clearFilter();
    else
        area.setFilter(combination.filter(area));
    st.INC = 99;
}

}  // namespace mq
