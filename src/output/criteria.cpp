#include "output/criteria.h"

#include <optional>
#include <vector>

#include "app/menu_boxes.h"
#include "app/screen_helpers.h"
#include "app/video_text.h"
#include "app/window_question.h"
#include "output/comboz.h"
#include "output/outputs_menu.h"

namespace mq {

namespace {

// A criterion over text fields: the entry typed in its dialog, upper-cased,
// tested against the upper-cased fields.
struct TextCriterion {
    std::string prompt;
    int width;
    std::vector<const char*> fields;
    bool prefix;           // the field begins with the entry (else: contains it)
    bool twoLeading;       // taken when either of the first two characters is not a blank
    std::string miss;      // the no-match message before the entry
    std::string missNext;  // its second line
};

const char* const kReturning = "{Returning To Criteria}";

std::vector<TextCriterion> textCriteria(const State& st) {
    const auto freeField = [&](const std::string& caption, int width, const char* field) {
        return TextCriterion{trimRight(caption) + "?", width, {field}, false, false,
                             "Can't Find That " + trimRight(caption) + ": ", kReturning};
    };
    return {
        {"Star/CoStar?", 30, {"STAR", "COSTAR"}, false, true, "Can't Find That Star/CoStar: ", kReturning},
        {"Title?", 30, {"TITLE"}, false, false, "Can't Find That Title: ", kReturning},
        {"Rating?", 2, {"RATE"}, true, false, "Nothing For That Rating: ", std::string(kReturning) + " "},
        {"Category?", 2, {"CAT"}, true, false, "Nothing In That Category: ", std::string(kReturning) + " "},
        freeField(st.U1, 30, "USER1"),
        freeField(st.U2, 29, "USER2"),
        freeField(st.U3, 5, "USER3"),
    };
}

enum Item { Artist = 1, Title, Number, Rating, Category, Free1, Free2, Free3, Range, KomboZ };

int criteriaMenu(State& st) {
    say(24, 0, std::string(70, ' '));
    shadowedBox(6, 10, 17, 21, st.FRAME, 177);
    say(6, 11, "}Criteria{");
    const auto specific = [](std::string_view what) { return padRight("Print Only For Specific " + std::string(what), 74); };
    prompt(7, 11, "Artist    ", specific("Star/CoStar"));
    prompt(8, 11, "Title     ", specific("Title"));
    prompt(9, 11, "Number    ", specific("Tape Number"));
    prompt(10, 11, "Rating    ", specific("Rating"));
    prompt(11, 11, "Category  ", specific("Category"));
    prompt(12, 11, st.U1 + "  ", "Print Only For Specific " + trimRight(st.U1) + std::string(31, ' '));
    prompt(13, 11, st.U2 + "    ", "Print Only For Specific " + trimRight(st.U2) + std::string(29, ' '));
    prompt(14, 11, st.U3 + "     ", "Print Only For Specific " + trimRight(st.U3) + std::string(28, ' '));
    prompt(15, 11, "Range     ", specific("Range Of Numbers (Inclusive)"));
    prompt(16, 11, "KomboZ    ", padRight("Print For Combination Of Criteria", 74));
    return menuTo(1);
}

// The prompt and its field one column after it, centred as a pair on
// column 40 (the field counted one wider).
int promptColumn(std::string_view prompt, int width) {
    return 40 - (static_cast<int>(prompt.size()) + width + 2) / 2;
}

// The dialog of a text criterion; the entry typed, or nothing when the read
// ended with Esc or the entry is not taken.
std::optional<std::string> askEntry(State& st, const TextCriterion& c) {
    std::string entry(static_cast<size_t>(c.width), ' ');
    if (!askInWindow(st, promptColumn(c.prompt, c.width), c.prompt, "SELECTN", textVariable(entry),
                     std::string(entry.size(), 'X')))
        return std::nullopt;
    const bool taken = entry[0] != ' ' || (c.twoLeading && entry[1] != ' ');
    if (!taken) return std::nullopt;
    return upperAZ(trimRight(entry));
}

Filter textFilter(const TextCriterion& c, const std::string& entry) {
    return [fields = c.fields, prefix = c.prefix, entry](const WorkArea& area) {
        for (const char* field : fields) {
            const std::string_view value = area.strView(field);
            if (prefix ? beginsWithAZ(value, entry) : containsAZ(value, entry)) return true;
        }
        return false;
    };
}

// The filter set and the table on its first passing video; false after the
// no-match message was acknowledged.
bool selectVideos(State& st, Filter filter, const std::string& miss, const std::string& missNext) {
    WorkArea& area = st.main();
    area.setFilter(std::move(filter));
    area.goTop();
    if (!area.eof()) return true;
    sayCentred(11, miss);
    say(12, 28, missNext);
    setCursor(23, 0);
    pressAnyKey();
    return false;
}

bool textSelection(State& st, const TextCriterion& c) {
    const std::optional<std::string> entry = askEntry(st, c);
    if (!entry) return false;
    st.SELECTN = *entry;
    LOOK(st);
    return selectVideos(st, textFilter(c, *entry), c.miss + *entry, c.missNext);
}

bool numberSelection(State& st) {
    double number = 0;
    if (!askInWindow(st, 31, "Video Number?", "SELECTN", numberVariable(number), "####") || number == 0) return false;
    st.SELECTN = number;
    return selectVideos(
        st, [number](const WorkArea& area) { return area.num("TNUM") == number; },
        "Can't Find That Number: " + num4(number), kReturning);
}

bool rangeSelection(State& st) {
    st.MIN = 0;
    st.MAX = 9999;
    WIN2(st);
    say(11, 29, "From Tape Number?");
    addGet(11, 47, "MIN", numberVariable(st.MIN), "####");
    say(12, 30, "To Tape Number?");
    addGet(12, 46, "MAX", numberVariable(st.MAX), "####");
    read();
    if (lastKey() == key::Esc) return false;
    const double low = st.MIN, high = st.MAX;
    return selectVideos(
        st, [low, high](const WorkArea& area) { return low <= area.num("TNUM") && area.num("TNUM") <= high; },
        "Can't Find That Range: " + num4(low) + " to " + num4(high), kReturning);
}

// Runs the chosen criterion; true when the outputs are to follow.
bool runCriterion(State& st, int choice) {
    switch (choice) {
        case Number: return numberSelection(st);
        case Range: return rangeSelection(st);
        case KomboZ:
            COMBOZ(st);
            if (st.INC == 55) return false;
            // Setting the filter leaves the table where it stood; the outputs
            // print from its first passing video.
            st.main().goTop();
            return true;
        default: {
            static const int kTextItems[] = {Artist, Title, Rating, Category, Free1, Free2, Free3};
            const std::vector<TextCriterion> criteria = textCriteria(st);
            for (size_t i = 0; i < criteria.size(); ++i)
                if (kTextItems[i] == choice) return textSelection(st, criteria[i]);
            return false;
        }
    }
}

}  // namespace

void VIDCRIT(State& st) {
    ProcScope proc{"VIDCRIT"};
    for (;;) {
        const int choice = criteriaMenu(st);
        const ScreenImage criteriaScreen = saveScreen();
        if (lastKey() == key::Esc) {
            st.main().clearFilter();
            return;
        }
        if (runCriterion(st, choice)) {
            restoreScreen(criteriaScreen);
            VIDLNL(st);
        }
        restoreScreen(criteriaScreen);
    }
}

}  // namespace mq
