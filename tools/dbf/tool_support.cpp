#include "tool_support.h"

#include <filesystem>
#include <optional>

#include "services/base/cp437.h"

namespace mq::dbftool {

namespace {
std::optional<Failure> lastFailure;
}

void badArguments(const std::string& message) { throw ToolError(2, message); }

void damaged(const std::string& file, const std::string& fault) { throw ToolError(1, file + ": " + fault); }

void recordFailures() {
    setFailureHandler([](const Failure& f) {
        if (!lastFailure) lastFailure = f;  // the first fault is the cause; later ones follow from it
        return false;
    });
}

void throwIfFailed(const std::string& file) {
    if (!lastFailure) return;
    Failure f = *lastFailure;
    lastFailure.reset();
    std::string fault = f.info();
    if (!f.detail.empty()) fault += " (" + f.detail + ")";
    damaged(f.file.empty() ? file : f.file, fault);
}

std::string hostArgument(const std::string& arg) { return std::filesystem::absolute(arg).string(); }

void openTable(WorkArea& area, const std::string& file) {
    // A name without an extension is opened as NAME.DBF, the xBase habit:
    // the messages name the file looked for, not another one of that name.
    const std::string table = std::filesystem::path(file).has_extension() ? file : file + ".DBF";
    if (!std::filesystem::exists(table)) damaged(table, "no such file");
    bool opened = area.use(hostArgument(table), OpenMode::Shared);
    throwIfFailed(table);
    if (!opened) damaged(table, "open error");
}

std::string shownText(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (char c : stored) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 128)
            out += c;
        else
            out += cp437ToUtf8(byte);
    }
    return out;
}

std::string_view trimRight(std::string_view text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace mq::dbftool
