/*
 * Turns numora-sim's command line into SimulationOptions plus the program's own arguments, and
 * runs the program once on a HeadlessMachine. parseSimulatorCommandLine reads the arguments left
 * to right, each option taking its value from the next argument. It stops at -- or at the first
 * argument not starting with --, and everything after that goes to the program. Any bad option
 * throws std::invalid_argument with a message for the user. runSimulation passes the machine both
 * as the platform and as the observer, turns the virtual clock running out into status 3, then
 * calls finish on the machine.
 */
#include "app/Simulator.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/RunOn.h"
#include "platform/Calendar.h"

namespace numora {

namespace {

// The switch autoplay scans a step a second unless --scan says otherwise.
constexpr uint32_t DefaultSwitchScanMs = 1000;

uint64_t parseMilliseconds(const std::string& text, const std::string& option) {
    uint64_t value = 0;
    // from_chars on an unsigned type takes only digits: a sign, a space or an empty text sets
    // error, trailing text leaves end short, and a value past uint64_t gives result_out_of_range,
    // so all of these are refused.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(option + " wants a number of milliseconds, not \"" + text + "\"");
    return value;
}

// HH:MM:SS.hh, or YYYY-MM-DDTHH:MM:SS.hh, into the options' time of day and date.
void parseStart(const std::string& text, SimulationOptions& options) {
    auto refuse = [&] {
        throw std::invalid_argument("--start wants HH:MM:SS.hh or YYYY-MM-DDTHH:MM:SS.hh, not \"" + text + "\"");
    };
    std::string time = text;
    if (std::size_t t = text.find('T'); t != std::string::npos) {
        CalendarDate date;
        char tail = 0;
        // The date must take exactly the ten characters before the T and yield exactly three
        // numbers; anything after the day fills tail and makes the count 4. A day past the end of
        // its month parses, but isRealDate refuses it.
        if (t != 10 || std::sscanf(text.substr(0, t).c_str(), "%4d-%2d-%2d%c", &date.year, &date.month, &date.day,
                                   &tail) != 3 ||
            !isRealDate(date))
            refuse();
        options.startDay = daysFromDate(date);
        time = text.substr(t + 1);
    }
    unsigned hour = 0, minute = 0, second = 0, hundredths = 0;
    char tail = 0;
    // Exactly four numbers must be read, because a trailing character makes it five; the
    // hundredths field takes at most two digits, so 12:00:00.5 reads as 5 hundredths, not 50.
    if (std::sscanf(time.c_str(), "%2u:%2u:%2u.%2u%c", &hour, &minute, &second, &hundredths, &tail) != 4 ||
        hour > 23 || minute > 59 || second > 59 || hundredths > 99)
        refuse();
    // For 01:02:03.45 this gives ((1*60+2)*60+3)*1000 + 45*10 = 3723450 ms; the ull operands keep
    // the sum in 64 bits.
    options.startOfDayMs = ((hour * 60ull + minute) * 60 + second) * 1000 + hundredths * 10ull;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read the script " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

SimulatorCommandLine parseSimulatorCommandLine(const std::vector<std::string>& arguments) {
    SimulatorCommandLine result;
    SimulationOptions& options = result.options;
    // No option below turns keepRecord back on.
    options.keepRecord = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // value() moves i onto the option's value, so the loop's own ++i then steps past it; an
        // option that comes last on the line throws.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--") {
            // Everything after -- goes to the program unread, even arguments that start with --.
            result.programArguments.assign(arguments.begin() + static_cast<long>(i) + 1, arguments.end());
            break;
        } else if (argument == "--dir") {
            options.directory = value();
        } else if (argument == "--script") {
            const std::string& path = value();
            try {
                // A ScriptError is reported as path:line: message, so the user can find the bad
                // line of the script.
                options.script = parseScript(readWholeFile(path));
            } catch (const ScriptError& error) {
                throw std::invalid_argument(path + ":" + std::to_string(error.lineNumber) + ": " + error.message);
            }
        } else if (argument == "--until") {
            options.untilMs = parseMilliseconds(value(), argument);
        } else if (argument == "--start") {
            parseStart(value(), options);
        } else if (argument == "--snap") {
            const std::string& snap = value();
            std::size_t colon = snap.find(':');
            // The split is at the first colon, so the file name may itself contain colons, while
            // the time before the colon must be plain milliseconds.
            if (colon == std::string::npos || !snap.ends_with(".png"))
                throw std::invalid_argument("--snap wants MS:FILE.png, not \"" + snap + "\"");
            options.snaps.emplace_back(parseMilliseconds(snap.substr(0, colon), argument), snap.substr(colon + 1));
        } else if (argument == "--log") {
            options.logFile = value();
        } else if (argument == "--autoplay") {
            const std::string& name = value();
            std::optional<AutoplayMode> mode = autoplayModeNamed(name);
            if (!mode)
                throw std::invalid_argument("--autoplay is none, right, wrong-first, monkey, keys or switch, not \"" +
                                            name + "\"");
            options.autoplay = *mode;
        } else if (argument == "--scan") {
            const std::string& seconds = value();
            std::optional<uint32_t> step = scanStepNamed(seconds);
            if (!step) throw std::invalid_argument("--scan is 1, 1.5, 2 or 3 (seconds a step), not \"" + seconds + "\"");
            options.scanStepMs = *step;
        } else if (argument == "--seed") {
            // The seed goes through the same number parser and is cut to 32 bits, so 4294967296
            // becomes 0.
            options.seed = static_cast<uint32_t>(parseMilliseconds(value(), argument));
        } else if (argument == "--card") {
            const std::string& card = value();
            if (card == "sb") options.card = SoundKit::Card::SoundBlaster;
            else if (card == "adlib") options.card = SoundKit::Card::AdLib;
            else if (card == "none") options.card = SoundKit::Card::None;
            else throw std::invalid_argument("--card is sb, adlib or none, not \"" + card + "\"");
        } else if (argument == "--no-mouse") {
            options.mouse = false;
        } else if (argument == "--wav") {
            options.wavFile = value();
        } else if (argument.starts_with("--")) {
            throw std::invalid_argument("unknown option " + argument);
        } else {
            // The first argument not starting with -- ends the options; it and every argument
            // after it go to the program.
            result.programArguments.assign(arguments.begin() + static_cast<long>(i), arguments.end());
            break;
        }
    }
    // Switch autoplay with a scanning step of 0 would have scanning off, so it gets one step a
    // second; an explicit --scan is kept whether it came before or after --autoplay.
    if (options.autoplay == AutoplayMode::Switch && options.scanStepMs == 0) options.scanStepMs = DefaultSwitchScanMs;
    return result;
}

SimulationResult runSimulation(HeadlessMachine& machine, const std::vector<std::string>& programArguments) {
    SimulationResult result{0};
    try {
        // The machine is also the observer, and the scanning step comes back from the machine,
        // which main builds from these same options.
        result.exitStatus = runOn(machine, programArguments, machine, AccessOptions{machine.scanStepMs()});
    } catch (const SimulationTimeUp&) {
        result.exitStatus = SimulationTimeUpStatus;
        result.timeUp = true;
    }
    result.endedAtMs = machine.now();
    // After time runs out, finish gets no exit status, so the machine can tell a run cut off by
    // the clock from one that ended.
    machine.finish(result.timeUp ? std::nullopt : std::optional<int>(result.exitStatus));
    return result;
}

}  // namespace numora
