/*
 * Serves the files of one folder by plain name. Reads fall back to the data folder only when the
 * folder itself has no entry of that name. Writes go through createReplacement, or through a
 * rewrite in place when the folder takes no new file. Each lookup or create records in fileNote_
 * which file was sought and where. Names pass isPlainFileName before any path is built, so no name
 * can reach outside the folder. lockFolder holds an flock on the folder itself until the returned
 * object is destroyed.
 */
#include "platform/common/DiskFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace numora {

namespace {

// Rejects empty, "." and "..", any slash or backslash, and an embedded NUL, which would cut short
// the C string handed to the system; e.g. "sub/QIL.CFG" and "..\x" fail, "QIL.CFG" passes.
bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Where a path really leads, its symbolic links followed, so that a file is replaced where it lies.
std::filesystem::path followLinks(std::filesystem::path path) {
    constexpr int MostLinks = 40;  // as many as the system itself follows
    std::error_code error;
    // Each step follows one link, resolving a relative target against the folder holding the link
    // (/d/a -> b gives /d/b). The count stops a loop of links, and a read error returns the path
    // reached so far.
    for (int links = 0; links < MostLinks && std::filesystem::is_symlink(path, error); ++links) {
        std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// A regular file open for reading.
class ReadFile final : public PlatformFile {
public:
    explicit ReadFile(int fd) : fd_(fd) {}
    ~ReadFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    // Succeeds only when lseek lands exactly on offset; a closed file answers false.
    bool seek(uint32_t offset) override {
        return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
    }
    // Loops because read may return fewer bytes than asked. It stops at end of file or on an
    // error, so the count returned may be below bytes.size().
    std::size_t read(std::span<uint8_t> bytes) override {
        std::size_t done = 0;
        while (fd_ >= 0 && done < bytes.size()) {
            ssize_t n = ::read(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }
    // Opened O_RDONLY, so writing is refused outright.
    bool write(std::span<const uint8_t>) override { return false; }
    bool size(uint64_t& bytes) override { return sizeOfOpenFile(fd_, bytes); }
    // Setting fd_ to -1 keeps the destructor from closing the descriptor again; a second close
    // returns false.
    bool close() override {
        if (fd_ < 0) return false;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// The folder opened and locked; -1 for a lock that holds nothing.
class HeldFolderLock final : public FolderLock {
public:
    explicit HeldFolderLock(int fd) : fd_(fd) {}
    ~HeldFolderLock() override {
        if (fd_ >= 0) ::close(fd_);  // closing the folder lets the lock go
    }
    HeldFolderLock(const HeldFolderLock&) = delete;
    HeldFolderLock& operator=(const HeldFolderLock&) = delete;

private:
    int fd_;
};

}  // namespace

// The open does not wait: on a named pipe it would block until some writer came.
std::unique_ptr<PlatformFile> openRegularFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat info {};
    // fstat checks the descriptor actually opened, not the name, so the kind tested is the kind
    // that will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<ReadFile>(fd);
}

// fileCalls_ starts at the real system calls; useFileCalls may swap them before any create.
DiskFolder::DiskFolder(std::filesystem::path directory, std::optional<std::filesystem::path> dataDirectory,
                       std::function<void(std::string_view)> onWritten)
    : directory_(std::move(directory)), dataDirectory_(std::move(dataDirectory)), onWritten_(std::move(onWritten)),
      fileCalls_(&systemFileCalls()) {}

// Does no check of its own; every caller passes the name through isPlainFileName first.
std::filesystem::path DiskFolder::pathOf(std::string_view name) const {
    return directory_ / std::filesystem::path(std::string(name));
}

std::filesystem::path DiskFolder::readPathOf(std::string_view name) const {
    std::filesystem::path own = pathOf(name);
    std::error_code error;
    // symlink_status does not follow links, so the folder's own entry wins whenever it exists in
    // any form, even as a broken link. Only with no entry at all, and a data folder given, does
    // the read go to the data folder.
    if (!dataDirectory_ || std::filesystem::exists(std::filesystem::symlink_status(own, error))) return own;
    return *dataDirectory_ / std::filesystem::path(std::string(name));
}

std::unique_ptr<PlatformFile> DiskFolder::openFile(std::string_view name) {
    if (!isPlainFileName(name)) return nullptr;
    const std::filesystem::path path = readPathOf(name);
    std::unique_ptr<PlatformFile> file = openRegularFile(path);
    // When readPathOf chose the data folder, the note names both folders searched.
    if (file) noteFile(name, "The file is " + path.string() + ".");
    else if (path.parent_path() == directory_) noteFile(name, "Looked in " + directory_.string() + ".");
    else noteFile(name, "Looked in " + directory_.string() + " and in " + path.parent_path().string() + ".");
    return file;
}

// Opens the file and drops it at once, so the test is as strict as openFile (regular files only)
// and also replaces the file note.
bool DiskFolder::fileOpenable(std::string_view name) { return openFile(name) != nullptr; }

bool DiskFolder::nameTaken(std::string_view name) {
    if (!isPlainFileName(name)) return false;
    std::error_code error;
    std::filesystem::path path = readPathOf(name);
    // An entry counts unless it leads to a device, pipe or socket. A broken link still counts,
    // because status then reports not_found, which is_other rejects.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error)) &&
           !std::filesystem::is_other(std::filesystem::status(path, error));
}

bool DiskFolder::entryExists(std::string_view name) {
    std::error_code error;
    // Any entry at all counts, links not followed.
    return isPlainFileName(name) && std::filesystem::exists(std::filesystem::symlink_status(readPathOf(name), error));
}

std::unique_ptr<PlatformFile> DiskFolder::createFile(std::string_view name) {
    if (!isPlainFileName(name)) return nullptr;
    // Links are followed, so the file they lead to is replaced and the link itself stays.
    return createFileAt(name, followLinks(pathOf(name)));
}

std::unique_ptr<PlatformFile> DiskFolder::createFileInPlaceOfLink(std::string_view name) {
    if (!isPlainFileName(name)) return nullptr;
    // The unfollowed path makes the rename replace a link of that name with the new file.
    return createFileAt(name, pathOf(name));
}

std::unique_ptr<PlatformFile> DiskFolder::createFileAt(std::string_view name, const std::filesystem::path& target) {
    // The note names the folder where the temporary file and the rename happen.
    noteFile(name, "The folder is " + target.parent_path().string() + ".");
    struct stat old {};
    // A link left at target is what gets replaced: the new file takes a new file's permissions.
    const bool replacing = ::lstat(target.c_str(), &old) == 0 && !S_ISLNK(old.st_mode);
    // A device, pipe or folder where the file should be is not the program's to replace.
    if (replacing && !S_ISREG(old.st_mode)) {
        // When links led elsewhere, the message names both the name's own path and where it led.
        const std::string what = target == pathOf(name)
                                     ? target.string() + " is"
                                     : pathOf(name).string() + " leads to " + target.string() + ", which is";
        noteFile(name, what + " not a regular file: nothing was replaced.");
        return nullptr;
    }
    // A write-protected file is the user's choice to keep it as it is.
    if (replacing && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        noteFile(name, target.string() + " is write-protected.");
        return nullptr;
    }
    // The name is copied into a string captured by value, since the callback runs at close, after
    // the caller's view may be gone.
    std::string fileName(name);
    auto onReplaced = [this, fileName] {
        if (onWritten_) onWritten_(fileName);
    };
    // An existing regular file passes on its permission bits (07777 covers rwx for all plus
    // setuid, setgid and sticky). A new file, or one replacing a link, gets the mode its creation
    // gives.
    std::unique_ptr<PlatformFile> file = createReplacement(
        *fileCalls_, target, replacing ? std::optional<mode_t>(old.st_mode & 07777) : std::nullopt, onReplaced);
    // A null result for a new name stays null. Only an existing regular file falls back to being
    // rewritten where it stands.
    if (file || !replacing) return file;
    return rewriteInPlace(target, onReplaced);
}

// Three outcomes: a lock on the folder's descriptor; a lock holding -1 when the folder cannot be
// opened or flock fails for another reason; null when another holder keeps the lock past the wait.
// With a 25 ms wait, tries fall at about 0, 10, 20 and 25 ms.
std::unique_ptr<FolderLock> DiskFolder::lockFolder(std::chrono::milliseconds wait) {
    constexpr std::chrono::milliseconds Retry{10};
    int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::make_unique<HeldFolderLock>(-1);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::make_unique<HeldFolderLock>(fd);
        // EINTR is treated like a held lock and retried.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return std::make_unique<HeldFolderLock>(-1);  // a file system without locks
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            ::close(fd);
            return nullptr;
        }
        // The sleep never runs past the time left, so the last try falls at the deadline.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, Retry));
    }
}

// Each call overwrites the previous note; only the latest lookup is kept.
void DiskFolder::noteFile(std::string_view name, std::string where) {
    fileNote_.name = name;
    fileNote_.where = std::move(where);
}

}  // namespace numora
