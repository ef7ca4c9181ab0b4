// The file of children's pictures of any bytes read and checked as at start-up, and each picture it
// accepts drawn as a scene draws it. The signature and the checksum are set right first, and the count
// kept small, or nearly every input would stop there and none reach the table or the pictures.
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzMachine.h"
#include "graphics/Pictures.h"
#include "program/Program.h"
#include "resources/ChildPictures.h"

namespace {

void putWord(std::vector<uint8_t>& file, std::size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace numora;
    static fuzz::FuzzMachine machine;
    std::vector<uint8_t> file(data, data + size);
    if (file.size() >= OwnDataTableAt) {
        std::copy(ChildPicturesSignature.begin(), ChildPicturesSignature.end(), file.begin());
        putWord(file, OwnDataCountAt, std::max(1, file[OwnDataCountAt] % 33), 2);
        const auto checked = static_cast<uInt>(file.size() - OwnDataTableAt);
        const auto crc = static_cast<uint32_t>(crc32(0, file.data() + OwnDataTableAt, checked));
        putWord(file, OwnDataChecksumAt, crc, 4);
    }
    machine.setFile(std::string(ChildPicturesFileName), 0, file);
    Program program(machine, {});
    loadChildPictures(program);
    std::vector<uint8_t> screen(64000);
    for (std::size_t index = 0; index < childPictureCount(program); ++index)
        drawSprite(264, 144, childPicture(program, index), Surface(screen), false);
    return 0;
}
