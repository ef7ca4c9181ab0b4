#include "rewards/Progress.h"

#include "shell/Program.h"

namespace numora {

void resetScores(Program& program) {
    program.progress = ProgressRecord{};
}

}  // namespace numora
