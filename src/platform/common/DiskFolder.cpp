#include "platform/common/DiskFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace numora {

namespace {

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

DiskFolder::DiskFolder(std::filesystem::path directory, std::optional<std::filesystem::path> dataDirectory,
                       std::function<void(std::string_view)> onWritten)
    : directory_(std::move(directory)), dataDirectory_(std::move(dataDirectory)), onWritten_(std::move(onWritten)) {}

std::filesystem::path DiskFolder::pathOf(std::string_view name) const {
    return directory_ / std::filesystem::path(std::string(name));
}

std::filesystem::path DiskFolder::readPathOf(std::string_view name) const {
    std::filesystem::path own = pathOf(name);
    std::error_code error;
    if (!dataDirectory_ || std::filesystem::exists(std::filesystem::symlink_status(own, error))) return own;
    return *dataDirectory_ / std::filesystem::path(std::string(name));
}

bool DiskFolder::fileOpenable(std::string_view name) {
    if (!isPlainFileName(name)) return false;
    int fd = openRegularFile(readPathOf(name));
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool DiskFolder::nameTaken(std::string_view name) {
    if (!isPlainFileName(name)) return false;
    std::error_code error;
    std::filesystem::path path = readPathOf(name);
    return std::filesystem::exists(std::filesystem::symlink_status(path, error)) &&
           !std::filesystem::is_other(std::filesystem::status(path, error));
}

std::unique_ptr<PlatformFile> DiskFolder::openFile(std::string_view name) {
    if (!isPlainFileName(name)) return nullptr;
    int fd = openRegularFile(readPathOf(name));
    if (fd < 0) return nullptr;
    return std::make_unique<PosixFile>(fd, std::filesystem::path{}, std::filesystem::path{}, [] {});
}

std::unique_ptr<PlatformFile> DiskFolder::createFile(std::string_view name) {
    if (!isPlainFileName(name)) return nullptr;
    const std::filesystem::path target = followLinks(pathOf(name));
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) return nullptr;
    // A write-protected file is the user's choice to keep it as it is.
    if (replacing && S_ISREG(old.st_mode) && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return nullptr;
    std::string fileName(name);
    auto onReplaced = [this, fileName] {
        if (onWritten_) onWritten_(fileName);
    };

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
