#pragma once
// numora --report: the progress report written beside the visit history and opened in the browser.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/Platform.h"

namespace numora {

// Writes the report of folder's history, today being a date in days since 1970-01-01; the history's
// unreadable lines are named on notes. Returns the exit status: 0, or 1 when the report cannot be written.
int writeProgressReport(Folder& folder, int64_t today, std::ostream& notes);

// Hands the file to xdg-open, with no shell between; false when that cannot be done or fails.
bool openInBrowser(const std::filesystem::path& file);

}  // namespace numora
