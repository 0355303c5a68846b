#include "shell/program_files.h"

#include <string>
#include <utility>

#include "app/catalogue_files.h"
#include "services/screen.h"

namespace mq {

const std::vector<FieldDef>& colourSetFields() {
    static const std::vector<FieldDef> fields = {
        {"US1", 'C', 8, 0}, {"US2", 'C', 6, 0}, {"US3", 'C', 5, 0}, {"FET", 'N', 5, 0},
        {"DAT", 'C', 1, 0}, {"FN", 'C', 8, 0},  {"SYA", 'C', 2, 0}, {"ENH", 'C', 2, 0},
        {"BAK", 'C', 2, 0}, {"BOR", 'C', 2, 0}, {"RJ", 'C', 1, 0},
    };
    return fields;
}

const std::vector<FieldDef>& printSetFields() {
    static const std::vector<FieldDef> fields = {
        {"ELITE", 'C', 3, 0}, {"PICA", 'C', 3, 0}, {"DW", 'C', 3, 0}, {"DH", 'C', 3, 0}, {"CONDEN", 'C', 3, 0},
    };
    return fields;
}

namespace {

using Defaults = std::vector<std::pair<std::string, Value>>;

// Bright white on blue, inputs black on white; captions for a tape
// collection in the widths the record card gives them.
const Defaults kColourDefaults = {
    {"US1", "Director"}, {"US2", "Source"}, {"US3", "Year"}, {"FET", 0.0}, {"DAT", "Z"}, {"FN", "VIDEO"},
    {"SYA", "W+"},       {"ENH", "N"},      {"BAK", "W"},    {"BOR", "B"}, {"RJ", "N"},
};

// An Epson-compatible printer: ESC M elite, ESC P pica, SO enlarged,
// ESC W double width, SI condensed.
const Defaults kPrintDefaults = {
    {"ELITE", "M"}, {"PICA", "P"}, {"DW", "\x0E"}, {"DH", "W"}, {"CONDEN", "\x0F"},
};

bool writeOneRecordTable(const std::filesystem::path& path, const std::vector<FieldDef>& fields,
                         const Defaults& values) {
    if (!createTable(path.string(), fields)) return false;
    Workspace db;
    WorkArea& area = db.select(1);
    if (!area.use(path.string(), OpenMode::Exclusive) || !area.appendBlank()) return false;
    for (const auto& [field, value] : values) {
        const bool stored = std::holds_alternative<double>(value)
                                ? area.replace(field, std::get<double>(value))
                                : area.replace(field, std::get<std::string>(value));
        if (!stored) return false;
    }
    area.close();
    return true;
}

}  // namespace

bool writeProgramFiles(const std::filesystem::path& dir) {
    return writeOneRecordTable(dir / "COLOUR.SET", colourSetFields(), kColourDefaults) &&
           writeOneRecordTable(dir / "PRINT.SET", printSetFields(), kPrintDefaults) &&
           createTable((dir / "NEWUSER.DAT").string(), videoFields());
}

}  // namespace mq
