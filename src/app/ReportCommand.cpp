#include "app/ReportCommand.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "rewards/VisitHistory.h"
#include "shell/ProgressReport.h"

extern char** environ;

namespace numora {

int writeProgressReport(DiskFolder& folder, int64_t today, std::ostream& notes) {
    std::optional<std::string> text = readHistoryText(folder);
    if (!text) {
        notes << "numora: " << HistoryFileName << " cannot be read\n";
        return 1;
    }
    VisitHistory history = parseVisitHistory(*text, notes);
    std::string html = progressReportHtml(summariseVisits(history.visits, today), today, history.visits.size(),
                                          history.linesLeftOut);
    errno = 0;
    std::unique_ptr<PlatformFile> file = folder.createFileInPlaceOfLink(ReportFileName);
    if (!file || !file->write(std::span(reinterpret_cast<const uint8_t*>(html.data()), html.size())) || !file->close()) {
        const int error = errno;
        // The folder's note says why when what stands in the page's place is not the program's to replace.
        const DiskFolder::FileNote& note = folder.lastFileNote();
        const bool noteSaysWhy = note.name == ReportFileName && !note.where.starts_with("The folder is ");
        notes << "numora: cannot write " << ReportFileName << " in " << folder.directory().string() << ": "
              << (noteSaysWhy ? note.where : error != 0 ? std::strerror(error) : "the folder takes no new file") << '\n';
        return 1;
    }
    return 0;
}

BrowserOpening openInBrowser(const std::filesystem::path& file, std::ostream& notes, std::chrono::milliseconds wait) {
    constexpr std::chrono::milliseconds Retry{20};
    std::string program = "xdg-open", path = file.string();
    char* arguments[] = {program.data(), path.data(), nullptr};
    pid_t child = 0;
    if (int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ); error != 0) {
        notes << "numora: cannot start xdg-open: " << std::strerror(error) << '\n';
        return BrowserOpening::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) return BrowserOpening::Failed;
        if (std::chrono::steady_clock::now() >= deadline) return BrowserOpening::StillOpening;
        std::this_thread::sleep_for(Retry);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return BrowserOpening::Opened;
    if (WIFEXITED(status)) notes << "numora: xdg-open ended with status " << WEXITSTATUS(status) << '\n';
    else notes << "numora: xdg-open was stopped by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << '\n';
    return BrowserOpening::Failed;
}

}  // namespace numora
