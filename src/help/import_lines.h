// Reading a plain text file for the help text import: the name as the user
// typed it, the DOS error number of a file that cannot be opened, and the
// bytes cut into lines as they come, block by block.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mq::help {

// A name typed the DOS way ("C:\HELP\TEXT.TXT": drive letters through
// MOVIQUARIUM_DRIVE_<L>, "\" between names) or the Linux way, matched as
// typed and then regardless of letter case. nullopt when the drive is not ready.
std::optional<std::filesystem::path> importFile(const std::string& typed);

// The DOS error number users know for a file that cannot be opened:
//   2 file not found        ENOENT in an existing directory
//   3 path not found        ENOENT in a missing directory, ENOTDIR, ENAMETOOLONG, ELOOP
//   4 too many open files   EMFILE, ENFILE
//   5 access denied         EACCES, EPERM, EISDIR, EROFS, ETXTBSY
//  31 general failure       any other
int dosError(int error, const std::filesystem::path& file);

// The longest line kept, in characters; the rest of a longer line is
// dropped.
constexpr size_t kImportLineWidth = 76;

// Cuts bytes fed in blocks into lines: a line ends at CR LF, LF or CR, also
// when the two bytes of CR LF lie in different blocks; a line runs on across
// block edges. Each line is handed on without its leading and trailing
// blanks, cut to 76 characters, in code page 437 (a UTF-8 line turned into
// it). The text after the last line end is the last
// line, empty when the file ends with a line end. A DOS end-of-file mark
// (Ctrl+Z, 0x1A) ends the text: a memo text cannot hold one, so nothing
// after it could be kept.
class LineSplitter {
public:
    explicit LineSplitter(std::function<void(const std::string&)> line) : line_(std::move(line)) {}
    void feed(std::string_view block);
    void finish();

private:
    void endLine();
    std::function<void(const std::string&)> line_;
    std::string current_;
    bool started_ = false;  // a character other than a blank came
    bool cut_ = false;      // bytes of the line were dropped
    bool afterCr_ = false;  // the last byte was a CR: an LF now belongs to it
    bool ended_ = false;    // the end-of-file mark came
};

}  // namespace mq::help
