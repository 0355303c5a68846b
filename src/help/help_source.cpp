#include "help/help_source.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "help/help_request.h"
#include "help/help_table.h"
#include "services/base/cp437.h"

namespace mq::help {
namespace fs = std::filesystem;
namespace {

std::string strip(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Paragraph lines joined by soft line ends, others by hard ones.
std::string paragraphText(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        text += line;
        if (i + 1 == lines.size()) break;
        const std::string& next = lines[i + 1];
        const bool own = line.empty() || line[0] == ' ' || next.empty() || next[0] == ' ';
        text += own ? "\r\n" : "\x8D\n";
    }
    return text;
}

// A text line for the source file: a tab stays a tab, every other byte the
// character it shows (byte 0, which no key types, shows as a blank).
std::string sourceLine(const std::string& line) {
    std::string out;
    for (const char c : line) out += c == '\t' ? std::string("\t") : cp437ToUtf8(static_cast<uint8_t>(c));
    return out;
}

// An exact text writes a line of backslashes and then "%%" with one
// backslash more than it holds, so that a text line "%%" does not end the
// entry.
bool escapedEnd(const std::string& line) {
    const size_t marks = line.find_first_not_of('\\');
    return marks != std::string::npos && marks > 0 && line.compare(marks, std::string::npos, "%%") == 0;
}

// Lines as written in an exact text: an odd number of backslashes at the end
// makes a soft line end, and half of them (rounded down) are the line's own.
std::string exactText(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        const size_t marks = line.size() - (line.find_last_not_of('\\') + 1);
        line.erase(line.size() - marks + marks / 2);
        if (escapedEnd(line)) line.erase(0, 1);
        text += line;
        if (i + 1 < lines.size()) text += marks % 2 ? "\x8D\n" : "\r\n";
    }
    return text;
}

std::vector<std::string> splitMemo(const std::string& text, std::vector<bool>& soft) {
    std::vector<std::string> lines(1);
    soft.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const bool pair = i + 1 < text.size() && text[i + 1] == '\n';
        if ((text[i] == '\r' || text[i] == '\x8D') && pair) {
            soft.push_back(text[i] == '\x8D');
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    soft.push_back(false);
    return lines;
}

// The key as a source writes it: "PROC|FIELD|POSITION" for a context
// entry, as stored for a topic (a subject with blanks in its first ten).
std::string writtenKey(const std::string& key) {
    std::string k = key;
    k.resize(kKeyWidth, ' ');
    const std::string proc = trimRight(k.substr(0, 10)), field = trimRight(k.substr(10, 10)), pos = trimRight(k.substr(20));
    const bool context = !proc.empty() && proc.find(' ') == std::string::npos && field.find(' ') == std::string::npos &&
                         pos.find(' ') == std::string::npos;
    if (!context) return trimRight(k);
    return proc + "|" + field + (pos.empty() ? "" : "|" + pos);
}

// The text lines of an entry as the source writes them, and whether the
// paragraph rules give the text back or it must be written exactly.
std::vector<std::string> writtenText(const std::string& text, bool& exact) {
    std::vector<bool> soft;
    std::vector<std::string> lines = splitMemo(text, soft);
    if (text.empty()) lines.clear();
    exact = paragraphText(lines) != text || (!lines.empty() && lines.back().empty());
    for (const std::string& line : lines)
        if ((!line.empty() && line.back() == ' ') || line == "%%") exact = true;
    if (exact)
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == "%%" || escapedEnd(lines[i])) lines[i].insert(0, 1, '\\');
            const size_t marks = lines[i].size() - (lines[i].find_last_not_of('\\') + 1);
            lines[i].append(marks, '\\');
            if (soft[i] && i + 1 < lines.size()) lines[i] += '\\';
        }
    return lines;
}

// False when the file cannot be opened or read (a folder, a link to nothing).
bool readWhole(const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    char block[4096];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<size_t>(in.gcount()));
    return in.eof() && !in.bad();
}

}  // namespace

std::string sourceKey(const std::string& written) {
    if (written.find('|') == std::string::npos) return upperCase(strip(written));
    std::vector<std::string> parts;
    std::stringstream in(written);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(strip(part));
    parts.resize(3);
    return helpKey(parts[0], parts[1], parts[2]);
}

std::vector<SourceEntry> parseHelpSource(std::string_view utf8, std::string* why) {
    std::vector<SourceEntry> entries;
    std::stringstream in{std::string(utf8)};
    std::string raw;
    int number = 0;
    bool inText = false, exact = false;
    std::vector<std::string> lines;
    auto fault = [&](const std::string& text) {
        if (why) *why = "line " + std::to_string(number) + ": " + text;
        return std::vector<SourceEntry>{};
    };
    auto finish = [&] {
        if (!exact)
            while (!lines.empty() && strip(lines.back()).empty()) lines.pop_back();
        entries.back().text = exact ? exactText(lines) : paragraphText(lines);
        lines.clear();
        inText = false;
    };
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = utf8ToCp437(raw);
        if (inText) {
            if (line == "%%") finish();
            else lines.push_back(exact ? line : line.substr(0, line.find_last_not_of(' ') + 1));
            continue;
        }
        if (strip(line).empty() || line[0] == '#' || line == "%%") continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return fault("expected \"name: value\"");
        const std::string name = strip(line.substr(0, colon)), value = strip(line.substr(colon + 1));
        if (name == "key") {
            entries.push_back({});
            entries.back().key = sourceKey(value);
            entries.back().line = number;
            if (entries.back().key.size() > kKeyWidth) return fault("\"key\" is too long");
            continue;
        }
        if (entries.empty()) return fault("\"" + name + "\" before the first \"key:\"");
        SourceEntry& e = entries.back();
        if (name == "title") e.title = value;
        else if (name == "subject") e.subject = value;
        else if (name == "keyword1") e.keyword1 = upperCase(value);
        else if (name == "keyword2") e.keyword2 = upperCase(value);
        else if (name == "refer") {
            e.referred = value.empty() ? "" : sourceKey(value);
            if (e.referred.size() > kKeyWidth) return fault("\"refer\" is too long");
        }
        else if (name == "window") {
            std::stringstream numbers(value);
            if (!value.empty() && !(numbers >> e.top >> e.left >> e.rows >> e.cols)) return fault("window wants four numbers");
        } else if (name == "text") {
            inText = true;
            exact = value == "exact";
            if (!value.empty() && !exact) lines.push_back(value);
        } else {
            return fault("unknown name \"" + name + "\"");
        }
        const size_t limit = name == "title" || name == "subject" ? 30 : name.rfind("keyword", 0) == 0 ? 20 : 26;
        if (value.size() > limit && name != "text" && name != "window" && name != "refer") return fault("\"" + name + "\" is too long");
    }
    if (inText) finish();
    return entries;
}

std::vector<SourceEntry> readHelpSources(const fs::path& dir, std::string* why) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(dir, ec))
        if (item.path().extension() == ".txt") files.push_back(item.path());
    std::sort(files.begin(), files.end());
    std::vector<SourceEntry> all;
    for (const fs::path& file : files) {
        std::string text;
        if (!readWhole(file, text)) {
            if (why) *why = "cannot read " + file.string();
            return {};
        }
        std::string fault;
        std::vector<SourceEntry> entries = parseHelpSource(text, &fault);
        if (!fault.empty()) {
            if (why) *why = file.filename().string() + ", " + fault;
            return {};
        }
        all.insert(all.end(), entries.begin(), entries.end());
    }
    return all;
}

std::vector<SourceEntry> readHelpTable(const fs::path& table, bool* opened) {
    std::vector<SourceEntry> entries;
    Workspace ws;
    WorkArea* free = ws.selectFree();
    const bool usable = free && free->use(table.string(), OpenMode::Shared);
    if (opened) *opened = usable;
    if (!usable) return entries;
    WorkArea& area = *free;
    for (area.goTop(); !area.eof(); area.skip()) {
        if (area.deleted()) continue;
        SourceEntry e;
        e.key = trimRight(area.str("HELPKEY"));
        e.title = trimmed(area, "HELPTITL");
        e.subject = trimmed(area, "HELPSUBJ");
        e.keyword1 = trimmed(area, "HELPKWD1");
        e.keyword2 = trimmed(area, "HELPKWD2");
        e.referred = trimmed(area, "HELPINDT");
        e.text = area.str("HELPTEXT");
        e.top = static_cast<int>(area.num("HELPTROW"));
        e.left = static_cast<int>(area.num("HELPLCOL"));
        e.rows = static_cast<int>(area.num("HELPNROW"));
        e.cols = static_cast<int>(area.num("HELPNCOL"));
        entries.push_back(std::move(e));
    }
    area.close();
    return entries;
}

std::string formatHelpSource(const std::vector<SourceEntry>& entries) {
    std::string out;
    auto field = [&out](const char* name, const std::string& value) {
        if (!value.empty()) out += std::string(name) + ": " + cp437ToUtf8(value) + "\n";
    };
    for (const SourceEntry& e : entries) {
        if (!out.empty()) out += "\n";
        out += "key: " + cp437ToUtf8(writtenKey(e.key)) + "\n";
        field("title", e.title);
        field("subject", e.subject);
        field("keyword1", e.keyword1);
        field("keyword2", e.keyword2);
        field("refer", e.referred.empty() ? "" : writtenKey(e.referred));
        if (e.top || e.left || e.rows || e.cols)
            out += "window: " + std::to_string(e.top) + " " + std::to_string(e.left) + " " + std::to_string(e.rows) + " " +
                   std::to_string(e.cols) + "\n";
        bool exact = false;
        const std::vector<std::string> lines = writtenText(e.text, exact);
        out += exact ? "text: exact\n" : "text:\n";
        for (const std::string& line : lines) out += sourceLine(line) + "\n";
        out += "%%\n";
    }
    return out;
}

bool writeHelpTable(const fs::path& dir, const std::vector<SourceEntry>& entries) {
    const std::string table = (dir / "HELP.PLS").string();
    if (!createTable(table, helpFields())) return false;
    Workspace ws;
    WorkArea* free = ws.selectFree();
    if (!free || !free->use(table, OpenMode::Exclusive)) return false;
    WorkArea& area = *free;
    for (const SourceEntry& e : entries) {
        if (!area.appendBlank()) return false;
        const bool stored = area.replace("HELPKEY", e.key) && area.replace("HELPTITL", e.title) &&
                            area.replace("HELPTEXT", e.text) && area.replace("HELPSUBJ", e.subject) &&
                            area.replace("HELPKWD1", e.keyword1) && area.replace("HELPKWD2", e.keyword2) &&
                            area.replace("HELPINDT", e.referred) && area.replace("HELPTROW", e.top) &&
                            area.replace("HELPLCOL", e.left) && area.replace("HELPNROW", e.rows) &&
                            area.replace("HELPNCOL", e.cols);
        if (!stored) return false;
    }
    const bool indexed = area.indexOn("HELPKEY", (dir / "HELP.PXS").string()) &&
                         area.indexOn("HELPSUBJ", (dir / "HELP.PXI").string(), true) &&
                         area.indexOn("HELPKWD1", (dir / "HELP.PXK").string(), true);
    area.close();
    return indexed;
}

}  // namespace mq::help
