// What the program does with its command line and its standard streams
// before it takes the screen.
#pragma once
#include <cstdio>
#include <optional>

namespace mq {

const char* programVersion();  // "1.0", from the build

// --help and --version print to out and give 0; any other argument is a
// usage error on err, 2. nullopt: no arguments, the program runs.
std::optional<int> handleArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The screen needs a terminal on standard input and output.
bool onTerminal();

}  // namespace mq
