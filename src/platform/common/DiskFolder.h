#pragma once
// The files of one folder on disk, with the installed data files read from a second folder when the
// first lacks them. A file is written to a temporary name and renamed over the old one when it is
// closed, so a kill leaves the old file or the new one, never half of either.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/Platform.h"

namespace numora {

class DiskFolder final : public Folder {
public:
    // onWritten hears the name of every file put in place.
    explicit DiskFolder(std::filesystem::path directory,
                        std::optional<std::filesystem::path> dataDirectory = std::nullopt,
                        std::function<void(std::string_view)> onWritten = {});

    bool fileOpenable(std::string_view name) override;
    bool nameTaken(std::string_view name) override;
    std::unique_ptr<PlatformFile> openFile(std::string_view name) override;
    std::unique_ptr<PlatformFile> createFile(std::string_view name) override;

    const std::filesystem::path& directory() const { return directory_; }

private:
    std::filesystem::path pathOf(std::string_view name) const;
    std::filesystem::path readPathOf(std::string_view name) const;

    std::filesystem::path directory_;
    std::optional<std::filesystem::path> dataDirectory_;
    std::function<void(std::string_view)> onWritten_;
};

}  // namespace numora
