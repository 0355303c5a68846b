// Writing help texts inside the running program (editing, moving and sizing
// switched on by the help options): the window mover, the entry editor with
// its index import, and the import of a plain text file.
#pragma once
#include <string>

#include "help/help_request.h"

namespace mq::help {

// One key of the mover on the window's corners: moving shifts the whole
// window by one, except at the screen edge; sizing moves the bottom and right
// edges, never below a height of 5 or a width of 10. Each direction of a
// diagonal key is tried on its own. Other keys change nothing.
Window moveOrSize(Window w, int code, bool sizing);
// HELPMVSZ: moves or sizes the window of the entry shown (r.drag) until Esc
// (the window back where it was) or F2 (the corners stored in the entry).
void HELPMVSZ(Request& r, const std::string& text);

// HELPMAKE: edits the entry shown (r.rec) or makes a new one under r.find.
// r.key: 0 after a save, 27 after Esc or an erase, -2 when a lock or an
// append failed (the request then ends).
void HELPMAKE(Request& r);

// HELPLOAD: the text import dialog; the lines imported, joined into one
// running paragraph, are added to the end of text.
void HELPLOAD(Request& r, std::string& text);
// HELPIMPT: reads the file into the work table of lines and runs the line
// list. Returns the lines imported (each ended with CR LF); message is empty
// on success, else one of the import's messages.
std::string HELPIMPT(Request& r, const std::string& file, std::string& message);
// The work table of lines that an import cut short (a kill, a power cut)
// left in the program directory, erased; at set-up, when no import runs.
void eraseLeftWorkTable();

}  // namespace mq::help
