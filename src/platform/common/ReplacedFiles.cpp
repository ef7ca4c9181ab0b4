/*
 * Replaces a file whole. createReplacement sweeps the target's stale temporaries, creates a
 * uniquely named temporary locked with flock, and returns a ReplacementFile. Its close syncs,
 * renames over the target and syncs the folder, all through FileCalls so that other calls can
 * stand in. The flock separates live writers from dead ones, since removeAbandonedTemporary
 * deletes only a temporary whose lock it can take. Where no temporary can be made, rewriteInPlace
 * returns a RewrittenFile that buffers everything and writes it at close.
 */
#include "platform/common/ReplacedFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace numora {

namespace {

constexpr std::string_view TemporarySuffix = ".new";
constexpr std::string_view NameCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t UniquePartLength = 6;
constexpr int MostNameAttempts = 100;

// ".QIL.CFG.k3x9q1.new" for QIL.CFG: hidden, beside the file, and one name per save.
std::string temporaryPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + "."; }

// Matches exactly prefix, six characters from NameCharacters and ".new". With prefix ".QIL.CFG.",
// ".QIL.CFG.k3x9q1.new" matches; ".QIL.CFG.K3X9Q1.new" (capitals) and ".QIL.CFG.abc.new" (length)
// do not.
bool isTemporaryOf(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + UniquePartLength + TemporarySuffix.size()) return false;
    if (!entry.starts_with(prefix) || !entry.ends_with(TemporarySuffix)) return false;
    const std::string_view unique = std::string_view(entry).substr(prefix.size(), UniquePartLength);
    return unique.find_first_not_of(NameCharacters) == std::string_view::npos;
}

// Device and inode identify a file whatever its name.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    std::vector<std::filesystem::path> candidates;
    // All candidates are gathered before any is removed, so deleting does not disturb the
    // iteration; an unreadable folder yields none.
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error))
        if (isTemporaryOf(entry.path().filename().string(), prefix)) candidates.push_back(entry.path());
    for (const std::filesystem::path& path : candidates) removeAbandonedTemporary(path);
}

std::filesystem::path uniqueTemporaryPath(const std::filesystem::path& target) {
    static constexpr std::size_t Choices = NameCharacters.size();
    // Each character is drawn from random_device, giving 36 choices in 6 places, 2,176,782,336
    // names.
    std::random_device entropy;
    std::uniform_int_distribution<std::size_t> pick(0, Choices - 1);
    std::string name = temporaryPrefix(target);
    for (std::size_t k = 0; k < UniquePartLength; ++k) name.push_back(NameCharacters[pick(entropy)]);
    name += TemporarySuffix;
    return target.parent_path() / name;
}

// A new temporary file, locked; -1 when the folder takes none.
int createLockedTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < MostNameAttempts; ++attempt) {
        temporary = uniqueTemporaryPath(target);
        // O_EXCL fails on a name that exists, so a taken name is retried with a fresh one, up to
        // 100 times. O_NOFOLLOW refuses a link. Any other error means the folder takes no new
        // file.
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Another copy cleaning up may have taken it for stale between the open and the lock.
        struct stat info {};
        // A link count of 0 means the name was already unlinked, so writes would reach a file
        // nobody can find. It is closed and a new name tried.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        ::close(fd);
    }
    return -1;
}

class ReplacementFile final : public PlatformFile {
public:
    ReplacementFile(FileCalls& calls, int fd, std::filesystem::path temporary, std::filesystem::path target,
                    std::function<void()> onReplaced)
        : calls_(calls), fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)),
          onReplaced_(std::move(onReplaced)) {}
    // fd_ still open here means close was never called, so the temporary is deleted and the target
    // left as it was.
    ~ReplacementFile() override {
        if (fd_ < 0) return;
        ::unlink(temporary_.c_str());
        ::close(fd_);
    }
    // Write-only: seeking and reading are refused.
    bool seek(uint32_t) override { return false; }
    std::size_t read(std::span<uint8_t>) override { return 0; }
    bool write(std::span<const uint8_t> bytes) override { return fd_ >= 0 && calls_.write(fd_, bytes); }
    bool size(uint64_t& bytes) override { return sizeOfOpenFile(fd_, bytes); }
    // The lock is held until the new file stands under its name.
    bool close() override {
        if (fd_ < 0) return false;
        // The contents are synced before the rename, so after a power cut the name never leads to
        // unwritten data. The folder is synced after the rename to make the rename itself last. If
        // either step fails, the temporary is removed and the old file stays.
        const bool replaced = calls_.sync(fd_) && calls_.rename(temporary_, target_);
        if (replaced) calls_.syncFolder(target_.parent_path());
        else ::unlink(temporary_.c_str());
        ::close(fd_);
        fd_ = -1;
        // The callback runs only after a successful rename, with the descriptor already closed.
        if (replaced) onReplaced_();
        return replaced;
    }

private:
    FileCalls& calls_;
    int fd_;
    std::filesystem::path temporary_;
    std::filesystem::path target_;
    std::function<void()> onReplaced_;
};

// The new contents are written at close in one write from the start, which a kill cannot split,
// then the old tail is cut.
class RewrittenFile final : public PlatformFile {
public:
    RewrittenFile(int fd, std::function<void()> onReplaced) : fd_(fd), onReplaced_(std::move(onReplaced)) {}
    ~RewrittenFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    bool seek(uint32_t) override { return false; }
    std::size_t read(std::span<uint8_t>) override { return 0; }
    // Writes only fill the buffer; nothing reaches the disk before close, and after close every
    // write fails.
    bool write(std::span<const uint8_t> bytes) override {
        contents_.insert(contents_.end(), bytes.begin(), bytes.end());
        return fd_ >= 0;
    }
    // Reports the bytes buffered so far, not the file on disk.
    bool size(uint64_t& bytes) override {
        bytes = contents_.size();
        return fd_ >= 0;
    }
    bool close() override {
        if (fd_ < 0) return false;
        // All the contents go from offset 0, then any old tail beyond them is cut, then the file
        // is synced. Old 100 bytes, new 60: bytes 0-59 are overwritten and ftruncate leaves 60.
        bool ok = ::pwrite(fd_, contents_.data(), contents_.size(), 0) == static_cast<ssize_t>(contents_.size()) &&
                  ::ftruncate(fd_, static_cast<off_t>(contents_.size())) == 0 && ::fsync(fd_) == 0;
        // close is attempted even after a failure, and its own failure fails the result too.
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

bool FileCalls::write(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A short write continues where it stopped; zero or an error gives up.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool FileCalls::sync(int fd) { return ::fsync(fd) == 0; }

bool FileCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The rename is already done; a file system that cannot sync a folder keeps the new file all the same.
void FileCalls::syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool sizeOfOpenFile(int fd, uint64_t& bytes) {
    struct stat info {};
    // A closed file (fd -1) or a failed fstat returns false and leaves bytes unchanged.
    if (fd < 0 || ::fstat(fd, &info) != 0) return false;
    bytes = static_cast<uint64_t>(info.st_size);
    return true;
}

std::optional<std::string> replacedNameOf(std::string_view temporaryName) {
    // tail is the dot before the unique part, six characters and ".new": 11 in all.
    // ".QIL.CFG.k3x9q1.new" (19 characters) gives substr(1, 7) = "QIL.CFG", and the whole pattern
    // is then checked against that name's prefix. Names of 12 characters or fewer are rejected.
    const std::size_t tail = 1 + UniquePartLength + TemporarySuffix.size();
    if (temporaryName.size() <= 1 + tail || !temporaryName.starts_with('.')) return std::nullopt;
    const std::filesystem::path target(std::string(temporaryName.substr(1, temporaryName.size() - 1 - tail)));
    if (!isTemporaryOf(std::string(temporaryName), temporaryPrefix(target))) return std::nullopt;
    return target.string();
}

// Nobody holds the lock of a temporary file left by a copy that died while writing it.
void removeAbandonedTemporary(const std::filesystem::path& path) {
    // O_NONBLOCK keeps a named pipe from blocking the open, and O_NOFOLLOW refuses a link.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat opened {}, named {};
    // The non-blocking lock succeeds only when no writer holds it. The lstat taken after the lock
    // must show the very file locked, so a different file now under that name is left alone.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named))
        ::unlink(path.c_str());
    ::close(fd);
}

FileCalls& systemFileCalls() {
    // One shared instance, made on first use.
    static FileCalls calls;
    return calls;
}

std::unique_ptr<PlatformFile> createReplacement(FileCalls& calls, const std::filesystem::path& target,
                                                std::optional<mode_t> mode, std::function<void()> onReplaced) {
    // A temporary that another copy is still writing keeps its lock and survives this sweep.
    removeStaleTemporaries(target);
    std::filesystem::path temporary;
    int fd = createLockedTemporary(target, temporary);
    if (fd < 0) return nullptr;
    // Without a mode, the file keeps the 0666 given at creation less the umask.
    if (mode) ::fchmod(fd, *mode);
    return std::make_unique<ReplacementFile>(calls, fd, std::move(temporary), target, std::move(onReplaced));
}

std::unique_ptr<PlatformFile> rewriteInPlace(const std::filesystem::path& target, std::function<void()> onReplaced) {
    // No O_TRUNC: the old contents stay whole until close writes the new ones, and O_NONBLOCK
    // keeps a pipe from blocking the open.
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    return std::make_unique<RewrittenFile>(fd, std::move(onReplaced));
}

}  // namespace numora
