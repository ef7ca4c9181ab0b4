#pragma once
// The files of one folder on disk, with the installed data files read from a second folder when the
// first lacks them. A file is written to a temporary name and renamed over the old one when it is
// closed, so a kill leaves the old file or the new one, never half of either.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "platform/common/ReplacedFiles.h"

namespace numora {

// A regular file open for reading, or null for anything else (a named pipe, a device, a folder); the
// open never waits.
std::unique_ptr<PlatformFile> openRegularFile(const std::filesystem::path& path);

class DiskFolder final : public Folder {
public:
    // onWritten hears the name of every file put in place.
    explicit DiskFolder(std::filesystem::path directory,
                        std::optional<std::filesystem::path> dataDirectory = std::nullopt,
                        std::function<void(std::string_view)> onWritten = {});

    bool fileOpenable(std::string_view name) override;
    bool nameTaken(std::string_view name) override;
    bool entryExists(std::string_view name) override;
    std::unique_ptr<PlatformFile> openFile(std::string_view name) override;
    std::unique_ptr<PlatformFile> createFile(std::string_view name) override;
    // As createFile, but a symbolic link of that name is replaced by the new file, never written
    // through: for a file written in a folder others may write to, whose link could lead anywhere.
    std::unique_ptr<PlatformFile> createFileInPlaceOfLink(std::string_view name);
    // An advisory lock (flock) of the folder itself, which every copy of the program on this machine
    // takes before it changes a file they share.
    std::unique_ptr<FolderLock> lockFolder(std::chrono::milliseconds wait) override;

    const std::filesystem::path& directory() const { return directory_; }
    // The system calls that replace a file; a test may watch them.
    void useFileCalls(FileCalls& calls) { fileCalls_ = &calls; }

    // The file the folder last looked for, and where: what a user must know to mend a failure.
    struct FileNote {
        std::string name;
        std::string where;
    };
    const FileNote& lastFileNote() const { return fileNote_; }

private:
    std::filesystem::path pathOf(std::string_view name) const;
    std::filesystem::path readPathOf(std::string_view name) const;
    // A file that replaces target, the name's own path or where its links lead, when closed.
    std::unique_ptr<PlatformFile> createFileAt(std::string_view name, const std::filesystem::path& target);
    void noteFile(std::string_view name, std::string where);

    std::filesystem::path directory_;
    std::optional<std::filesystem::path> dataDirectory_;
    std::function<void(std::string_view)> onWritten_;
    FileCalls* fileCalls_;
    FileNote fileNote_;
};

}  // namespace numora
