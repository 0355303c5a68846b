#include "support/flow/program_driver.h"

#include <cstdlib>
#include <stdexcept>

#include "app/catalogue_files.h"
#include "services/screen.h"
#include "app/colour_setup.h"
#include "shell/main_program.h"
#include "shell/program_files.h"

namespace mq::test {
namespace fs = std::filesystem;

namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

Date nextDay(Date d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int inMonth = days[d.month - 1] + (d.month == 2 && leapYear(d.year) ? 1 : 0);
    if (++d.day > inMonth) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

}  // namespace

ProgramDriver::ProgramDriver() {
    setEnv("MOVIQUARIUM_HOME", dir_.path().string());
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        setEnv(std::string("MOVIQUARIUM_DRIVE_") + letter, std::nullopt);
    setEnv("MOVIQUARIUM_PRINTER", printerFile().string());
    if (!writeProgramFiles(dir_.path())) throw std::runtime_error("cannot write the program files");

    auto terminal = std::make_unique<HeadlessTerminal>();
    term_ = terminal.get();
    installTerminal(std::move(terminal));
    resetScreenServices();
    setPrinterDestination(printerFile().string());
    setNow({2026, 12, 20});
    setClock([this] {
        const ClockReading reading = now_;
        now_.seconds += 0.05;
        if (now_.seconds >= 86400) {
            now_.seconds -= 86400;
            now_.date = nextDay(now_.date);
        }
        return reading;
    });
    state_ = std::make_unique<State>();
}

ProgramDriver::~ProgramDriver() {
    state_->db.closeAll();
    state_.reset();
    closePrinter();
    resetScreenServices();
    setFailureHandler({});
    setClock({});
    for (const auto& [name, value] : savedEnv_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void ProgramDriver::setEnv(const std::string& name, const std::optional<std::string>& value) {
    if (!savedEnv_.count(name)) {
        const char* old = std::getenv(name.c_str());
        savedEnv_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

const fs::path& ProgramDriver::home() const { return dir_.path(); }
fs::path ProgramDriver::file(const std::string& name) const { return dir_.path() / name; }

fs::path ProgramDriver::mapDrive(char letter) {
    const fs::path dir = dir_.path() / (std::string("drive-") + letter);
    fs::create_directories(dir);
    setEnv(std::string("MOVIQUARIUM_DRIVE_") + letter, dir.string());
    return dir;
}

void ProgramDriver::unmapDrive(char letter) { setEnv(std::string("MOVIQUARIUM_DRIVE_") + letter, std::nullopt); }

HeadlessTerminal& ProgramDriver::term() { return *term_; }

void ProgramDriver::setNow(Date date, double seconds) { now_ = {date, seconds}; }

fs::path ProgramDriver::printerFile() const { return dir_.path() / "PRINTER.PRN"; }

void ProgramDriver::setPrinter(const std::string& destination) { setPrinterDestination(destination); }

void ProgramDriver::setSetting(const std::string& table, const std::string& field, const Value& value) {
    Workspace db;
    WorkArea& area = db.select(1);
    if (!area.use(file(table).string())) throw std::runtime_error("cannot open " + table);
    area.goTop();
    if (const double* number = std::get_if<double>(&value))
        area.replace(field, *number);
    else
        area.replace(field, std::get<std::string>(value));
}

std::string ProgramDriver::settingText(const std::string& table, const std::string& field) const {
    Workspace db;
    WorkArea& area = db.select(1);
    if (!area.use(file(table).string())) throw std::runtime_error("cannot open " + table);
    return area.str(field);
}

double ProgramDriver::settingNumber(const std::string& table, const std::string& field) const {
    Workspace db;
    WorkArea& area = db.select(1);
    if (!area.use(file(table).string())) throw std::runtime_error("cannot open " + table);
    return area.num(field);
}

State& ProgramDriver::state() { return *state_; }

ProgramDriver::Outcome ProgramDriver::runProgram() {
    // A run starts with the program-wide state as new; a mouse handler left
    // by an earlier run would still feed that state's translator.
    state_->db.closeAll();
    setMouseHandler({});
    state_ = std::make_unique<State>();
    return runFlow([](State& st) { MainProgram(st); });
}

State& ProgramDriver::prepareCatalogue() {
    setSetting("COLOUR.SET", "DAT", std::string("C"));
    State& st = *state_;
    setUpHelp(st);
    bindProgramKeys(st);
    loadSettings(st);
    createDataFiles(st);
    st.db.settings().skipErased = true;
    setBell(false);
    if (!openCatalogue(st)) throw std::runtime_error("cannot open the catalogue");
    return st;
}

ProgramDriver::Outcome ProgramDriver::runFlow(const std::function<void(State&)>& flow) {
    bool exhausted = false;
    bool returned = false;
    int code = 0;
    try {
        code = runWithHandlers(*state_, [&] {
            try {
                flow(*state_);
                returned = true;
            } catch (const ScriptExhausted&) {
                exhausted = true;
                throw EndRun{-1};
            }
        });
    } catch (const ScriptExhausted&) {  // inside a failure report
        exhausted = true;
    }
    if (exhausted) return {Ending::ScriptExhausted, 0};
    if (returned) return {Ending::Returned, 0};
    return {Ending::EndRun, code};
}

void ProgramDriver::appendVideo(const std::vector<std::pair<std::string, Value>>& fields) {
    State& st = *state_;
    WorkArea& area = st.main();
    if (!area.used() || !area.appendBlank()) throw std::runtime_error("the catalogue is not open");
    for (const auto& [field, value] : fields) {
        if (const double* number = std::get_if<double>(&value))
            area.replace(field, *number);
        else
            area.replace(field, std::get<std::string>(value));
    }
    setTitleCount(st, area.reccount());
}

}  // namespace mq::test
