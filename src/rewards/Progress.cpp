/*
 * Replaces the whole progress record with a default-constructed ProgressRecord.
 */
#include "rewards/Progress.h"

#include "program/Program.h"

namespace numora {

void resetScores(Program& program) { program.progress = ProgressRecord{}; }

}  // namespace numora
