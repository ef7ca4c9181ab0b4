#pragma once
// Files replaced whole. The new contents go to a temporary file beside the old one, under a name of
// its own and locked while it is written, so that two copies of the program saving at once never
// touch each other's; it is synced, renamed over the old file, and the folder is synced, so that a
// kill or a power cut leaves the old file or the new one.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace numora {

// The system calls whose order decides whether a replaced file survives a power cut.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual bool write(int fd, std::span<const uint8_t> bytes);
    virtual bool sync(int fd);
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual void syncFolder(const std::filesystem::path& folder);
};

FileCalls& systemFileCalls();

// The same calls without waiting for the disk: for a cache (a file cut short by a power cut fails its
// check and is made again), and in a web page for what must not wait (a sync of a file in the
// browser's storage waits for IndexedDB); the page then saves the whole folder to IndexedDB itself.
class UnsyncedFileCalls : public FileCalls {
public:
    bool sync(int) override { return true; }
    void syncFolder(const std::filesystem::path&) override {}
};

// The whole size of an open file, for reading and written files alike.
bool sizeOfOpenFile(int fd, uint64_t& bytes);

// A file that replaces target when it is closed successfully, with the given permissions (or those
// a new file gets); null when target's folder takes no new file. Temporary files of target left by
// a copy that was killed while writing are removed first.
std::unique_ptr<PlatformFile> createReplacement(FileCalls& calls, const std::filesystem::path& target,
                                                std::optional<mode_t> mode, std::function<void()> onReplaced);

// The name of the file a temporary file of createReplacement stands in for, or nothing when the name
// is not one of theirs.
std::optional<std::string> replacedNameOf(std::string_view temporaryName);
// Removes a temporary file of createReplacement that no copy of the program is writing (none holds
// its lock); only a regular file of that name, never a link or where it leads.
void removeAbandonedTemporary(const std::filesystem::path& path);

// A regular file rewritten where it stands, for a folder that takes no new file.
std::unique_ptr<PlatformFile> rewriteInPlace(const std::filesystem::path& target, std::function<void()> onReplaced);

}  // namespace numora
