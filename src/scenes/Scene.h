#pragma once
// The scene runner. Every full-screen scene (a menu, a page, the tally, a title or card of the attract
// loop, a preview page) lives the same life, which the runner owns: its surfaces are allocated, its
// compressed screen is loaded and shown, it fades in, the scene's step is polled until it makes a
// choice, it fades out, and its surfaces are freed. A scene supplies only its own part as hooks.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "program/Actions.h"
#include "program/Choices.h"
#include "input/Waits.h"
#include "program/ScreenState.h"

namespace numora {

struct Program;

class Scene {
public:
    enum class Surfaces {
        BackgroundAndWork,  // the backgroundPicture (screen loaded into it) and the workSurface
        WorkOnly,           // a workSurface the scene paints itself
        ScreenOnly,         // the screen goes straight to the display; nothing stays allocated
    };

    struct Setup {
        std::string_view name;  // announced to the machine when the scene begins waiting for the child
        int number = -1;
        std::optional<uint8_t> screen = {};  // the compressed screen of QIL1S.DAT behind the scene
        Surfaces surfaces = Surfaces::BackgroundAndWork;
        // The colours the scene fades in to: the game palette, or else the screen's own.
        bool inGamePalette = false;
    };

    explicit Scene(Program& program) : program(program) {}
    virtual ~Scene() = default;
    virtual Setup setup() const = 0;

    // Paints what the screen does not hold, before anything shows.
    virtual void build() {}
    // Brings the scene on: by default puts the background on the blackened display and fades in.
    virtual void show();
    // Gets ready to wait for the child, right before the scene is announced and the first step.
    virtual void begin() {}
    // What can be chosen on the scene, offered right after begin(): the mouse, the keys, the switch
    // and the spoken names all work from this one list.
    virtual std::vector<Choice> choices() const { return {}; }
    // One pass of the scene's poll loop; ChoiceNone while nothing is chosen.
    virtual uint8_t step() = 0;
    // After the choice, before the fade-out.
    virtual void end(uint8_t choice) {}
    // Whether the scene fades out after this choice (a scene that hands over to the next one of the
    // attract loop does not).
    virtual bool fadesOut(uint8_t choice) const { return true; }

    const Palette& palette() const;

protected:
    // A step that waits for the child: ChoiceTouched, or ChoiceIdle when the wait timed out.
    uint8_t waitForTouchStep(const TouchWait& wait);

    Program& program;

private:
    friend uint8_t runScene(Scene& scene);
};

// Runs the scene from its first picture to its last and returns its choice.
uint8_t runScene(Scene& scene);

}  // namespace numora
