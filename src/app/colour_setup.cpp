#include "app/colour_setup.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/catalogue_files.h"
#include "app/screen_helpers.h"

namespace mq {
namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct SettingField {
    int row;
    const char* label;
    const char* field;
    int col;
};

const SettingField kFields[] = {
    {10, "Text:                     ", "SYA", 43}, {11, "Border & Background:      ", "BOR", 43},
    {12, "Inputs:                   ", "ENH", 43}, {13, "Input Background:         ", "BAK", 43},
    {14, "User Defined #1:    ", "US1", 37},       {15, "User Defined #2:      ", "US2", 39},
    {16, "User Defined #3:       ", "US3", 40},    {17, "Data Drive:                ", "DAT", 44},
    {18, "File Name:          ", "FN", 37},        {19, "Right Justify              ", "RJ", 44},
};

void drawFrame(State& st) {
    box(1, 28, 5, 76, st.FRAME);
    say(6, 29, rep(219, 50));
    for (int row = 2; row <= 5; ++row) say(row, 77, rep(219, 2));
    for (int row : {3, 2, 4}) say(row, 29, std::string(47, ' '));
    say(2, 29, "Colours: N=Black   B=Blue   GR=Brown   BG=Cyan ");
    say(3, 29, "         N+=Gray   RB=Magenta   R=Red   W=White");
    say(4, 29, "F10=Help  ESC=Abort   PageUp=Test  PageDown=End");
    box(9, 15, 20, 45, st.FRAME);
    for (int row = 11; row <= 20; ++row) say(row, 46, rep(219, 2));
    for (int row = 10; row <= 19; ++row) say(row, 16, std::string(29, ' '));
}

void editFields(State& st) {
    setEscapeEnabled(true);
    setStatusLine(false);
    say(9, 22, "}Default SetUp{");
    for (const SettingField& f : kFields) {
        say(f.row, 16, f.label);
        addGet(f.row, f.col, f.field, fieldBinding(st, f.field));
    }
    say(21, 16, rep(219, 32));
    read();
}

void message(State& st, const std::string& line1, const std::string& line2) {
    WIN2(st);
    sayCentred(11, line1);
    sayCentred(12, line2);
    setCursor(23, 1);
    pressAnyKey();
}

// A drive is a letter; anything else would name no directory of its own.
bool driveLetter(const std::string& dat) { return !dat.empty() && std::isalpha(static_cast<unsigned char>(dat[0])); }

// What PgUp tries out (the colours and the drive); part of applying all.
// A drive that is no letter is refused on every way out, so it is not tried.
void applyTestSettings(State& st, const WorkArea& settings) {
    st.S = trimmed(settings.str("SYA"));
    if (const std::string dat = settings.str("DAT"); dat == " " || driveLetter(dat)) st.DD = dat;
    st.E = trimmed(settings.str("ENH"));
    st.BAC = trimmed(settings.str("BAK"));
    st.B = trimmed(settings.str("BOR"));
    setColour(st.colourString());
}

// A drive that is no letter is refused and the value in force put back, so
// no way out of the screen keeps it.
bool refuseDrive(State& st, WorkArea& settings) {
    const std::string dat = settings.str("DAT");
    if (dat == " " || driveLetter(dat)) return false;
    const bool letter = st.DD.size() == 1 && driveLetter(st.DD);
    settings.replace("DAT", letter ? st.DD : std::string("Z"));
    message(st, "The Data Drive Must Be A Letter!", "{Try Again}");
    return true;
}

// Where the program's directory is the data drive, the name NEWUSER would
// make the template that new data files are copied from the catalogue.
bool isTemplate(const std::string& table) {
    const auto data = hostPath(table), model = hostPath("NEWUSER.DAT");
    std::error_code ec;
    return data && model && std::filesystem::equivalent(*data, *model, ec);
}

// A name that would reach outside the drive's directory, or name the
// template, is refused and the name in force put back.
bool refuseFileName(State& st, WorkArea& settings) {
    std::string problem = fileNameProblem(settings.str("FN"));
    if (problem.empty() && isTemplate(settings.str("DAT") + ":" + trimmed(settings.str("FN")) + ".dat"))
        problem = "NEWUSER Is The Program's Template, Not A Data File!";
    if (problem.empty()) return false;
    settings.replace("FN", st.SS);
    message(st, problem, "{Try Again}");
    return true;
}

// The edited fields of the settings record, by name.
using SettingValues = std::vector<std::pair<const char*, std::string>>;

SettingValues editedValues(const WorkArea& settings) {
    SettingValues values;
    for (const SettingField& f : kFields) values.emplace_back(f.field, settings.str(f.field));
    return values;
}

void putValues(WorkArea& settings, const SettingValues& values) {
    for (const auto& [field, value] : values) settings.replace(field, value);
}

// What COLOUR.SET holds on the disk, read in a work area of its own (the
// main one holds the record as edited). Empty when it cannot be read.
SettingValues storedValues(State& st) {
    const int editing = st.db.currentNumber();
    SettingValues values;
    if (WorkArea* spare = st.db.selectFree(); spare && useSettingsRecord(*spare, "COLOUR.SET")) {
        values = editedValues(*spare);
        spare->close();
    }
    st.db.select(editing);
    return values;
}

// The settings may name the new data files (another drive or name): they
// reach the disk only once the files are there, so a kill on the way leaves
// them naming the data files in use before, not files never made. Until
// then the record holds what the disk does.
void createDataFilesForTyped(State& st, WorkArea& settings) {
    const SettingValues typed = editedValues(settings);
    putValues(settings, storedValues(st));
    createDataFiles(st);
    putValues(settings, typed);
}

}  // namespace

bool checkStoredFileName(State& st) {
    WorkArea& area = st.main();
    if (!useSettingsRecord(area, "COLOUR.SET")) return false;
    const std::string problem = fileNameProblem(area.str("FN"));
    if (problem.empty()) return false;
    // Nothing may be opened under the stored name: the screen starts blank.
    area.replace("FN", std::string());
    st.SS.clear();
    st.TT.clear();
    message(st, problem, "{Enter A New File Name}");
    COLOUR(st);
    return true;
}

std::string fileNameProblem(const std::string& name) {
    const std::string plain = trimmed(name);
    if (plain.empty()) return "A File Name Is Needed For The Data Files!";
    // The name is a base name: the table adds ".dat" and the index ".NTX".
    // A dot would give the index the name's own extension instead, so the
    // index is built over whatever file has that name (HELP.PLS, another
    // catalogue); a leading one makes "." or "..", or a hidden file.
    if (plain.find_first_of("/\\.") != std::string::npos)
        return "File Name Must Be A Plain Name, Without '/', '\\' Or '.'!";
    return {};
}

void applySettings(State& st, const WorkArea& settings) {
    applyTestSettings(st, settings);
    const std::string name = trimmed(settings.str("FN"));
    st.TT = name + ".dat";
    st.SS = name;
    st.RJ = settings.str("RJ");
    st.U1 = settings.str("US1");
    st.U2 = settings.str("US2");
    st.U3 = settings.str("US3");
}

void createDataFiles(State& st) {
    WorkArea& area = st.main();
    // New files in place of a catalogue another copy is using would leave it
    // working on files that are no longer the catalogue.
    holdAgainstOtherCopies(st, st.catalogueLock, st.tablePath());
    if (catalogueFreeToReplace(st) && area.use("NEWUSER.DAT") && area.copyTo(st.tablePath()) &&
        area.use(st.tablePath()))
        area.indexOn("TNUM", st.indexPath());
    useSettingsRecord(area, "COLOUR.SET");
}

void COLOUR(State& st) {
    ProcScope proc{"COLOUR"};
    WorkArea& area = st.main();
    useSettingsRecord(area, "COLOUR.SET");
    say(24, 0, std::string(78, ' '));
    if (st.XX.empty() || !std::isalpha(static_cast<unsigned char>(st.XX[0]))) st.XX = " ";
    // New data files asked for here and then given up with Esc are not
    // asked for any more: the next visit would make them over the catalogue
    // when the user only puts the drive right.
    const std::string modeOnEntry = st.XX;
    drawFrame(st);
    for (;;) {
        editFields(st);
        const ScreenImage kept = saveScreen();
        st.BEE = lastKey();
        if (st.BEE == key::PgUp) {  // "Test": the colours only, and the screen again
            applyTestSettings(st, area);
            restoreScreen(kept);
            continue;
        }
        if (st.BEE == key::Esc && area.str("DAT") == " ") {
            st.XX = modeOnEntry;
            return;
        }
        if (refuseDrive(st, area) || refuseFileName(st, area)) {
            restoreScreen(kept);
            continue;
        }
        applySettings(st, area);
        if (area.str("DAT") == "Z") st.XX = "Z";
        if (area.str("DAT") == " ") {
            area.replace("DAT", std::string("Z"));
            st.XX = "Z";
        }
        const std::string dat = area.str("DAT");
        if (st.XX == "Z" && dat == "Z")
            message(st, "You Can Not Specify 'Z' As The Default Data Drive!", "{Try Again}");
        if (st.XX == "Z" && dat != "Z") {
            createDataFilesForTyped(st, area);
            st.XX = " ";
        }
        if (dat != "Z") return;
        restoreScreen(kept);
    }
}

}  // namespace mq
