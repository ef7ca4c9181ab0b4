// numora-sim's own interface: its options, the script language, snaps, the log and exit statuses.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "SimulatorFixture.h"

namespace numora::testing {
namespace {

// Result of runCommand: the command's exit code, or -1 when it ended without a normal exit. Both
// fields are value-initialised, so a pipe that cannot be opened gives status 0 and no text.
struct Output {
    int status;
    std::string text;
};

// Runs a command line in the shell and gathers its standard output.
Output runCommand(const std::string& command) {
    Output output{};
    // popen runs the string through the shell, so redirections such as "2>&1" and "cd ... &&" in
    // the callers act as written.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    // Output is appended in 4 KB pieces until fread returns 0, at end of stream or on an error.
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.text.append(buffer.data(), n);
    // pclose waits for the child and returns its wait status. WIFEXITED separates a normal exit
    // from a death by signal, and only a normal exit yields a real code.
    int status = ::pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// Joins the build's binary directory, taken from the NUMORA_BINARY_DIR macro, with a program name,
// so the tests run the freshly built numora and numora-sim.
std::string tool(const std::string& name) { return std::string(NUMORA_BINARY_DIR) + "/" + name; }

// The script's twelve text lines yield eleven entries, because the comment line gives none. So
// lines[0] is "wait menu", and lines[6] is the text line.
TEST(Script, ParsesEveryKindOfLine) {
    auto lines = parseScript(
        "# a comment\n"
        "wait menu\n"
        "wait area 3\n"
        "1500 key esc   # back\n"
        "+20 key alt-x\n"
        "+0 key f10\n"
        "+5 key #\n"
        "100 text Ann #1\n"
        "+30 move 319 199\n"
        "+30 click 5 6 right\n"
        "+1 press\n"
        "+1 release\n");
    ASSERT_EQ(lines.size(), 11u);
    // A wait with a word sets only waitScene. "wait area 3" sets waitNumber instead.
    EXPECT_EQ(*lines[0].waitScene, "menu");
    EXPECT_FALSE(lines[0].waitNumber);
    EXPECT_EQ(*lines[1].waitNumber, 3);
    // A bare number is an absolute time in milliseconds. A leading "+" makes the time relative.
    EXPECT_EQ(lines[2].time, 1500u);
    EXPECT_FALSE(lines[2].relative);
    EXPECT_EQ(lines[2].actions[0].key, std::vector<uint8_t>{27});
    // Keys that have no single character, such as alt-x and f10, become two bytes with a leading
    // 0.
    EXPECT_EQ(lines[3].actions[0].key, (std::vector<uint8_t>{0, 45}));
    EXPECT_TRUE(lines[3].relative);
    EXPECT_EQ(lines[4].actions[0].key, (std::vector<uint8_t>{0, 68}));
    // A "#" right after "key" is the key itself, not the start of a comment.
    EXPECT_EQ(lines[5].actions[0].key, std::vector<uint8_t>{'#'});
    ASSERT_EQ(lines[6].actions.size(), 6u) << "text types everything after the word, '#' too";
    // The sixth character falls 150 ms after the first, which fits one character every 30 ms.
    EXPECT_EQ(lines[6].actions[5].delay, 150u);
    // "click 5 6 right" gives three actions: a move, a press with buttons value 2 for the right
    // button, and a release 60 ms later.
    EXPECT_EQ(lines[8].actions.size(), 3u);
    EXPECT_EQ(lines[8].actions[1].buttons, 2);
    EXPECT_EQ(lines[8].actions[2].delay, 60u);
}

// Each bad script must throw ScriptError carrying its 1-based line number, and blank lines count.
// In order, the cases are: a wait with no scene, an unknown key name, a time that is not a number,
// an x of 320 (the move case above accepts 319), an unknown verb, a move with one coordinate, and
// a negative time.
TEST(Script, FaultsNameTheirLine) {
    for (auto [text, line] : {std::pair{"wait\n", 1}, std::pair{"\n100 key nokey\n", 2}, std::pair{"x key a\n", 1},
                              std::pair{"100 click 320 0\n", 1}, std::pair{"100 jump\n", 1},
                              std::pair{"100 move 1\n", 1}, std::pair{"-5 key a\n", 1}}) {
        try {
            parseScript(text);
            // Reached only when parseScript returned instead of throwing.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.lineNumber, line) << text << ": " << error.message;
        }
    }
}

// "n" is typed as the dialog appears. The Return is typed 500 ms after the text line's last
// character, not 500 ms after the line's start.
TEST(Script, RelativeTimesCountFromTheEndOfThePreviousLineOrTheWait) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationRun run = simulate(dir, "wait dialog\n+100 text ny\n+500 key enter\n" + LeaveThroughTheMenu);
    ASSERT_EQ(run.result.exitStatus, 0) << run.console;
    // "n" answers; "y" is typed into the name 30 ms later; the Return ends the name 500 ms after that.
    EXPECT_NE(run.console.find("No\n"), std::string::npos);
    EXPECT_NE(run.console.find("Brinwick: y\n"), std::string::npos);
}

TEST(SimulatorCommandLine, OptionsAndTheProgramsOwnParameters) {
    auto parsed = parseSimulatorCommandLine({"--until", "1234", "--start", "23:59:58.50", "--card", "adlib",
                                             "--no-mouse", "--snap", "10:a.png", "--snap", "5:b.png", "--",
                                             "KELMUR", "extra"});
    EXPECT_EQ(parsed.options.untilMs, 1234u);
    // "23:59:58.50" gives ((23·60+59)·60+58)·1000 + 500 = 86398500 ms, since the part after the
    // dot is hundredths of a second.
    EXPECT_EQ(parsed.options.startOfDayMs, ((23 * 60 + 59) * 60 + 58) * 1000ull + 500);
    EXPECT_EQ(parsed.options.card, SoundKit::Card::AdLib);
    EXPECT_FALSE(parsed.options.mouse);
    EXPECT_EQ(parsed.options.snaps.size(), 2u);
    // Everything after "--" goes to the program unparsed, even words that look like options.
    EXPECT_EQ(parsed.programArguments, (std::vector<std::string>{"KELMUR", "extra"}));
    // A first word that is not an option also begins the program's arguments.
    EXPECT_EQ(parseSimulatorCommandLine({"P"}).programArguments, std::vector<std::string>{"P"});
    // The bad cases, in order: a switch with no value, a value that is not a number, hour 25, an
    // unknown card, an unknown autoplay mode, a snap without ":file", and an unknown switch.
    for (auto bad : {std::vector<std::string>{"--until"}, {"--until", "soon"}, {"--start", "25:00:00.00"},
                     {"--card", "gus"}, {"--autoplay", "lazy"}, {"--snap", "12"}, {"--frobnicate"}})
        EXPECT_THROW(parseSimulatorCommandLine(bad), std::invalid_argument) << bad[0];
}

TEST(SimulatorCommandLine, StartTakesADateBeforeTheTimeOfDay) {
    // A date before "T" sets startDay as a day count, and the time after it sets startOfDayMs.
    auto dated = parseSimulatorCommandLine({"--start", "2024-02-29T07:30:00.00"}).options;
    EXPECT_EQ(dated.startDay, daysFromDate({2024, 2, 29}));
    EXPECT_EQ(dated.startOfDayMs, (7 * 60 + 30) * 60 * 1000ull);
    // Without a date, startDay keeps the default from SimulationOptions.
    EXPECT_EQ(parseSimulatorCommandLine({"--start", "07:30:00.00"}).options.startDay, SimulationOptions{}.startDay);
    // The rejected dates, in order: a 29 February outside a leap year, month 13, a two-digit year,
    // nothing after the "T", a space instead of "T" with a trailing "x", and hour 25.
    for (auto bad : {"2023-02-29T07:30:00.00", "2024-13-01T07:30:00.00", "24-01-01T07:30:00.00",
                     "2024-01-01T", "2024-01-01 07:30:00.00x", "2024-01-01T25:00:00.00"})
        EXPECT_THROW(parseSimulatorCommandLine({"--start", bad}), std::invalid_argument) << bad;
}

// The run starts one second before midnight, 86399 seconds into startDay. After 1500 ms the local
// seconds fall in the next day, so the date rolls from 1 March to 2 March.
TEST(SimulatorClock, LocalSecondsRunOnFromTheStartDateAndPastMidnight) {
    SimulationOptions options;
    options.startDay = daysFromDate({2026, 3, 1});
    options.startOfDayMs = ((23 * 60 + 59) * 60 + 59) * 1000ull;
    Bench bench(options);
    EXPECT_EQ(bench.machine.localSeconds(), options.startDay * 86400 + 86399);
    bench.machine.advance(1500);
    EXPECT_EQ(dateFromDays(bench.machine.localSeconds() / 86400), (CalendarDate{2026, 3, 2}));
}

TEST(SimulatorBinary, RunsOutOfTimeWithStatusThreeAndWritesSnapsAndLog) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    std::string snap = (dir.path() / "title.png").string();
    std::string textSnap = (dir.path() / "text.png").string();
    std::string log = (dir.path() / "events.log").string();
    // "--until 2000" ends the run at 2000 ms. "2>&1" folds the stop message on standard error into
    // the captured text. The snap at 10 ms is taken before the game leaves text mode.
    Output output = runCommand(tool("numora-sim") + " --dir " + dir.path().string() + " --until 2000 --snap 1500:" +
                               snap + " --snap 10:" + textSnap + " --log " + log + " X 2>&1");
    // Status 3 means the time limit ended the run, not the program.
    EXPECT_EQ(output.status, 3);
    EXPECT_NE(output.text.find("stopped at 2000"), std::string::npos) << output.text;
    EXPECT_NE(output.text.find("Since this is the 1st time"), std::string::npos) << "the console on standard output";

    // libpng's simplified API reads only the header here, enough to check the snap's size.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, textSnap.c_str())) << textSnap;
    EXPECT_EQ(image.width, 640u) << "text mode is drawn at 640x400";
    EXPECT_EQ(image.height, 400u);
    png_image_free(&image);

    std::ifstream events(log);
    bool dialogLogged = false;
    // Each log line ends with its event. One " scene dialog" anywhere in the log is enough.
    for (std::string line; std::getline(events, line);) dialogLogged |= line.ends_with(" scene dialog");
    EXPECT_TRUE(dialogLogged);
}

TEST(SimulatorBinary, ExitsWithTheProgramsStatusAndLogsIt) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    std::string log = (dir.path() / "events.log").string();
    std::ofstream(dir.path() / "leave.txt") << LeaveThroughTheMenu;
    Output output = runCommand(tool("numora-sim") + " --dir " + dir.path().string() + " --script " +
                               (dir.path() / "leave.txt").string() + " --log " + log + " X");
    EXPECT_EQ(output.status, 0);
    std::ifstream events(log);
    std::string line, last;
    while (std::getline(events, line)) last = line;
    // The last log line is "<ms> exit 0". Cutting from the first space drops the time.
    EXPECT_EQ(last.substr(last.find(' ')), " exit 0");
    // An unknown card makes numora-sim stop with status 2 before any run. Its message on standard
    // error is discarded.
    EXPECT_EQ(runCommand(tool("numora-sim") + " --card nothing 2>/dev/null").status, 2);
}

TEST(GameBinary, HelpListsTheSwitchesAndTouchesNoFile) {
    TempDirectory dir;
    // The help runs inside an empty temporary folder, so any file it wrote would show up there.
    Output output = runCommand("cd " + dir.path().string() + " && " + tool("numora") + " --help");
    EXPECT_EQ(output.status, 0);
    for (const char* expected : {"\n  P ", "\n  M ", "\n  X ", "\n  0 ", "\n  1 ", "F11", "Alt+Enter"})
        EXPECT_NE(output.text.find(expected), std::string::npos) << expected;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace numora::testing
