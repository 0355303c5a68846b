#include "shell/main_menu.h"

#include <cstdio>

#include "app/catalogue_files.h"
#include "app/video_text.h"
#include "utility/utilities.h"
#include "catalogue/video_flows.h"
#include "mouse/mouse.h"
#include "output/chose.h"
#include "search/vidfind.h"
#include "shell/main_program.h"

namespace mq {
namespace {

struct MenuItem {
    int row;
    const char* text;
    const char* message;
};

const MenuItem kItems[] = {
    {2, "Add Video      ", "Add A New Video To Data File"},
    {3, "Change Video   ", "Update Existing Information In Data File"},
    {4, "Erase Video    ", "Delete An Existing Video"},
    {5, "Labels&Listings", "Obtain Print Outs"},
    {6, "Find!          ", "Search Through Data File For Videos"},
    {7, "Utilities      ", "Indexing, Set Defaults & Printer,Chase Ghosts, Speed Up Sort, DOS Shell"},
};

// The notice in the name box: three lines of 21 characters.
const char* const kNotice[] = {
    " Every Tape You Own, ",
    " Catalogued, Found   ",
    " And Labelled.       ",
};

// Four positions inside the date box; a count that needs more shows
// "****", as full number fields do, instead of running over the border.
std::string titleCount(double count) {
    char text[32];
    std::snprintf(text, sizeof text, "%4.0f", count);
    return std::string(text).size() > 4 ? "****" : text;
}

void shadow(int top, int bottom, int col, int width) {
    for (int row = top; row <= bottom; ++row) say(row, col, rep(176, width));
}

// Header, items, date and title count over the background.
void drawMenu(State& st) {
    say(1, 3, "}Moviquarium{");
    for (const MenuItem& item : kItems) prompt(item.row, 2, item.text, padRight(item.message, 71));
    say(9, 2, rep(176, 18));
    say(18, 2, "Date: " + mmddyy(today()));
    say(19, 2, "Titles:   " + titleCount(st.FET));
    say(21, 2, rep(176, 17));
}

void callChoice(State& st) {
    switch (st.SELECTNUM) {
        case 1: VIDADD(st); break;
        case 2: VIDUP(st); break;
        case 3: VIDDEL(st); break;
        case 4: CHOSE(st); break;
        case 6: {
            const WorkAreaGuard tables(st.db);
            st.db.settings().skipErased = false;  // the utilities see erased records
            VIDUTIL(st);
            break;
        }
        case 5: VIDFIND(st); break;
        default: break;
    }
}

}  // namespace

void OPN(State& st) {
    for (int row = 0; row <= 23; ++row) say(row, 0, rep(178, 80));  // row 24 stays for messages
    box(1, 28, 5, 76, st.FRAME);
    shadow(2, 5, 77, 2);
    for (int row : {3, 2, 4}) say(row, 29, std::string(47, ' '));
    say(3, 29, "Or Enter The First Letter Of The Option Desired");
    say(4, 44, "F10=Help    ESC=Exit");
    say(2, 29, "   Highlight Option With " + rep(24, 1) + " Or " + rep(25, 1) + " And Press " + rep(17, 1) + rep(217, 1));
    shadow(6, 6, 29, 50);
    box(16, 54, 21, 76, st.FRAME);
    shadow(17, 21, 77, 2);
    say(17, 55, "     Moviquarium     ");
    for (int line = 0; line < 3; ++line) say(18 + line, 55, kNotice[line]);
    shadow(22, 22, 55, 24);
    box(1, 1, 8, 17, st.FRAME);
    shadow(2, 8, 18, 2);
    box(17, 1, 20, 16, st.FRAME);
    shadow(18, 20, 17, 2);
}

void mainMenu(State& st) {
    ProcScope proc{"MAINMENU"};
    for (;;) {
        st.db.settings().skipErased = true;
        setBell(false);
        st.SELECTNUM = 0;
        drawMenu(st);
        st.SELECTNUM = menuTo(st.SELECTNUM);
        st.MAIN = saveScreen();
        st.BEE = lastKey();
        if (st.BEE == key::Esc) exitProgram(st);
        callChoice(st);
        openCatalogue(st);
        if (st.SELECTNUM == 10) {
            clearScreen();
            OPN(st);
        } else {
            restoreScreen(st.MAIN);
        }
    }
}

void exitProgram(State& st) {
    TitleScreen(st);
    st.db.closeAll();
    TIME();
    setColour("w/n,w/n,n");
    clearScreen();
    M_SET_OFF();
    endRun(0);
}

}  // namespace mq
