/*
 * Runs a menu loop in which each column that fits adds its width, heading and name to a
 * ColumnLayout, until PgDn prints the result or Esc leaves without printing. The layout is what
 * choosing and printing share: KustomListing reads it by reference while printPages walks the
 * table and asks for headings and video lines. The layout holds pointers into the column table
 * that CUSTOM builds on entry, so that table must stay alive and unchanged until printing ends.
 */
#include "output/custom_list.h"

#include <cstdio>
#include <vector>

#include "app/menu_boxes.h"
#include "app/screen_helpers.h"
#include "app/video_text.h"
#include "output/print_run.h"

namespace mq {

namespace {

// One column the user may pick: its width on the line, the heading piece as
// wide as the column, the name the message line lists, and the field printed.
struct Column {
    std::string item;  // 13 characters, the width at its right
    int width;
    std::string heading;
    std::string name;
    const char* field;
    bool number;  // right-aligned in four
};

// Each width includes the blank that video() adds after the field: a number takes four positions
// plus one, hence 5. For the columns with user-defined names, the pieces add up to a 13-character
// item and a heading as wide as the column when U1 has 8 characters, U2 has 6 and U3 has 5; for
// U1, 10 + 8 + 13 = 31.
std::vector<Column> columns(const State& st) {
    return {
        {"Number      5", 5, "Tape ", "Tape ", "TNUM", true},
        {"Title      31", 31, std::string(9, ' ') + "Title" + std::string(17, ' '), "Title ", "TITLE", false},
        {"Star       31", 31, std::string(10, ' ') + "Star" + std::string(17, ' '), "Star ", "STAR", false},
        {"CoStar     30", 30, std::string(10, ' ') + "CoStar" + std::string(14, ' '), "CoStar ", "COSTAR", false},
        {"Rating      3", 3, "R  ", "Rating ", "RATE", false},
        {"Category    3", 3, "C  ", "Category ", "CAT", false},
        {st.U1 + "   31", 31, std::string(10, ' ') + st.U1 + std::string(13, ' '), st.U1 + " ", "USER1", false},
        {st.U2 + "     30", 30, std::string(10, ' ') + st.U2 + std::string(14, ' '), st.U2 + " ", "USER2", false},
        {st.U3 + "       6", 6, st.U3 + " ", st.U3 + " ", "USER3", false},
        {"Begin       5", 5, "Strt ", "Start ", "START", true},
    };
}

// The columns chosen so far, in the order chosen, within 80 positions.
struct ColumnLayout {
    int spacesLeft = 80;
    std::vector<const Column*> chosen;
    std::string heading, names;
};

std::string selectedMessage(const ColumnLayout& layout) {
    char left[8];
    std::snprintf(left, sizeof left, "%2d", layout.spacesLeft);
    return "Selected: " + layout.names + " " + left + " Spaces Left";
}

int columnMenu(State& st, const std::vector<Column>& all, const ColumnLayout& layout) {
    // The frame leaves rows 11 to 20 and columns 28 to 40 free, exactly ten prompts of 13
    // characters. Another entry in columns() needs a taller box.
    shadowedBox(10, 27, 21, 41, st.FRAME, 219);
    const std::string message = selectedMessage(layout);
    int row = 11;
    for (const Column& column : all) prompt(row++, 28, column.item, message);
    return menuTo(1);
}

void notEnoughRoom(State& st) {
    WIN2(st);
    BEEP(st);
    say(11, 32, "Not Enough Room");
    say(12, 34, "{Try Again}");
    pressAnyKey();
}

class KustomListing : public PagedOutput {
public:
    KustomListing(const State& st, const ColumnLayout& layout) : st_(st), layout_(layout) {}

    void heading(int page) override {
        char number[16];
        std::snprintf(number, sizeof number, "%4d", page);
        for (int i = 0; i < 4; ++i) qout();
        qout("Page" + std::string(number) + doubleSizeOn(st_) + "   Moviquarium Kustom Listing" +
             doubleSizeOff(st_) + twelvePitch(st_));
        qout("As Of:" + mmddyy(today()));
        qout(" ");
        qout(layout_.heading);
        qout(" ");
        lines = 8;
    }

    // The chosen columns each followed by a blank, and one blank more.
    void video(const WorkArea& area) override {
        line_.clear();
        for (const Column* column : layout_.chosen) {
            if (column->number)
                line_ += num4(area.num(column->field));
            else
                line_ += area.strView(column->field);
            line_ += ' ';
        }
        line_ += ' ';
        qout(line_);
        ++lines;
    }

private:
    const State& st_;
    const ColumnLayout& layout_;
    std::string line_;
};

void printKustomListing(State& st, const ColumnLayout& layout) {
    // printPages starts at the current record, so without this the videos before it would be left
    // out.
    st.main().goTop();
    KustomListing listing(st, layout);
    // heading() sets the count to 8 and each video adds 1, so a page is full after 51 videos.
    printPages(st, listing, 59);
}

}  // namespace

void CUSTOM(State& st) {
    ProcScope proc{"CUSTOM"};
    const std::vector<Column> all = columns(st);
    ColumnLayout layout;
    say(24, 0, std::string(70, ' '));
    doneHintPanel(st);
    say(24, 0, std::string(67, ' '));
    for (;;) {
        const int choice = columnMenu(st, all, layout);
        // Taken while the menu is open and before any message, so that restoring it removes the
        // "Not Enough Room" window.
        const ScreenImage saved = saveScreen();
        if (lastKey() == key::Esc) return;
        if (lastKey() == key::PgDn) return printKustomListing(st, layout);
        // Choices count from 1 and the vector from 0. Esc and PgDn must be handled before this, as
        // they pick no column.
        const Column& column = all[static_cast<size_t>(choice - 1)];
        // A column may fill the line exactly. After Title and Star 18 positions are left, so
        // CoStar with 30 is refused, while Number with 5 still fits and leaves 13.
        if (layout.spacesLeft - column.width >= 0) {
            layout.spacesLeft -= column.width;
            layout.chosen.push_back(&column);
            layout.heading += column.heading;
            layout.names += column.name;
        } else {
            notEnoughRoom(st);
        }
        restoreScreen(saved);
    }
}

}  // namespace mq
