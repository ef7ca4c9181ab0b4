// The spoken-help file of any bytes read and checked as at start-up, and each line it accepts decoded
// as the mixer decodes a clip it is to speak. The signature, the line count and the checksum are set
// right first, or nearly every input would stop there and none reach the line table or the clips.
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzMachine.h"
#include "platform/soundkit/VocDecoder.h"
#include "program/Program.h"
#include "sound/SpokenHelp.h"

namespace {

void putWord(std::vector<uint8_t>& file, std::size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace numora;
    constexpr unsigned OutputRate = 48000;
    static fuzz::FuzzMachine machine;
    std::vector<uint8_t> file(data, data + size);
    if (file.size() >= SpokenHelpTableAt) {
        std::copy(SpokenHelpSignature.begin(), SpokenHelpSignature.end(), file.begin());
        putWord(file, SpokenHelpSignature.size(), HelpLineCount, 2);
        const auto checked = static_cast<uInt>(file.size() - SpokenHelpTableAt);
        const auto crc = static_cast<uint32_t>(crc32(0, file.data() + SpokenHelpTableAt, checked));
        putWord(file, SpokenHelpChecksumAt, crc, 4);
    }
    machine.setFile(std::string(SpokenHelpFileName), 0, file);
    Program program(machine, {});
    loadSpokenHelp(program);
    for (const std::vector<uint8_t>& line : program.sound.helpLines) decodeVoc(line, OutputRate);
    return 0;
}
