// A seeded random run of the program's flows with a model of the live
// videos beside it. Each session is the key script of one start of the
// program, planned from the model; after the program has ended, the files
// are read back and compared with the model.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/flow/program_driver.h"

namespace mq::test {

// The card's inputs in the order they are visited, and where the change
// card shows them.
struct CardField {
    const char* name;
    int width;
    bool number;
    int row, col;
};
constexpr int kCardFields = 18;
extern const CardField kCard[kCardFields];
constexpr int kTnum = 0, kTitle = 1, kStart = 2, kRate = 3, kCat = 4, kStar = 6, kLastField = kCardFields - 1;

// Field values in card order: numbers as whole decimal numbers, texts
// without trailing blanks.
using Video = std::array<std::string, kCardFields>;
Video blankVideo();
// New values for some of the card's fields; some typed over another value
// first, gone back to with Up.
struct Edits {
    std::array<std::optional<std::string>, kCardFields> value, typedBefore;
};

struct CatalogueModel {
    std::vector<Video> live;
    int keyField = kTnum;     // the field the index is on
    bool fileSorted = false;  // Build For Speed the last to write the file

    std::string key(const Video& v) const;  // the index key's bytes
    std::vector<Video> inKeyOrder() const;  // equal keys in any order
    bool uniqueKey(const Video& v) const;
    void removeGhosts();  // titles blank over their first 13 characters
};

// A record read back: its deletion mark and its fields.
struct ReadRecord {
    bool deleted = false;
    Video fields;
    bool operator==(const ReadRecord&) const = default;
};

// The index file walked page by page from its root, as the layout of the
// NTX format describes it (not through the engine): key and record number
// of every entry in walking order; fault says what did not fit the layout.
struct IndexEntry {
    std::string key;
    uint32_t recno;
};
struct IndexWalk {
    std::string expression, fault;
    std::vector<IndexEntry> entries;
};
IndexWalk walkIndex(const std::string& file);

class ModelSession {
public:
    ModelSession(ProgramDriver& p, unsigned seed);
    // Runs until steps steps are done, quitting and starting again every so
    // often and at the end; "" when every check held, else what failed and
    // the steps that led there.
    std::string run(int steps);

private:
    ProgramDriver& p_;
    std::mt19937 rng_;
    CatalogueModel model_;
    std::vector<std::string> log_;      // one line per step
    std::vector<std::string> problems_; // seen while a session runs
    std::vector<std::string> shownList_;
    std::optional<Video> cardVideo_;  // the video shown on the change card
    Video cardShown_;
    int step_ = 0;

    std::string keys_;  // typed in the session so far, special keys as <code>
    void typeKeys(const std::string& text);
    void pressKey(int code);

    int below(int n);  // 0 .. n-1
    bool chance(int percent);
    std::string words(int width);
    std::string fullWidth(int width);
    std::string randomTitle();
    std::string randomValue(int field);

    void typeValue(int field, const std::string& to);
    // Types over the card's fields; returns false when the read already
    // ended by moving on from the last input.
    bool editCard(Video& v, bool fresh);
    Edits planEdits(bool fresh);
    bool typeEdits(Video& v, const Edits& edits);
    bool changeWholeTape(const std::map<std::string, int>& tapes, std::string& entry);
    void expectMenu();
    void expectListFrom(const Video& v);
    void pickItem(size_t position);
    void finishCard(Video& v, bool open, std::string& entry);
    int pickUnique();  // the video's place in the model, -1 when none fits
    std::string searchWhere(const std::function<bool(const std::vector<size_t>&)>& fits, std::vector<size_t>& holders);
    std::string uniqueSearch(int& which);
    std::string firstMatchSearch(int& which);
    Edits keyKeepingEdits();
    static std::string described(const Edits& edits);
    bool changeEveryMatch(std::string& entry);
    void confirm();
    std::string askForNothing(const std::map<std::string, int>& tapes);
    void typeNumber(const std::string& digits);
    void typeTitleSearch(const std::string& text);
    void changeCardThenLeave(Video& v, bool filtered, std::string& entry);

    void add();
    void addAlike();
    void change();
    void erase();
    void utilities();
    void listAtTheEnd();
    std::string checkFiles();
};

}  // namespace mq::test
