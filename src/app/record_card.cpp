/*
 * Shows the main work area's current record as a card, either as input fields or as plain text.
 * Both forms take labels and positions from one list, so a change there moves both. The frame is
 * drawn separately.
 */
#include "app/record_card.h"

#include "app/catalogue_files.h"
#include "app/video_text.h"

namespace mq {

namespace {

// One label and the field shown after it.
struct CardItem {
    int row, col;
    std::string label;
    const char* field;
};

// A user caption at the width of its settings field (8, 6, 5): a caption
// shorter than that keeps its blanks, so the inputs stay in their columns.
std::string caption(std::string text, size_t width) {
    // Longer captions are cut too; "AB" at width 5 gives "AB   :".
    text.resize(width, ' ');
    return text + ":";
}

std::vector<CardItem> cardItems(const State& st) {
    return {
        {2, 32, "Tape Number:", "TNUM"}, {4, 21, "Feature:", "TITLE"},   {6, 5, "Start:", "START"},
        {6, 25, "Rating:", "RATE"},      {6, 43, "Category:", "CAT"},    {6, 63, caption(st.U3, 5), "USER3"},
        {8, 1, "Starring:", "STAR"},     {8, 42, "CoStar:", "COSTAR"},   {9, 1, caption(st.U1, 8), "USER1"},
        {9, 42, caption(st.U2, 6), "USER2"},
    };
}

std::string synopsisField(int line) { return "COM" + std::to_string(line); }

// A field the table lacks counts as text of length 0.
FieldDef fieldDef(const WorkArea& area, const std::string& field) {
    const int at = area.fieldIndex(field);
    return at < 0 ? FieldDef{field, 'C', 0, 0} : area.fields()[static_cast<size_t>(at)];
}

}  // namespace

void VIDCARD(State& st) {
    WorkArea& area = st.main();
    for (const CardItem& item : cardItems(st)) {
        say(item.row, item.col, item.label);
        // "Tape Number:" has 12 characters from column 32, so its input starts at 45, where
        // VIDVIEW puts the value too.
        const int inputCol = item.col + static_cast<int>(item.label.size()) + 1;
        addGet(item.row, inputCol, item.field, fieldBinding(st, item.field), {}, fieldDef(area, item.field).len);
    }
    say(11, 36, "Synopsis");
    // COM1 to COM8 take rows 13 to 20, above the rule on row 22.
    for (int line = 1; line <= 8; ++line) {
        const std::string field = synopsisField(line);
        say(12 + line, 8, " ");
        addGet(12 + line, 10, field, fieldBinding(st, field), {}, fieldDef(area, field).len);
    }
}

void VIDVIEW(State& st) {
    WorkArea& area = st.main();
    for (const CardItem& item : cardItems(st)) {
        const bool number = fieldDef(area, item.field).type == 'N';
        say(item.row, item.col, item.label + " " + (number ? num4(area.num(item.field)) : area.str(item.field)));
    }
    say(11, 36, "Synopsis");
    for (int line = 1; line <= 8; ++line) say(12 + line, 9, area.str(synopsisField(line)));
}

Layout entryForm(State& st) {
    // The layout holds a reference, so the state must outlive it; each call reads the record
    // current at that moment.
    return [&st] { VIDCARD(st); };
}

Layout displayForm(State& st) {
    return [&st] { VIDVIEW(st); };
}

void drawCardFrame(State& st, std::string_view title, int titleCol) {
    box(1, 0, 24, 79, st.FRAME);
    say(1, titleCol, title);
    for (int row : {3, 5, 7, 10, 22}) say(row, 1, st.LINE1);
}

void shortPause(State& st) {
    // The observer, when set, runs before the wait begins.
    if (st.pauseObserver) st.pauseObserver();
    sleepSeconds(0.4);
}

}  // namespace mq
