// The Listing and the Catalog printed to a file, against SQLite reading the
// same rows in tape-number order and writing the same bytes to a file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/state.h"
#include "app/video_text.h"
#include "bench_files.h"
#include "output/listings.h"
#include "platform/headless/headless_terminal.h"
#include "register.h"
#include "sqlite_db.h"

namespace mq::bench {
namespace {

// The printed bytes as the result both sides must agree on: a 52-bit
// FNV-1a digest of the file (a double holds it exactly).
double digestOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    uint64_t hash = 1469598103934665603ull;
    // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper bits
    // of the hash; the product wraps modulo 2^64.
    for (char c; in.get(c);) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<double>(hash & ((1ull << 52) - 1));
}

// --- ours ----------------------------------------------------------------

// The catalogue open in tape-number order, the headless screen, the printer
// a file that starts empty for every run.
struct PrintingProgram {
    State st;
    std::filesystem::path printer = scratchFile("PRINTER.PRN");
    explicit PrintingProgram(long n) {
        installTerminal(std::make_unique<HeadlessTerminal>());
        resetScreenServices();
        // The printer codes and captions stay as a new State has them: empty
        // codes (each sends the byte 0) and blank captions.
        st.db.settings().skipErased = true;
        WorkArea& area = st.main();
        if (!area.use(preparedTable(n).string()) || !area.setIndex({preparedIndex(n, "TNUM").string()}))
            throw std::runtime_error("cannot open the prepared table");
    }
    // Covers an output that throws before print reaches its own closePrinter.
    ~PrintingProgram() { closePrinter(); }
    // Runs one output from a removed file to a closed one. The previous run leaves the table
    // wherever it stopped, hence goTop; closing comes last so that the text is in the file before
    // digestOf reads it or the next run removes it.
    void print(void (*output)(State&)) {
        std::filesystem::remove(printer);
        setPrinterDestination(printer.string());
        st.main().goTop();
        output(st);
        closePrinter();
    }
};

void oursListing(benchmark::State& state, long n) {
    PrintingProgram program(n);
    for (auto _ : state) program.print(printListing);
    state.counters[kResult] = digestOf(program.printer);
}

void oursCatalog(benchmark::State& state, long n) {
    PrintingProgram program(n);
    for (auto _ : state) program.print(printCatalog);
    state.counters[kResult] = digestOf(program.printer);
}

// --- SQLite ----------------------------------------------------------------

const char* const kNotice = "Printed By Moviquarium - Every Tape You Own, Catalogued, Found And Labelled.";

// Lines CR LF first, into a stdio file.
class LineFile {
public:
    // Mode wb empties the file, so each iteration writes it from the start and the digest covers
    // one run.
    explicit LineFile(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb")) {
        if (!file_) throw std::runtime_error("cannot write " + path.string());
    }
    // fclose writes out what stdio still buffers; as the object lives inside the loop body, that
    // cost is timed.
    ~LineFile() { std::fclose(file_); }
    void line(const char* text, size_t size) {
        std::fwrite("\r\n", 1, 2, file_);
        std::fwrite(text, 1, size, file_);
    }
    void line(const std::string& text) { line(text.data(), text.size()); }
    void eject() { std::fwrite("\x0C\x0D", 1, 2, file_); }

private:
    FILE* file_;
};

// Pads with blanks or cuts to exactly width bytes: "R" at width 2 becomes "R ". The column must
// not be NULL, for which SQLite gives a null pointer.
std::string column(sqlite3_stmt* row, int i, size_t width) {
    std::string text(reinterpret_cast<const char*>(sqlite3_column_text(row, i)));
    text.resize(width, ' ');
    return text;
}

void heading(LineFile& out, int page, const char* title, bool columns) {
    for (int i = 0; i < 4; ++i) out.line("", 0);
    char number[16];
    std::snprintf(number, sizeof number, "%10d", page);
    using namespace std::string_literals;
    // The zero bytes are the empty printer codes the program sends; the s suffix keeps them, where
    // a plain literal would end at the first.
    out.line("Page"s + number + "\x1B\0\x01"s + title + "\x1B\0\0\x1B\0"s);
    // Today's date is part of the digest, so results of different days differ.
    out.line("As Of:" + mmddyy(today()));
    if (!columns) return;
    out.line(" ");
    out.line("Tape# Start R  C               Title                           Star");
    out.line(" ");
}

void sqliteListing(benchmark::State& state, long n) {
    SqliteDb db(preparedSqliteIndexed(n));
    sqlite3_stmt* rows = db.prepare("SELECT TNUM, START, RATE, CAT, TITLE, STAR FROM video ORDER BY TNUM");
    const std::filesystem::path file = scratchFile("SQLITE.PRN");
    for (auto _ : state) {
        LineFile out(file);
        // Starts at 8 after a heading of 9 lines; 51 rows take it to 59, where the page closes.
        int page = 1, count = 8;
        heading(out, page, "   Moviquarium Listing", true);
        int rc = sqlite3_step(rows);
        while (rc == SQLITE_ROW) {
            char line[96];
            // Normally 80 characters. Even two 11-character integers make only 94, so nothing is
            // cut and size is the number of bytes in line.
            const int size = std::snprintf(line, sizeof line, "%4d  %4d  %s %s  %s %s", sqlite3_column_int(rows, 0),
                                           sqlite3_column_int(rows, 1), column(rows, 2, 2).c_str(),
                                           column(rows, 3, 2).c_str(), column(rows, 4, 30).c_str(),
                                           column(rows, 5, 30).c_str());
            out.line(line, static_cast<size_t>(size));
            // Steps on before the page check, so rc already tells whether the row just printed was
            // the last.
            rc = sqlite3_step(rows);
            if (++count == 59 || rc != SQLITE_ROW) {
                // Runs once for a full page; after a last page of 4 rows count is 12 and 48 blanks
                // follow.
                for (; count <= 59; ++count) out.line(" ");
                out.line(kNotice);
                if (rc == SQLITE_ROW) {
                    out.eject();
                    heading(out, ++page, "   Moviquarium Listing", true);
                    count = 8;
                }
            }
        }
        out.eject();
        // Rewinds the statement for the next iteration, so preparing it stays outside the timing.
        sqlite3_reset(rows);
    }
    sqlite3_finalize(rows);
    state.counters[kResult] = digestOf(file);
}

void sqliteCatalog(benchmark::State& state, long n) {
    SqliteDb db(preparedSqliteIndexed(n));
    sqlite3_stmt* rows = db.prepare(
        "SELECT TNUM, TITLE, RATE, USER3, CAT, START, STAR, COSTAR, USER1, USER2, "
        "COM1, COM2, COM3, COM4, COM5, COM6, COM7, COM8 FROM video ORDER BY TNUM");
    const std::filesystem::path file = scratchFile("SQLITE.PRN");
    for (auto _ : state) {
        LineFile out(file);
        int page = 1, count = 5;
        heading(out, page, "   Moviquarium Catalog", false);
        int rc = sqlite3_step(rows);
        while (rc == SQLITE_ROW) {
            char number[8], start[8];
            std::snprintf(number, sizeof number, "%4d", sqlite3_column_int(rows, 0));
            std::snprintf(start, sizeof start, "%4d", sqlite3_column_int(rows, 5));
            out.line("", 0);
            out.line("Tape Number:" + std::string(number) + "        Title:" + column(rows, 1, 30));
            out.line("Rating:" + column(rows, 2, 2) + "             :" + column(rows, 3, 5) + "       Category:" +
                     column(rows, 4, 2) + "       Start:" + start);
            out.line("Star:" + column(rows, 6, 30) + "          CoStar:" + column(rows, 7, 29));
            out.line("        :" + column(rows, 8, 30) + "            :" + column(rows, 9, 29));
            count += 5;
            for (int i = 10; i < 18; ++i) {
                const std::string text = column(rows, i, 60);
                // A field starting with a blank or control character prints no line. column has
                // padded it, so text[0] exists even for an empty field; the cast keeps bytes from
                // 0x80 up from counting as negative.
                if (static_cast<unsigned char>(text[0]) <= ' ') continue;
                // The caption hangs on COM1 alone: with that blank, later synopsis lines print
                // without it.
                if (i == 10) {
                    out.line(std::string(29, ' ') + "Synopsis" + std::string(29, ' '));
                    ++count;
                }
                out.line("    " + text);
                ++count;
            }
            rc = sqlite3_step(rows);
            // Tested between entries, so none is split. Entries without synopsis take 5 lines:
            // nine bring count from 5 to 50, and ten blanks follow. Full ones take 14: four bring
            // it to 61, and the fill adds nothing.
            if (count >= 50 || rc != SQLITE_ROW) {
                for (; count <= 59; ++count) out.line(" ");
                out.line(kNotice);
                if (rc == SQLITE_ROW) {
                    out.eject();
                    heading(out, ++page, "   Moviquarium Catalog", false);
                    count = 5;
                }
            }
        }
        // The last page's eject; the loop ejects only when another row follows.
        out.eject();
        sqlite3_reset(rows);
    }
    sqlite3_finalize(rows);
    state.counters[kResult] = digestOf(file);
}

const bool registered = registerSized("Listing", "ours", oursListing) &&
                        registerSized("Listing", "sqlite", sqliteListing) &&
                        registerSized("Catalog", "ours", oursCatalog) &&
                        registerSized("Catalog", "sqlite", sqliteCatalog);

}  // namespace
}  // namespace mq::bench
