#include "model_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "app/video_text.h"
#include "services/base/paths.h"
#include "services/table.h"
#include "support/child_process.h"
#include "support/little_endian.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {

namespace fs = std::filesystem;

const CardField kCard[kCardFields] = {
    {"TNUM", 4, true, 2, 45},     {"TITLE", 30, false, 4, 30},  {"START", 4, true, 6, 12},   {"RATE", 2, false, 6, 33},
    {"CAT", 2, false, 6, 53},     {"USER3", 5, false, 6, 70},   {"STAR", 30, false, 8, 11},  {"COSTAR", 29, false, 8, 50},
    {"USER1", 30, false, 9, 11},  {"USER2", 29, false, 9, 50},  {"COM1", 60, false, 13, 10}, {"COM2", 60, false, 14, 10},
    {"COM3", 60, false, 15, 10},  {"COM4", 60, false, 16, 10},  {"COM5", 60, false, 17, 10}, {"COM6", 60, false, 18, 10},
    {"COM7", 60, false, 19, 10},  {"COM8", 60, false, 20, 10},
};

Video blankVideo() {
    Video v;
    for (int i = 0; i < kCardFields; ++i) v[i] = kCard[i].number ? "0" : "";
    return v;
}

namespace {

std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string capitals(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool blankOver(const std::string& title, size_t n) {
    return padded(title, n).substr(0, n).find_first_not_of(' ') == std::string::npos;
}

std::string describe(const Video& v) {
    std::string text = "{";
    for (int i = 0; i < kCardFields; ++i) {
        if (v[i].empty() || v[i] == "0") continue;
        if (text.size() > 1) text += ", ";
        text += std::string(kCard[i].name) + "='" + v[i] + "'";
    }
    return text + "}";
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        parts.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return parts;
        from = tab + 1;
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

constexpr size_t kPage = 1024;

void walkPage(const std::string& data, uint32_t page, size_t keySize, int depth, IndexWalk& walk,
              std::set<uint32_t>& pages, int& leafDepth) {
    if (!walk.fault.empty()) return;
    if (page == 0 || page % kPage != 0 || page + kPage > data.size() || depth > 16 || !pages.insert(page).second) {
        walk.fault = "a child pointer to " + std::to_string(page) + " is not a page of the file of its own";
        return;
    }
    const size_t count = u16(data, page);
    const size_t maxItems = u16(data, 18);
    if (count > maxItems) {
        walk.fault = "page " + std::to_string(page) + " holds " + std::to_string(count) + " items";
        return;
    }
    for (size_t i = 0; i <= count; ++i) {
        const size_t item = page + u16(data, page + 2 + 2 * i);
        if (item + 8 + keySize > page + kPage) {
            walk.fault = "an item of page " + std::to_string(page) + " runs past it";
            return;
        }
        if (const uint32_t child = u32(data, item)) {
            walkPage(data, child, keySize, depth + 1, walk, pages, leafDepth);
        } else if (i == 0) {
            if (leafDepth < 0) leafDepth = depth;
            if (leafDepth != depth)
                walk.fault = "leaves lie at depths " + std::to_string(leafDepth) + " and " + std::to_string(depth);
        }
        if (i < count) walk.entries.push_back({data.substr(item + 8, keySize), u32(data, item + 4)});
    }
}

}  // namespace

IndexWalk walkIndex(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IndexWalk walk;
    if (data.size() < kPage) {
        walk.fault = "the index is shorter than its header";
        return walk;
    }
    walk.expression = std::string(data.c_str() + 22);
    std::set<uint32_t> pages;
    int leafDepth = -1;
    walkPage(data, u32(data, 4), u16(data, 14), 0, walk, pages, leafDepth);
    // The free pages, chained through their first child pointer, are none
    // of the tree's.
    for (uint32_t free = u32(data, 8); free != 0 && walk.fault.empty();) {
        if (free % kPage != 0 || free + kPage > data.size() || !pages.insert(free).second) {
            walk.fault = "the free page " + std::to_string(free) + " is not a page of its own";
            break;
        }
        free = u32(data, free + u16(data, free + 2));
    }
    return walk;
}

std::string CatalogueModel::key(const Video& v) const {
    if (keyField != kTnum) return padded(v[keyField], static_cast<size_t>(kCard[keyField].width));
    char text[16];
    std::snprintf(text, sizeof text, "%04d", std::stoi(v[kTnum]));
    return text;
}

std::vector<Video> CatalogueModel::inKeyOrder() const {
    std::vector<Video> order = live;
    std::stable_sort(order.begin(), order.end(), [this](const Video& a, const Video& b) { return key(a) < key(b); });
    return order;
}

bool CatalogueModel::uniqueKey(const Video& v) const {
    const std::string k = key(v);
    return std::count_if(live.begin(), live.end(), [&](const Video& o) { return key(o) == k; }) == 1;
}

void CatalogueModel::removeGhosts() {
    std::erase_if(live, [](const Video& v) { return blankOver(v[kTitle], 13); });
}

ModelSession::ModelSession(ProgramDriver& p, unsigned seed) : p_(p), rng_(seed) {}

// Keys go to the terminal's script and to the session's own record of them.
void ModelSession::typeKeys(const std::string& text) {
    p_.term().type(text);
    keys_ += text;
}

void ModelSession::pressKey(int code) {
    p_.term().press(code);
    keys_ += "<" + std::to_string(code) + ">";
}

int ModelSession::below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
bool ModelSession::chance(int percent) { return below(100) < percent; }

namespace {
const char* const kWords[] = {"Alien", "Brazil", "Casablanca", "Zulu",  "aliens", "the",    "Big",   "Sleep",
                              "Night", "of",     "Day",        "Return", "Star",  "war",    "Blade", "Runner",
                              "Heat",  "Vertigo", "Psycho",    "jaws",  "Rocky", "Top Gun", "x",    "2"};
const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,-'!&:";
}  // namespace

std::string ModelSession::words(int width) {
    std::string text;
    for (int n = 1 + below(4); n > 0; --n) {
        if (!text.empty()) text += ' ';
        text += kWords[below(static_cast<int>(std::size(kWords)))];
    }
    return trimRight(text.substr(0, static_cast<size_t>(width)));
}

std::string ModelSession::fullWidth(int width) {
    std::string text;
    for (int i = 0; i < width; ++i) text += kLetters[static_cast<size_t>(below(static_cast<int>(kLetters.size())))];
    text.back() = 'z';
    return text;
}

std::string ModelSession::randomTitle() {
    const int r = below(100);
    if (r < 5) return "";
    if (r < 8) return std::string(12, ' ') + "X" + words(17);  // not empty: a letter in the 13th place
    if (r < 10) return "    " + words(26);                      // ends browsing on the card
    if (r < 25 && !model_.live.empty()) {
        // The same title as one already there, in other letters' case.
        std::string title = model_.live[static_cast<size_t>(below(static_cast<int>(model_.live.size())))][kTitle];
        const int how = below(3);
        for (char& c : title) {
            const bool small = c >= 'a' && c <= 'z', big = c >= 'A' && c <= 'Z';
            if ((how == 0 || how == 2) && small) c = static_cast<char>(c - 'a' + 'A');
            else if ((how == 1 || how == 2) && big) c = static_cast<char>(c - 'A' + 'a');
        }
        return title;
    }
    if (r < 35) return fullWidth(30);
    return words(30);
}

std::string ModelSession::randomValue(int field) {
    const int r = below(100);
    if (field == kTnum) {
        if (r < 8) return "0";
        if (r < 20) return std::to_string(1000 + below(9000));
        return std::to_string(1 + below(40));
    }
    if (kCard[field].number) return r < 40 ? "0" : std::to_string(below(10000));
    if (field == kTitle) return randomTitle();
    const int width = kCard[field].width;
    if (r < 35) return "";
    if (r < 50) return fullWidth(width);
    return words(width);
}

// A number typed replaces the old one with its first digit; a text goes in
// after Ctrl+Y has blanked the input. A value that fills the input moves on
// by itself. The keys do not depend on the value there before, so they do
// the same on whichever of several videos the card shows.
void ModelSession::typeValue(int field, const std::string& to) {
    if (!kCard[field].number) pressKey(key::CtrlY);
    typeKeys(to);
    if (static_cast<int>(to.size()) < kCard[field].width) pressKey(key::Enter);
}

Edits ModelSession::planEdits(bool fresh) {
    Edits edits;
    for (int i = 0; i < kCardFields; ++i) {
        // A new card mostly gets a tape number and a title; a change touches a few fields.
        if (!chance(!fresh ? 25 : i == kTnum || i == kTitle ? 90 : 35)) continue;
        edits.value[i] = randomValue(i);
        if (i < kLastField && chance(5)) edits.typedBefore[i] = randomValue(i);
    }
    return edits;
}

bool ModelSession::typeEdits(Video& v, const Edits& edits) {
    int last = -1;
    for (int i = 0; i < kCardFields; ++i)
        if (edits.value[i]) last = i;
    for (int i = 0; i <= last; ++i) {
        if (chance(3)) {
            pressKey(key::F1);  // the highest tape number and the next missing one
            typeKeys(" ");
        }
        if (!edits.value[i]) {
            pressKey(key::Enter);
            continue;
        }
        if (edits.typedBefore[i]) {
            typeValue(i, *edits.typedBefore[i]);
            pressKey(key::Up);  // back to it
        }
        typeValue(i, *edits.value[i]);
        v[i] = *edits.value[i];
    }
    return last < kLastField;
}

bool ModelSession::editCard(Video& v, bool fresh) { return typeEdits(v, planEdits(fresh)); }

namespace {

// The synopsis re-wrapped without justification, as the card's Page Up does
// it: the text that runs over a full line is joined to the next line and
// broken at the last blank that fits. A rest whose line was not typed up to
// its last column ended a word there: one blank keeps it apart from the next
// line's first word. False where the text would not be kept line by line in
// seven passes (a line broken twice in one pass, or text left over after the
// last), which the runs keep clear of.
bool rewrapped(Video& v) {
    constexpr int kFirst = kLastField - 7;
    auto trimmedLength = [](const std::string& text) { return trimRight(text).size(); };
    std::string carried = trimmedLength(v[kFirst]) > 59 ? v[kFirst] : "";
    int target = kFirst;
    for (int pass = 1; pass <= 7; ++pass) {
        bool endsAtBlank = false;
        for (int breaks = 0; trimmedLength(carried) > 59; ++breaks) {
            if (breaks == 1) return false;
            const size_t blank = carried.substr(0, 60).rfind(' ');
            const size_t p = blank == std::string::npos ? 60 : blank + 1;  // counted from 1
            v[target] = trimRight(carried.substr(0, p - 1));
            endsAtBlank = carried.back() == ' ';
            carried = trimRight(carried.substr(p - 1));
        }
        ++target;
        const size_t first = carried.find_first_not_of(' ');
        carried = first == std::string::npos ? "" : carried.substr(first);
        if (!carried.empty() && endsAtBlank && !v[target].starts_with(' ')) carried += ' ';
        carried += padded(v[target], 60);
        if (trimmedLength(carried) < 60) {
            v[target] = trimRight(carried.substr(0, 60));
            carried.clear();
        }
    }
    return carried.empty();
}

}  // namespace

// Page Up re-wraps the synopsis, then the card is read once more.
void ModelSession::finishCard(Video& v, bool open, std::string& entry) {
    if (!open) return;
    Video wrapped = v;
    if (rewrapped(wrapped) && chance(15)) {
        pressKey(key::PgUp);
        pressKey(chance(50) ? key::PgDn : key::Esc);  // the second read: its key is not examined
        entry += wrapped == v ? " wrap" : " wrap (lines move)";
        v = wrapped;
        return;
    }
    pressKey(key::PgDn);
}

void ModelSession::expectMenu() {
    const size_t count = model_.live.size();
    const int at = step_;
    p_.term().act([this, count, at] {
        const std::string title = p_.term().text(1, 3, 13);
        const std::string titles = p_.term().text(19, 2, 14);
        char want[32];
        std::snprintf(want, sizeof want, "Titles:   %4zu", count);
        if (title != "}Moviquarium{" || titles != want)
            problems_.push_back("after step " + std::to_string(at) + " the main menu shows \"" + title + "\" and \"" +
                                titles + "\", expected \"" + want + "\"");
    });
}

void ModelSession::pickItem(size_t position) {
    for (size_t page = 0; page < position / 30; ++page) pressKey(key::PgDn);
    for (size_t slot = 0; slot < position % 30; ++slot) pressKey(key::Down);
    pressKey(key::Enter);
}

// A video whose key no other has, picked from the list: where it stands in
// index order does not depend on how equal keys lie.
int ModelSession::pickUnique() {
    const std::vector<Video> order = model_.inKeyOrder();
    std::vector<size_t> unique;
    for (size_t i = 0; i < order.size(); ++i)
        if (model_.uniqueKey(order[i])) unique.push_back(i);
    if (unique.empty()) return -1;
    const size_t position = unique[static_cast<size_t>(below(static_cast<int>(unique.size())))];
    pickItem(position);
    const auto it = std::find(model_.live.begin(), model_.live.end(), order[position]);
    return static_cast<int>(it - model_.live.begin());
}

// Part of a title, in capitals or not, and the videos whose titles hold it,
// such that fits(holders) holds.
std::string ModelSession::searchWhere(const std::function<bool(const std::vector<size_t>&)>& fits,
                                      std::vector<size_t>& holders) {
    for (int attempt = 0; attempt < 10 && !model_.live.empty(); ++attempt) {
        const std::string& title = model_.live[static_cast<size_t>(below(static_cast<int>(model_.live.size())))][kTitle];
        if (blankOver(title, 10)) continue;
        const size_t from = static_cast<size_t>(below(static_cast<int>(title.size())));
        const std::string text = trimRight(title.substr(from, static_cast<size_t>(3 + below(28))));
        if (text.empty()) continue;
        holders.clear();
        for (size_t i = 0; i < model_.live.size(); ++i)
            if (capitals(model_.live[i][kTitle]).find(capitals(text)) != std::string::npos) holders.push_back(i);
        if (fits(holders)) return text;
    }
    return "";
}

// Part of a title that no other title holds.
std::string ModelSession::uniqueSearch(int& which) {
    std::vector<size_t> holders;
    const std::string text = searchWhere([](const std::vector<size_t>& h) { return h.size() == 1; }, holders);
    if (!text.empty()) which = static_cast<int>(holders[0]);
    return text;
}

// Part of titles of which one comes first in index order, the video the
// erase flow's title search stands on.
std::string ModelSession::firstMatchSearch(int& which) {
    const auto first = [this](const std::vector<size_t>& h) {
        return *std::min_element(h.begin(), h.end(), [this](size_t a, size_t b) {
            return model_.key(model_.live[a]) < model_.key(model_.live[b]);
        });
    };
    std::vector<size_t> holders;
    const std::string text = searchWhere(
        [&](const std::vector<size_t>& h) {
            if (h.empty()) return false;
            const std::string k = model_.key(model_.live[first(h)]);
            return !blankOver(model_.live[first(h)][kTitle], 10) &&
                   std::count_if(h.begin(), h.end(), [&](size_t i) { return model_.key(model_.live[i]) == k; }) == 1;
        },
        holders);
    if (!text.empty()) which = static_cast<int>(first(holders));
    return text;
}

// "Are You Sure?" starts as "Y": Enter takes it, or a "Y" typed over it.
void ModelSession::confirm() {
    const int how = below(3);
    if (how == 0) pressKey(key::Enter);
    else typeKeys(how == 1 ? "Y" : "y");
}

// A tape number or a title that finds nothing, 0, a blank title or Esc:
// the pick list comes back and Esc leaves it.
std::string ModelSession::askForNothing(const std::map<std::string, int>& tapes) {
    std::string entry;
    switch (below(5)) {
        case 0: {
            std::string tape;
            do tape = std::to_string(1 + below(9999));
            while (tapes.count(tape));
            typeKeys("e");
            typeNumber(tape);  // "No Such Video Number:"
            entry = " tape " + tape + " (none)";
            break;
        }
        case 1:
            typeKeys("e");
            typeNumber("0");
            entry = " tape 0";
            break;
        case 2:
            typeKeys("e");
            pressKey(key::Esc);
            entry = " Esc at the tape number";
            break;
        case 3: {
            const bool blank = chance(50);
            typeTitleSearch(blank ? "" : "#qz#");  // "No Such Title:": no title holds a "#"
            entry = blank ? " blank title" : " title '#qz#' (none)";
            break;
        }
        default:
            pressKey(key::End);
            pressKey(key::Enter);
            pressKey(key::Esc);
            entry = " Esc at the title";
    }
    pressKey(key::Esc);  // the pick list
    return entry;
}

void ModelSession::typeNumber(const std::string& digits) {
    typeKeys(digits);
    if (digits.size() < 4) pressKey(key::Enter);
}

void ModelSession::typeTitleSearch(const std::string& text) {
    pressKey(key::End);  // "Enter Specific Video Title"
    pressKey(key::Enter);
    typeKeys(text);
    if (text.size() < 30) pressKey(key::Enter);
}

void ModelSession::changeCardThenLeave(Video& v, bool filtered, std::string& entry) {
    entry += " " + describe(v);
    const bool open = editCard(v, false);
    if (open && chance(15)) {
        // Esc on the card: the fields left so far keep their changes, the one
        // being typed in does not.
        typeKeys("Q");
        pressKey(key::Esc);
        entry += " Esc -> " + describe(v);
        expectListFrom(v);
    } else {
        finishCard(v, open, entry);
        entry += " -> " + describe(v);
        if (filtered && chance(30)) {
            // Past the only video that passes: the end message leaves the
            // card, and the list goes 31 videos on from the first.
            pressKey(key::PgDn);
            entry += " past the end";
        } else {
            pressKey(key::Esc);
            expectListFrom(v);
        }
    }
    pressKey(key::Esc);  // the pick list
}

// The pick list shown again starts at the video the card showed.
void ModelSession::expectListFrom(const Video& v) {
    const std::string want = shown(item(std::stod(v[kTnum]), v[kTitle]));
    const int at = step_;
    p_.term().act([this, want, at] {
        const std::string got = p_.term().text(2, 11, 26);
        if (got != want)
            problems_.push_back("in step " + std::to_string(at) + " the pick list starts at \"" + got + "\", expected \"" +
                                want + "\"");
    });
}

// Changes for several videos at once: the index key stays, and no title
// becomes one that ends the browsing.
Edits ModelSession::keyKeepingEdits() {
    Edits edits = planEdits(false);
    const int key = model_.keyField;
    edits.value[key].reset();
    edits.typedBefore[key].reset();
    if (edits.value[kTitle] && blankOver(*edits.value[kTitle], 4)) edits.value[kTitle].reset();
    return edits;
}

std::string ModelSession::described(const Edits& edits) {
    std::string text = ":";
    for (int i = 0; i < kCardFields; ++i)
        if (edits.value[i]) text += std::string(" ") + kCard[i].name + "='" + *edits.value[i] + "'";
    return text;
}

// Every video whose title holds the search text gets the same changes.
bool ModelSession::changeEveryMatch(std::string& entry) {
    std::vector<size_t> holders;
    const std::string text = searchWhere(
        [this](const std::vector<size_t>& h) {
            return !h.empty() && std::none_of(h.begin(), h.end(), [this](size_t i) { return blankOver(model_.live[i][kTitle], 4); });
        },
        holders);
    if (text.empty()) return false;
    const Edits edits = keyKeepingEdits();
    typeTitleSearch(text);
    entry += " every title with '" + text + "'" + described(edits);
    for (size_t i : holders) {
        if (typeEdits(model_.live[i], edits)) pressKey(key::PgDn);
        pressKey(key::PgDn);  // the navigation step: the next match, or past the last
    }
    pressKey(key::Esc);  // the pick list
    return true;
}

// Every feature of a tape gets the same changes: Page Down goes from one to
// the next, whichever lies first among equal keys, and past the last the end
// message leaves the card.
bool ModelSession::changeWholeTape(const std::map<std::string, int>& tapes, std::string& entry) {
    std::vector<std::string> fit;
    for (const auto& [tape, n] : tapes) {
        const bool ending = std::any_of(model_.live.begin(), model_.live.end(),
                                        [&](const Video& v) { return v[kTnum] == tape && blankOver(v[kTitle], 4); });
        if (tape != "0" && !ending) fit.push_back(tape);
    }
    if (fit.empty()) return false;
    auto alikeOn = [this](const std::string& tape) {
        std::vector<size_t> features;
        for (size_t i = 0; i < model_.live.size(); ++i)
            if (model_.live[i][kTnum] == tape) features.push_back(i);
        return features.size() > 1 && std::all_of(features.begin(), features.end(), [&](size_t i) {
            return model_.live[i] == model_.live[features[0]];
        });
    };
    std::vector<std::string> alikeTapes;
    std::copy_if(fit.begin(), fit.end(), std::back_inserter(alikeTapes), alikeOn);
    if (!alikeTapes.empty() && chance(50)) fit = alikeTapes;
    const std::string tape = fit[static_cast<size_t>(below(static_cast<int>(fit.size())))];
    std::vector<size_t> features;
    for (size_t i = 0; i < model_.live.size(); ++i)
        if (model_.live[i][kTnum] == tape) features.push_back(i);
    if (alikeOn(tape) && model_.keyField == kTnum && std::stoi(tape) < 9999 && chance(50)) {
        // A higher tape number moves the first of them past the others: Page
        // Down goes on from its new place and finds no more of the tape. The
        // features are alike, so whichever was first does not matter.
        const std::string higher = std::to_string(std::stoi(tape) + 1 + below(9999 - std::stoi(tape)));
        Edits edits;
        edits.value[kTnum] = higher;
        typeKeys("e");
        typeNumber(tape);
        if (typeEdits(model_.live[features[0]], edits)) pressKey(key::PgDn);
        pressKey(key::PgDn);  // past the end: the end message
        pressKey(key::Esc);   // the pick list
        entry += " the first of " + std::to_string(features.size()) + " alike on tape " + tape + " to " + higher;
        return true;
    }
    Edits edits = keyKeepingEdits();
    if (model_.keyField == kTnum && chance(30)) {
        // A lower tape number for each: every one changed moves in front of
        // those still to come, and Page Down still reaches them all.
        edits.value[kTnum] = std::to_string(below(std::stoi(tape)));
        edits.typedBefore[kTnum].reset();
    }
    typeKeys("e");
    typeNumber(tape);
    entry += " every feature of tape " + tape + described(edits);
    for (Video& v : model_.live) {
        if (v[kTnum] != tape) continue;
        if (typeEdits(v, edits)) pressKey(key::PgDn);
        pressKey(key::PgDn);  // the navigation step: the next feature, or past the last
    }
    pressKey(key::Esc);  // the pick list
    return true;
}

// Two or three videos alike, one card after another.
void ModelSession::addAlike() {
    Edits edits = planEdits(true);
    edits.typedBefore = {};
    std::string tape;  // one of their own
    do tape = std::to_string(41 + below(959));
    while (std::any_of(model_.live.begin(), model_.live.end(), [&](const Video& v) { return v[kTnum] == tape; }));
    edits.value[kTnum] = tape;
    const int n = 2 + below(2);
    typeKeys("a");
    model_.fileSorted = false;
    for (int card = 0; card < n; ++card) {
        Video v = blankVideo();
        if (typeEdits(v, edits)) pressKey(key::PgDn);
        typeKeys(card + 1 < n ? "Y" : "N");
        model_.live.push_back(v);
    }
    log_.push_back(std::to_string(step_) + ": add " + std::to_string(n) + " alike " + describe(model_.live.back()));
}

void ModelSession::add() {
    std::string entry = "add";
    typeKeys("a");
    model_.fileSorted = false;
    bool stored = false;
    size_t at = 0;
    for (int cards = 1;; ++cards) {
        Video edited = stored ? model_.live[at] : blankVideo();
        const bool open = editCard(edited, !stored);
        if (open && chance(stored ? 25 : 8)) {
            pressKey(key::Esc);
            entry += stored ? " abandoned " + describe(model_.live[at]) : " abandoned a new card";
            if (stored) model_.live.erase(model_.live.begin() + static_cast<long>(at));
            break;
        }
        finishCard(edited, open, entry);
        entry += " " + describe(edited);
        if (stored) {
            model_.live[at] = edited;
        } else {
            model_.live.push_back(edited);
            at = model_.live.size() - 1;
            stored = true;
        }
        const int answer = below(100);
        if (answer < 30 && cards < 5) {
            typeKeys(chance(50) ? "Y" : "y");
            entry += " Y";
            stored = false;
        } else if (answer < 50 && cards < 5) {
            typeKeys(chance(50) ? "C" : "c");
            entry += " C";
        } else {
            if (answer < 80) typeKeys(chance(50) ? "N" : "n");
            else pressKey(key::Esc);
            break;
        }
    }
    log_.push_back(std::to_string(step_) + ": " + entry);
}

void ModelSession::change() {
    std::string entry = "change";
    typeKeys("c");
    model_.fileSorted = false;
    if (model_.live.empty()) {
        typeKeys(" ");  // "You Have No Videos To Change!"
        log_.push_back(std::to_string(step_) + ": change, none there");
        return;
    }
    const int how = below(100);
    std::map<std::string, int> tapes;
    for (const Video& v : model_.live) ++tapes[v[kTnum]];
    std::vector<std::string> single;
    for (const auto& [tape, n] : tapes)
        if (n == 1 && tape != "0") single.push_back(tape);
    int which = -1;
    std::string search;
    if (how < 35 && !single.empty()) {
        const std::string tape = single[static_cast<size_t>(below(static_cast<int>(single.size())))];
        typeKeys("e");
        typeNumber(tape);
        entry += " tape " + tape;
        for (size_t i = 0; i < model_.live.size(); ++i)
            if (model_.live[i][kTnum] == tape) which = static_cast<int>(i);
        changeCardThenLeave(model_.live[static_cast<size_t>(which)], true, entry);
    } else if (how < 45 && changeWholeTape(tapes, entry)) {
    } else if (how < 55) {
        entry += askForNothing(tapes);
    } else if (how < 60 && changeEveryMatch(entry)) {
    } else if (how < 68 && !(search = uniqueSearch(which)).empty()) {
        typeTitleSearch(search);
        entry += " title '" + search + "'";
        changeCardThenLeave(model_.live[static_cast<size_t>(which)], true, entry);
    } else if ((which = pickUnique()) >= 0) {
        entry += " picked";
        changeCardThenLeave(model_.live[static_cast<size_t>(which)], false, entry);
    } else {
        pressKey(key::Esc);
        entry += " nothing picked";
    }
    log_.push_back(std::to_string(step_) + ": " + entry);
}

void ModelSession::erase() {
    std::string entry = "erase";
    typeKeys("e");
    if (model_.live.empty()) {
        typeKeys(" ");  // "You Have No Videos To Erase!"
        log_.push_back(std::to_string(step_) + ": erase, none there");
        return;
    }
    const int how = below(100);
    int which = -1;
    std::string search;
    std::vector<std::string> tapes;
    for (const Video& v : model_.live)
        if (v[kTnum] != "0") tapes.push_back(v[kTnum]);
    auto eraseOne = [&] {
        entry += " " + describe(model_.live[static_cast<size_t>(which)]);
        const int answer = below(100);
        if (answer < 70) {
            confirm();
            model_.live.erase(model_.live.begin() + which);
            return;
        }
        if (answer < 85) typeKeys("n");
        else pressKey(key::Esc);
        expectListFrom(model_.live[static_cast<size_t>(which)]);
        pressKey(key::Esc);  // the list again, at that video
        entry += " kept";
    };
    if (how < 8) {
        std::map<std::string, int> count;
        for (const Video& v : model_.live) ++count[v[kTnum]];
        entry += askForNothing(count);
    } else if (how < 40 && (which = pickUnique()) >= 0) {
        entry += " picked";
        eraseOne();
    } else if (how < 55 && !(search = firstMatchSearch(which)).empty()) {
        typeTitleSearch(search);
        entry += " title '" + search + "'";
        eraseOne();
    } else if (!tapes.empty()) {
        const std::string tape = tapes[static_cast<size_t>(below(static_cast<int>(tapes.size())))];
        typeKeys("e");
        typeNumber(tape);
        entry += " tape " + tape;
        if (chance(80)) {
            confirm();
            std::erase_if(model_.live, [&](const Video& v) { return v[kTnum] == tape; });
            if (model_.live.empty()) typeKeys(" ");  // "You Have No Videos To Erase!"
            else pressKey(key::Esc);
        } else {
            typeKeys("n");
            pressKey(key::Esc);
            entry += " kept";
        }
    } else {
        pressKey(key::Esc);
        entry += " nothing picked";
    }
    log_.push_back(std::to_string(step_) + ": " + entry);
}

namespace {
// The ordering items by their letters, and the field each puts the index on.
const char kOrders[] = "tnarc";
const int kOrderKeys[] = {kTitle, kTnum, kStar, kRate, kCat};
}  // namespace

void ModelSession::utilities() {
    std::string entry = "utilities";
    typeKeys("u");
    for (int n = 1 + below(2); n > 0; --n) {
        const char item = "tnbgtnbgarc"[below(11)];
        typeKeys(std::string(1, item));
        entry += std::string(" ") + item;
        if (const char* order = std::strchr(kOrders, item)) model_.keyField = kOrderKeys[order - kOrders];
        if (item == 'b' || item == 'g') model_.removeGhosts();
        if (item == 'b') model_.fileSorted = true;
    }
    pressKey(key::Esc);
    log_.push_back(std::to_string(step_) + ": " + entry);
}

// Every page of the change flow's pick list, read off the screen.
void ModelSession::listAtTheEnd() {
    HeadlessTerminal& t = p_.term();
    shownList_.clear();
    typeKeys("c");
    const size_t n = model_.live.size();
    if (n == 0) {
        typeKeys(" ");
        expectMenu();
        return;
    }
    const size_t pages = (n + 29) / 30;
    for (size_t page = 0; page < pages; ++page) {
        const size_t onPage = std::min<size_t>(30, n - 30 * page);
        t.act([this, onPage] {
            for (size_t s = 0; s < onPage; ++s)
                shownList_.push_back(p_.term().text(2 + static_cast<int>(s % 16), s < 16 ? 11 : 43, 26));
        });
        if (page + 1 < pages) pressKey(key::PgDn);
    }
    pressKey(key::Esc);
    expectMenu();
    // F1 on the main menu: the highest tape number and the first one missing
    // from the lowest up.
    std::vector<int> tapes;
    for (const Video& v : model_.live) tapes.push_back(std::stoi(v[kTnum]));
    std::sort(tapes.begin(), tapes.end());
    int scan = tapes.empty() ? 0 : tapes.front();
    for (int tape : tapes)
        if (tape == scan || tape == scan + 1) scan = tape;
        else if (tape > scan + 1) break;
    char numbers[2][40];
    std::snprintf(numbers[0], sizeof numbers[0], "Highest Number In Use....%4d", tapes.empty() ? 0 : tapes.back());
    std::snprintf(numbers[1], sizeof numbers[1], "Next Missing Number....%4d", scan + 1);
    pressKey(key::F1);
    t.act([this, want0 = std::string(numbers[0]), want1 = std::string(numbers[1])] {
        const std::string got0 = p_.term().text(12, 25, static_cast<int>(want0.size()));
        const std::string got1 = p_.term().text(13, 26, static_cast<int>(want1.size()));
        if (got0 != want0 || got1 != want1)
            problems_.push_back("F1 shows \"" + got0 + "\" and \"" + got1 + "\", expected \"" + want0 + "\" and \"" + want1 + "\"");
    });
    typeKeys(" ");
    // One video on the change card, every field as the card shows it.
    typeKeys("c");
    const int which = pickUnique();
    if (which < 0) {
        pressKey(key::Esc);
        cardVideo_.reset();
    } else {
        cardVideo_ = model_.live[static_cast<size_t>(which)];
        t.act([this] {
            for (int i = 0; i < kCardFields; ++i) cardShown_[i] = p_.term().text(kCard[i].row, kCard[i].col, kCard[i].width);
        });
        pressKey(key::PgDn);
        pressKey(key::Esc);  // the navigation step
        pressKey(key::Esc);  // the pick list
    }
    expectMenu();
}

std::string ModelSession::checkFiles() {
    State& s = p_.state();
    s.db.closeAll();
    const auto table = hostPath(s.tablePath());
    const auto index = hostPath(s.indexPath() + ".NTX");
    if (!table || !index) return "the catalogue's files have no place on the disk";
    std::ostringstream out;

    // The table's layout: as many records as the header counts, one end
    // mark after them; no temporary file left beside it.
    {
        std::ifstream in(*table, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (data.size() < 32) return "the table is shorter than its header";
        const size_t expected = u16(data, 8) + size_t{u32(data, 4)} * u16(data, 10) + 1;
        if (data[0] != 0x03 || data.size() != expected || data.back() != 0x1A)
            out << "the table's header says version " << int(static_cast<unsigned char>(data[0])) << " and "
                << expected << " bytes; the file holds " << data.size() << "\n";
    }
    for (const char* name : {"TEMP.NTX", "TEMP.DBF"})
        if (fs::exists(table->parent_path() / name)) out << name << " was left beside the catalogue\n";

    // The records as python3-dbfread reads them, and as the engine does.
    std::vector<std::string> args{"/usr/bin/python3", MQ_SOURCE_DIR "/tests/catalogue/scripts/videos_dump.py",
                                  table->string()};
    for (const CardField& f : kCard) args.push_back(f.name);
    const ChildRun dump = runChild(args, p_.home());
    if (dump.exitCode != 0) return "videos_dump.py failed: " + dump.err;
    std::vector<ReadRecord> records;
    for (const std::string& line : linesOf(dump.out)) {
        const std::vector<std::string> parts = splitTabs(line);
        if (parts.size() != kCardFields + 1) return "videos_dump.py printed \"" + line + "\"";
        ReadRecord r{parts[0] == "deleted", {}};
        std::copy(parts.begin() + 1, parts.end(), r.fields.begin());
        records.push_back(r);
    }
    {
        Workspace db;
        WorkArea& area = db.select(1);
        if (!area.use(s.tablePath())) return "the engine cannot open the catalogue";
        if (area.reccount() != records.size())
            out << "the engine counts " << area.reccount() << " records, python3-dbfread " << records.size() << "\n";
        for (uint32_t n = 1; n <= area.reccount() && n <= records.size(); ++n) {
            area.go(n);
            ReadRecord r{area.deleted(), {}};
            for (int i = 0; i < kCardFields; ++i) {
                char number[32];
                std::snprintf(number, sizeof number, "%.0f", kCard[i].number ? area.num(kCard[i].name) : 0.0);
                r.fields[i] = kCard[i].number ? number : trimRight(area.str(kCard[i].name));
            }
            if (!(r == records[n - 1])) {
                out << "record " << n << ": the engine reads " << describe(r.fields) << ", python3-dbfread "
                    << describe(records[n - 1].fields) << "\n";
                break;
            }
        }
    }
    std::vector<Video> live, want = model_.live;
    for (const ReadRecord& r : records)
        if (!r.deleted) live.push_back(r.fields);
    std::sort(live.begin(), live.end());
    std::sort(want.begin(), want.end());
    if (live != want) {
        std::vector<Video> missing, extra;
        std::set_difference(want.begin(), want.end(), live.begin(), live.end(), std::back_inserter(missing));
        std::set_difference(live.begin(), live.end(), want.begin(), want.end(), std::back_inserter(extra));
        out << "the live records are not the model's: " << live.size() << " live, " << want.size() << " expected\n";
        for (size_t i = 0; i < missing.size() && i < 5; ++i) out << "  missing " << describe(missing[i]) << "\n";
        for (size_t i = 0; i < extra.size() && i < 5; ++i) out << "  not expected " << describe(extra[i]) << "\n";
    }

    if (model_.fileSorted) {
        // Build For Speed wrote the file in order of start, title and tape number.
        auto order = [](const ReadRecord& r) {
            return std::make_tuple(std::stoi(r.fields[kStart]), padded(r.fields[kTitle], 30), std::stoi(r.fields[kTnum]));
        };
        for (size_t i = 1; i < records.size(); ++i)
            if (records[i].deleted || order(records[i]) < order(records[i - 1])) {
                out << "record " << i + 1 << " " << describe(records[i].fields) << " is out of the order Build For Speed wrote\n";
                break;
            }
    }

    // The index, walked by the layout and by XBase::Index.
    const IndexWalk walk = walkIndex(index->string());
    const std::string expression = kCard[model_.keyField].name;
    if (!walk.fault.empty()) out << "index: " << walk.fault << "\n";
    if (walk.expression != expression) out << "the index key is " << walk.expression << ", expected " << expression << "\n";
    std::vector<bool> seen(records.size() + 1, false);
    for (size_t i = 0; i < walk.entries.size(); ++i) {
        const IndexEntry& e = walk.entries[i];
        if (e.recno < 1 || e.recno > records.size() || seen[e.recno]) {
            out << "index entry " << i << " names record " << e.recno << " (again or not there)\n";
            break;
        }
        seen[e.recno] = true;
        if (e.key != model_.key(records[e.recno - 1].fields)) {
            out << "index entry " << i << " has the key \"" << e.key << "\" for record " << e.recno << ", "
                << describe(records[e.recno - 1].fields) << "\n";
            break;
        }
        if (i > 0 && walk.entries[i - 1].key > e.key) {
            out << "index entry " << i << " \"" << e.key << "\" follows \"" << walk.entries[i - 1].key << "\"\n";
            break;
        }
    }
    if (walk.entries.size() != records.size())
        out << "the index holds " << walk.entries.size() << " entries for " << records.size() << " records\n";
    const ChildRun peer = runChild({"/usr/bin/perl", MQ_SOURCE_DIR "/tests/peers/scripts/xbase_keys.pl",
                                    index->string(), table->string()},
                                   p_.home());
    if (peer.exitCode != 0) {
        out << "xbase_keys.pl failed: " << peer.err << "\n";
    } else {
        const std::vector<std::string> lines = linesOf(peer.out);
        bool same = lines.size() == walk.entries.size();
        for (size_t i = 0; same && i < lines.size(); ++i) {
            const std::vector<std::string> parts = splitTabs(lines[i]);
            same = parts.size() == 2 && parts[1] == std::to_string(walk.entries[i].recno);
        }
        if (!same) out << "XBase::Index walks the index otherwise than its layout says\n";
    }

    if (cardVideo_) {
        for (int i = 0; i < kCardFields; ++i) {
            const std::string& value = (*cardVideo_)[i];
            const std::string want = kCard[i].number ? std::string(4 - std::min<size_t>(4, value.size()), ' ') + value
                                                     : padded(value, static_cast<size_t>(kCard[i].width));
            if (cardShown_[i] != want) {
                out << "the change card shows " << kCard[i].name << " as \"" << cardShown_[i] << "\", expected \"" << want
                    << "\"\n";
                break;
            }
        }
    }

    // The title count kept, and the pick list the program showed.
    const double count = p_.settingNumber("COLOUR.SET", "FET");
    if (count != static_cast<double>(model_.live.size()))
        out << "the title count is " << count << ", expected " << model_.live.size() << "\n";
    const std::vector<Video> order = model_.inKeyOrder();
    if (shownList_.size() != order.size()) {
        out << "the pick list showed " << shownList_.size() << " videos, expected " << order.size() << "\n";
    } else {
        // Within a run of equal keys the videos may lie in any order.
        for (size_t from = 0; from < order.size();) {
            size_t to = from;
            std::vector<std::string> onScreen, expected;
            for (; to < order.size() && model_.key(order[to]) == model_.key(order[from]); ++to) {
                expected.push_back(shown(item(std::stod(order[to][kTnum]), order[to][kTitle])));
                onScreen.push_back(shownList_[to]);
            }
            std::sort(onScreen.begin(), onScreen.end());
            std::sort(expected.begin(), expected.end());
            if (onScreen != expected) {
                out << "the pick list shows \"" << shownList_[from] << "\" at " << from << ", expected \""
                    << expected.front() << "\" among " << expected.size() << "\n";
                break;
            }
            from = to;
        }
    }
    return out.str();
}

std::string ModelSession::run(int steps) {
    while (step_ < steps) {
        HeadlessTerminal& t = p_.term();
        keys_.clear();
        typeKeys("x");  // the title page
        expectMenu();
        // Some sessions mostly grow the catalogue, some mostly shrink it.
        const int erasing = std::array{5, 20, 35}[static_cast<size_t>(below(3))];
        for (int length = 5 + below(40); length > 0 && step_ < steps; --length, ++step_) {
            const int r = below(100);
            if (r < 5) addAlike();
            else if (r < 40) add();
            else if (r < 65) change();
            else if (r < 65 + erasing) erase();
            else utilities();
            expectMenu();
        }
        listAtTheEnd();
        pressKey(key::Esc);  // the program ends
        log_.push_back(std::to_string(step_) + ": quit and start again");
        const ProgramDriver::Outcome end = p_.runProgram();
        if (end.ending != ProgramDriver::Ending::EndRun || end.exitCode != 0)
            problems_.push_back("the run did not end from the main menu");
        if (t.pending() != 0) problems_.push_back(std::to_string(t.pending()) + " scripted keys were not read");
        const std::string files = checkFiles();
        if (!files.empty()) problems_.push_back(files);
        if (!problems_.empty()) {
            std::string report;
            for (size_t i = 0; i < problems_.size() && i < 10; ++i) report += problems_[i] + "\n";
            report += "the last session's keys: " + keys_ + "\nsteps:\n";
            for (const std::string& line : log_) report += "  " + line + "\n";
            return report;
        }
    }
    return "";
}

}  // namespace mq::test
