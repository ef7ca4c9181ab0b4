#include "app/Folders.h"

#include "shell/DataFiles.h"

namespace numora {

namespace {

// A folder without the first data file the program checks is not a copy of the game.
bool holdsDataFiles(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / DataFiles.front().name, error);
}

}  // namespace

Folders chooseFolders(const std::filesystem::path& current, const std::filesystem::path& installedData,
                      const std::function<std::optional<std::filesystem::path>()>& userFolder) {
    if (holdsDataFiles(current) || !holdsDataFiles(installedData)) return {current, std::nullopt, std::nullopt};
    std::optional<std::filesystem::path> user = userFolder();
    if (!user)
        return {current, installedData,
                "QIL.CFG, QIL.NAM and SCREEN.VGA are kept in " + current.string() + " instead"};
    return {*user, installedData, std::nullopt};
}

}  // namespace numora
