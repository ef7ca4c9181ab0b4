/*
 * Helpers for whole-program tests. Each test gets its own temporary directory holding data files,
 * a settings file or named pipes. simulate and playAreaVisit fill in SimulationOptions, run a
 * HeadlessMachine to its end, and copy back what it logged and showed. playFirstProblem builds a
 * watch that is called after every virtual millisecond and acts on exact times. The event helpers
 * read log lines of the form "time event".
 */
#include "SimulatorFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <random>

#include "areas/Sections.h"
#include "graphics/Display.h"
#include "resources/ResidentBlocks.h"
#include "shell/DataFiles.h"
#include "sound/SpokenHelpFile.h"

namespace numora::testing {

TempDirectory::TempDirectory() {
    std::random_device random;
    // The process id and a random number keep apart the directories of parallel test processes and
    // of several tests in one process.
    path_ = std::filesystem::temp_directory_path() /
            ("numora-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // Rights are given back before removal, so a test that took them away still leaves nothing
    // behind. Errors are ignored so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TempDirectory::writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempDirectory::writeFile(const std::string& name, const std::string& text) const {
    writeFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void makePipe(const TempDirectory& directory, const std::string& name) {
    // An existing entry of that name is removed first, because mkfifo fails on a path that exists.
    std::filesystem::remove(directory.path() / name);
    ASSERT_EQ(::mkfifo((directory.path() / name).c_str(), 0644), 0);
}

bool runsWithoutWaitingOnPipes(const TempDirectory& directory, const std::function<void()>& work) {
    // std::launch::async puts the work on its own thread, so this thread can keep watching it.
    std::future<void> done = std::async(std::launch::async, work);
    // Only this first one-minute wait decides the answer; the loop below just frees the work so
    // the test can end.
    bool waited = done.wait_for(std::chrono::minutes(1)) != std::future_status::ready;
    // Every 100 ms each FIFO under the directory is opened for writing without blocking and closed
    // at once. This lets a reader stuck opening it go on. The open fails while no reader waits, so
    // the loop tries again.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.path())) {
            if (!entry.is_fifo()) continue;
            int writer = ::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
    }
    // get rethrows any exception the work threw.
    done.get();
    return !waited;
}

std::vector<uint8_t> TempDirectory::readFile(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    // A missing file gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeBlankDataFiles(const TempDirectory& directory) {
    for (const DataFileSpec& file : DataFiles)
        directory.writeFile(std::string(file.name), std::vector<uint8_t>(file.size, 0));
}

void writeSettings(const TempDirectory& directory, std::vector<uint8_t> bytes) {
    // The bytes are padded or cut to 16. The default {0, 8, 8} becomes those three bytes and
    // thirteen zeros.
    bytes.resize(16, 0);
    directory.writeFile("QIL.CFG", bytes);
}

void copyCompiledData(const TempDirectory& directory, bool withSpokenHelp) {
    // Only .DAT files from the build's data folder are copied. copy_file throws if a file of that
    // name is already in the directory.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(NUMORA_BINARY_DIR) / "data"))
        if (entry.path().extension() == ".DAT" && (withSpokenHelp || entry.path().filename() != SpokenHelpFileName))
            std::filesystem::copy_file(entry.path(), directory.path() / entry.path().filename());
    writeSettings(directory);
}

SimulationRun simulate(const TempDirectory& directory, const std::string& script,
                       const std::vector<std::string>& programArguments, uint64_t untilMs,
                       SimulationOptions options) {
    // These fields override the caller's options; every other option is kept.
    options.directory = directory.path();
    options.script = parseScript(script);
    options.untilMs = untilMs;
    options.echoConsole = false;
    HeadlessMachine machine(options);
    SimulationRun run;
    run.result = runSimulation(machine, programArguments);
    run.events = machine.events();
    run.console = machine.consoleOutput();
    run.textAtEnd.assign(machine.textMemory().begin(), machine.textMemory().end());
    run.cursorColumn = machine.cursorColumn();
    run.cursorRow = machine.cursorRow();
    run.cursorVisible = machine.cursorVisible();
    return run;
}

void readyForScenes(Program& program) {
    enterGraphicsMode(program);
    loadResidentBlocks(program);
}

SimulationRun playAreaVisit(const TempDirectory& directory, uint8_t area, const AreaVisitRun& how) {
    const Choice& portrait = section(area).portrait;
    SimulationOptions options;
    options.directory = directory.path();
    // The click lands on the portrait's atX, atY. Enter after the name "Lu" starts the visit, and
    // the final Esc in the menu ends the run.
    options.script = parseScript("wait title\n+100 key a\nwait menu\n+100 click " +
                                 std::to_string(portrait.atX) + " " + std::to_string(portrait.atY) +
                                 "\nwait name\n+100 text Lu\n+50 key enter\nwait menu\n+500 key esc\n");
    options.untilMs = how.untilMs;
    options.echoConsole = false;
    options.autoplay = how.autoplay;
    options.card = how.card;
    options.startDay = how.startDay;
    HeadlessMachine machine(options);
    // The observer captures machine by reference and calls the watch after every step.
    if (how.watch) machine.setStepObserver([&] { how.watch(machine); });
    SimulationRun run;
    run.result = runSimulation(machine, {"X"});
    run.events = machine.events();
    return run;
}

std::function<void(HeadlessMachine&)> playFirstProblem(FirstProblemPlan plan, std::optional<uint64_t>& dismissed) {
    const std::string instructions = " scene instructions " + std::to_string(plan.area);
    // The lambda is mutable because the feed counts the lines it has seen. dismissed is held by
    // reference and must outlive the watch.
    return [plan = std::move(plan), instructions, &dismissed, feed = EventFeed()](HeadlessMachine& machine) mutable {
        feed(machine, [&](const std::string& event) {
            plan.onEvent(event);
            // Only the first line ending in " scene instructions N" counts. It presses the button
            // and sets the dismissal 100 ms later.
            if (!dismissed && event.ends_with(instructions)) {
                dismissed = machine.now() + 100;
                machine.holdButtons(1);
            }
        });
        if (!dismissed || machine.now() < *dismissed) return;
        const uint64_t since = machine.now() - *dismissed;
        // The watch runs every millisecond, so these equality tests each fire once. For example, a
        // click with after 500 presses at dismissal + 500 and lets go at + 560.
        if (since == 0) machine.holdButtons(0);
        for (const PlannedClick& click : plan.clicks) {
            if (since == click.after) {
                const auto [x, y] = click.aim();
                machine.moveMouse(x, y);
                machine.holdButtons(1);
            }
            if (since == click.after + 60) machine.holdButtons(0);
        }
        // 27 is the key code of Esc.
        if (since == plan.escapeAfter) machine.typeKey(27);
    };
}

SimulationOptions startingAt(int hour, int minute, int second, int hundredths) {
    SimulationOptions options;
    // For example, 13:05:07.25 gives ((13·60 + 5)·60 + 7)·1000 + 250 = 47,107,250 ms. 60ull keeps
    // the arithmetic in unsigned long long.
    options.startOfDayMs = ((hour * 60ull + minute) * 60 + second) * 1000 + hundredths * 10ull;
    return options;
}

std::vector<uint64_t> timesOf(const std::vector<std::string>& events, const std::string& event) {
    std::vector<uint64_t> times;
    for (const std::string& line : events)
        if (line.substr(line.find(' ') + 1) == event) times.push_back(std::stoull(line));
    return times;
}

std::size_t countBetween(const std::vector<uint64_t>& times, uint64_t from, uint64_t to) {
    return std::count_if(times.begin(), times.end(), [&](uint64_t t) { return t >= from && t < to; });
}

bool hasEvent(const SimulationRun& run, const std::string& event) { return hasEvent(run.events, event); }

bool hasEvent(const std::vector<std::string>& events, const std::string& event) {
    for (const std::string& line : events) {
        std::size_t space = line.find(' ');
        // A line without a space is skipped. Comparing a prefix lets "say" match "say pause".
        if (space != std::string::npos && line.compare(space + 1, event.size(), event) == 0) return true;
    }
    return false;
}

}  // namespace numora::testing
