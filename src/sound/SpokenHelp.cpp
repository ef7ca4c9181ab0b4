/*
 * Loads the spoken-help file's lines into program.sound.helpLines and speaks them through the one
 * voice. At start-up, readOwnDataFile checks the file against its layout and checks each entry
 * with isVoiceClip. helpCanSpeak is the gate that sayHelp, and the spoken choice names, pass
 * through. sayHelp hands a line to speakClip as ClipKind::Help. stopHelp cuts the voice only while
 * the last clip was help or a name.
 */
#include "sound/SpokenHelp.h"

#include <algorithm>
#include <optional>

#include "program/Program.h"
#include "resources/OwnDataFile.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr std::string_view VocSignature = "Creative Voice File\x1A";

// Both bounds are HelpLineCount, so a file holding any other number of lines is refused.
constexpr OwnDataLayout SpokenHelpLayout = {
    .fileName = SpokenHelpFileName,
    .signature = SpokenHelpSignature,
    .kind = "spoken-help file",
    .entryName = "line",
    .entryKind = "a voice clip",
    .leastEntries = HelpLineCount,
    .mostEntries = HelpLineCount,
    .mostBytes = SpokenHelpMostBytes,
};

// The size test comes first, so a line shorter than the signature is refused before std::equal
// would read past its end.
bool isVoiceClip(std::span<const uint8_t> line) {
    return line.size() >= VocSignature.size() && std::equal(VocSignature.begin(), VocSignature.end(), line.begin());
}

}  // namespace

void loadSpokenHelp(Program& program) {
    // Cleared first so that a missing or refused file leaves the list empty, which helpCanSpeak
    // reads as no help.
    program.sound.helpLines.clear();
    std::optional<OwnDataFile> file =
        readOwnDataFile(program, SpokenHelpLayout, isVoiceClip, "the game goes on without spoken help");
    if (!file) return;
    for (std::size_t line = 0; line < HelpLineCount; ++line) {
        std::span<const uint8_t> bytes = file->entry(line);
        // Each line is copied out, since the file's bytes are not kept after this function
        // returns.
        program.sound.helpLines.emplace_back(bytes.begin(), bytes.end());
    }
}

bool helpCanSpeak(Program& program) {
    return !program.sound.helpLines.empty() && program.sound.soundCard == SoundCardKind::SoundBlaster &&
           program.settings.voiceVolume > 0;
}

void sayHelp(Program& program, HelpLine line) {
    // A number or sum the game is speaking keeps its place: the help gives way.
    if (!helpCanSpeak(program) || isWordPlaying(program)) return;
    // A HelpLine's value is its index into both helpLines and HelpLineNames.
    auto index = static_cast<std::size_t>(line);
    speakClip(program, program.sound.helpLines[index], ClipKind::Help);
    program.observer.traceEvent("say " + std::string(HelpLineNames[index]));
}

void stopHelp(Program& program) {
    // A number or word of the game (another ClipKind) is left playing. lastClip is reset even when
    // the voice has already ended.
    if (program.sound.lastClip != ClipKind::Help && program.sound.lastClip != ClipKind::Name) return;
    program.sound.lastClip = ClipKind::None;
    if (!isVoicePlaying(program)) return;
    stopVoice(program);
    program.observer.traceEvent("say-stop");
}

}  // namespace numora
