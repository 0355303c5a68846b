#include "help/help_source.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "help/help_request.h"
#include "help/help_table.h"
#include "services/screen/cp437.h"

namespace mq::help {
namespace fs = std::filesystem;
namespace {

std::string strip(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Paragraph lines joined by soft line ends, others by hard ones.
std::string memoText(const std::vector<std::string>& lines) {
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

}  // namespace

std::string sourceKey(const std::string& written) {
    if (written.find('|') == std::string::npos) return upperCase(strip(written)).substr(0, kKeyWidth);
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
    bool inText = false;
    std::vector<std::string> lines;
    auto fault = [&](const std::string& text) {
        if (why) *why = "line " + std::to_string(number) + ": " + text;
        return std::vector<SourceEntry>{};
    };
    auto finish = [&] {
        while (!lines.empty() && strip(lines.back()).empty()) lines.pop_back();
        entries.back().text = memoText(lines);
        lines.clear();
        inText = false;
    };
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = utf8ToCp437(raw);
        if (inText) {
            if (line == "%%") finish();
            else lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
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
            continue;
        }
        if (entries.empty()) return fault("\"" + name + "\" before the first \"key:\"");
        SourceEntry& e = entries.back();
        if (name == "title") e.title = value;
        else if (name == "subject") e.subject = value;
        else if (name == "keyword1") e.keyword1 = upperCase(value);
        else if (name == "keyword2") e.keyword2 = upperCase(value);
        else if (name == "refer") e.referred = value.empty() ? "" : sourceKey(value);
        else if (name == "window") {
            std::stringstream numbers(value);
            if (!value.empty() && !(numbers >> e.top >> e.left >> e.rows >> e.cols)) return fault("window wants four numbers");
        } else if (name == "text") {
            inText = true;
            if (!value.empty()) lines.push_back(value);
        } else {
            return fault("unknown name \"" + name + "\"");
        }
        const size_t limit = name == "title" || name == "subject" ? 30 : name.rfind("keyword", 0) == 0 ? 20 : 26;
        if (value.size() > limit && name != "text" && name != "window") return fault("\"" + name + "\" is too long");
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
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string fault;
        std::vector<SourceEntry> entries = parseHelpSource(text.str(), &fault);
        if (!fault.empty()) {
            if (why) *why = file.filename().string() + ", " + fault;
            return {};
        }
        all.insert(all.end(), entries.begin(), entries.end());
    }
    return all;
}

bool writeHelpTable(const fs::path& dir, const std::vector<SourceEntry>& entries) {
    const std::string table = (dir / "HELP.PLS").string();
    if (!createTable(table, helpFields())) return false;
    Workspace ws;
    WorkArea& area = ws.selectFree();
    if (!area.use(table, OpenMode::Exclusive)) return false;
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
