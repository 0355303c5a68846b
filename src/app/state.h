// The program-wide variables: one object every flow reads and writes
// directly. Names are the design's own, so a maintainer finds them by the
// names the screens and the help table use.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/help_settings.h"
#include "mouse/mouse_translator.h"
#include "services/screen.h"
#include "services/table.h"

namespace mq {


struct State {
    // Tables: the program's own tables share the main work area (1); the help
    // facility keeps one of its own.
    Workspace db;
    WorkArea& main() { return db.select(1); }

    // --- settings copies (COLOUR.SET, PRINT.SET) ---
    std::string WW = "COM1";  // first synopsis field handed to WORDWRAP
    std::string RJ = "N";     // "Y"/"y": justify the re-wrapped synopsis
    double MAX = 0, MIN = 0;  // tape-number range of a listing criterion
    std::string LN;           // selection condition being assembled
    double LT = 0;            // condition counter of the combined criteria
    double INC = 0;           // result of the combined criteria (55 abandoned, 99 done)
    std::string U1 = "        ", U2 = "      ", U3 = "     ";  // user field captions, untrimmed
    Value SELECTN = std::string();  // what the user typed for a search or selection
    int BEE = 0;              // the key that ended the last menu or read
    std::string XX = " ";     // "Z" while new data files are to be made
    std::string S = "W", B = "B", E = "N", BAC = "W";  // colour codes
    std::string SS = "VIDEO";      // index base name
    std::string TT = "VIDEO.dat";  // video table file name
    std::string DD = "Z";          // data drive letter; "Z" = none chosen yet
    double ZZ = 0, YY = 0;         // quick number information: highest, scan number
    double QQ = 0;                 // pick list: item number of the first item after the records
    std::string CPI, CPII, DDW, DDH, CCPI;  // printer control codes (one byte each)

    // --- made by MainProgram ---
    std::string LINE1 = rep(205, 78);
    std::string FRAME = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
    std::vector<std::string> HCOLOR = {"N/W", "W+/B", "B/W", "W+/W"};
    double FET = 0;        // title count, a copy of COLOUR.SET's FET
    int SELECTNUM = 0;     // main-menu choice; 10 asks for a full redraw
    ScreenImage MAIN;      // the main menu as it was when a choice was made
    std::string ANS;       // answer to "Another?" and the erase questions
    double ZAT = 0;        // record number of the video being added
    Value X = 0.0;         // scratch, shared by convention

    // --- kept for the whole run by the services the program switches on ---
    std::optional<help::Options> HELPOPTN;  // the help settings; none before the set-up or after a blank name
    std::string HELPCODE;     // stands for the field name when a request names none; never set yet
    bool HELPACTIVE = false;  // a help request is being served
    MouseTranslator mouse;  // the mouse keystroke translator and its countdowns
    // Test seam: called at the start of every short pause, so a test can read
    // a message the screen shows only for the pause.
    std::function<void()> pauseObserver;

    // The program's colour string: S/B,E/BAC,B.
    std::string colourString() const { return S + "/" + B + "," + E + "/" + BAC + "," + B; }
    // Data paths: DD:TT and DD:SS.
    std::string tablePath() const { return DD + ":" + TT; }
    std::string indexPath() const { return DD + ":" + SS; }
};

}  // namespace mq
