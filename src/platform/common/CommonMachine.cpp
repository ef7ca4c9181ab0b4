/*
 * Keeps the display memory, colour table, text console, key queue and mouse-driver state that a
 * derived machine feeds through pushKey, pushExtendedKey, moveMouseTo and setMouseButtons. Each
 * read that could wait (keyWaiting, readKey, readMouseDriver, timeOfDay) first calls idlePoll, so
 * the derived machine takes in input and lets time pass. The time of day is derived from
 * clockMilliseconds in whole 18.2 Hz timer ticks, as the DOS clock reports it. takeDisplayChanged
 * compares the live memory with copies of what was last shown, so a repaint happens only on a
 * change. File calls go to the DiskFolder, which reports each file it puts in place through
 * fileWritten.
 */
#include "platform/common/CommonMachine.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace numora {

namespace {

// The first sixteen colours of the VGA's power-on table, then a grey ramp; the program sets its own
// palette before it draws anything that matters.
RgbPalette defaultDac() {
    static constexpr uint8_t basic[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    // Entries 32 to 255 stay zero, that is black.
    RgbPalette dac{};
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) dac[i * 3 + k] = basic[i][k];
    // Entry 16+i gets i*63/15 in each channel: i=0 gives 0, i=7 gives 29, i=15 gives 63.
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) dac[(16 + i) * 3 + k] = static_cast<uint8_t>(i * 63 / 15);
    return dac;
}

}  // namespace

CommonMachine::CommonMachine(std::filesystem::path directory, std::optional<std::filesystem::path> dataDirectory)
    : folder_(std::move(directory), std::move(dataDirectory), [this](std::string_view name) { fileWritten(name); }) {
    // Zero-filled text memory would hold NUL characters; clearing fills it with blanks of
    // attribute 7 and homes the cursor.
    clearScreen();
    dac_ = defaultDac();
}

void CommonMachine::setDisplayMode(DisplayMode mode) {
    mode_ = mode;
    if (mode == DisplayMode::Graphics) {
        // Text memory is left as it is in graphics mode; the text branch below also makes the
        // cursor visible again.
        graphics_.fill(0);
        dac_ = defaultDac();
    } else {
        clearScreen();
        cursorVisible_ = true;
    }
}

void CommonMachine::setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    // An index of at most 255 reaches byte 765 of the 768. The mask keeps six bits: 70 becomes 6.
    // Any write flags a repaint, even an unchanged value.
    uint8_t* entry = &dac_[index * 3];
    entry[0] = red & 63;
    entry[1] = green & 63;
    entry[2] = blue & 63;
    dacChanged_ = true;
}

void CommonMachine::setCursorPosition(int column, int row) {
    // Out-of-range positions are pulled to the edge: (90, -1) becomes (79, 0).
    cursorColumn_ = std::clamp(column, 0, TextColumns - 1);
    cursorRow_ = std::clamp(row, 0, TextRows - 1);
}

bool CommonMachine::takeDisplayChanged() {
    // A DAC write or a mode switch forces a repaint even when the memory matches the stale copy.
    // The first call always reports a change, because shownMode_ starts as Graphics while mode_
    // starts as Text.
    bool changed = dacChanged_ || mode_ != shownMode_;
    dacChanged_ = false;
    shownMode_ = mode_;
    if (mode_ == DisplayMode::Graphics) {
        if (changed || graphics_ != shownGraphics_) {
            shownGraphics_ = graphics_;
            changed = true;
        }
    } else if (changed || text_ != shownText_ || cursorColumn_ != shownCursorColumn_ ||
               cursorRow_ != shownCursorRow_) {
        shownText_ = text_;
        shownCursorColumn_ = cursorColumn_;
        shownCursorRow_ = cursorRow_;
        changed = true;
    }
    return changed;
}

bool CommonMachine::keyWaiting() {
    // A queued key is answered without letting time pass.
    if (keys_.empty()) idlePoll();
    return !keys_.empty();
}

uint8_t CommonMachine::readKey() {
    while (keys_.empty()) idlePoll();
    uint8_t code = keys_.front();
    keys_.pop_front();
    return code;
}

// The length of the line is not used here.
void CommonMachine::questionAsked(TypedQuestion question, std::size_t) { question_ = question; }

void CommonMachine::pushExtendedKey(uint8_t scanCode) {
    // The DOS convention: readKey returns the 0, then the scan code on the next call.
    keys_.push_back(0);
    keys_.push_back(scanCode);
}

std::string CommonMachine::readLine(std::size_t maxChars) {
    std::string line;
    for (;;) {
        uint8_t key = readKey();
        if (key == 0) {
            // The second read drops the scan code, so the pair never reaches the line.
            readKey();  // an extended key has no place in a line
        } else if (key == '\r' || key == '\n') {
            // The line is returned without its ending; Return alone gives an empty line.
            writeText("\n", 7);
            return line;
        } else if (key == 8) {
            if (!line.empty()) {
                line.pop_back();
                writeText("\b \b", 7);
            }
        } else if (key == 27) {
            writeText(std::string(line.size(), '\b') + std::string(line.size(), ' ') +
                          std::string(line.size(), '\b'),
                      7);
            line.clear();
        } else if (key >= 32 && line.size() < maxChars) {
            line.push_back(static_cast<char>(key));
            writeText(std::string(1, static_cast<char>(key)), 7);
        }
    }
}

void CommonMachine::scrollUp() {
    // Rows 1 to 24 move up one row; the last row is then blanked with attribute 7.
    std::memmove(text_.data(), text_.data() + TextColumns * 2, (TextRows - 1) * TextColumns * 2);
    for (int column = 0; column < TextColumns; ++column) {
        text_[((TextRows - 1) * TextColumns + column) * 2] = ' ';
        text_[((TextRows - 1) * TextColumns + column) * 2 + 1] = 7;
    }
}

void CommonMachine::putCharacter(uint8_t character, uint8_t attribute) {
    switch (character) {
    // A carriage return leaves the row alone and so needs no scroll check; a newline breaks to
    // reach it.
    case '\r': cursorColumn_ = 0; return;
    case '\n': cursorColumn_ = 0; ++cursorRow_; break;
    case '\b':
        if (cursorColumn_ > 0) --cursorColumn_;
        return;
    default: {
        std::size_t cell = (static_cast<std::size_t>(cursorRow_) * TextColumns + cursorColumn_) * 2;
        text_[cell] = character;
        text_[cell + 1] = attribute;
        // Writing in column 79 wraps to the next row, which may scroll the screen.
        if (++cursorColumn_ == TextColumns) {
            cursorColumn_ = 0;
            ++cursorRow_;
        }
    }
    }
    if (cursorRow_ == TextRows) {
        scrollUp();
        cursorRow_ = TextRows - 1;
    }
}

void CommonMachine::reportProblem(std::string_view message) { std::cerr << message << std::endl; }

void CommonMachine::writeText(std::string_view text, uint8_t colour) {
    // Only the low four bits are used, so the attribute has no background bits.
    for (char c : text) putCharacter(static_cast<uint8_t>(c), colour & 15);
    echoConsoleText(pcTextToUtf8(text));
}

std::string CommonMachine::lastConsoleLine() const {
    // With the cursor at column 0, the line just ended by a newline is the row above; at row 0,
    // column 0 nothing has been written yet.
    int row = cursorColumn_ == 0 ? cursorRow_ - 1 : cursorRow_;
    if (row < 0) return {};
    std::string line;
    for (int column = 0; column < TextColumns; ++column)
        line.push_back(static_cast<char>(text_[(static_cast<std::size_t>(row) * TextColumns + column) * 2]));
    // Trailing blanks and NULs go; an all-blank row gives npos plus one, which is 0, so the whole
    // row is erased.
    line.erase(line.find_last_not_of(std::string_view(" \0", 2)) + 1);
    return pcTextToUtf8(line);
}

void CommonMachine::clearScreen() {
    for (std::size_t cell = 0; cell < TextBytes; cell += 2) {
        text_[cell] = ' ';
        text_[cell + 1] = 7;
    }
    cursorColumn_ = 0;
    cursorRow_ = 0;
}

bool CommonMachine::resetMouse() {
    // Without a mouse, the state is left untouched. A reset restores the 640x200 range, centres
    // the pointer and drops latched presses.
    if (!mousePresent_) return false;
    rangeMinX_ = 0;
    rangeMaxX_ = 639;
    rangeMinY_ = 0;
    rangeMaxY_ = 199;
    moveMouseTo(320, 100);
    buttonsLatched_ = 0;
    return true;
}

MouseDriverReading CommonMachine::readMouseDriver() {
    idlePoll();
    const uint64_t now = clockMilliseconds();
    // A button still down counts whenever it is read; a press already let go counts only when the
    // mouse is read soon enough after it to be the scene the child saw.
    const uint16_t released = buttonsLatched_ & ~buttonsDown_;
    // For example, a press at 1000 ms let go before the read counts when read at 1100 ms, but is
    // dropped at 1200 ms, since 1200 > 1150.
    if (released != 0 && now > lastPressMs_ + ListeningGapMs) buttonsLatched_ &= ~released;
    MouseDriverReading reading{static_cast<uint16_t>(mouseX_), static_cast<uint16_t>(mouseY_),
                               static_cast<uint16_t>(buttonsDown_ | buttonsLatched_)};
    // Each press is reported by one read only; a button still held shows again through
    // buttonsDown_.
    buttonsLatched_ = 0;
    return reading;
}

void CommonMachine::moveMouseTo(int driverX, int driverY) {
    mouseX_ = std::clamp(driverX, rangeMinX_, rangeMaxX_);
    mouseY_ = std::clamp(driverY, rangeMinY_, rangeMaxY_);
}

void CommonMachine::setMouseButtons(uint16_t buttons) {
    // Only buttons newly down count as presses. A press while a question waits queues 'n' for
    // Yes-or-No, or Return, which readLine takes as an empty line.
    const uint16_t pressed = buttons & ~buttonsDown_;
    if (pressed != 0) lastPressMs_ = clockMilliseconds();
    if (pressed != 0 && question_ != TypedQuestion::None) pushKey(question_ == TypedQuestion::YesOrNo ? 'n' : '\r');
    buttonsLatched_ |= pressed;
    buttonsDown_ = buttons;
}

void CommonMachine::setMouseDriverPosition(uint16_t x, uint16_t y) { moveMouseTo(x, y); }

void CommonMachine::setMouseDriverRangeX(uint16_t minX, uint16_t maxX) {
    // Bounds given in either order are accepted, and the current position is clamped into the new
    // range.
    rangeMinX_ = std::min(minX, maxX);
    rangeMaxX_ = std::max(minX, maxX);
    moveMouseTo(mouseX_, mouseY_);
}

void CommonMachine::setMouseDriverRangeY(uint16_t minY, uint16_t maxY) {
    rangeMinY_ = std::min(minY, maxY);
    rangeMaxY_ = std::max(minY, maxY);
    moveMouseTo(mouseX_, mouseY_);
}

namespace {
constexpr uint64_t DayMilliseconds = 24ull * 60 * 60 * 1000;
constexpr uint64_t TimerHz = 1193182;  // the system timer's input clock; 65,536 counts make a tick
constexpr uint64_t TimerCountsPerTick = 65536;
}  // namespace

TimeOfDay CommonMachine::timeOfDayAt(uint64_t millisecondsSinceMidnight) {
    // Whole ticks elapsed, turned back into hundredths: 100 ms gives 1 tick, which reads .05; 1000
    // ms gives 18 ticks, which read .98.
    uint64_t ms = millisecondsSinceMidnight % DayMilliseconds;
    uint64_t ticks = ms * TimerHz / (TimerCountsPerTick * 1000);
    uint64_t hundredths = ticks * TimerCountsPerTick * 100 / TimerHz;
    TimeOfDay time;
    time.hundredths = static_cast<uint8_t>(hundredths % 100);
    time.second = static_cast<uint8_t>(hundredths / 100 % 60);
    time.minute = static_cast<uint8_t>(hundredths / 6000 % 60);
    time.hour = static_cast<uint8_t>(hundredths / 360000 % 24);
    return time;
}

int64_t CommonMachine::localSeconds() {
    constexpr int64_t DaySeconds = 24 * 60 * 60;
    // clockMilliseconds may pass one day, so whole days carry into the seconds.
    return firstDay() * DaySeconds + static_cast<int64_t>(clockMilliseconds() / 1000);
}

uint64_t CommonMachine::nextClockChange(uint64_t millisecondsSinceMidnight) {
    // The next tick's moment is rounded up, so the clock really reads the new value then: from 0
    // ms the next change is at 55 ms. The cap holds the last tick of a day at midnight, where the
    // reading wraps to zero.
    uint64_t day = millisecondsSinceMidnight - millisecondsSinceMidnight % DayMilliseconds;
    uint64_t ms = millisecondsSinceMidnight % DayMilliseconds;
    uint64_t nextTick = ms * TimerHz / (TimerCountsPerTick * 1000) + 1;
    uint64_t changesAt = (nextTick * TimerCountsPerTick * 1000 + TimerHz - 1) / TimerHz;
    return day + std::min(changesAt, DayMilliseconds);
}

uint64_t CommonMachine::nextStepChange(uint64_t millisecondsSinceMidnight, unsigned hundredths) {
    const auto stepAt = [hundredths](uint64_t milliseconds) {
        const TimeOfDay time = timeOfDayAt(milliseconds);
        // A step size of 0 is treated as 1, avoiding a division by zero.
        return (((time.hour * 60u + time.minute) * 60u + time.second) * 100u + time.hundredths) / std::max(hundredths, 1u);
    };
    const unsigned step = stepAt(millisecondsSinceMidnight);
    uint64_t changesAt = nextClockChange(millisecondsSinceMidnight);
    while (stepAt(changesAt) == step) changesAt = nextClockChange(changesAt);
    return changesAt;
}

TimeOfDay CommonMachine::timeOfDay() {
    // Polling first lets a loop that watches the clock see time pass.
    idlePoll();
    return timeOfDayAt(clockMilliseconds());
}

std::string CommonMachine::stopReport() const {
    std::string line = lastConsoleLine();
    const DiskFolder::FileNote& note = folder_.lastFileNote();
    // An empty name is skipped, since finding an empty string would match any line.
    if (!note.name.empty() && line.find(note.name) != std::string::npos) line += "\n" + note.where;
    return line;
}

}  // namespace numora
