#pragma once
// Where the window's program finds its data files and keeps the files it writes.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace numora {

struct Folders {
    std::filesystem::path program;                     // QIL.CFG, QIL.NAM, SCREEN.VGA; the data files too
    std::optional<std::filesystem::path> installedData;  // the data files, when program lacks them
    // Set when the user's folder could not be made and the current folder keeps the files instead.
    std::optional<std::string> fallbackNotice;
};

// A folder that holds the data files is used as it is. Otherwise the installed data files are read
// and the user's own folder (made on demand by userFolder) keeps what the program writes; when it
// cannot be made, the current folder does, and the notice says so. With no installed data either,
// the current folder, so that the program reports the missing file.
Folders chooseFolders(const std::filesystem::path& current, const std::filesystem::path& installedData,
                      const std::function<std::optional<std::filesystem::path>()>& userFolder);

}  // namespace numora
