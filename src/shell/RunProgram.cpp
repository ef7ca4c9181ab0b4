/*
 * Drives a whole run: runProgram shows the title text, checks the data files, loads everything
 * through startUp and enters graphics before it reads the command line, so a switch overrides what
 * start-up set. Without a parameter the opening screen waits for a touch, and P plays the previews
 * and quits. The main loop then alternates menu and section, passing the next action, the idle
 * flag, the play clock and the last visit's coins through the shared Program. Every exit goes
 * through shutDown, which saves and ends by throwing ProgramExit.
 */
#include "shell/RunProgram.h"

#include "areas/Sections.h"
#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/Random.h"
#include "previews/Previews.h"
#include "resources/ChildPictures.h"
#include "resources/ResidentBlocks.h"
#include "program/Program.h"
#include "resources/HouseholdFile.h"
#include "rewards/BreakTime.h"
#include "rewards/WhoIsPlaying.h"
#include "seemefirst/GrownUps.h"
#include "rewards/CoinTally.h"
#include "rewards/Progress.h"
#include "rewards/VisitHistory.h"
#include "scenes/Scene.h"
#include "shell/AttractLoop.h"
#include "shell/DataFiles.h"
#include "shell/MainMenu.h"
#include "shell/SettingsFile.h"
#include "shell/TextScreens.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

namespace numora {

namespace {
constexpr uint8_t OpeningScreenNumber = 11;
constexpr uint8_t OpeningIdleLimit = 5;

// A choice outside the section table, or a section with no entry, does nothing, so the loop simply
// comes round again.
void runSection(Program& program, uint8_t choice) {
    if (choice < Sections.size() && section(choice).entry) section(choice).entry(program);
}

class OpeningScreen final : public Scene {
public:
    using Scene::Scene;
    Setup setup() const override {
        return {.name = "opening", .screen = OpeningScreenNumber, .surfaces = Surfaces::ScreenOnly};
    }
    uint8_t step() override { return waitForTouchStep({.idleLimit = OpeningIdleLimit}); }
};

// Runs until ChoiceExit is left in nextAction. menuChoice keeps the section that just ran, because
// the section itself rewrites nextAction with what comes after it.
void runMainLoop(Program& program) {
    do {
        if (program.idle.expired) runAttractLoop(program);
        runMainMenu(program, program.nextAction);
        if (!program.idle.expired) {
            const bool grownUpsOnly = program.nextAction == ChoiceExit || program.nextAction == ChoiceSeeMeFirst;
            // Exit and See Me First need a grown-up. On a refusal the action is cleared and
            // continue jumps to the loop test, which goes round again because ChoiceNone is not
            // ChoiceExit.
            if (grownUpsOnly && !askForGrownUp(program)) {
                program.nextAction = ChoiceNone;
                continue;
            }
            // The first area chosen while the mascot's name is still the player's name calls
            // choosePlayer before the area starts.
            if (program.playerName == MascotName && isArea(program.nextAction)) choosePlayer(program);
            if (isArea(program.nextAction)) {
                loadSong(program, program.nextAction);
                startSong(program);
            }
            program.menuChoice = program.nextAction;
            runSection(program, program.nextAction);
            if (program.nextAction == ActionQuit) {
                // shutDown throws, so the return to the menu happens only when the grown-up check
                // fails.
                if (askForGrownUp(program)) shutDown(program);
                program.nextAction = ActionToMenu;
            }
            if (isArea(program.menuChoice)) {
                // lastVisit keeps the coins at the area's index and the problems ProblemsIndex
                // further on; a visit with no coins shows no tally.
                uint8_t coins = program.progress.lastVisit[program.menuChoice];
                if (coins > 0)
                    runCoinTally(program, coins, program.progress.lastVisit[program.menuChoice + ProblemsIndex]);
            }
            if (isArea(program.menuChoice) && playTimeOver(program)) {
                showBreakTime(program);
                // A grown-up must let play go on. Without one the run ends; otherwise the play
                // clock starts over.
                if (!grownUpPasses(program)) shutDown(program);
                startPlayTime(program);
            }
            if (isArea(program.nextAction)) {
                loadSong(program, MenuSong);
                startSong(program);
            }
        }
    } while (program.nextAction != ChoiceExit);
}

}  // namespace

void applyCommandLine(Program& program) {
    std::optional<std::string> parameter = program.firstParameter();
    if (!parameter) return;
    // Only the first parameter counts. "1" turns a detected card into AdLib but never turns sound
    // on where none was found.
    if (*parameter == "M" || *parameter == "m") program.settings.memoryReport = 1;
    if (*parameter == "0") program.sound.soundCard = SoundCardKind::None;
    if (*parameter == "1" && program.sound.soundCard != SoundCardKind::None)
        program.sound.soundCard = SoundCardKind::AdLib;
    if (*parameter == "KELMUR") program.settings.screenshotEnabled = 1;
}

void startUp(Program& program) {
    requireMouse(program);
    initSound(program);
    seedRandomFromClock(program);
    loadResidentBlocks(program);
    loadEffectClips(program);
    loadSpokenHelp(program);
    loadChildPictures(program);
    resetScores(program);
    program.sound.currentVoiceClip = 0;
    program.playerName = MascotName;
    loadSettings(program);
    loadHousehold(program);
    if (!scanning(program)) setScanning(program, program.household.controls.scanStepMs);
    loadSong(program, MenuSong);
    program.settings.screenshotEnabled = 0;
}

void showOpeningScreen(Program& program) {
    OpeningScreen opening(program);
    runScene(opening);
}

void runProgram(Program& program) {
    noteFreeMemory(program);
    program.showTextScreens = true;
    showTextScreen(program, TitleTextScreen);
    program.machine.disableCtrlBreak();
    checkDataFiles(program);
    program.memoryAtStart = program.memory.freeBytes();
    startUp(program);
    enterGraphicsMode(program);
    // memoryReport is cleared here, so only an M parameter, applied next, turns the report on.
    program.settings.memoryReport = 0;
    applyCommandLine(program);
    std::optional<std::string> parameter = program.firstParameter();
    if (!parameter) showOpeningScreen(program);
    if (parameter == "P" || parameter == "p") {
        startSong(program);
        runPreviews(program);
        shutDown(program);
    }
    // Marking the idle time as expired makes the loop's first pass run the attract loop before the
    // menu.
    program.idle.expired = true;
    startSong(program);
    startPlayTime(program);
    runMainLoop(program);
    shutDown(program);
}

// shutdownSound silences the mixer without touching Settings, so saveSettings still stores the
// run's volumes.
void shutDown(Program& program) {
    freeEffectClips(program);
    freeResidentBlocks(program);
    shutdownSound(program);
    enterTextMode(program);
    if (program.settings.memoryReport) printMemoryReport(program);
    keepUnsavedVisits(program);
    saveSettings(program);
    showTextScreen(program, ClosingTextScreen);
    throw ProgramExit{0};
}

}  // namespace numora
