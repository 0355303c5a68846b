#include "services/base/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>

#include "services/base/cp437.h"

namespace mq {
namespace fs = std::filesystem;

fs::path userDataDirectory() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return fs::path(data) / "moviquarium";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user && user->pw_dir ? user->pw_dir : "/";
    }
    return fs::path(home) / ".local" / "share" / "moviquarium";
}

bool programDirectoryChosen() {
    const char* home = std::getenv("MOVIQUARIUM_HOME");
    return home && *home;
}

fs::path programDirectory() {
    if (programDirectoryChosen()) return std::getenv("MOVIQUARIUM_HOME");
    return userDataDirectory();
}

std::optional<fs::path> driveDirectory(char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper < 'A' || upper > 'Z') return std::nullopt;
    const std::string var = std::string("MOVIQUARIUM_DRIVE_") + upper;
    if (const char* dir = std::getenv(var.c_str()); dir && *dir) return fs::path(dir);
    if (upper == 'C') return programDirectory();
    return std::nullopt;
}

namespace {
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Each part of the path that does not exist as written is looked for among
// its directory's entries regardless of letter case.
fs::path matchCase(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    fs::path found = path.root_path();
    for (const fs::path& part : path.relative_path()) {
        fs::path next = found / part;
        if (!fs::exists(next, ec)) {
            const std::string name = part.string();
            for (fs::directory_iterator it(found.empty() ? fs::path(".") : found, ec), end; !ec && it != end; it.increment(ec))
                if (sameIgnoringCase(it->path().filename().string(), name)) {
                    next = found / it->path().filename();
                    break;
                }
            if (!fs::exists(next, ec)) return path;
        }
        found = next;
    }
    return found;
}
// The program's names are code page 437, the host's UTF-8: a letter beyond
// ASCII names the file the screen shows it as. A name that is UTF-8 already
// came from the host (the environment, a tool's argument) and stays as it is.
std::string hostName(std::string_view dosName) {
    if (isUtf8(dosName)) return std::string(dosName);
    std::string out;
    for (char c : dosName) {
        if (static_cast<unsigned char>(c) < 0x80) out += c;
        else out += cp437ToUtf8(static_cast<uint8_t>(c));
    }
    return out;
}
}  // namespace

std::optional<fs::path> hostPath(std::string_view dosPath) {
    const std::string text = hostName(dosPath);
    if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
        auto dir = driveDirectory(text[0]);
        if (!dir) return std::nullopt;
        std::string rest = text.substr(2);
        while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.erase(0, 1);
        return matchCase(*dir / rest);
    }
    fs::path p(text);
    if (p.is_absolute()) return matchCase(p);
    return matchCase(programDirectory() / p);
}

}  // namespace mq
