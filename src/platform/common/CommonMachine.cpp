#include "platform/common/CommonMachine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace numora {

namespace {

// The first sixteen colours of the VGA's power-on table, then a grey ramp; the program sets its own
// palette before it draws anything that matters.
RgbPalette defaultDac() {
    static constexpr uint8_t basic[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    RgbPalette dac{};
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) dac[i * 3 + k] = basic[i][k];
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) dac[(16 + i) * 3 + k] = static_cast<uint8_t>(i * 63 / 15);
    return dac;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// A regular file opened for reading, or -1. The open does not wait: on a named pipe it would block
// until some writer came, and such an entry counts as no file at all.
int openRegularFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Where a path really leads, its symbolic links followed, so that a file is replaced where it lies.
std::filesystem::path followLinks(std::filesystem::path path) {
    constexpr int MostLinks = 40;  // as many as the system itself follows
    std::error_code error;
    for (int links = 0; links < MostLinks && std::filesystem::is_symlink(path, error); ++links) {
        std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

class PosixFile final : public PlatformFile {
public:
    // For a created file, finalPath is where the temporary file goes when it is closed.
    PosixFile(int fd, std::filesystem::path tempPath, std::filesystem::path finalPath,
              std::function<void()> onReplaced)
        : fd_(fd), tempPath_(std::move(tempPath)), finalPath_(std::move(finalPath)),
          onReplaced_(std::move(onReplaced)) {}
    ~PosixFile() override {
        if (fd_ >= 0) ::close(fd_);
        if (!tempPath_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(tempPath_, ignored);
        }
    }
    bool seek(uint32_t offset) override {
        return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
    }
    std::size_t read(std::span<uint8_t> bytes) override {
        std::size_t done = 0;
        while (fd_ >= 0 && done < bytes.size()) {
            ssize_t n = ::read(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }
    bool write(std::span<const uint8_t> bytes) override {
        std::size_t done = 0;
        while (fd_ >= 0 && done < bytes.size()) {
            ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }
    bool size(uint32_t& bytes) override {
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0) return false;
        bytes = static_cast<uint32_t>(info.st_size);
        return true;
    }
    bool close() override {
        if (fd_ < 0) return false;
        bool ok = true;
        if (!tempPath_.empty()) ok = ::fsync(fd_) == 0;
        ok = (::close(fd_) == 0) && ok;
        fd_ = -1;
        if (!tempPath_.empty()) {
            if (ok) ok = ::rename(tempPath_.c_str(), finalPath_.c_str()) == 0;
            if (ok) {
                tempPath_.clear();
                onReplaced_();
            }
        }
        return ok;
    }

private:
    int fd_;
    std::filesystem::path tempPath_;
    std::filesystem::path finalPath_;
    std::function<void()> onReplaced_;
};

// A file rewritten where it stands, for a folder that takes no new file: the new contents are
// written at close in one write from the start, which a kill cannot split, then the old tail is cut.
class RewrittenFile final : public PlatformFile {
public:
    RewrittenFile(int fd, std::function<void()> onReplaced) : fd_(fd), onReplaced_(std::move(onReplaced)) {}
    ~RewrittenFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    bool seek(uint32_t) override { return false; }
    std::size_t read(std::span<uint8_t>) override { return 0; }
    bool write(std::span<const uint8_t> bytes) override {
        contents_.insert(contents_.end(), bytes.begin(), bytes.end());
        return fd_ >= 0;
    }
    bool size(uint32_t& bytes) override {
        bytes = static_cast<uint32_t>(contents_.size());
        return fd_ >= 0;
    }
    bool close() override {
        if (fd_ < 0) return false;
        bool ok = ::pwrite(fd_, contents_.data(), contents_.size(), 0) == static_cast<ssize_t>(contents_.size()) &&
                  ::ftruncate(fd_, static_cast<off_t>(contents_.size())) == 0 && ::fsync(fd_) == 0;
        ok = (::close(fd_) == 0) && ok;
        fd_ = -1;
        if (ok) onReplaced_();
        return ok;
    }

private:
    int fd_;
    std::vector<uint8_t> contents_;
    std::function<void()> onReplaced_;
};

}  // namespace

CommonMachine::CommonMachine(std::filesystem::path directory, std::optional<std::filesystem::path> dataDirectory)
    : directory_(std::move(directory)), dataDirectory_(std::move(dataDirectory)) {
    clearScreen();
    dac_ = defaultDac();
}

void CommonMachine::setDisplayMode(DisplayMode mode) {
    mode_ = mode;
    if (mode == DisplayMode::Graphics) {
        graphics_.fill(0);
        dac_ = defaultDac();
    } else {
        clearScreen();
        cursorVisible_ = true;
    }
}

void CommonMachine::setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* entry = &dac_[index * 3];
    entry[0] = red & 63;
    entry[1] = green & 63;
    entry[2] = blue & 63;
    dacChanged_ = true;
}

void CommonMachine::setCursorPosition(int column, int row) {
    cursorColumn_ = std::clamp(column, 0, TextColumns - 1);
    cursorRow_ = std::clamp(row, 0, TextRows - 1);
}

bool CommonMachine::takeDisplayChanged() {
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
    if (keys_.empty()) idlePoll();
    return !keys_.empty();
}

uint8_t CommonMachine::readKey() {
    while (keys_.empty()) idlePoll();
    uint8_t code = keys_.front();
    keys_.pop_front();
    return code;
}

void CommonMachine::pushExtendedKey(uint8_t scanCode) {
    keys_.push_back(0);
    keys_.push_back(scanCode);
}

std::string CommonMachine::readLine(std::size_t maxChars) {
    std::string line;
    for (;;) {
        uint8_t key = readKey();
        if (key == 0) {
            readKey();  // an extended key has no place in a line
        } else if (key == '\r' || key == '\n') {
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
    std::memmove(text_.data(), text_.data() + TextColumns * 2, (TextRows - 1) * TextColumns * 2);
    for (int column = 0; column < TextColumns; ++column) {
        text_[((TextRows - 1) * TextColumns + column) * 2] = ' ';
        text_[((TextRows - 1) * TextColumns + column) * 2 + 1] = 7;
    }
}

void CommonMachine::putCharacter(uint8_t character, uint8_t attribute) {
    switch (character) {
    case '\r': cursorColumn_ = 0; return;
    case '\n': cursorColumn_ = 0; ++cursorRow_; break;
    case '\b':
        if (cursorColumn_ > 0) --cursorColumn_;
        return;
    default: {
        std::size_t cell = (static_cast<std::size_t>(cursorRow_) * TextColumns + cursorColumn_) * 2;
        text_[cell] = character;
        text_[cell + 1] = attribute;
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

void CommonMachine::writeText(std::string_view text, uint8_t colour) {
    for (char c : text) putCharacter(static_cast<uint8_t>(c), colour & 15);
    echoConsoleText(pcTextToUtf8(text));
}

std::string CommonMachine::lastConsoleLine() const {
    int row = cursorColumn_ == 0 ? cursorRow_ - 1 : cursorRow_;
    if (row < 0) return {};
    std::string line;
    for (int column = 0; column < TextColumns; ++column)
        line.push_back(static_cast<char>(text_[(static_cast<std::size_t>(row) * TextColumns + column) * 2]));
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
    MouseDriverReading reading{static_cast<uint16_t>(mouseX_), static_cast<uint16_t>(mouseY_),
                               static_cast<uint16_t>(buttonsDown_ | buttonsLatched_)};
    buttonsLatched_ = 0;
    return reading;
}

void CommonMachine::moveMouseTo(int driverX, int driverY) {
    mouseX_ = std::clamp(driverX, rangeMinX_, rangeMaxX_);
    mouseY_ = std::clamp(driverY, rangeMinY_, rangeMaxY_);
}

void CommonMachine::setMouseButtons(uint16_t buttons) {
    buttonsLatched_ |= buttons & ~buttonsDown_;
    buttonsDown_ = buttons;
}

void CommonMachine::setMouseDriverPosition(uint16_t x, uint16_t y) { moveMouseTo(x, y); }

void CommonMachine::setMouseDriverRangeX(uint16_t minX, uint16_t maxX) {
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

uint64_t CommonMachine::nextClockChange(uint64_t millisecondsSinceMidnight) {
    uint64_t day = millisecondsSinceMidnight - millisecondsSinceMidnight % DayMilliseconds;
    uint64_t ms = millisecondsSinceMidnight % DayMilliseconds;
    uint64_t nextTick = ms * TimerHz / (TimerCountsPerTick * 1000) + 1;
    uint64_t changesAt = (nextTick * TimerCountsPerTick * 1000 + TimerHz - 1) / TimerHz;
    return day + std::min(changesAt, DayMilliseconds);
}

TimeOfDay CommonMachine::timeOfDay() {
    idlePoll();
    return timeOfDayAt(clockMilliseconds());
}

std::filesystem::path CommonMachine::pathOf(std::string_view name) const {
    return directory_ / std::filesystem::path(std::string(name));
}

std::filesystem::path CommonMachine::readPathOf(std::string_view name) const {
    std::filesystem::path own = pathOf(name);
    std::error_code error;
    if (!dataDirectory_ || std::filesystem::exists(std::filesystem::symlink_status(own, error))) return own;
    return *dataDirectory_ / std::filesystem::path(std::string(name));
}

bool CommonMachine::fileOpenable(std::string_view name) {
    if (!isPlainFileName(name)) return false;
    int fd = openRegularFile(readPathOf(name));
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool CommonMachine::nameTaken(std::string_view name) {
    if (!isPlainFileName(name)) return false;
    std::error_code error;
    std::filesystem::path path = readPathOf(name);
    return std::filesystem::exists(std::filesystem::symlink_status(path, error)) &&
           !std::filesystem::is_other(std::filesystem::status(path, error));
}

std::unique_ptr<PlatformFile> CommonMachine::openFile(std::string_view name) {
    if (!isPlainFileName(name)) return nullptr;
    int fd = openRegularFile(readPathOf(name));
    if (fd < 0) return nullptr;
    return std::make_unique<PosixFile>(fd, std::filesystem::path{}, std::filesystem::path{}, [] {});
}

std::unique_ptr<PlatformFile> CommonMachine::createFile(std::string_view name) {
    if (!isPlainFileName(name)) return nullptr;
    const std::filesystem::path target = followLinks(pathOf(name));
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) return nullptr;
    // A write-protected file is the user's choice to keep it as it is.
    if (replacing && S_ISREG(old.st_mode) && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return nullptr;
    std::string fileName(name);
    auto onReplaced = [this, fileName] { fileWritten(fileName); };

    // One temporary name per file, so a write cut short by a kill leaves one file that the next
    // write of the same file takes over.
    const std::filesystem::path temporary = target.parent_path() / ("." + target.filename().string() + ".new");
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
        if (replacing) ::fchmod(fd, old.st_mode & 07777);
        return std::make_unique<PosixFile>(fd, temporary, target, onReplaced);
    }
    if (!replacing || !S_ISREG(old.st_mode)) return nullptr;
    fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    return std::make_unique<RewrittenFile>(fd, onReplaced);
}

}  // namespace numora
