// What every command of moviquarium-dbf shares: its failures, how it opens a
// table named on the command line, and how stored bytes are shown.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "services/table.h"

namespace mq::dbftool {

// Ends the command: the message goes to stderr, the code is the exit status
// (1 for a damaged or unreadable file, 2 for bad arguments).
struct ToolError : std::runtime_error {
    ToolError(int code, const std::string& message) : std::runtime_error(message), exitCode(code) {}
    int exitCode;
};

[[noreturn]] void badArguments(const std::string& message);
[[noreturn]] void damaged(const std::string& file, const std::string& fault);

// Makes every engine failure give up and be remembered, so a command can
// turn it into its own message.
void recordFailures();
// Raises the remembered failure, if one came since the last call, as a
// damaged-file error naming file (or the file the engine named).
void throwIfFailed(const std::string& file);

// File arguments are host paths; the engine keeps absolute paths as they are.
std::string hostArgument(const std::string& arg);
// Opens file in area; a file that cannot be opened or read ends the command.
void openTable(WorkArea& area, const std::string& file);

// Stored bytes for a UTF-8 terminal: ASCII as it is, bytes above 127 as
// their code page 437 characters.
std::string shownText(std::string_view stored);
std::string_view trimRight(std::string_view text);

}  // namespace mq::dbftool
