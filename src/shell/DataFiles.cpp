/*
 * Confirms that each DataFiles entry exists and has exactly its listed size. The first file that
 * is missing or of another size gets an error line, and the program then ends by throwing
 * ProgramExit with ErrorExitCode.
 */
#include "shell/DataFiles.h"

#include <string>

#include "resources/CheckedFile.h"
#include "platform/ProgramExit.h"
#include "program/Program.h"

namespace numora {

void checkDataFile(Program& program, std::string_view name, uint32_t size) {
    if (!fileExists(program, name)) {
        program.machine.writeText("Error - File not found (" + std::string(name) + ")\n", 7);
        throw ProgramExit{ErrorExitCode};
    }
    CheckedFile file = CheckedFile::openForReading(program, name);
    const uint64_t actual = file.size();
    file.close();
    if (actual != size) {
        program.machine.writeText("Error - Incorrect file version (" + std::string(name) + ")\n", 7);
        throw ProgramExit{ErrorExitCode};
    }
}

void checkDataFiles(Program& program) {
    for (const DataFileSpec& file : DataFiles) checkDataFile(program, file.name, file.size);
}

}  // namespace numora
