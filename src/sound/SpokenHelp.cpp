#include "sound/SpokenHelp.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "program/Program.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr std::string_view VocSignature = "Creative Voice File\x1A";

uint32_t littleEndian(std::span<const uint8_t> bytes, std::size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

bool startsWith(std::span<const uint8_t> bytes, std::string_view signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// The file's lines, or what is wrong with it.
std::string readHelpLines(std::span<const uint8_t> file, std::vector<std::vector<uint8_t>>& lines) {
    const std::size_t tableEnd = SpokenHelpTableAt + HelpLineCount * SpokenHelpTableEntryBytes;
    if (!startsWith(file, SpokenHelpSignature) && startsWith(file, SpokenHelpSignature.substr(0, 7)))
        return "is of another version of the game";
    if (!startsWith(file, SpokenHelpSignature) || file.size() < tableEnd) return "is not a spoken-help file";
    if (littleEndian(file, SpokenHelpSignature.size(), 2) != HelpLineCount) return "holds another number of lines";
    std::span<const uint8_t> checked = file.subspan(SpokenHelpTableAt);
    uLong crc = crc32(crc32(0L, Z_NULL, 0), checked.data(), static_cast<uInt>(checked.size()));
    if (littleEndian(file, SpokenHelpChecksumAt, 4) != crc) return "is damaged (its checksum does not match)";
    for (std::size_t line = 0; line < HelpLineCount; ++line) {
        std::size_t entry = SpokenHelpTableAt + line * SpokenHelpTableEntryBytes;
        std::size_t offset = littleEndian(file, entry, 4), size = littleEndian(file, entry + 4, 4);
        if (offset < tableEnd || offset > file.size() || size > file.size() - offset ||
            !startsWith(file.subspan(offset, size), VocSignature))
            return "is damaged (line " + std::to_string(line + 1) + " is not a voice clip)";
        lines.emplace_back(file.begin() + static_cast<long>(offset), file.begin() + static_cast<long>(offset + size));
    }
    return {};
}

}  // namespace

void loadSpokenHelp(Program& program) {
    program.sound.helpLines.clear();
    std::string fault;
    std::vector<uint8_t> bytes;
    std::unique_ptr<PlatformFile> file = program.machine.openFile(SpokenHelpFileName);
    uint64_t size = 0;
    if (!file) {
        // Without the file the game is as it always was; anything else of its name is a fault.
        if (!program.machine.entryExists(SpokenHelpFileName)) return;
        fault = "is not a regular file that can be read";
    } else if (!file->size(size)) {
        fault = "cannot be read";
    } else if (size > SpokenHelpMostBytes) {
        fault = "is too large to be a spoken-help file";
    } else {
        bytes.resize(size);
        if (file->read(bytes) != size) fault = "cannot be read";
    }
    if (file) file->close();
    std::vector<std::vector<uint8_t>> lines;
    if (fault.empty()) fault = readHelpLines(bytes, lines);
    if (!fault.empty()) {
        program.machine.reportProblem("numora: " + std::string(SpokenHelpFileName) + " " + fault +
                                      "; the game goes on without spoken help");
        return;
    }
    program.sound.helpLines = std::move(lines);
}

bool helpCanSpeak(Program& program) {
    return !program.sound.helpLines.empty() && program.sound.soundCard == SoundCardKind::SoundBlaster &&
           program.settings.voiceVolume > 0;
}

void sayHelp(Program& program, HelpLine line) {
    // A number or sum the game is speaking keeps its place: the help gives way.
    if (!helpCanSpeak(program) || isWordPlaying(program)) return;
    auto index = static_cast<std::size_t>(line);
    speakClip(program, program.sound.helpLines[index], ClipKind::Help);
    program.observer.traceEvent("say " + std::string(HelpLineNames[index]));
}

void stopHelp(Program& program) {
    if (program.sound.lastClip != ClipKind::Help && program.sound.lastClip != ClipKind::Name) return;
    program.sound.lastClip = ClipKind::None;
    if (!isVoicePlaying(program)) return;
    stopVoice(program);
    program.observer.traceEvent("say-stop");
}

}  // namespace numora
