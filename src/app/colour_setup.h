// The "}Default SetUp{" screen: colours, user captions, data drive, data
// file name and right-justify flag, and the creation of empty data files.
#pragma once
#include <string>

#include "app/state.h"

namespace mq {

// Edits COLOUR.SET in the main work area (which closes the video table; the
// caller opens the catalogue again).
void COLOUR(State& st);

// Copies the template NEWUSER.DAT to DD:TT, indexes it on TNUM into DD:SS
// and opens COLOUR.SET again in the main work area.
void createDataFiles(State& st);

// Settings record fields into the program-wide copies (FET not included).
void applySettings(State& st, const WorkArea& settings);

// At start-up: a data file name in COLOUR.SET that the set-up screen would
// refuse is not opened; the set-up screen comes instead, with the reason
// (true when it came).
bool checkStoredFileName(State& st);

// Why a typed data file name cannot be used ("" when it can): it must be a
// plain name inside the data drive's directory.
std::string fileNameProblem(const std::string& name);

}  // namespace mq
