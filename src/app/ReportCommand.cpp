/*
 * Builds a progress report from one or more visit histories, writes it into the program's folder,
 * and can hand the written file to xdg-open. writeProgressReport gathers the history texts: the
 * folder's own when none are named, otherwise each named file or folder through readNamedHistory.
 * It parses them together with readHistories and renders either CSV or an HTML page, then writes
 * the result through the folder's createFileInPlaceOfLink. It stops at the first problem, prints
 * one line on notes and returns 1. openInBrowser starts xdg-open directly and checks for its end
 * only until a bounded wait runs out.
 */
#include "app/ReportCommand.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "report/ReportCsv.h"
#include "report/ReportFigures.h"
#include "report/ReportHistories.h"
#include "report/ReportHtml.h"
#include "rewards/VisitHistory.h"

// posix_spawnp is handed this process's own environment, so xdg-open runs with the same variables
// as the program.
extern char** environ;

namespace numora {

namespace {

// A history named on the command line: a folder's history.tsv, or the file itself.
std::optional<HistoryText> readNamedHistory(const std::filesystem::path& path, std::ostream& notes) {
    std::error_code error;
    // When is_directory fails, for example on a missing path, it fills error and returns false, so
    // the path is then treated as a file and gets the missing-file note below.
    const bool isFolder = std::filesystem::is_directory(path, error);
    const std::filesystem::path file = isFolder ? path / HistoryFileName : path;
    // A bare name such as history.tsv has no parent path, so the current directory stands in for
    // its folder.
    DiskFolder folder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
    const std::string name = file.filename().string();
    std::optional<std::string> text;
    // Reading is tried only for a name the folder has, so the note below can tell a missing file
    // from one that exists but could not be read.
    if (folder.nameTaken(name)) text = readHistoryText(folder, name);
    if (!text) {
        notes << "numora: cannot read the history " << file.string() << ": "
              << (folder.nameTaken(name) ? "it is no readable file" : "there is no such file") << '\n';
        return std::nullopt;
    }
    return HistoryText{file.string(), std::move(*text)};
}

}  // namespace

std::string_view reportFileName(ReportKind kind) { return kind == ReportKind::Csv ? CsvFileName : ReportFileName; }

int writeProgressReport(DiskFolder& folder, const std::vector<std::filesystem::path>& named, ReportKind kind,
                        int64_t today, std::ostream& notes) {
    std::vector<HistoryText> texts;
    // With no histories named, only the folder's own history is used; once any are named, the
    // folder's own history is not read at all.
    if (named.empty()) {
        std::optional<std::string> text = readHistoryText(folder);
        if (!text) {
            notes << "numora: " << HistoryFileName << " cannot be read\n";
            return 1;
        }
        texts.push_back({(folder.directory() / HistoryFileName).string(), std::move(*text)});
    }
    for (const std::filesystem::path& path : named) {
        std::optional<HistoryText> text = readNamedHistory(path, notes);
        // One unreadable named history ends the command before any report is written;
        // readNamedHistory has already said why on notes.
        if (!text) return 1;
        texts.push_back(std::move(*text));
    }
    const ReportHistories histories = readHistories(texts, notes);
    const std::string report = kind == ReportKind::Csv
                                   ? visitsCsv(histories)
                                   : progressReportHtml(histories, childFigures(histories.visits, today), today);
    const std::string_view fileName = reportFileName(kind);
    // errno is cleared so that a failure which sets no errno falls through to the fixed text below
    // instead of showing an earlier, unrelated error.
    errno = 0;
    std::unique_ptr<PlatformFile> file = folder.createFileInPlaceOfLink(fileName);
    if (!file || !file->write(std::span(reinterpret_cast<const uint8_t*>(report.data()), report.size())) || !file->close()) {
        const int error = errno;
        // The folder's note says why when what stands in the page's place is not the program's to replace.
        const DiskFolder::FileNote& note = folder.lastFileNote();
        // The folder's last note is used only when it is about this very file and not about the
        // folder as a whole; otherwise errno explains the failure, and without errno the fixed
        // text does.
        const bool noteSaysWhy = note.name == fileName && !note.where.starts_with("The folder is ");
        notes << "numora: cannot write " << fileName << " in " << folder.directory().string() << ": "
              << (noteSaysWhy ? note.where : error != 0 ? std::strerror(error) : "the folder takes no new file") << '\n';
        return 1;
    }
    return 0;
}

BrowserOpening openInBrowser(const std::filesystem::path& file, std::ostream& notes, std::chrono::milliseconds wait) {
    constexpr std::chrono::milliseconds Retry{20};
    // posix_spawnp takes a non-const argument array, so the strings are kept in writable locals;
    // the array must end with nullptr.
    std::string program = "xdg-open", path = file.string();
    char* arguments[] = {program.data(), path.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp searches PATH and runs xdg-open without a shell, so a path with spaces or shell
    // characters reaches it as one argument.
    if (int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ); error != 0) {
        notes << "numora: cannot start xdg-open: " << std::strerror(error) << '\n';
        return BrowserOpening::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int status = 0;
    // Checking with WNOHANG every 20 ms, instead of a blocking waitpid, lets the wait end at the
    // deadline; the default 2000 ms allows about 100 checks, and an interrupted waitpid (EINTR)
    // just checks again.
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) return BrowserOpening::Failed;
        // Past the deadline xdg-open is left running and StillOpening is returned, which the
        // caller does not treat as a failure.
        if (std::chrono::steady_clock::now() >= deadline) return BrowserOpening::StillOpening;
        std::this_thread::sleep_for(Retry);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return BrowserOpening::Opened;
    // A child that neither exited nor was killed by a signal is named as stopped by signal 0.
    if (WIFEXITED(status)) notes << "numora: xdg-open ended with status " << WEXITSTATUS(status) << '\n';
    else notes << "numora: xdg-open was stopped by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << '\n';
    return BrowserOpening::Failed;
}

}  // namespace numora
