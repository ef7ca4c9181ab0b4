#pragma once
// The spoken-help file: the program's instructions boxes, the start line, the unfinished-picture box
// and the pause box, read aloud in the voice of the number words, in the layout the program reads.

#include <array>
#include <filesystem>
#include <string>

#include "Formats.h"
#include "sound/SpokenHelpFile.h"

namespace numora::assets {

// The sentences in the file's order, made from the texts the program shows, as the voice says them.
std::array<std::string, HelpLineCount> spokenHelpSentences();

// The file around its clips (whole voice files, in HelpLine order): the header, the table, the checksum.
Bytes assembleSpokenHelpFile(const std::array<Bytes, HelpLineCount>& clips);

// The whole file, spoken in the voice of assets/audio/words.txt.
Bytes buildSpokenHelpFile(const std::filesystem::path& assetsDirectory);

}  // namespace numora::assets
