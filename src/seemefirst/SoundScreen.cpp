// The Sound & Music page: two rows of sixteen buttons for the music and the sound and voice volumes,
// drawn by the program on a cleared screen, under four lines about the sound card found.
#include <array>
#include <string_view>
#include <vector>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Keys.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "resources/Memory.h"
#include "scenes/MenuStep.h"
#include "scenes/Pointer.h"
#include "scenes/Rectangles.h"
#include "scenes/Scene.h"
#include "seemefirst/SeeMeFirst.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

// Set as the idle limit in begin; when the idle timer expires, step leaves the page as if Return
// had been chosen.
constexpr uint8_t SoundIdleLimit = 60;
// Compared for equality with the button mask, so only a press of the left button alone adjusts
// volumes. Any other nonzero mask leaves the page.
constexpr uint16_t LeftButton = 1;
constexpr uint8_t LitColour = 55;
constexpr uint8_t UnlitColour = 0;
constexpr uint8_t OutlineColour = 77;
// Sixteen levels, 0 to 15; level 0 is off, and the leftmost button sets it.
constexpr uint8_t VolumeLevels = 16;
constexpr int16_t ButtonsLeft = 32;
constexpr int16_t ButtonWidth = 16;
// 32 + 16 × 16 − 1 = 287, so x from 32 to 287 maps to buttons 0 to 15.
constexpr int16_t ButtonsRight = ButtonsLeft + ButtonWidth * VolumeLevels - 1;  // the last click column

// Each button's outline runs from outlineTop to outlineTop + 16 on each side. The face is the
// one-pixel-inset square inside it, for example rows 81 to 95 for the music row.
struct VolumeRow {
    int16_t outlineTop;  // the face is the outline's inside; clicks count from its top row to the face's bottom
    int16_t captionY;
    int16_t offY;
    std::string_view caption;
    // The face and click-box rows are derived from outlineTop, so moving a row means changing only
    // its outlineTop, captionY and offY.
    constexpr int16_t faceTop() const { return outlineTop + 1; }
    constexpr int16_t faceBottom() const { return outlineTop + ButtonWidth - 1; }
};
// The explanation, the two rows and the Return box stand 17 rows apart, each caption 22 rows above its row.
constexpr VolumeRow MusicRow{80, 58, 84, "Music Volume"};
// Placed 55 rows below the music row, with the caption and OFF> label shifted by the same amount.
constexpr VolumeRow VoiceRow{135, 113, 139, "Sound & Voice Volume"};

struct Box {
    int16_t x1, y1, x2, y2;
    constexpr bool holds(int16_t x, int16_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
// Clicks inside this box, edges included, return to the menu; it is tested before the two volume
// rows.
constexpr Box ReturnBox{60, 168, 260, 190};
constexpr int16_t ReturnCaptionY = 170;
// Spans columns 32 to 287 and rows 80 to 95: the top outline row down to the face's bottom row,
// not the outline's bottom row at 96.
constexpr Box MusicClicks{ButtonsLeft, MusicRow.outlineTop, ButtonsRight, MusicRow.faceBottom()};
constexpr Box VoiceClicks{ButtonsLeft, VoiceRow.outlineTop, ButtonsRight, VoiceRow.faceBottom()};

// Indexed by the sound card kind's underlying value, one row of four centred lines per kind.
constexpr std::array<std::array<std::string_view, 4>, 3> CardExplanations = {{
    {"Brinwick does not detect the presence", "of a sound card in your system.",
     "Music will not be available.  PC speaker", "sound effects can be turned on/off below."},
    {"Brinwick detects the presence of an Adlib", "compatible sound card in your system.",
     "Music is available without volume control. PC", "speaker sound can be turned on/off below."},
    {"Brinwick detects a Soundblaster compatible", "sound card in your system.  Use the section",
     "below to control volume levels.  The leftmost", "button will turn the volume off!"},
}};
// The four explanation lines sit at y 2, 12, 22 and 32.
constexpr int16_t ExplanationTop = 2;
constexpr int16_t ExplanationSpacing = 10;
// Under the voice row, where the spoken help can be heard: a parent turning the voice down learns it
// also quiets the help.
constexpr int16_t SpokenHelpNoteY = 155;
// Drawn only when the card kind lets applyVolumes set volumes and spoken help lines are loaded.
constexpr std::string_view SpokenHelpNote = "The spoken numbers and help follow this volume.";

// Integer division by the button width: x 32 to 47 gives 0, x 48 gives 1, x 287 gives 15. It is
// only called with an x already inside a click box.
uint8_t volumeButtonAt(int16_t x) { return static_cast<uint8_t>((x - ButtonsLeft) / ButtonWidth); }

// Button 0 starts at 32 and button 15 at 272.
int16_t buttonLeft(uint8_t i) { return static_cast<int16_t>(ButtonsLeft + ButtonWidth * i); }

// Faces 0..level are lit: the leftmost button shows lit even when the row is off.
void drawLevel(Program& program, const VolumeRow& row, uint8_t level) {
    // Every face is repainted, lit or unlit, so lowering a level also darkens the faces above it.
    // Level 3 lights faces 0 to 3, and level 0 still lights face 0.
    for (uint8_t i = 0; i < VolumeLevels; ++i) {
        Box face{static_cast<int16_t>(buttonLeft(i) + 1), row.faceTop(),
                 static_cast<int16_t>(buttonLeft(i) + ButtonWidth - 1), row.faceBottom()};
        uint8_t colour = i <= level ? LitColour : UnlitColour;
        drawBox(program, face.x1, face.y1, face.x2, face.y2, colour, true);
        // Each face is copied between the display and work surfaces right after it is painted, one
        // face at a time.
        copyRect(displaySurface(program), workSurface(program), face.x1, face.y1, face.x2, face.y2);
    }
}

void drawLevels(Program& program) {
    drawLevel(program, MusicRow, program.settings.musicVolume);
    drawLevel(program, VoiceRow, program.settings.voiceVolume);
}

// Draws the OFF> label, the caption, all sixteen outlines, and lights the faces below level; build
// later repaints the faces with drawLevel's rule.
void drawVolumeRow(Program& program, const VolumeRow& row, uint8_t level) {
    Surface display = displaySurface(program);
    drawSmallText(program, 2, row.offY, "OFF>", display, false);
    drawText(program, 160, row.captionY, row.caption, display, true);
    for (uint8_t i = 0; i < VolumeLevels; ++i) {
        int16_t left = buttonLeft(i);
        drawBox(program, left, row.outlineTop, left + ButtonWidth, row.outlineTop + ButtonWidth, OutlineColour, false);
        if (i < level) drawBox(program, left + 1, row.faceTop(), left + ButtonWidth - 1, row.faceBottom(), LitColour, true);
    }
}

void drawSoundPage(Program& program) {
    Surface display = displaySurface(program);
    // The whole screen is cleared before anything is drawn, so nothing from the previous scene
    // shows through.
    drawBox(program, 0, 0, ScreenWidth - 1, ScreenHeight - 1, UnlitColour, true);
    drawVolumeRow(program, MusicRow, program.settings.musicVolume);
    drawVolumeRow(program, VoiceRow, program.settings.voiceVolume);
    drawBox(program, ReturnBox.x1, ReturnBox.y1, ReturnBox.x2, ReturnBox.y2, LitColour, true);
    drawBox(program, ReturnBox.x1, ReturnBox.y1, ReturnBox.x2, ReturnBox.y2, OutlineColour, false);
    drawText(program, 160, ReturnCaptionY, "Return to Menu", display, true);
    // The lines describing the detected card kind go at the top, centred on x 160.
    const auto& lines = CardExplanations[static_cast<uint8_t>(program.sound.soundCard)];
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawSmallText(program, 160, static_cast<int16_t>(ExplanationTop + ExplanationSpacing * i), lines[i], display,
                      true);
    if (program.sound.soundCard == SoundCardKind::SoundBlaster && !program.sound.helpLines.empty())
        drawSmallText(program, 160, SpokenHelpNoteY, SpokenHelpNote, display, true);
}

// For other card kinds the new level is only stored in the settings; nothing is sent to the sound
// output.
void applyVolumes(Program& program) {
    if (program.sound.soundCard == SoundCardKind::SoundBlaster)
        setVolumes(program, program.settings.musicVolume, program.settings.voiceVolume);
}

// Music starts when the level rises from 0 to a nonzero value and any card is present. It stops
// when the level falls to 0 from a nonzero value, and a change between two nonzero levels only
// adjusts the volume.
void setMusicVolume(Program& program, uint8_t level) {
    uint8_t old = program.settings.musicVolume;
    program.settings.musicVolume = level;
    applyVolumes(program);
    if (old == 0 && level > 0 && program.sound.soundCard != SoundCardKind::None) startSong(program);
    if (level == 0 && old != 0) stopMusic(program);
}

void setVoiceVolume(Program& program, uint8_t level) {
    program.settings.voiceVolume = level;
    applyVolumes(program);
}

// The two rows and the Return box. Chosen by a key or the switch, a row takes the next level up,
// and from the loudest goes back to off.
std::vector<Choice> soundPageChoices(const Program& program) {
    // The choice box covers the click box plus one more column and the outline's bottom row: x to
    // 288, y to outlineTop + 16.
    auto row = [](const Box& clicks, const VolumeRow& volumeRow, uint8_t level, std::string_view name) {
        // The key or switch target is the next level, wrapping past the top: level 3 aims at
        // button 4, level 15 aims at button 0.
        const uint8_t next = static_cast<uint8_t>((level + 1) % VolumeLevels);
        // The aim point is the centre of that next button; for music at level 3, atX = 32 + 64 + 8
        // = 104 and atY = 80 + 8 = 88.
        return Choice{.x1 = clicks.x1, .y1 = clicks.y1, .x2 = static_cast<int16_t>(clicks.x2 + 1),
                      .y2 = static_cast<int16_t>(volumeRow.outlineTop + ButtonWidth),
                      .atX = static_cast<int16_t>(buttonLeft(next) + ButtonWidth / 2),
                      .atY = static_cast<int16_t>(volumeRow.outlineTop + ButtonWidth / 2), .name = {.line = name}};
    };
    // The order matters: the highlight index 0 is music and 1 is voice, which
    // stepHighlightedVolume relies on, with Return third.
    return {row(MusicClicks, MusicRow, program.settings.musicVolume, "sound music"),
            row(VoiceClicks, VoiceRow, program.settings.voiceVolume, "sound voice"),
            menuChoice(ReturnBox.x1, ReturnBox.y1, ReturnBox.x2, ReturnBox.y2, PageChoiceReturn, {"sound return"})};
}

// Left and right on a highlighted row turn its volume down and up, as a click on the next button would.
bool stepHighlightedVolume(Program& program, uint8_t key, uint8_t scanCode) {
    // Only the extended left and right arrows act here; every other key goes to takeChoiceKey.
    const bool down = key == KeyExtended && scanCode == ScanLeft, up = key == KeyExtended && scanCode == ScanRight;
    const int row = program.choices.highlighted;
    // A highlight above 1 is the Return box, so its arrows fall through to ordinary choice
    // handling.
    if ((!down && !up) || row > 1 || program.choices.offered.empty()) return false;
    Settings& settings = program.settings;
    const uint8_t level = row == 0 ? settings.musicVolume : settings.voiceVolume;
    // At the ends of the range the key is still consumed, so nothing else acts on it, but the
    // level, the sound and the display stay unchanged.
    if ((down && level == 0) || (up && level == VolumeLevels - 1)) return true;
    const uint8_t next = static_cast<uint8_t>(down ? level - 1 : level + 1);
    if (row == 0) setMusicVolume(program, next);
    else setVoiceVolume(program, next);
    playEffect(program, EffectClick);
    drawLevels(program);
    // The choices are re-offered because their aim points depend on the current levels.
    offerChoices(program, soundPageChoices(program));
    return true;
}

// One poll of the page: a key, a left click or another button; the pointer and highlight are
// updated after each poll.
uint8_t soundScreenStep(Program& program, const Palette& palette) {
    stepScanning(program);
    readMouseState(program);
    int16_t x = program.mouse.x, y = program.mouse.y;
    uint8_t choice = ChoiceNone;
    if (keyWaiting(program)) {
        const uint8_t key = readKey(program);
        // An extended key arrives as two bytes, the marker then the scan code, so the second byte
        // is read at once.
        const uint8_t scanCode = key == KeyExtended ? readKey(program) : 0;
        if (key == KeyEsc) choice = PageChoiceReturn;
        else if (!stepHighlightedVolume(program, key, scanCode)) takeChoiceKey(program, key, scanCode);
    } else if (program.mouse.buttons == LeftButton) {
        if (ReturnBox.holds(x, y)) {
            choice = PageChoiceReturn;
        } else if (MusicClicks.holds(x, y)) {
            setMusicVolume(program, volumeButtonAt(x));
        } else if (VoiceClicks.holds(x, y)) {
            setVoiceVolume(program, volumeButtonAt(x));
        }
        playEffect(program, EffectClick);
        drawLevels(program);
        offerChoices(program, soundPageChoices(program));
        movePointerToMouse(program);
        // Waiting for the release stops a held button from acting again on the next poll.
        waitMouseRelease(program);
    } else if (program.mouse.buttons != 0) {
        choice = PageChoiceReturn;
    }
    movePointerIfMoved(program);
    showHighlightUnderPointer(program, palette);
    return choice;
}

// Drawn by the program on a cleared display, which it then keeps as the page's background.
class SoundScreen final : public Scene {
public:
    using Scene::Scene;
    // Only the work surface is set up; the page has no picture file and is drawn in build.
    Setup setup() const override { return {.name = "sound", .surfaces = Surfaces::WorkOnly}; }

    // The page is drawn on the display, grabbed whole as the background picture and put back.
    // restoreBackground then works from that picture, and drawLevels paints the faces last, over
    // the restored background.
    void build() override {
        setMouseWindow(program, 1, 1, 300, 178);
        blackPalette(program);
        drawSoundPage(program);
        program.backgroundPicture = grabPicture(program, 0, 0, ScreenWidth - 1, ScreenHeight - 1);
        putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
        restoreBackground(program);
        drawLevels(program);
    }

    std::vector<Choice> choices() const override { return soundPageChoices(program); }

    // Flushing keys and waiting for release keep the press that opened this page from acting on
    // it.
    void begin() override {
        program.idle.limit = SoundIdleLimit;
        resetIdleTimer(program);
        flushKeyboard(program);
        waitMouseRelease(program);
    }

    uint8_t step() override {
        uint8_t choice = soundScreenStep(program, palette());
        pollIdleTimer(program);
        // An expired idle timer overrides whatever this poll chose.
        return program.idle.expired ? PageChoiceReturn : choice;
    }

    // Clearing input on the way out keeps the Return press from reaching the menu that follows.
    void end(uint8_t) override {
        flushKeyboard(program);
        waitMouseRelease(program);
    }
};

}  // namespace

// The scene's result is not used; the caller carries on to the main menu whatever was chosen.
void runSoundScreen(Program& program) {
    SoundScreen page(program);
    runScene(page);
}

}  // namespace numora
