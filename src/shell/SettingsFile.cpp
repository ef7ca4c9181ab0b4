/*
 * Keeps the sixteen stored setting bytes in QIL.CFG and an optional child's name in QIL.NAM.
 * loadSettings runs the console dialogue when QIL.CFG is absent. The dialogue writes that file,
 * and loadSettings reads it straight back, so both paths end in the same read. The run's lock-out
 * and volumes are derived from the stored bytes on load, and saveSettings copies them back into
 * those bytes at shutdown.
 */
#include "shell/SettingsFile.h"

#include <algorithm>
#include <string>

#include "input/Clock.h"
#include "input/Keyboard.h"
#include "resources/CheckedFile.h"
#include "program/Program.h"

namespace numora {

namespace {

constexpr uint8_t ConsoleColour = 7;
// A name file is read up to here; a first line longer than that is cut to a name's length anyway.
constexpr uint64_t NameFileReadLimit = 4096;

void printLine(Program& program, std::string_view line) {
    program.machine.writeText(line, ConsoleColour);
    program.machine.writeText("\n", ConsoleColour);
}

void print(Program& program, std::string_view text) { program.machine.writeText(text, ConsoleColour); }

// Y or N, read without echo; every other key (an extended key whole) is ignored.
bool askYesOrNo(Program& program) {
    AwaitedAnswer asking(program, TypedQuestion::YesOrNo);
    for (;;) {
        uint8_t key = readKey(program);
        // A zero key is the first half of an extended key. Reading once more drops its second
        // half, so it cannot pass for a letter.
        if (key == 0) {
            readKey(program);
            continue;
        }
        if (key == 'Y' || key == 'y') return true;
        if (key == 'N' || key == 'n') return false;
    }
}

// The console line keeps up to NameLineLimit characters; the callers cut the name itself to
// PlayerNameLimit.
std::string readNameLine(Program& program) {
    AwaitedAnswer asking(program, TypedQuestion::Line, PlayerNameLimit);
    return program.machine.readLine(NameLineLimit);
}

void writeStoredSettings(Program& program) {
    std::array<uint8_t, 16> bytes = program.settings.storedBytes();
    CheckedFile file = CheckedFile::create(program, SettingsFileName);
    file.write(bytes);
    file.close();
}

std::string readFirstLine(Program& program, std::string_view name) {
    CheckedFile file = CheckedFile::openForReading(program, name);
    // At most NameFileReadLimit bytes are read, and an empty file gives an empty name.
    std::string text(std::min(file.size(), NameFileReadLimit), '\0');
    file.read(std::span(reinterpret_cast<uint8_t*>(text.data()), text.size()));
    file.close();
    // Without a CR or LF, find_first_of gives npos and substr keeps all of the text read.
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

void runFirstRunDialogue(Program& program) {
    Settings& settings = program.settings;
    // Zeroing the stored bytes first means the record this dialogue writes carries nothing but the
    // answers below.
    settings.setStoredBytes({});
    program.machine.clearScreen();
    // The title screen hid the cursor; the questions show it where the answer goes.
    program.machine.setCursorVisible(true);
    program.machine.sceneEntered("dialog");
    printLine(program, "Since this is the 1st time you are running Brinwick, you have");
    printLine(program, "the option to \"lock-out\" all sound and music while Brinwick is running.");
    printLine(program, "This means that regardless of settings chosen in the \"Sound & Music\"");
    printLine(program, "section...no sounds will be heard!  This can be useful in the classroom!");
    if (program.machine.filesKept() == FilesKept::InAFolder)
        printLine(program, "If you change your mind about this setting, delete the QIL.CFG to reset!");
    else
        printLine(program, "If you change your mind about this setting, clear this site's data to reset!");
    printLine(program, "(QIL.CFG is kept in " + program.machine.writtenFilesFolder() + ")");
    printLine(program, "");
    print(program, "Would you like to \"lock-out\" all Sound & Music (Y/N)? ");
    bool lockOut = askYesOrNo(program);
    settings.savedMusicVolume = FirstRunVolume;
    settings.savedVoiceVolume = FirstRunVolume;
    if (lockOut) {
        print(program, "Yes");
        settings.lockOutChosen = 1;
        settings.savedMusicVolume = 0;
        settings.savedVoiceVolume = 0;
    } else {
        print(program, "No");
    }
    printLine(program, "");
    printLine(program, "");
    printLine(program, "Brinwick asks children to enter their first names.  If you intend for this");
    printLine(program, "copy of Brinwick to be used by only one child, you can enter that child's");
    printLine(program, "name right now.  Pressing the return key will bypass this option.");
    printLine(program, "");
    print(program, "First name of only child to use Brinwick: ");
    std::string line = readNameLine(program);
    // Return alone gives an empty line: no QIL.NAM is written, and the player keeps the mascot's
    // name set in startUp.
    if (!line.empty()) {
        std::string name = line.substr(0, PlayerNameLimit);
        // Only a lowercase ASCII first letter is raised, so "sam" becomes "Sam" while "3x" stays
        // as typed.
        if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
        program.playerName = name;
        CheckedFile file = CheckedFile::create(program, NameFileName);
        // The CRLF ending is where readFirstLine stops when the name is read back.
        std::string text = name + "\r\n";
        file.write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        file.close();
    }
    program.machine.clearScreen();
    // loadSettings opens QIL.CFG as soon as this returns, so the file has to be written before
    // leaving.
    writeStoredSettings(program);
}

void loadSettings(Program& program) {
    flushKeyboard(program);
    if (!program.machine.nameTaken(SettingsFileName)) runFirstRunDialogue(program);

    std::array<uint8_t, 16> bytes{};
    CheckedFile file = CheckedFile::openForReading(program, SettingsFileName);
    file.read(bytes);
    file.close();

    Settings& settings = program.settings;
    settings.setStoredBytes(bytes);
    // Only a stored 1 locks the sound out; any other byte leaves it on.
    settings.lockOut = settings.lockOutChosen == 1 ? 1 : 0;
    if (settings.lockOut) {
        settings.musicVolume = 0;
        settings.voiceVolume = 0;
    } else {
        // The mixer takes 0..15; a larger stored value is read as the loudest.
        settings.musicVolume = std::min(settings.savedMusicVolume, LoudestVolume);
        settings.voiceVolume = std::min(settings.savedVoiceVolume, LoudestVolume);
    }

    settings.loaded = true;
    // A name in QIL.NAM replaces the player name set earlier. It is cut to PlayerNameLimit because
    // the file's first line may be longer.
    if (program.machine.nameTaken(NameFileName))
        program.playerName = readFirstLine(program, NameFileName).substr(0, PlayerNameLimit);
}

void saveSettings(Program& program) {
    Settings& settings = program.settings;
    // Copying the run's values back means a lock-out or volume changed during play carries into
    // the next run.
    settings.lockOutChosen = settings.lockOut;
    settings.savedMusicVolume = settings.musicVolume;
    settings.savedVoiceVolume = settings.voiceVolume;
    writeStoredSettings(program);
}

}  // namespace numora
