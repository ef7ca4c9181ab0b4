#pragma once
// A fresh program on a fresh simulated machine, in a directory of its own, for whole-program tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Simulator.h"
#include "program/Program.h"

namespace numora::testing {

// A temporary directory that goes away with the test.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    const std::filesystem::path& path() const { return path_; }
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void writeFile(const std::string& name, const std::string& text) const;
    std::vector<uint8_t> readFile(const std::string& name) const;
    bool has(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

// A named pipe of that name (a path under the directory), in place of anything there.
void makePipe(const TempDirectory& directory, const std::string& name);
// Runs work and tells whether it got through without waiting on a named pipe under the directory. A
// work that still waits after a minute is let go by opening the pipes for writing, so that a fault
// fails the test instead of hanging it.
bool runsWithoutWaitingOnPipes(const TempDirectory& directory, const std::function<void()>& work);

// The thirteen data files at their exact sizes, every byte zero: enough for the program to start.
void writeBlankDataFiles(const TempDirectory& directory);
// The settings file of a copy that has run before: no lock-out, both volumes at 8.
void writeSettings(const TempDirectory& directory, std::vector<uint8_t> bytes = {0, 8, 8});
// The data files the asset compiler made for this build, the spoken-help file among them unless left
// out, and the settings file.
void copyCompiledData(const TempDirectory& directory, bool withSpokenHelp = true);

struct SimulationRun {
    SimulationResult result;
    std::vector<std::string> events;
    std::string console;
    std::vector<uint8_t> textAtEnd;  // the 80x25 text cells when the run ended
    int cursorColumn = 0;
    int cursorRow = 0;
    bool cursorVisible = false;
};

// A script's ending: a key on the attract loop's title, then Esc in the main menu, which ends the run.
inline const std::string LeaveThroughTheMenu = "wait title\n+100 key a\nwait menu\n+100 key esc\n";

// Runs the program with the script's text until it ends or untilMs passes.
SimulationRun simulate(const TempDirectory& directory, const std::string& script,
                       const std::vector<std::string>& programArguments = {"X"}, uint64_t untilMs = 60000,
                       SimulationOptions options = {});

// A program on a simulated machine, for testing routines one by one.
struct Bench {
    explicit Bench(SimulationOptions options = {}, std::vector<std::string> arguments = {})
        : machine((options.echoConsole = false, options)), program(machine, std::move(arguments), machine) {}
    HeadlessMachine machine;
    Program program;
};

// The program as an area or a page finds it: in graphics mode, with the resident blocks loaded.
void readyForScenes(Program& program);

// A program on a simulated machine whose folder is dir, ready for scenes.
struct SceneBench : Bench {
    explicit SceneBench(const TempDirectory& dir, SimulationOptions options = {})
        : Bench((options.directory = dir.path(), options)) {
        readyForScenes(program);
    }
};

// Hands each event line the machine logged since the last call to onEvent, once.
class EventFeed {
public:
    template <typename OnEvent>
    void operator()(const HeadlessMachine& machine, OnEvent onEvent) {
        for (; seen_ < machine.events().size(); ++seen_) onEvent(machine.events()[seen_]);
    }

private:
    std::size_t seen_ = 0;
};

// How playAreaVisit plays: the autoplay's mode, the card found, how long at most, and what to look
// at after every virtual millisecond.
struct AreaVisitRun {
    AutoplayMode autoplay = AutoplayMode::Right;
    SoundKit::Card card = SoundKit::Card::SoundBlaster;
    uint64_t untilMs = 400000;
    std::function<void(HeadlessMachine&)> watch = {};
    int64_t startDay = SimulationOptions{}.startDay;
};

// A whole run on the data files in directory: the title, the menu, the area's portrait clicked, the
// name "Lu", the visit played by the autoplay, the tally when coins were earned, the menu again, Esc.
SimulationRun playAreaVisit(const TempDirectory& directory, uint8_t area, const AreaVisitRun& how = {});

// A child on the first problem of an area's visit, played as playAreaVisit's watch: every event line
// goes to onEvent once; the button, pressed as the instructions box opens and let go 100 ms later,
// takes the box away; then each planned click presses the button for 60 ms at its time after that
// dismissal, where its aim says when the time comes; Esc comes at escapeAfter.
struct PlannedClick {
    uint64_t after;
    std::function<std::pair<int, int>()> aim;
};
struct FirstProblemPlan {
    uint8_t area;
    std::vector<PlannedClick> clicks;
    uint64_t escapeAfter;
    std::function<void(const std::string&)> onEvent;
};
// The watch; dismissed receives the time the instructions went.
std::function<void(HeadlessMachine&)> playFirstProblem(FirstProblemPlan plan, std::optional<uint64_t>& dismissed);

// Options for a simulated machine whose clock starts at the given time of day.
SimulationOptions startingAt(int hour, int minute, int second, int hundredths);

// The times of the event lines that read exactly event (without their time).
std::vector<uint64_t> timesOf(const std::vector<std::string>& events, const std::string& event);
// How many of times fall in [from, to).
std::size_t countBetween(const std::vector<uint64_t>& times, uint64_t from, uint64_t to);

// True when some event line (without its time) begins with the text.
bool hasEvent(const SimulationRun& run, const std::string& event);
bool hasEvent(const std::vector<std::string>& events, const std::string& event);

}  // namespace numora::testing
