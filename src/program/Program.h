#pragma once
// The program's state, in one context object that every routine reaches. A test or a simulation
// makes a fresh Program on a fresh machine; many can run one after another in one process.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Observer.h"
#include "platform/Platform.h"
#include "program/Actions.h"
#include "program/ChildPicturesState.h"
#include "program/Choices.h"
#include "program/Household.h"
#include "program/InputState.h"
#include "program/MemoryPool.h"
#include "program/Progress.h"
#include "program/ResidentBlocks.h"
#include "program/ScreenState.h"
#include "program/Settings.h"
#include "program/SoundState.h"

namespace numora {

inline constexpr const char* MascotName = "Pemby";

struct Program {
    // arguments: the program's command line without the program's own name.
    // observer: who watches the run from outside (the simulator's log and autoplay); nobody by default.
    Program(Platform& machine, std::vector<std::string> arguments, ProgramObserver& observer = unobserved())
        : machine(machine), observer(observer), arguments(std::move(arguments)) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Platform& machine;
    ProgramObserver& observer;
    std::vector<std::string> arguments;
    // The command line's first parameter, the only one the program looks at.
    std::optional<std::string> firstParameter() const {
        if (arguments.empty()) return std::nullopt;
        return arguments.front();
    }

    // The pool comes first: every block below gives its bytes back to it when it goes.
    MemoryPool memory{HeapPoolSize};
    uint32_t memoryAtStart = 0;
    int32_t lowestFreeMemory = 0;

    bool showTextScreens = true;
    Settings settings;
    SoundState sound;
    ChildPicturesState childPictures;
    ProgressRecord progress;
    std::string playerName = MascotName;
    Household household;
    // When the play-time limit started counting: the run's start, or when a grown-up let it go on.
    int64_t playTimeStartedAt = 0;

    uint8_t nextAction = ChoiceNone;
    uint8_t menuChoice = ChoiceNone;

    MouseState mouse;
    ChoiceState choices;
    IdleState idle;
    RandomGenerator random;
    Presentation presentation;
    SparkleState sparkle;
    VisitState visit;
    // Visits in the history's form that wait while another copy of the game saves the history.
    std::vector<std::string> unsavedVisitLines;
    int16_t drawnPointerX = 0;
    int16_t drawnPointerY = 0;

    ResidentBlocks resident;
    Palette screenPalette{};
    Block backgroundPicture;
    Block workSurfaceBlock;
};

}  // namespace numora
