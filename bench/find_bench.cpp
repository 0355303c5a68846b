// The Find menu's searches, from setting the filter to the first page of the
// match list (32 items, drawn on the headless screen), against SQLite giving
// the same first 32 rows. Both walk the tape-number order the catalogue
// keeps; the search values are rare, so the page takes most of the table.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "app/pick_list.h"
#include "bench_files.h"
#include "output/combination.h"
#include "platform/headless/headless_terminal.h"
#include "register.h"
#include "search/find_filters.h"
#include "sqlite_db.h"

namespace mq::bench {
namespace {

const std::vector<std::string_view> synopsisFields = {"COM1", "COM2", "COM3", "COM4",
                                                      "COM5", "COM6", "COM7", "COM8"};

// The catalogue as the Find menu sees it: open with its tape-number index,
// erased records skipped, SELECTN holding the search value.
void firstMatchPage(benchmark::State& state, long n, const Value& value, const std::function<Filter(State&)>& filter) {
    installTerminal(std::make_unique<HeadlessTerminal>());
    State st;
    st.db.settings().skipErased = true;
    WorkArea& area = st.main();
    if (!area.use(preparedTable(n).string()) || !area.setIndex({preparedIndex(n, "TNUM").string()}))
        throw std::runtime_error("cannot open the prepared table");
    st.SELECTN = value;
    int items = 0;
    for (auto _ : state) {
        area.setFilter(filter(st));
        area.goTop();
        items = pickListPage(st, PickList::Match);
        pushKey(key::Esc);  // the light bar shown, left at once
        menuTo(1);
        area.clearFilter();
    }
    state.counters[kResult] = items;
}

void title(benchmark::State& state, long n) {
    firstMatchPage(state, n, std::string("return of the"), [](State& st) { return occursIn(st, {"TITLE"}); });
}

void artist(benchmark::State& state, long n) {
    firstMatchPage(state, n, std::string("blue fire winter"),
                   [](State& st) { return occursIn(st, {"STAR", "COSTAR"}); });
}

void synopsis(benchmark::State& state, long n) {
    firstMatchPage(state, n, std::string("SUMMER CITY DREAM"),
                   [](State& st) { return occursIn(st, synopsisFields); });
}

// Title and star, or the first free field: as KomboZ accepts them.
void komboZ(benchmark::State& state, long n) {
    firstMatchPage(state, n, std::string("SECRET ISLAND STAR"), [](State& st) {
        Combination combination;
        combination.add("TITLE", "NIGHT RIVER");
        combination.connect(Connector::And);
        combination.add("STAR", "DARK");
        combination.connect(Connector::Or);
        combination.add("USER1", "SECRET ISLAND STAR");
        return combination.filter(st.main());
    });
}

// The same page from SQLite: the statement prepared, its first 32 rows read.
void sqlitePage(benchmark::State& state, long n, const std::string& where) {
    SqliteDb db(preparedSqliteIndexed(n));
    const std::string sql = "SELECT TNUM, TITLE FROM video WHERE " + where + " ORDER BY TNUM LIMIT 32";
    int items = 0;
    for (auto _ : state) {
        sqlite3_stmt* page = db.prepare(sql);
        items = 0;
        for (int rc; (rc = sqlite3_step(page)) != SQLITE_DONE; ++items) {
            if (rc != SQLITE_ROW) throw std::runtime_error("sqlite3_step failed");
            benchmark::DoNotOptimize(sqlite3_column_int(page, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(page, 1));
        }
        sqlite3_finalize(page);
    }
    state.counters[kResult] = items;
}

void sqliteTitle(benchmark::State& state, long n) { sqlitePage(state, n, "TITLE LIKE '%return of the%'"); }

void sqliteArtist(benchmark::State& state, long n) {
    sqlitePage(state, n, "STAR LIKE '%blue fire winter%' OR COSTAR LIKE '%blue fire winter%'");
}

void sqliteSynopsis(benchmark::State& state, long n) {
    std::string where;
    for (std::string_view field : synopsisFields)
        where += (where.empty() ? "" : " OR ") + std::string(field) + " LIKE '%SUMMER CITY DREAM%'";
    sqlitePage(state, n, where);
}

void sqliteKomboZ(benchmark::State& state, long n) {
    sqlitePage(state, n, "(TITLE LIKE 'NIGHT RIVER%' AND STAR LIKE 'DARK%') OR USER1 LIKE 'SECRET ISLAND STAR%'");
}

const bool registered =
    registerSized("FindTitle", "ours", title) && registerSized("FindTitle", "sqlite", sqliteTitle) &&
    registerSized("FindArtist", "ours", artist) && registerSized("FindArtist", "sqlite", sqliteArtist) &&
    registerSized("FindSynopsis", "ours", synopsis) && registerSized("FindSynopsis", "sqlite", sqliteSynopsis) &&
    registerSized("FindKomboZ", "ours", komboZ) && registerSized("FindKomboZ", "sqlite", sqliteKomboZ);

}  // namespace
}  // namespace mq::bench
