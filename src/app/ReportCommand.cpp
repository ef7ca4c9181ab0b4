#include "app/ReportCommand.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "rewards/VisitHistory.h"
#include "shell/ProgressReport.h"

extern char** environ;

namespace numora {

int writeProgressReport(Folder& folder, int64_t today, std::ostream& notes) {
    std::optional<std::string> text = readHistoryText(folder);
    if (!text) {
        notes << "numora: " << HistoryFileName << " cannot be read\n";
        return 1;
    }
    VisitHistory history = parseVisitHistory(*text, notes);
    std::string html = progressReportHtml(summariseVisits(history.visits, today), today, history.visits.size(),
                                          history.linesLeftOut);
    std::unique_ptr<PlatformFile> file = folder.createFile(ReportFileName);
    if (!file || !file->write(std::span(reinterpret_cast<const uint8_t*>(html.data()), html.size())) || !file->close()) {
        notes << "numora: cannot write " << ReportFileName << '\n';
        return 1;
    }
    return 0;
}

bool openInBrowser(const std::filesystem::path& file) {
    std::string program = "xdg-open", path = file.string();
    char* arguments[] = {program.data(), path.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace numora
