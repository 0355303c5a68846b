#include "help/help_contexts.h"

namespace mq::help {
namespace {

// The record card's inputs, in the order the card edits them.
std::vector<std::string> cardFields() {
    std::vector<std::string> fields{"TNUM", "TITLE", "START", "RATE", "CAT", "USER3", "STAR", "COSTAR", "USER1", "USER2"};
    for (int line = 1; line <= 8; ++line) fields.push_back("COM" + std::to_string(line));
    return fields;
}

std::vector<std::string> withAnswer(std::vector<std::string> fields) {
    fields.push_back("ANS");
    return fields;
}

}  // namespace

const std::vector<HelpContext>& helpContexts() {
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
        {"VIDUTIL", "\"}Utilities{\" menu and \"Upgrade To 7.50\"", {"LOCATION", "SELECTN"}},
        {"PRINT", "\"}Printer SetUp{\"", {"ELITE", "PICA", "DW", "DH", "CONDEN"}},
    };
    return contexts;
}

}  // namespace mq::help
