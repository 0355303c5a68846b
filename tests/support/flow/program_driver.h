// The headless program: a fresh program directory with the shipped program
// files, the drive and printer settings pointing into it, a scripted terminal
// and a test clock. Runs the whole program, or prepares the state the main
// menu hands to a flow so that one flow can be called directly.
//
//   ProgramDriver p;
//   p.term().type("c");  p.term().press(key::Esc);
//   auto end = p.runProgram();
//   EXPECT_EQ(p.term().text(1, 3, 13), "}Moviquarium{");
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_terminal.h"
#include "services/screen.h"
#include "app/state.h"
#include "support/temp_dir.h"

namespace mq::test {

class ProgramDriver {
public:
    ProgramDriver();
    ~ProgramDriver();
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    // --- the machine ---
    const std::filesystem::path& home() const;  // program directory (drive C)
    std::filesystem::path file(const std::string& name) const;  // in the program directory
    // Maps a drive letter to a fresh directory of its own and returns it.
    std::filesystem::path mapDrive(char letter);
    void unmapDrive(char letter);  // a drive that is not ready
    HeadlessTerminal& term();
    // The clock reads this date and time; it moves on a little with every
    // reading so that waits for wall-clock time end.
    void setNow(Date date, double seconds = 10 * 3600);
    ClockReading now() const { return now_; }
    std::filesystem::path printerFile() const;  // where printed bytes go
    void setPrinter(const std::string& destination);  // e.g. a path that cannot be written

    // --- program files ---
    // COLOUR.SET (or another one-record table of the program) read and written
    // field by field, with the engine, outside any run.
    void setSetting(const std::string& table, const std::string& field, const Value& value);
    std::string settingText(const std::string& table, const std::string& field) const;
    double settingNumber(const std::string& table, const std::string& field) const;

    // --- running ---
    State& state();  // the program-wide state, with the program's defaults
    enum class Ending { EndRun, ScriptExhausted, Returned };
    struct Outcome {
        Ending ending;
        int exitCode = 0;  // of EndRun
    };
    // MainProgram from the start, as main() runs it.
    Outcome runProgram();
    // Data drive C with an empty catalogue made from the template, the
    // settings loaded, keys bound, failure handlers in place and the
    // catalogue open on its first record: what a main-menu choice finds.
    State& prepareCatalogue();
    // One flow under the program's failure handling: Returned when it came
    // back, EndRun when it ended the run.
    Outcome runFlow(const std::function<void(State&)>& flow);

    // --- the catalogue, outside any run ---
    // Appends a video to DD:TT (the catalogue prepared above) and keeps the
    // title count in COLOUR.SET equal to the number of records.
    void appendVideo(const std::vector<std::pair<std::string, Value>>& fields);

private:
    TempDir dir_;
    HeadlessTerminal* term_ = nullptr;
    std::unique_ptr<State> state_;
    std::map<std::string, std::optional<std::string>> savedEnv_;
    ClockReading now_;

    void setEnv(const std::string& name, const std::optional<std::string>& value);
};

}  // namespace mq::test
