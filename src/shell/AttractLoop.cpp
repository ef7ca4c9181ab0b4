// The attract loop: the title, the areas that show themselves playing in the title's window, each
// followed by a credits card, over and over until somebody clicks or presses a key.
#include "shell/AttractLoop.h"

#include <array>
#include <string_view>

#include "areas/Sections.h"
#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "program/Program.h"
#include "scenes/Scene.h"
#include "sound/SpokenHelp.h"

namespace numora {

namespace {

constexpr uint8_t TitleScreenNumber = 6;
constexpr uint8_t TitleIdleLimit = 6;
constexpr uint8_t CardIdleLimit = 6;

// One line of a credits card: its position on the 320-wide work surface, its text, and whether
// build draws it with drawText rather than drawSmallText.
struct CardText {
    int16_t x, y;
    std::string_view text;
    bool large;
};

// Four cards of up to six lines each; unused slots are value-initialised with an empty
// string_view, which build skips. A card's index is the count of demonstrations run before it in
// the round, so card 0 follows the first demonstration.
constexpr std::array<std::array<CardText, 6>, 4> Cards = {{
    {{{48, 80, "Programming:", false}, {148, 80, "The Numora Team", false}, {32, 96, "Content & Design:", false},
      {152, 96, "The Numora Team", false}}},
    {{{54, 72, "Artwork:", false}, {120, 72, "The Numora Team", false}, {120, 84, "drawn as SVG", false},
      {120, 96, "with Terminus Font", false}}},
    {{{54, 72, "Music:", false}, {120, 72, "The Numora Team", false}, {120, 84, "on AdPlug's FM", false},
      {54, 96, "Voice:", false}, {120, 96, "CMU Flite", false}}},
    {{{48, 62, StartLines[0], true}, {70, 85, StartLines[1], true}}},
}};
constexpr uint8_t StartCard = 3;

constexpr uint8_t CardBackground = 74;
constexpr uint8_t LetterFill = 15;
constexpr uint8_t LetterEdge = 16;
// Small text lands in this index; recolourCardLetters first turns it into LetterFill, so small and
// large letters are striped alike.
constexpr uint8_t SmallLetter = 254;
constexpr uint8_t EdgeOnCard = 75;
constexpr uint8_t RampFirst = 240;
constexpr int RampLength = 9;

// Letters of the card get diagonal stripes in the blue-grey ramp, their edges the card's own shade.
void recolourCardLetters(Surface work) {
    // Rows 62 to 108 and columns 30 to 290 bound the card's text. c starts at row % 16 and steps
    // once per column, so each row's pattern is shifted one column from the row above, which makes
    // the stripes diagonal.
    for (int row = 62; row <= 108; ++row) {
        int c = row % 16;
        for (int column = 30; column <= 290; ++column) {
            c = (c + 1) % 16;
            uint8_t& pixel = work[row * 320 + column];
            if (pixel == SmallLetter) pixel = LetterFill;
            // c from 0 to 7 gives entries 240 to 247, and c from 8 to 15 gives 248 down to 241, so
            // the colour climbs and falls back along the ramp: on row 62, c starts at 14, column
            // 30 gets 241, column 31 gets 240 and column 39 gets 248.
            if (pixel == LetterEdge) pixel = EdgeOnCard;
            else if (pixel == LetterFill) pixel = static_cast<uint8_t>(c < 8 ? RampFirst + c : 256 - c);
        }
    }
}

// Each entry of the ramp takes its upper neighbour's colour, and the top one the bottom one's.
void cycleRamp(Program& program) {
    // The palette holds three bytes per entry, starting at entry * 3, in the order they are passed
    // to setPaletteEntry.
    Palette& palette = program.resident.gamePalette;
    for (int entry = RampFirst; entry < RampFirst + RampLength - 1; ++entry)
        for (int k = 0; k < 3; ++k) palette[entry * 3 + k] = palette[(entry + 1) * 3 + k];
    for (int k = 0; k < 3; ++k) palette[(RampFirst + RampLength - 1) * 3 + k] = palette[RampFirst * 3 + k];
    for (int entry = RampFirst; entry < RampFirst + RampLength; ++entry)
        setPaletteEntry(program, static_cast<uint8_t>(entry), palette[entry * 3], palette[entry * 3 + 1],
                        palette[entry * 3 + 2]);
}

class TitleScreen final : public Scene {
public:
    using Scene::Scene;
    Setup setup() const override {
        return {.name = "title", .screen = TitleScreenNumber, .surfaces = Surfaces::ScreenOnly, .inGamePalette = true};
    }
    uint8_t step() override { return waitForTouchStep({.idleLimit = TitleIdleLimit}); }
    // Left alone, the title hands straight over to the first demonstration.
    bool fadesOut(uint8_t choice) const override { return choice != ChoiceIdle; }
};

class CreditsCard final : public Scene {
public:
    CreditsCard(Program& program, uint8_t card) : Scene(program), card_(card) {}
    Setup setup() const override {
        return {.name = "card", .number = card_, .surfaces = Surfaces::WorkOnly, .inGamePalette = true};
    }

    void build() override {
        program.presentation.demoViewOffset = 0;
        program.presentation.demoWipePending = true;
        Surface work = workSurface(program);
        std::fill(work.begin() + 59 * 320, work.begin() + 155 * 320, CardBackground);
        const Block& frame = program.resident.creditsFrameSprites;
        drawSprite(28, 59, frame.bytes(), work, false);
        // The second half of the frame starts 3470 bytes into the block; std::min keeps the
        // subspan offset no larger than the block, so a shorter block gives an empty span instead
        // of going out of range.
        drawSprite(160, 59, frame.bytes().subspan(std::min<std::size_t>(3470, frame.size())), work, false);
        for (const CardText& text : Cards[card_]) {
            if (text.text.empty()) continue;
            if (text.large) drawText(program, text.x, text.y, text.text, work, false);
            else drawSmallText(program, text.x, text.y, text.text, work, false);
        }
        // Recolouring must come after every line is drawn, since it works on the letter colours
        // the text drawing left.
        recolourCardLetters(work);
        Palette& palette = program.resident.gamePalette;
        // The ramp is set afresh for every card, undoing the previous card's rotation: entry 240
        // gets 24, 36, 44 and entry 248 gets 40, 60, 60.
        for (int i = 0; i < RampLength; ++i) {
            palette[(RampFirst + i) * 3] = static_cast<uint8_t>(24 + 2 * i);
            palette[(RampFirst + i) * 3 + 1] = static_cast<uint8_t>(36 + 3 * i);
            palette[(RampFirst + i) * 3 + 2] = static_cast<uint8_t>(44 + 2 * i);
        }
    }

    // The card wipes in through the title's window in its colours at once; the start card says its line.
    void show() override {
        setPalette(program, program.resident.gamePalette);
        presentFrame(program);
        if (card_ == StartCard) sayHelp(program, HelpLine::StartLine);
    }

    uint8_t step() override {
        // lastPhase starts at 200, so the first pass rotates the ramp unless tick500ms returns
        // 200; after that the ramp rotates once each time the phase changes.
        uint8_t lastPhase = 200;
        return waitForTouchStep({.idleLimit = CardIdleLimit, .eachPass = [&] {
                                     uint8_t phase = tick500ms(program);
                                     if (phase != lastPhase) cycleRamp(program);
                                     lastPhase = phase;
                                     program.machine.nothingBeforeClockStep(50);
                                 }});
    }

    void end(uint8_t) override {
        // Spoken help is stopped and keys pressed during the card are flushed, so neither carries
        // into the next scene.
        stopHelp(program);
        flushKeyboard(program);
    }
    bool fadesOut(uint8_t choice) const override { return choice != ChoiceIdle; }

private:
    uint8_t card_;
};

}  // namespace

void runAttractLoop(Program& program) {
    program.presentation.demoMode = true;
    program.presentation.previewMode = false;
    do {
        flushKeyboard(program);
        TitleScreen title(program);
        runScene(title);
        uint8_t card = 0;
        for (const Section& row : Sections) {
            if (!row.demonstration) continue;
            program.presentation.demoViewOffset = row.demonstration->demoViewOffset;
            program.idle.limit = row.demonstration->idleLimit;
            // Once a touch has cleared idle.expired, the round's remaining demonstrations and
            // cards are passed over without running, and the do-while then ends.
            if (program.idle.expired) row.entry(program);
            CreditsCard credits(program, card++);
            if (program.idle.expired) runScene(credits);
        }
        // Only a round that ran to its end untouched fades the game palette out before the title
        // comes back.
        if (program.idle.expired) fadeOut(program, program.resident.gamePalette, FadeSteps, FadeDelayMs);
    } while (program.idle.expired);
    program.presentation.demoMode = false;
    program.presentation.previewMode = false;
}

}  // namespace numora
