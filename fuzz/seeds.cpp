// Writes the seed corpora for the fuzz targets into DIR/dbf, DIR/dbt,
// DIR/ntx and DIR/escp: sound files made by the engine itself and printer
// streams as the outputs send them, so no binary seed needs to live in the
// source tree.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/table.h"

namespace fs = std::filesystem;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", what);
    std::exit(1);
}

// A table of n films with a memo per record; enough records make an index
// several pages deep.
void writeFilms(const fs::path& table, int n, bool memo) {
    std::vector<mq::FieldDef> fields = {{"TNUM", 'N', 4, 0}, {"TITLE", 'C', 30, 0}, {"PRICE", 'N', 7, 2},
                                        {"SEEN", 'D', 8, 0}, {"LENT", 'L', 1, 0}};
    if (memo) fields.push_back({"NOTES", 'M', 10, 0});
    if (!mq::createTable(table.string(), fields)) fail("cannot create a table");
    mq::TableSettings settings;
    mq::WorkArea area(1, settings);
    if (!area.use(table.string(), mq::OpenMode::Exclusive)) fail("cannot open a table");
    for (int i = 1; i <= n; ++i) {
        area.appendBlank();
        area.replace("TNUM", double(i * 37 % 1000));
        area.replace("TITLE", "Film \x82" + std::to_string(i * 7919 % 997));
        area.replace("PRICE", i * 1.25 - 20);
        area.replace("SEEN", "19990101");
        area.replace("LENT", i % 2 == 0);
        if (memo) area.replace("NOTES", std::string(size_t(i * 97 % 700), 'x') + "\r\nend");
        if (i % 10 == 0) area.markDeleted();
    }
}

void indexOn(const fs::path& table, const char* field, const fs::path& index) {
    mq::TableSettings settings;
    mq::WorkArea area(1, settings);
    if (!area.use(table.string(), mq::OpenMode::Exclusive) || !area.indexOn(field, index.string()))
        fail("cannot build an index");
}

// Printer streams: a Listing page heading and lines, a label, and the
// escape sequences with data after them. The first byte is the target's
// choice of sheet and piece size.
void writePrinterStreams(const fs::path& dir) {
    const std::string heading = "\r\n\r\n\r\n\r\n\r\nPage         1\x1BW\x01   Moviquarium Listing\x1BW\x00\x1BM"
                                "\r\nAs Of:12/20/26\r\n \r\nTape# Start R  C\r\n ";
    std::string listing = heading;
    for (int i = 0; i < 60; ++i) listing += "\r\n   1     1  PG DR  Title \xC9\xCD\xBB";
    const std::string label = "\r\n        \x1BW\x01   1\x1BW\x00\r\n\r\n   1  Title\r\n \r\n\r\n\x1B@";
    const char escapeBytes[] = "\x1B*\x00\x03\x00" "abc\x1B(U\x01\x00\x0A\x1B" "D\x08\x10\x00\x0E\x0F\x12\x14x\b\x0C\r";
    const std::string escapes(escapeBytes, sizeof escapeBytes - 1);
    const std::pair<const char*, std::string> streams[] = {
        {"listing", std::string(1, '\x10') + listing + "\x0C\r"}, {"label", std::string(1, '\x01') + label},
        {"escapes", std::string(1, '\x00') + escapes}};
    for (const auto& [name, bytes] : streams) std::ofstream(dir / name, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: fuzz_seeds DIR");
    fs::path dir = fs::absolute(argv[1]);
    for (const char* sub : {"dbf", "dbt", "ntx", "escp", "work"}) fs::create_directories(dir / sub);
    fs::path work = dir / "work";
    writeFilms(work / "SMALL.DBF", 3, false);
    writeFilms(work / "FILMS.DBF", 5, true);
    writeFilms(work / "MANY.DBF", 400, false);
    indexOn(work / "MANY.DBF", "TITLE", work / "TITLE.NTX");
    indexOn(work / "MANY.DBF", "TNUM", work / "TNUM.NTX");
    indexOn(work / "SMALL.DBF", "TITLE", work / "SMALL.NTX");
    const std::pair<const char*, const char*> seeds[] = {
        {"SMALL.DBF", "dbf"}, {"FILMS.DBF", "dbf"}, {"FILMS.DBT", "dbt"},
        {"TITLE.NTX", "ntx"}, {"TNUM.NTX", "ntx"},  {"SMALL.NTX", "ntx"},
    };
    for (const auto& [file, sub] : seeds) fs::copy_file(work / file, dir / sub / file, fs::copy_options::overwrite_existing);
    fs::remove_all(work);
    writePrinterStreams(dir / "escp");
    return 0;
}
