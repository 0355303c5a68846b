// The catalogue's files and the conventions every flow follows with them.
#pragma once
#include "app/state.h"

namespace mq {

// The 18 fields of the video table (TNUM N4, TITLE C30, START N4, RATE C2,
// CAT C2, STAR C30, COSTAR C29, USER1 C30, USER2 C29, USER3 C5, COM1..COM8
// C60): 646 bytes a record with the deletion mark.
const std::vector<FieldDef>& videoFields();

// Holds a file against a second copy of the program; while another copy
// holds it, "The Catalogue Is In Use By Another Copy Of Moviquarium!" with
// Retry and Abort (which ends the run). A file not there is left alone.
void holdAgainstOtherCopies(State& st, CopyLock& lock, const std::string& file);

// Opens DD:TT with its index DD:SS in the main work area and goes to the first
// record in index order, held against a second copy. While another program
// has the table to itself the open tries for a while, then "The Catalogue
// Is In Use By Another Program!" with Retry and Abort. Drops any filter.
// False when the open gave up.
bool openCatalogue(State& st);

// The first open of a run, and the open after a damaged index stopped a
// main-menu choice: held against a second copy first, the catalogue index
// is checked against the table
// and built again when it is damaged or disagrees (with a short notice), and
// the title count is recounted from the videos not erased. Then as
// openCatalogue().
void openCatalogueChecked(State& st);

// Another program on the catalogue holds the append lock, a video's lock or
// the whole file's for as long as its change takes. Each of these asks for
// its lock in the main work area and tries again for up to five seconds;
// while it is still refused, a message says so (with "{Try Again In A
// Moment}", until a key) and false comes back.
//
// A blank video appended for the add card, so that a card never shows (and
// takes the typing into) a video that is already there.
bool appendVideoRecord(State& st);
// The records of another table, fields matched by name (the upgrade of an
// older catalogue).
bool appendVideosFrom(State& st, const std::string& table);
// The current video, for as long as its change card is open.
bool lockVideoRecord(State& st);
// The whole catalogue, to this program alone, before erasing or rewriting it.
bool lockVideoFile(State& st);

// Before new data files are made in place of the catalogue: true when it
// is not there, or when its whole file could be locked (and was let go
// again), so no other program is in the middle of a change to it.
bool catalogueFreeToReplace(State& st);

// Opens a settings table (COLOUR.SET, PRINT.SET) in the work area on its one
// record, the first, even when another program marked it erased: the erased
// records hidden from the main menu on are videos, never the settings.
bool useSettingsRecord(WorkArea& area, const std::string& table);

// Stores a new title count: closes the video table, writes FET in COLOUR.SET,
// copies it into st.FET and opens the catalogue again (on its first record).
void setTitleCount(State& st, double count);
// The videos of the table (no filter in force): its records not marked deleted.
double videosIn(WorkArea& area);

// Record field bound to an input field of the form (the current record of
// the main work area). Numeric fields edit numbers, the others text.
Binding fieldBinding(State& st, const std::string& field);

}  // namespace mq
