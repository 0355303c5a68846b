/*
 * Builds the table that ties each waiting screen's procedure name to its input fields. Two helpers
 * make the long field lists: one holds the record card's inputs, the other appends the answer
 * field. The add and change rows both draw on the card list, so a field changed there reaches
 * both, while the remaining rows spell out their own.
 */
#include "help/help_contexts.h"

namespace mq::help {
namespace {

// The record card's inputs, in the order the card edits them.
std::vector<std::string> cardFields() {
    std::vector<std::string> fields{"TNUM", "TITLE", "START", "RATE", "CAT", "USER3", "STAR", "COSTAR", "USER1", "USER2"};
    // Adds COM1 to COM8 after the ten names above, 18 fields in all.
    for (int line = 1; line <= 8; ++line) fields.push_back("COM" + std::to_string(line));
    return fields;
}

// Works on its own copy of the list, so the add row gets 19 fields and the change row keeps 18.
std::vector<std::string> withAnswer(std::vector<std::string> fields) {
    fields.push_back("ANS");
    return fields;
}

}  // namespace

const std::vector<HelpContext>& helpContexts() {
    // Built once, on the first call, and shared by later ones, so the returned reference stays
    // good until the program ends. Names must match what the screens pass: askVideoTitle opens
    // ASKTITLE with the field TITLE, and askVideoNumber opens ASKNUMBER with NUMBER. A field name
    // may recur under several procedures, as SELECTN does under VIDFIND, VIDCRIT and VIDUTIL, so
    // only the pair of procedure and field tells the places apart.
    static const std::vector<HelpContext> contexts{
        {"STARTUP", "title page, \"Press any key to continue...\"", {}},
        {"COLOUR", "\"}Default SetUp{\": colours, captions, data drive and file",
         {"SYA", "BOR", "ENH", "BAK", "US1", "US2", "US3", "DAT", "FN", "RJ"}},
        {"MAINMENU", "main menu", {}},
        {"VIDADD", "\"}Add{\" card and \"Another? {Y=Yes/C=Make Changes}\"", withAnswer(cardFields())},
        {"VIDPICK", "the pick list of \"}Video Change{\" and \"}Video Erase{\"", {}},
        {"ASKNUMBER", "\"Video Number?\"", {"NUMBER"}},
        {"ASKTITLE", "\"Title ?\"", {"TITLE"}},
        {"VIDUP", "\"}Change{\" card and the step to the next card", cardFields()},
        {"VIDDEL", "\"}Erase{\" card and \"Are You Sure?\"", {"ANS"}},
        {"VIDFIND", "\"}Find!{\" menu and its questions (\"Feature?\", \"Tape Number?\", ...)", {"SELECTN"}},
        {"FOUND", "\"}Find Me!{\" matches and the \"}Found!{\" card", {}},
        {"COMBOZ", "\"KomboZ\" menu and its questions",
         {"TITLE", "STAR", "COSTAR", "CAT", "RATE", "USER1", "USER2", "USER3"}},
        {"ANDOR", "\"{A}nd/{O}r?\"", {"ANSWER"}},
        {"CHOSE", "\"}Options{\": All or Criteria", {}},
        {"VIDCRIT", "\"}Criteria{\" menu and its questions (\"Title?\", \"From Tape Number?\", ...)",
         {"SELECTN", "MIN", "MAX"}},
        {"VIDLNL", "\"}Lists&Labels{\" and the label questions", {"ANSWER"}},
        {"CUSTOM", "the Kustom list's columns", {}},
        {"VIDUTIL", "\"}Utilities{\" menu and \"Upgrade To 7.50\"", {"LOCATION", "SELECTN"}},
        {"PRINT", "\"}Printer SetUp{\"", {"ELITE", "PICA", "DW", "DH", "CONDEN"}},
        {"HELP", "F1: the highest tape number in use and the next missing one", {}},
        {"WORDWRAP", "\"The Synopsis Is Too Long To Re-Wrap Into Eight Lines!\"", {}},
        {"PAWS", "\"Print Paused...\"", {}},
        {"EXPR_ERROR", "a faulty expression reported on row 0", {}},
        {"UNDEF_ERROR", "an undefined name reported on row 0", {}},
        {"MISC_ERROR", "another failure reported on row 0", {}},
        {"OPEN_ERROR", "\"Can't Find Drive/File\", \"Program Files Missing\" and the {R}etry,{A}bort? of a "
                       "drive that is full or read only or a file that is damaged", {}},
        {"DB_ERROR", "a table or index failure reported on row 0, and \"The Catalogue Index Is Damaged!\"", {}},
        {"PRINT_ERROR", "\"Printer Not Ready!  Retry? (Y/N)\"", {}},
        {"IN_USE", "\"The Catalogue Is In Use By ...\" with {R}etry,{A}bort? and \"{Try Again In A Moment}\"", {}},
        {"DISK_FULL", "\"The Disk Is Full!\" and \"Disk Full On Drive\" with {R}etry,{A}bort?", {}},
    };
    return contexts;
}

}  // namespace mq::help
