// A damaged table and a damaged memo file beside it: the input holds both
// (two bytes giving the table's length, the table, then the memo file).
// Reading every record and memo, then appending and replacing memo texts,
// must fail cleanly, never read or write out of bounds.
#include "fuzz_file.h"
#include "services/table.h"
#include "table_walk.h"

namespace {

void change(const std::string& path) {
    mq::TableSettings settings;
    mq::WorkArea area(1, settings);
    if (!area.use(path)) return;
    const std::vector<mq::FieldDef> fields = area.fields();
    area.goTop();
    for (int pass = 0; pass < 2; ++pass) {
        for (const mq::FieldDef& f : fields)
            if (f.type == 'M') {
                (void)area.str(f.name);
                area.replace(f.name, std::string(size_t(700 * pass + 3), 'y'));
            }
        area.appendBlank();
    }
    area.go(1);
    area.markDeleted();
    area.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t tableSize = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
    const std::string table = mq::fuzz::writeInput("FUZZ.DBF", data + 2, tableSize);
    mq::fuzz::writeInput("FUZZ.DBT", data + 2 + tableSize, size - 2 - tableSize);
    mq::fuzz::walkTable(table);
    change(table);
    return 0;
}
