#include "app/catalogue_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "app/screen_helpers.h"

namespace mq {

namespace {
bool fileThere(const std::string& name) {
    const auto host = hostPath(name);
    std::error_code ec;
    return host && std::filesystem::exists(*host, ec);
}
}  // namespace

const std::vector<FieldDef>& videoFields() {
    static const std::vector<FieldDef> fields = [] {
        std::vector<FieldDef> f = {
            {"TNUM", 'N', 4, 0},    {"TITLE", 'C', 30, 0}, {"START", 'N', 4, 0},
            {"RATE", 'C', 2, 0},    {"CAT", 'C', 2, 0},    {"STAR", 'C', 30, 0},
            {"COSTAR", 'C', 29, 0}, {"USER1", 'C', 30, 0}, {"USER2", 'C', 29, 0},
            {"USER3", 'C', 5, 0},
        };
        for (int line = 1; line <= 8; ++line) f.push_back({"COM" + std::to_string(line), 'C', 60, 0});
        return f;
    }();
    return fields;
}

namespace {
// Retry or Abort (which ends the run) about a catalogue someone else holds.
// F10 on it, as on the busy notice below, tells of the other program, not of
// the screen that was waiting for the catalogue. Retry gives that screen
// back as it was: at start-up nothing else draws over the question.
void retryOrAbort(State& st, const std::string& text) {
    ProcScope proc{"IN_USE"};
    const ScreenImage waiting = saveScreen();
    WIN2(st);
    sayCentred(11, text);
    sayCentred(12, "{R}etry,{A}bort? (R/A)");
    int answer = 0;
    while (answer != 'R' && answer != 'r' && answer != 'A' && answer != 'a') answer = pressAnyKey();
    if (answer == 'A' || answer == 'a') {
        clearScreen();
        endRun(1);
    }
    restoreScreen(waiting);
}

// Tries for up to five seconds while another program is in the way.
bool triedForAWhile(State& st, const std::function<bool(WorkArea&)>& attempt) {
    for (double budget = 5; budget > 0; budget -= 0.5) {
        if (attempt(st.main())) return true;
        if (!st.db.inUse()) return false;  // a failure the handlers have answered
        sleepSeconds(0.5);
    }
    return false;
}

// The table opened shared in the main work area, held against a second
// copy. Another program may have it to itself for a while (building an
// index on it): the open waits for it, then asks whether to go on waiting.
bool openVideoTable(State& st) {
    holdAgainstOtherCopies(st, st.catalogueLock, st.tablePath());
    const auto open = [&st](WorkArea& a) { return a.use(st.tablePath()); };
    while (!triedForAWhile(st, open)) {
        if (!st.db.inUse()) return false;
        retryOrAbort(st, "The Catalogue Is In Use By Another Program!");
    }
    return true;
}
}  // namespace

void holdAgainstOtherCopies(State& st, CopyLock& lock, const std::string& file) {
    while (!lock.take(file)) {
        // A file that is not there is no one's: opening it reports that.
        if (!fileThere(file)) return;
        retryOrAbort(st, "The Catalogue Is In Use By Another Copy Of Moviquarium!");
    }
}

bool openCatalogue(State& st) {
    WorkArea& area = st.main();
    if (!openVideoTable(st)) return false;
    if (!area.setIndex({st.indexPath()})) return false;
    area.goTop();
    return true;
}

namespace {
// The index is derived from the table: one that is damaged, missing or out
// of step is built again on the key it names (TNUM when that is unreadable).
// Another program in the middle of a change has the two out of step until
// it is done: the index is built again only under the whole file's lock,
// and left as it is when that lock cannot be had.
void rebuildIndexIfNeeded(State& st, WorkArea& area) {
    std::string key;
    if (area.indexMatches(st.indexPath(), &key)) return;
    if (!lockVideoFile(st)) return;
    if (area.indexMatches(st.indexPath(), &key)) return area.unlock();
    const int field = area.fieldIndex(key);
    if (field < 0 || area.fields()[static_cast<size_t>(field)].type == 'M') key = "TNUM";
    WIN2(st);
    sayCentred(11, "The Catalogue Index Was Damaged Or Out Of Date!");
    sayCentred(12, "{Building It Again From The Videos}");
    area.indexOn(key, st.indexPath());
    area.unlock();
}

}  // namespace

double videosIn(WorkArea& area) {
    // Straight through the file in record order: a jump to each record
    // number reads it afresh, ten seconds at start-up for a million videos.
    const int order = area.order();
    area.setOrder(0);
    double videos = 0;
    for (area.goTop(); !area.eof(); area.skip())
        if (!area.deleted()) ++videos;
    area.setOrder(order);
    return videos;
}

void openCatalogueChecked(State& st) {
    WorkArea& area = st.main();
    // Another copy running on this catalogue may be in the middle of a
    // change: what it has not written yet is no damage to mend.
    if (!openVideoTable(st)) return;
    rebuildIndexIfNeeded(st, area);
    const double videos = videosIn(area);
    if (videos != st.FET)
        setTitleCount(st, videos);
    else
        openCatalogue(st);
}

namespace {
void sayBusy(State& st, const char* busy) {
    ProcScope proc{"IN_USE"};
    WIN2(st);
    sayCentred(11, busy);
    sayCentred(12, "{Try Again In A Moment}");
    pressAnyKey();
}

bool whileBusy(State& st, const std::function<bool(WorkArea&)>& attempt, const char* busy) {
    if (triedForAWhile(st, attempt)) return true;
    if (st.db.inUse()) sayBusy(st, busy);
    return false;
}
}  // namespace

bool appendVideoRecord(State& st) {
    return whileBusy(st, [](WorkArea& area) { return area.appendBlank(); }, "Another Program Is Adding To The Catalogue!");
}

bool appendVideosFrom(State& st, const std::string& table) {
    return whileBusy(st, [&table](WorkArea& area) { return area.appendFrom(table); },
                     "Another Program Is Adding To The Catalogue!");
}

bool lockVideoRecord(State& st) {
    return whileBusy(st, [](WorkArea& area) { return area.lockRecord(); },
                     "This Video Is Being Changed By Another Program!");
}

// A program that only has the catalogue open (the table tool's dump in a
// pager) holds no lock, but the files may not be replaced under it.
bool lockVideoFile(State& st) {
    if (triedForAWhile(st, [](WorkArea& area) { return area.lockFileAlone(); })) return true;
    if (st.db.inUse())
        sayBusy(st, st.main().changingElsewhere() ? "Another Program Is Changing The Catalogue!"
                                                  : "The Catalogue Is In Use By Another Program!");
    return false;
}

bool catalogueFreeToReplace(State& st) {
    if (!fileThere(st.tablePath())) return true;
    // A table that cannot be opened at all is no one's to wait for.
    if (!openVideoTable(st)) return !st.db.inUse();
    const bool free = lockVideoFile(st);
    st.main().close();
    return free;
}

namespace {
// The largest whole number the settings field holds (five digits as shipped).
double largestIn(const WorkArea& area, const std::string& field) {
    const int at = area.fieldIndex(field);
    if (at < 0) return 0;
    return std::pow(10.0, area.fields()[static_cast<size_t>(at)].len) - 1;
}
}  // namespace

bool useSettingsRecord(WorkArea& area, const std::string& table) {
    if (!area.use(table)) return false;
    area.go(1);
    return true;
}

void setTitleCount(State& st, double count) {
    WorkArea& area = st.main();
    area.close();
    if (useSettingsRecord(area, "COLOUR.SET")) {
        // A catalogue that outgrows the field keeps its true count for the
        // run (the start-up counts the videos again); the file keeps the
        // largest count it holds rather than stopping on an overflow.
        const double stored = std::min(count, largestIn(area, "FET"));
        // Another program holding the settings record keeps it as it is:
        // the count is kept for the run, and the next start counts again.
        if (area.lockRecord()) {
            st.FET = area.replace("FET", stored) ? count : area.num("FET");
            area.unlock();
        } else {
            st.FET = count;
        }
    }
    openCatalogue(st);
}

namespace {
bool isNumeric(const WorkArea& area, const std::string& field) {
    const int at = area.fieldIndex(field);
    return at >= 0 && area.fields()[static_cast<size_t>(at)].type == 'N';
}
}  // namespace

Binding fieldBinding(State& st, const std::string& field) {
    return Binding{
        [&st, field]() -> Value {
            WorkArea& area = st.main();
            if (isNumeric(area, field)) return area.num(field);
            return area.str(field);
        },
        [&st, field](const Value& value) {
            WorkArea& area = st.main();
            if (const double* number = std::get_if<double>(&value))
                area.replace(field, *number);
            else
                area.replace(field, std::get<std::string>(value));
        },
    };
}

}  // namespace mq
