#pragma once
// The simulated machine: a virtual clock that moves a millisecond at every poll and jumps over waits,
// input from a script, the display captured to PNG at chosen moments, an event log, and the sound
// kit's mix collected for a WAV file.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Calendar.h"
#include "platform/Observer.h"
#include "platform/common/CommonMachine.h"
#include "platform/headless/Autoplay.h"
#include "platform/headless/Script.h"
#include "platform/soundkit/MixingSoundKit.h"

namespace numora {

struct SimulationOptions {
    std::filesystem::path directory = ".";
    std::optional<std::filesystem::path> dataDirectory;  // the data files, when directory lacks them
    std::vector<ScriptLine> script;
    uint64_t untilMs = 600000;
    uint64_t startOfDayMs = 9ull * 60 * 60 * 1000;
    int64_t startDay = daysFromDate({2026, 1, 5});  // the date the clock starts on, a Monday
    std::vector<std::pair<uint64_t, std::filesystem::path>> snaps;
    std::optional<std::filesystem::path> logFile;
    AutoplayMode autoplay = AutoplayMode::None;
    // One-switch scanning's step, 0 for none; the switch autoplay scans every second unless told.
    uint32_t scanStepMs = 0;
    uint32_t seed = 1;
    SoundKit::Card card = SoundKit::Card::SoundBlaster;
    bool mouse = true;
    std::optional<std::filesystem::path> wavFile;
    // Where whole song recordings are kept between runs, as the window keeps them; none by default.
    std::optional<std::filesystem::path> songRecordings;
    bool echoConsole = true;  // the console's text on standard output
    // The event log and the console's text also kept in memory, for tests to read after the run; a
    // long run from the command line only streams them, so that its memory stays flat.
    bool keepRecord = true;
};

// The virtual clock reached the end of the run that --until allows.
struct SimulationTimeUp {
    uint64_t atMs;
};

// It is also the run's observer: the log gets the program's events, and autoplay its answer targets.
class HeadlessMachine final : public CommonMachine, public ProgramObserver {
public:
    static constexpr unsigned SampleRate = 48000;

    explicit HeadlessMachine(SimulationOptions options);
    ~HeadlessMachine() override;

    void delayMilliseconds(unsigned ms) override;
    SoundKit& soundKit() override { return soundKit_; }
    void sceneEntered(std::string_view name, int number) override;
    // Logged when it changes: "volume-keys off" or "on".
    void volumeKeysOffered(bool offered) override;
    void traceEvent(std::string_view event) override;
    void answersOpen(const std::vector<AnswerTarget>& targets) override { autoplay_.answersOpen(targets, now_); }
    void answersClosed() override { autoplay_.answersClosed(now_); }
    void highlightMoved(int index) override { autoplay_.highlightMoved(index, now_); }

    uint32_t scanStepMs() const { return options_.scanStepMs; }
    // Virtual milliseconds since the start of the run.
    uint64_t now() const { return now_; }
    // Runs the clock on by ms, as a wait would.
    void advance(uint64_t ms);
    // The end of the run: the snaps not yet taken, the exit line of the log when the program ended
    // by itself, the WAV file.
    void finish(std::optional<int> exitCode);
    // Empty unless the options keep the record.
    const std::vector<std::string>& events() const { return events_; }
    const std::string& consoleOutput() const { return console_; }
    void writeSnap(const std::filesystem::path& file);

    // For tests: called after every virtual millisecond, to watch the display as it changes.
    void setStepObserver(std::function<void()> observer) { stepObserver_ = std::move(observer); }
    // For tests: input as the script would give it, at the current virtual time.
    void typeKey(uint8_t code) { pushKey(code); }
    void moveMouse(int x, int y) { moveMouseTo(2 * x, y); }
    void holdButtons(uint16_t buttons) { setMouseButtons(buttons); }
    // For tests: nobody sees the game, as in a hidden browser tab.
    void setPlayerAway(bool away) { playerAway_ = away; }
    bool playerAway() override { return playerAway_; }
    void keepOnLeaving(std::function<void()> keep) override { keepOnLeaving_ = std::move(keep); }
    // For tests: what the program handed the machine to keep its things were the player to leave.
    const std::function<void()>& keptOnLeaving() const { return keepOnLeaving_; }

protected:
    uint64_t clockMilliseconds() override { return options_.startOfDayMs + now_; }
    int64_t firstDay() override { return options_.startDay; }
    void idlePoll() override { step(); }
    void echoConsoleText(std::string_view utf8) override;
    void fileWritten(std::string_view name) override;

private:
    void step();
    void runScript();
    void apply(const ScriptAction& action);
    void log(const std::string& line);

    SimulationOptions options_;
    MixingSoundKit soundKit_;
    uint64_t now_ = 0;

    // The script: the line now due, when it is due, and the actions of lines under way.
    std::size_t nextLine_ = 0;
    uint64_t previousEnd_ = 0;
    bool lineDueKnown_ = false;
    uint64_t lineDue_ = 0;
    std::multimap<uint64_t, ScriptAction> pending_;
    Autoplay autoplay_;

    std::size_t nextSnap_ = 0;
    std::ofstream logStream_;
    std::vector<std::string> events_;
    std::string console_;
    std::vector<int16_t> wav_;
    bool finished_ = false;
    std::function<void()> stepObserver_;
    bool playerAway_ = false;
    bool volumeKeysOffered_ = true;
    std::function<void()> keepOnLeaving_;
};

}  // namespace numora
