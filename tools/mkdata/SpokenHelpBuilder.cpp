/*
 * Turns the help script into the spoken-help file. readHelpScript parses the voice settings and
 * one sentence per help line. buildSpokenHelpFile speaks each sentence into its own voice file,
 * and assembleSpokenHelpFile wraps those clips, in HelpLine order, with the file's signature.
 * Unlike the words file, each clip is sized by what its sentence needs rather than by a fixed
 * block.
 */
#include "SpokenHelpBuilder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "AssetError.h"
#include "OwnDataFileWriter.h"
#include "audio/SpokenWords.h"
#include "audio/VocFile.h"

namespace numora::assets {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so files with CRLF endings parse the
// same way; an all-blank text gives an empty string.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

}  // namespace

HelpScript readHelpScript(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    HelpScript script;
    std::array<bool, HelpLineCount> seen{};
    std::string line;
    // Any line that still holds a colon after its comment is cut off is a sentence line. Every
    // other line is a voice setting, and blank lines pass through because no key is read from
    // them.
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const std::string where = file.string() + " line " + std::to_string(number);
        if (auto colon = line.find(':'); colon != std::string::npos) {
            const std::string name = trimmed(std::string_view(line).substr(0, colon));
            const std::string words = trimmed(std::string_view(line).substr(colon + 1));
            auto known = std::find(HelpLineNames.begin(), HelpLineNames.end(), name);
            if (known == HelpLineNames.end()) throw AssetError(where + ": no spoken line is called \"" + name + "\"");
            const auto index = static_cast<std::size_t>(known - HelpLineNames.begin());
            if (seen[index]) throw AssetError(where + ": \"" + name + "\" is written twice");
            if (words.empty()) throw AssetError(where + ": \"" + name + "\" says nothing");
            seen[index] = true;
            script.sentences[index] = words;
            continue;
        }
        std::istringstream fields(line);
        if (std::string key; fields >> key && !readVoiceSetting(key, fields, script.voice))
            throw AssetError(where + ": unknown line \"" + trimmed(line) + "\"");
    }
    // Checked only after the whole file is read, so sentence lines may come in any order.
    for (std::size_t index = 0; index < HelpLineCount; ++index)
        if (!seen[index]) throw AssetError(file.string() + ": no line for \"" + std::string(HelpLineNames[index]) + "\"");
    return script;
}

Bytes assembleSpokenHelpFile(const std::array<Bytes, HelpLineCount>& clips) {
    return assembleOwnDataFile(SpokenHelpSignature, std::vector<Bytes>(clips.begin(), clips.end()));
}

Bytes buildSpokenHelpFile(const std::filesystem::path& assetsDirectory) {
    const HelpScript script = readHelpScript(assetsDirectory / "audio" / "help.txt");
    std::array<Bytes, HelpLineCount> clips;
    for (std::size_t line = 0; line < HelpLineCount; ++line) {
        const std::string name = std::string(SpokenHelpFileName) + " line " + std::to_string(line + 1);
        FittedWord sentence = speakSentence(name, script.sentences[line], script.voice);
        // The requested size is the sample count plus the voice-file overhead, so each clip is
        // exactly as long as its sentence.
        clips[line] = makeVocFile(name, sentence.samples, sentence.timeConstant, sentence.samples.size() + vocOverheadBytes);
    }
    return assembleSpokenHelpFile(clips);
}

}  // namespace numora::assets
