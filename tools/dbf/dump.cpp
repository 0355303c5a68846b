// `dump`: every record as one JSON object per line, or as CSV.
#include <cctype>
#include <cstdio>
#include <vector>

#include "commands.h"
#include "tool_support.h"

namespace mq::dbftool {

namespace {

// One field value as both forms need it: a bare scalar (number, true,
// false, null) or a text to quote.
struct Value {
    enum Kind { Bare, Text, Null } kind;
    std::string text;
};

Value numberValue(double v, int dec) {
    if (v == 0) v = 0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", dec, v);
    return {Value::Bare, buf};
}

Value dateValue(std::string_view stored) {
    std::string_view d = trimRight(stored);
    if (d.empty()) return {Value::Null, {}};
    bool digits = d.size() == 8;
    for (char c : d) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits) return {Value::Text, shownText(d)};
    return {Value::Text, std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" +
                             std::string(d.substr(6, 2))};
}

Value logicalValue(std::string_view stored) {
    char c = stored.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(stored[0])));
    if (c == 'T' || c == 'Y') return {Value::Bare, "true"};
    if (c == 'F' || c == 'N') return {Value::Bare, "false"};
    return {Value::Null, {}};
}

Value fieldValue(const WorkArea& area, const FieldDef& f) {
    switch (f.type) {
    case 'N': return numberValue(area.num(f.name), f.dec);
    case 'D': return dateValue(area.str(f.name));
    case 'L': return logicalValue(area.str(f.name));
    case 'M': return {Value::Text, shownText(area.str(f.name))};
    default: return {Value::Text, shownText(trimRight(area.str(f.name)))};
    }
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendJsonValue(std::string& out, const Value& v) {
    if (v.kind == Value::Text)
        appendJsonString(out, v.text);
    else if (v.kind == Value::Null)
        out += "null";
    else
        out += v.text;
}

// RFC 4180: a text is quoted when it holds a separator, a quote, a line
// break or blanks at its ends, with quotes doubled.
void appendCsvValue(std::string& out, const Value& v) {
    if (v.kind != Value::Text) {
        out += v.text;
        return;
    }
    const std::string& t = v.text;
    bool quote = t.find_first_of(",\"\r\n") != std::string::npos || (!t.empty() && (t.front() == ' ' || t.back() == ' '));
    if (!quote) {
        out += t;
        return;
    }
    out += '"';
    for (char c : t) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

struct RecordWriter {
    DumpFormat format;
    const std::vector<FieldDef>& fields;

    void header(std::string& out) const {
        if (format != DumpFormat::Csv) return;
        out += "_recno,_deleted";
        for (const auto& f : fields) {
            out += ',';
            appendCsvValue(out, {Value::Text, f.name});
        }
        out += '\n';
    }

    void record(std::string& out, const WorkArea& area) const {
        Value recno{Value::Bare, std::to_string(area.recno())};
        Value deleted{Value::Bare, area.deleted() ? "true" : "false"};
        if (format == DumpFormat::Csv) {
            out += recno.text + ',' + deleted.text;
            for (const auto& f : fields) {
                out += ',';
                appendCsvValue(out, fieldValue(area, f));
            }
        } else {
            out += "{\"_recno\":" + recno.text + ",\"_deleted\":" + deleted.text;
            for (const auto& f : fields) {
                out += ',';
                appendJsonString(out, f.name);
                out += ':';
                appendJsonValue(out, fieldValue(area, f));
            }
            out += '}';
        }
        out += '\n';
    }
};

}  // namespace

void dump(const std::string& file, bool withDeleted, DumpFormat format, std::ostream& out) {
    TableSettings settings;
    WorkArea area(1, settings);
    openTable(area, file);
    RecordWriter writer{format, area.fields()};
    std::string text;
    writer.header(text);
    for (uint32_t r = 1, n = area.reccount(); r <= n; ++r) {
        area.go(r);
        throwIfFailed(file);
        if (area.deleted() && !withDeleted) continue;
        writer.record(text, area);
        throwIfFailed(file);  // a memo that cannot be read
        if (text.size() > 1 << 16) {
            out << text;
            text.clear();
        }
    }
    out << text;
}

}  // namespace mq::dbftool
