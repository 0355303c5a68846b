/*
 * Drives the table reader over one file, forwards by record number and then backwards by skipping,
 * discarding the values because only the reading matters.
 */
#include "table_walk.h"

#include "services/table.h"

namespace mq::fuzz {

void walkTable(const std::string& path) {
    verifyTableFile(path);
    TableSettings settings;
    WorkArea area(1, settings);
    if (!area.use(path, OpenMode::Shared)) return;
    uint32_t n = area.reccount();
    // Goes one past the last record on purpose: three records give positions 1 to 4.
    for (uint32_t r = 1; r <= n + 1; ++r) {
        area.go(r);
        (void)area.deleted();
        for (const FieldDef& f : area.fields()) {
            if (f.type == 'N')
                (void)area.num(f.name);
            else if (f.type == 'L')
                (void)area.logical(f.name);
            else
                (void)area.str(f.name);
        }
    }
    for (area.goBottom(); !area.bof(); area.skip(-1)) (void)area.recno();
    area.close();
}

}  // namespace mq::fuzz
