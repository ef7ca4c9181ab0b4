#pragma once
// The machine the program runs on, as the program sees it: a VGA display with its colour table and
// text cells, a console with a keyboard, a mouse driver, a time-of-day clock with a delay and a PC
// speaker, files in the current directory, and a sound kit. The program above this interface is the
// same code on the real machine (SDL2) and on the simulated one (headless, virtual clock).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace numora {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr std::size_t ScreenBytes = ScreenWidth * ScreenHeight;
inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;
inline constexpr std::size_t TextBytes = TextColumns * TextRows * 2;

enum class DisplayMode { Text, Graphics };

struct TimeOfDay {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t hundredths = 0;
};

// What the mouse driver reports: x in its 640-wide virtual space, y in 0..199, the button mask.
struct MouseDriverReading {
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t buttons = 0;
};

// What the program waits for while it reads keys for an answer: a machine without keys (a touch
// screen) offers another way to give it, which arrives as the keys that would have typed it.
enum class TypedQuestion {
    None,      // no answer is awaited
    YesOrNo,   // Y or N
    Line,      // a line of text ended by Return; Return alone gives no answer
};

// An open file of the current directory. Every operation reports success; the program decides what
// a failure means. A file opened by createFile replaces the old one only when it is closed
// successfully, so an interrupted write never leaves a damaged file behind.
class PlatformFile {
public:
    virtual ~PlatformFile() = default;
    virtual bool seek(uint32_t offset) = 0;
    // Reads up to bytes.size() bytes; returns how many were read.
    virtual std::size_t read(std::span<uint8_t> bytes) = 0;
    virtual bool write(std::span<const uint8_t> bytes) = 0;
    virtual bool size(uint64_t& bytes) = 0;  // the whole size, however large
    virtual bool close() = 0;
};

// The sound kit: FM songs (CMF), digitised clips (VOC) and the mixer, played in the background.
class SoundKit {
public:
    enum class Card { None, AdLib, SoundBlaster };
    virtual ~SoundKit() = default;
    virtual Card detect() = 0;
    // Mixer volumes 0..LoudestVolume per stereo channel; only a Sound Blaster has a mixer.
    static constexpr uint8_t LoudestVolume = 15;
    virtual void setFmVolume(uint8_t left, uint8_t right) = 0;
    virtual void setVoiceVolume(uint8_t left, uint8_t right) = 0;
    virtual void setSongRepeat(bool repeat) = 0;
    // The songs of the data files, told once at start-up: recordings a kit keeps of any other song
    // are dropped.
    virtual void songsInUse(std::span<const std::span<const uint8_t>> songs) = 0;
    // The kit copies the block: the caller may free or reuse it at once.
    virtual void startSong(std::span<const uint8_t> cmf) = 0;
    virtual void stopSong() = 0;
    // A new clip cuts the one playing short with a ramp of a few milliseconds, never a click.
    virtual void startClip(std::span<const uint8_t> voc) = 0;
    // A clip of speech: the music is lowered while it plays and comes back smoothly after. Under a
    // word of a sum it only steps back; under a sentence it all but stops, so that every word of it
    // is heard.
    enum class Speech { Word, Sentence };
    virtual void startSpeech(std::span<const uint8_t> voc, Speech kind) = 0;
    virtual void stopClip() = 0;
    virtual bool isClipPlaying() = 0;
    // The PC speaker: a square wave at hz, or silence.
    virtual void speakerOn(unsigned hz) = 0;
    virtual void speakerOff() = 0;
    virtual void shutdown() = 0;
};

// Held while it lives: the lock of a folder, which copies of the program sharing the folder take in
// turn around a read-change-replace of one file, so that none replaces what another has just added.
class FolderLock {
public:
    virtual ~FolderLock() = default;
};

// Files of one folder. Names are plain file names; anything else is refused. Only regular files are
// read: a named pipe, socket or device of that name counts as no file.
class Folder {
public:
    virtual ~Folder() = default;
    virtual bool fileOpenable(std::string_view name) = 0;
    // True when the folder holds an entry of that name other than a named pipe, socket or device.
    virtual bool nameTaken(std::string_view name) = 0;
    // True when the folder holds anything of that name, even what is no file to read (a named pipe, a
    // device, a folder, a broken link).
    virtual bool entryExists(std::string_view name) = 0;
    virtual std::unique_ptr<PlatformFile> openFile(std::string_view name) = 0;  // for reading
    // Replaces the file on close, through a symbolic link to where it leads, keeping its mode; null for
    // a write-protected file and where the name leads to something other than a regular file (a
    // device, a pipe, a folder), which is left as it is. Where the folder takes no new file, the file
    // is rewritten in place.
    virtual std::unique_ptr<PlatformFile> createFile(std::string_view name) = 0;
    // The folder's lock, waiting for it up to wait on the real clock (another copy's save is the
    // other program's time, not this one's); null when another copy held it all that time. Where the
    // folder cannot be locked at all, a lock that holds nothing: the program goes on as it always did.
    virtual std::unique_ptr<FolderLock> lockFolder(std::chrono::milliseconds wait) = 0;
};

// Where the files the program writes are kept, as the grown-ups' pages and the first-run screen
// describe it.
enum class FilesKept {
    InAFolder,           // writtenFilesFolder, a folder of the computer
    InPageStorage,       // the browser's storage for the page, which the browser may clear when short of room
    InPageStorageForGood,  // the same, which the browser has agreed to keep
};

// The machine is also the Folder of the program's current directory.
class Platform : public Folder {
public:
    virtual ~Platform() = default;

    // Display. Switching mode clears the memory of the new mode; graphics mode also resets the DAC
    // to the default colours.
    virtual void setDisplayMode(DisplayMode mode) = 0;
    virtual DisplayMode displayMode() const = 0;
    virtual std::span<uint8_t, ScreenBytes> graphicsMemory() = 0;
    virtual void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) = 0;
    // 80x25 cells of (character, attribute), row by row.
    virtual std::span<uint8_t, TextBytes> textMemory() = 0;
    virtual void setCursorPosition(int column, int row) = 0;  // counted from 0
    virtual void setCursorVisible(bool visible) = 0;

    // Console and keyboard. Keys are DOS key codes: a character, or 0 followed by a scan code.
    virtual bool keyWaiting() = 0;
    virtual uint8_t readKey() = 0;  // waits for a key
    // Reads a line with echo and the console's editing; at most maxChars characters are kept.
    virtual std::string readLine(std::size_t maxChars) = 0;
    virtual void writeText(std::string_view text, uint8_t colour) = 0;  // text colour 0..15
    // A problem the program works around and goes on: one line on standard error, never on screen.
    virtual void reportProblem(std::string_view message) = 0;
    virtual void clearScreen() = 0;
    virtual void disableCtrlBreak() = 0;
    // The program now waits for an answer to question, a line of at most longestLine characters;
    // TypedQuestion::None when it waits no more.
    virtual void questionAsked(TypedQuestion question, std::size_t longestLine) = 0;

    // Mouse driver.
    virtual bool resetMouse() = 0;  // true when a driver answers
    virtual MouseDriverReading readMouseDriver() = 0;
    virtual void setMouseDriverPosition(uint16_t x, uint16_t y) = 0;
    virtual void setMouseDriverRangeX(uint16_t minX, uint16_t maxX) = 0;
    virtual void setMouseDriverRangeY(uint16_t minY, uint16_t maxY) = 0;

    // Clock. Reading the clock is a poll: when nothing else happens it lets time pass, never beyond the
    // clock's next change.
    virtual TimeOfDay timeOfDay() = 0;
    virtual void delayMilliseconds(unsigned ms) = 0;
    // Said on each pass of a loop that waits for a click, a key or the clock's next step of so many
    // hundredths of a second (100: its next second; a frame loop's 5 or 10), and does nothing by itself
    // in between: the machine may sleep until that step or the next input instead of waking at each
    // tick of the clock. It holds until the next tick or input.
    virtual void nothingBeforeClockStep(unsigned hundredths) {}
    // Nobody can see the game now (a browser tab behind another): an area pauses as Space pauses it.
    // A window that is covered or minimised stays as it always was.
    virtual bool playerAway() { return false; }
    // The local date and time, in seconds since 1970-01-01 00:00 local time, on the same clock as
    // timeOfDay; reading it lets no time pass.
    virtual int64_t localSeconds() = 0;
    // The folder that holds the files the program writes, as a person would look for it.
    virtual std::string writtenFilesFolder() const = 0;
    virtual FilesKept filesKept() { return FilesKept::InAFolder; }
    // keep saves what the program saves when its window is closed (the settings). A page may be closed
    // without warning once it is hidden: its machine calls keep when the page is hidden or goes. A
    // window needs none: closing it ends the program, which then saves. An empty keep: none.
    virtual void keepOnLeaving(std::function<void()> keep) { (void)keep; }
    // Whether the play keys + and - change the volumes (the grown-ups' gate keeps them for grown-ups),
    // told as each area begins: a page offers buttons for them only when they do.
    virtual void volumeKeysOffered(bool offered) { (void)offered; }

    virtual SoundKit& soundKit() = 0;

    // A scene has begun: nothing on the real machine; the simulator logs it and scripts wait for it.
    virtual void sceneEntered(std::string_view name, int number = -1) = 0;
};

}  // namespace numora
