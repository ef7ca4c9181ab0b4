#pragma once
// numora --report: the progress report written beside the visit history and opened in the browser.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/common/DiskFolder.h"

namespace numora {

// Writes the report of folder's history, today being a date in days since 1970-01-01; the history's
// unreadable lines are named on notes. The page replaces a symbolic link of its name rather than
// writing where it leads: in a shared folder anyone could make it lead to another user's file.
// Returns the exit status: 0, or 1 when the report cannot be written (the folder and why on notes).
int writeProgressReport(DiskFolder& folder, int64_t today, std::ostream& notes);

// How long openInBrowser waits to hear how xdg-open did: a browser it starts may keep it until it is closed.
inline constexpr std::chrono::milliseconds BrowserAnswerWait{2000};
enum class BrowserOpening { Opened, StillOpening, Failed };
// Hands the file to xdg-open, with no shell between, and waits at most wait for it to end; a failure
// (it cannot be started, or ends with an error) is named on notes.
BrowserOpening openInBrowser(const std::filesystem::path& file, std::ostream& notes,
                             std::chrono::milliseconds wait = BrowserAnswerWait);

}  // namespace numora
