// A damaged NTX opened as the index of a sound table (with its memo file):
// navigation, seeks, appends, replaces and deletions go on after every
// failure, as they do when the user answers "give up". Nothing may read or
// write out of bounds, whatever the index holds.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "services/table.h"

namespace fs = std::filesystem;

namespace {

// The sound table and memo, made once and kept as their bytes; each run
// starts from a fresh copy, written rather than copied by the kernel, whose
// file copy libFuzzer's own timer signal can cut short.
struct PristineFile {
    const char* name;
    std::string bytes;
};

const std::vector<PristineFile>& pristine() {
    static const std::vector<PristineFile> files = [] {
        const fs::path d = mq::fuzz::fuzzDirectory() / "pristine";
        fs::create_directories(d);
        const std::string table = (d / "FILMS.DBF").string();
        mq::createTable(table, {{"TNUM", 'N', 4, 0}, {"TITLE", 'C', 30, 0}, {"NOTES", 'M', 10, 0}});
        {
            mq::TableSettings settings;
            mq::WorkArea area(1, settings);
            area.use(table, mq::OpenMode::Exclusive);
            for (int i = 1; i <= 60; ++i) {
                area.appendBlank();
                area.replace("TNUM", double(i * 37 % 1000));
                area.replace("TITLE", "Film \x82" + std::to_string(i * 7919 % 997));
                area.replace("NOTES", std::string(size_t(i * 97 % 700), 'x'));
            }
        }
        std::vector<PristineFile> out;
        for (const char* name : {"FILMS.DBF", "FILMS.DBT"}) {
            std::ifstream in(d / name, std::ios::binary);
            out.push_back({name, std::string(std::istreambuf_iterator<char>(in), {})});
        }
        return out;
    }();
    return files;
}

void exercise(const std::string& table, const std::string& index) {
    mq::TableSettings settings;
    mq::WorkArea area(1, settings);
    if (!area.use(table)) return;
    area.setIndex({index});  // a refused index leaves record order: the rest still runs
    int steps = 0;
    for (area.goTop(); !area.eof() && steps < 200; area.skip(), ++steps) (void)area.str("TITLE");
    for (area.goBottom(); !area.bof() && steps < 400; area.skip(-1), ++steps) (void)area.recno();
    area.seek("Film");
    area.skip();
    area.seek(37.0, true);
    area.skip(-1);
    area.appendBlank();
    area.replace("TITLE", "A New Film");
    area.replace("TNUM", 5.0);
    area.replace("NOTES", "notes of the new film");
    area.skip();
    area.go(3);
    area.replace("TITLE", "Changed Title");
    area.replace("TNUM", 999.0);
    area.markDeleted();
    area.skip(-1);
    area.goTop();
    area.skip(5);
    area.flush();
    area.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = mq::fuzz::fuzzDirectory();
    for (const PristineFile& file : pristine())
        mq::fuzz::writeInput(file.name, reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size());
    const std::string index = mq::fuzz::writeInput("FUZZ.NTX", data, size);
    exercise((dir / "FILMS.DBF").string(), index);
    return 0;
}
