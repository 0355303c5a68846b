// `info`: the header facts and the field list of a table.
#include <cstdio>
#include <fstream>

#include "commands.h"
#include "tool_support.h"

namespace mq::dbftool {

namespace {

// The version byte and the last-update date are header facts the work area
// has no use for, so they are read from the first bytes here.
struct HeaderStamp {
    int version = 0;
    int year = 0, month = 0, day = 0;
};

HeaderStamp readStamp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char bytes[4] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) damaged(file, "open error (header too short)");
    int yy = bytes[1];
    return {bytes[0], yy >= 100 ? 1900 + yy : 2000 + yy, bytes[2], bytes[3]};
}

const char* versionName(int version) {
    switch (version) {
    case 0x03: return "dBASE III";
    case 0x83: return "dBASE III with memo";
    default: return "other xBase";
    }
}

}  // namespace

void info(const std::string& file, std::ostream& out) {
    TableSettings settings;
    WorkArea area(1, settings);
    openTable(area, file);
    HeaderStamp stamp = readStamp(file);
    char line[128];
    std::snprintf(line, sizeof line, "version: 0x%02X (%s)\n", stamp.version, versionName(stamp.version));
    out << "file: " << file << "\n" << line;
    std::snprintf(line, sizeof line, "last update: %04d-%02d-%02d\n", stamp.year, stamp.month, stamp.day);
    out << line;
    out << "records: " << area.reccount() << "\n"
        << "header length: " << area.headerSize() << "\n"
        << "record length: " << area.recordSize() << "\n"
        << "fields: " << area.fields().size() << "\n";
    for (const FieldDef& f : area.fields()) {
        std::snprintf(line, sizeof line, "  %-10s %c %3d %2d\n", f.name.c_str(), f.type, f.len, f.dec);
        out << line;
    }
}

}  // namespace mq::dbftool
