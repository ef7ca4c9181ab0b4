#pragma once
// The spoken-help file: what a child who cannot read hears at the instructions boxes, the start card,
// the unfinished-picture box, the pause box and the main menu, written in assets/audio/help.txt and
// spoken in the layout the program reads.

#include <array>
#include <filesystem>
#include <string>

#include "Formats.h"
#include "audio/Speech.h"
#include "sound/SpokenHelpFile.h"

namespace numora::assets {

struct HelpScript {
    SpeechVoice voice;
    std::array<std::string, HelpLineCount> sentences;  // in HelpLine order
};

// The script file: the voice (engine, voice, speed, pitch, as in words.txt) and one "NAME: words" line
// for each line of the file, NAME as the event log calls it. A line missing, twice or of a name the
// program does not know is an AssetError naming the file and the line.
HelpScript readHelpScript(const std::filesystem::path& file);

// The file around its clips (whole voice files, in HelpLine order): the header, the table, the checksum.
Bytes assembleSpokenHelpFile(const std::array<Bytes, HelpLineCount>& clips);

// The whole file, spoken as assets/audio/help.txt says.
Bytes buildSpokenHelpFile(const std::filesystem::path& assetsDirectory);

}  // namespace numora::assets
