#include "app/pick_list.h"

#include "app/video_text.h"
#include "app/screen_helpers.h"

namespace mq {

namespace {

constexpr int kSlots = 32;
constexpr int kItemWidth = 26;
const char* const kByNumber = "Enter Specific Video #    ";
const char* const kByTitle = "Enter Specific Video Title";

// Slots 1-16 are rows 2-17 of the left column, 17-32 the same rows on the right.
int slotRow(int slot) { return slot <= 16 ? slot + 1 : slot - 15; }
int slotCol(int slot) { return slot <= 16 ? 11 : 43; }

// A light-bar item, shown in the standard colour as it is added.
void putItem(int slot, const std::string& text) { prompt(slotRow(slot), slotCol(slot), text); }

void drawColumns(State& st) {
    for (int col : {10, 42}) {
        box(1, col, 18, col + 27, st.FRAME);
        for (int row = 2; row <= 17; ++row) say(row, col + 28, rep(177, 2));
    }
}

}  // namespace

void pickListBackdrop() {
    clearScreen();
    for (int row = 0; row <= 23; ++row) say(row, 0, rep(178, 80));
}

int pickListPage(State& st, PickList kind) {
    WorkArea& area = st.main();
    drawColumns(st);
    st.QQ = 1;
    if (area.eof()) return 0;
    const int pageSize = kind == PickList::Entry ? 30 : kSlots;
    int records = 0;
    while (records < pageSize && !area.eof()) {
        ++records;
        putItem(records, num4(area.num("TNUM")) + " " + area.str("TITLE").substr(0, 21));
        area.skip(1);
    }
    int used = records;
    if (kind == PickList::Entry) {
        putItem(++used, kByNumber);
        putItem(++used, kByTitle);
    }
    for (int slot = used + 1; slot <= kSlots; ++slot) say(slotRow(slot), slotCol(slot), rep(178, kItemWidth));
    st.QQ = records + 1;
    return records;
}

void pickListPanel(State& st, std::string_view title, int titleCol, std::string_view legend) {
    box(18, 3, 21, 76, st.FRAME);
    for (int col : {10, 37, 42, 69}) say(18, col, rep(202, 1));
    for (int row : {19, 20}) say(row, 4, std::string(72, ' '));
    for (int row = 19; row <= 21; ++row) say(row, 77, rep(177, 2));
    say(22, 4, rep(177, 75));
    say(21, titleCol, title);
    say(19, 18, "Highlight Option With ");
    say(19, 40, rep(24, 1) + " Or " + rep(25, 1) + " And Press " + rep(17, 1) + rep(217, 1));
    say(20, 25, legend);
}

namespace {

Picked pickOnce(State& st, const ScreenImage& backdrop, PickList kind, std::string_view title, int titleCol,
                std::string_view legend) {
    WorkArea& area = st.main();
    restoreScreen(backdrop);
    if (area.eof()) {
        WORK(st);
        restoreScreen(backdrop);
        area.goTop();
    }
    pickListPage(st, kind);
    pickListPanel(st, title, titleCol, legend);
    const int item = menuTo(1);
    const int qq = static_cast<int>(st.QQ);
    if (item == 0) return Picked::Leave;
    if (lastKey() == key::PgDn) return Picked::NextPage;
    if (item < qq) {
        // Back from the record after the page, which also holds when the page
        // ended at the end of the table.
        area.skip(item - qq);
        return Picked::Record;
    }
    return item == qq ? Picked::ByNumber : Picked::ByTitle;
}

}  // namespace

Picked pickFromList(State& st, const ScreenImage& backdrop, PickList kind, std::string_view title,
                    int titleCol, std::string_view legend) {
    // The change and erase lists have help of their own; the match list is
    // part of the browser, whose help tells of the list and the card alike.
    if (kind == PickList::Entry) {
        ProcScope proc{"VIDPICK"};
        return pickOnce(st, backdrop, kind, title, titleCol, legend);
    }
    return pickOnce(st, backdrop, kind, title, titleCol, legend);
}

}  // namespace mq
