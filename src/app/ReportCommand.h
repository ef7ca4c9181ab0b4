#pragma once
// numora --report: the progress report written beside the visit history and opened in the browser.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/common/DiskFolder.h"

namespace numora {

// What numora --report makes: the page, or the visits as CSV for a spreadsheet.
enum class ReportKind { Page, Csv };

// Writes into folder the report of the histories named (a history file, or a folder holding
// history.tsv), or with none of folder's own history, today being a date in days since 1970-01-01;
// the histories' unreadable lines are named on notes. The file replaces a symbolic link of its name
// rather than writing where it leads: in a shared folder anyone could make it lead to another user's
// file. Returns the exit status: 0, or 1 when a history named cannot be read or the report cannot be
// written (which file, and why, on notes).
int writeProgressReport(DiskFolder& folder, const std::vector<std::filesystem::path>& histories, ReportKind kind,
                        int64_t today, std::ostream& notes);
// The name of the file writeProgressReport writes.
std::string_view reportFileName(ReportKind kind);

// How long openInBrowser waits to hear how xdg-open did: a browser it starts may keep it until it is closed.
inline constexpr std::chrono::milliseconds BrowserAnswerWait{2000};
enum class BrowserOpening { Opened, StillOpening, Failed };
// Hands the file to xdg-open, with no shell between, and waits at most wait for it to end; a failure
// (it cannot be started, or ends with an error) is named on notes.
BrowserOpening openInBrowser(const std::filesystem::path& file, std::ostream& notes,
                             std::chrono::milliseconds wait = BrowserAnswerWait);

}  // namespace numora
