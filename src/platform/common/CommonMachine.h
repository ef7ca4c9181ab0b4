#pragma once
// What the real and the simulated machine share: display memory and the colour table, the text
// console with its cursor, the keyboard queue, the mouse driver's state, the time of day as the DOS
// clock reports it, and the files of one directory. A machine adds how time passes and where input
// comes from.

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/common/DiskFolder.h"

namespace numora {

using RgbPalette = std::array<uint8_t, 768>;  // 6-bit DAC values, as the program writes them

// A little more than one frame of the areas, whose 100 ms clock ticks come 55 or 110 ms apart: the
// longest the mouse goes unread while a scene listens to it.
inline constexpr uint64_t ListeningGapMs = 150;

// PC keyboard scan codes of the letters A..Z, as an Alt combination reports them.
inline constexpr std::array<uint8_t, 26> LetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

class CommonMachine : public Platform {
public:
    // The program's files are in directory; files it only reads and directory lacks are read from
    // dataDirectory when there is one (the data files of an installed copy).
    explicit CommonMachine(std::filesystem::path directory,
                           std::optional<std::filesystem::path> dataDirectory = std::nullopt);

    void setDisplayMode(DisplayMode mode) override;
    DisplayMode displayMode() const override { return mode_; }
    std::span<uint8_t, ScreenBytes> graphicsMemory() override { return graphics_; }
    void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) override;
    std::span<uint8_t, TextBytes> textMemory() override { return text_; }
    void setCursorPosition(int column, int row) override;
    void setCursorVisible(bool visible) override { cursorVisible_ = visible; }

    bool keyWaiting() override;
    uint8_t readKey() override;
    std::string readLine(std::size_t maxChars) override;
    void writeText(std::string_view text, uint8_t colour) override;
    void reportProblem(std::string_view message) override;
    void clearScreen() override;
    void disableCtrlBreak() override {}
    // A press of a button or a finger while a question waits gives the answer Return would give
    // (none: No, an empty line), so that a touch screen is never stuck at a question.
    void questionAsked(TypedQuestion question, std::size_t longestLine) override;

    bool resetMouse() override;
    MouseDriverReading readMouseDriver() override;
    void setMouseDriverPosition(uint16_t x, uint16_t y) override;
    void setMouseDriverRangeX(uint16_t minX, uint16_t maxX) override;
    void setMouseDriverRangeY(uint16_t minY, uint16_t maxY) override;

    TimeOfDay timeOfDay() override;

    int64_t localSeconds() override;

    bool fileOpenable(std::string_view name) override { return folder_.fileOpenable(name); }
    bool nameTaken(std::string_view name) override { return folder_.nameTaken(name); }
    bool entryExists(std::string_view name) override { return folder_.entryExists(name); }
    std::unique_ptr<PlatformFile> openFile(std::string_view name) override { return folder_.openFile(name); }
    std::unique_ptr<PlatformFile> createFile(std::string_view name) override { return folder_.createFile(name); }
    std::unique_ptr<FolderLock> lockFolder(std::chrono::milliseconds wait) override { return folder_.lockFolder(wait); }
    std::string writtenFilesFolder() const override { return folder_.directory().string(); }

    const RgbPalette& dac() const { return dac_; }
    int cursorColumn() const { return cursorColumn_; }
    int cursorRow() const { return cursorRow_; }
    bool cursorVisible() const { return cursorVisible_; }
    const std::filesystem::path& directory() const { return folder_.directory(); }
    // The console's last written line as UTF-8, without trailing blanks: where a stopping program
    // has left its message.
    std::string lastConsoleLine() const;
    // That line, and when it names the file the machine last looked for, where it looked: the
    // message for standard error and the message box.
    std::string stopReport() const;
    // The system calls that replace a file; a test may watch them.
    void useFileCalls(FileCalls& calls) { folder_.useFileCalls(calls); }

    // The DOS time of day for a moment given in milliseconds since midnight: the clock advances with
    // the 18.2 Hz system timer, so its hundredths move in steps of 5 or 6.
    static TimeOfDay timeOfDayAt(uint64_t millisecondsSinceMidnight);
    // The first moment after the given one at which the time of day reads differently: nothing the
    // program reads from the clock changes before it.
    static uint64_t nextClockChange(uint64_t millisecondsSinceMidnight);
    // When the time of day, counted in steps of so many hundredths of a second (100: in seconds), reads
    // another step next.
    static uint64_t nextStepChange(uint64_t millisecondsSinceMidnight, unsigned hundredths);

protected:
    // Milliseconds since midnight of the first day, on a clock that never goes back.
    virtual uint64_t clockMilliseconds() = 0;
    // The first day's date, in days since 1970-01-01.
    virtual int64_t firstDay() = 0;
    // A poll found nothing new: take in new input and let time pass (a millisecond on the simulator; on
    // the window, once the program is plainly waiting, until the clock, an event or a frame is due).
    virtual void idlePoll() = 0;
    // Console text, as UTF-8, for a listener outside the window (a terminal, the simulator's output).
    virtual void echoConsoleText(std::string_view utf8) = 0;
    // A file was written and put in place under this name.
    virtual void fileWritten(std::string_view name) {}

    void pushKey(uint8_t code) { keys_.push_back(code); }
    void pushExtendedKey(uint8_t scanCode);
    void moveMouseTo(int driverX, int driverY);
    void setMouseButtons(uint16_t buttons);
    bool mousePresent_ = true;
    // Whether the display changed since the last call; the real machine repaints only then.
    bool takeDisplayChanged();

private:
    void putCharacter(uint8_t character, uint8_t attribute);
    void scrollUp();

    DiskFolder folder_;
    DisplayMode mode_ = DisplayMode::Text;
    std::array<uint8_t, ScreenBytes> graphics_{};
    std::array<uint8_t, TextBytes> text_{};
    RgbPalette dac_{};
    bool dacChanged_ = true;
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    bool cursorVisible_ = true;

    std::deque<uint8_t> keys_;
    TypedQuestion question_ = TypedQuestion::None;

    int mouseX_ = 320;
    int mouseY_ = 100;
    uint16_t buttonsDown_ = 0;
    uint16_t buttonsLatched_ = 0;
    // A press let go before the mouse was read counts only when the read came at most ListeningGapMs
    // after it: a click made while nothing read the mouse (an animation, a wait, a fade) is dropped.
    uint64_t lastPressMs_ = 0;
    int rangeMinX_ = 0, rangeMaxX_ = 639, rangeMinY_ = 0, rangeMaxY_ = 199;
    std::array<uint8_t, ScreenBytes> shownGraphics_{};
    std::array<uint8_t, TextBytes> shownText_{};
    DisplayMode shownMode_ = DisplayMode::Graphics;
    int shownCursorColumn_ = -1, shownCursorRow_ = -1;
};

// The 8x16 console font of the text mode: 256 glyphs in the PC character set, 16 rows of 8 pixels.
extern const std::array<std::array<uint8_t, 16>, 256> consoleFont;
// Each character of the PC character set as UTF-8; the control codes stay control codes.
extern const char* const pcCharacterUtf8[256];

// Text mode as a 640x400 picture in 24-bit colour (rows of 1,920 bytes), with the standard 16 text
// colours.
std::array<uint8_t, 640 * 400 * 3> renderTextMode(std::span<const uint8_t, TextBytes> cells);
// The text cursor of a console: an underline in the lowest two pixel rows of the cell where the next
// character goes, lit and dark in turn for TextCursorBlinkMs each.
inline constexpr uint64_t TextCursorBlinkMs = 267;
inline constexpr bool textCursorLit(uint64_t msSinceStart) { return msSinceStart / TextCursorBlinkMs % 2 == 0; }
void drawTextCursor(std::array<uint8_t, 640 * 400 * 3>& image, int column, int row);
// Graphics mode as a 320x200 picture in 24-bit colour, each 6-bit value v becoming (v << 2) | (v >> 4).
std::array<uint8_t, ScreenBytes * 3> renderGraphicsMode(std::span<const uint8_t, ScreenBytes> pixels,
                                                        const RgbPalette& dac);
// Text of the PC character set as UTF-8.
std::string pcTextToUtf8(std::string_view text);

}  // namespace numora
