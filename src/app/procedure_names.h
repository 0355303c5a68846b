// Which procedure name each screen reports while it waits for a key: the
// first part of the key context help looks its entry up by, and the NAME a
// failure handler is given. Every ProcScope of the program opens one of these
// names; the tests visit each screen and read the name back.
#pragma once
#include <array>
#include <string_view>

namespace mq {

struct ScreenProcedure {
    std::string_view screen;  // the screen as the user meets it
    std::string_view name;    // what currentProc() reports while it waits
};

inline constexpr std::array kScreenProcedures = {
    // Start-up runs before any procedure of its own.
    ScreenProcedure{"title page, clock check", "<startup>"},
    // The menu loop is the tail of MainProgram.
    ScreenProcedure{"main menu", "MAINPROGRAM"},
    ScreenProcedure{"}Default SetUp{ and its messages", "COLOUR"},
    ScreenProcedure{"}Add{ card, \"Another?\"", "VIDADD"},
    ScreenProcedure{"}Video Change{ list, its questions, }Change{ card", "VIDUP"},
    ScreenProcedure{"}Video Erase{ list, its questions, }Erase{ card", "VIDDEL"},
    ScreenProcedure{"F1 quick number information", "HELP"},
    ScreenProcedure{"}Find!{ menu and its questions", "VIDFIND"},
    ScreenProcedure{"}Find Me!{ list and }Found!{ cards", "FOUND"},
    ScreenProcedure{"KomboZed menu and its questions", "COMBOZ"},
    ScreenProcedure{"\"{A}nd/{O}r?\"", "ANDOR"},
    ScreenProcedure{"}Utilities{ menu and its items", "VIDUTIL"},
    ScreenProcedure{"printer codes screen", "PRINT"},
    ScreenProcedure{"synopsis too long to re-wrap", "WORDWRAP"},
    ScreenProcedure{"\"Print Paused...\"", "PAWS"},
    ScreenProcedure{"faulty expression report", "EXPR_ERROR"},
    ScreenProcedure{"undefined name report", "UNDEF_ERROR"},
    ScreenProcedure{"other failure report", "MISC_ERROR"},
    ScreenProcedure{"\"Can't Find Drive/File\", program files missing", "OPEN_ERROR"},
    ScreenProcedure{"table or index failure report", "DB_ERROR"},
    ScreenProcedure{"\"Printer Not Ready!\"", "PRINT_ERROR"},
    ScreenProcedure{"\"The Disk Is Full!\"", "DISK_FULL"},
};

}  // namespace mq
