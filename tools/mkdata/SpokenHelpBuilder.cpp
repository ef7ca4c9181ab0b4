#include "SpokenHelpBuilder.h"

#include "OwnDataFileWriter.h"
#include "areas/Sections.h"
#include "areas/Visit.h"
#include "areas/sandbrushing/SandBrushing.h"
#include "audio/SpokenWords.h"
#include "audio/VocFile.h"
#include "input/PlayKeys.h"
#include "shell/AttractLoop.h"

namespace numora::assets {

namespace {

// Lines of a box as one sentence; the key in brackets by its name.
std::string spoken(std::initializer_list<std::string_view> lines) {
    std::string sentence;
    for (std::string_view line : lines) {
        if (!sentence.empty()) sentence += ' ';
        sentence += line;
    }
    for (std::size_t at; (at = sentence.find("[Esc]")) != std::string::npos;) sentence.replace(at, 5, "Escape");
    for (std::size_t at; (at = sentence.find("  ")) != std::string::npos;) sentence.erase(at, 1);
    return sentence;
}

}  // namespace

std::array<std::string, HelpLineCount> spokenHelpSentences() {
    std::array<std::string, HelpLineCount> sentences;
    for (uint8_t area = AreaWaves; area <= AreaSandBrushing; ++area) {
        const Section& row = section(area);
        sentences[static_cast<std::size_t>(instructionsHelp(area))] =
            spoken({row.firstInstruction, row.secondInstruction, InstructionsEscapeLine});
    }
    sentences[static_cast<std::size_t>(HelpLine::StartLine)] = spoken({StartLines[0], StartLines[1]});
    sentences[static_cast<std::size_t>(HelpLine::UnfinishedPicture)] =
        spoken({UnfinishedPictureLines[0], UnfinishedPictureLines[1]});
    sentences[static_cast<std::size_t>(HelpLine::Pause)] = spoken({PauseLines[0], PauseLines[1]});
    return sentences;
}

Bytes assembleSpokenHelpFile(const std::array<Bytes, HelpLineCount>& clips) {
    return assembleOwnDataFile(SpokenHelpSignature, std::vector<Bytes>(clips.begin(), clips.end()));
}

Bytes buildSpokenHelpFile(const std::filesystem::path& assetsDirectory) {
    const SpeechVoice voice = readWordList(assetsDirectory / "audio" / "words.txt").voice;
    const auto sentences = spokenHelpSentences();
    std::array<Bytes, HelpLineCount> clips;
    for (std::size_t line = 0; line < HelpLineCount; ++line) {
        const std::string name = std::string(SpokenHelpFileName) + " line " + std::to_string(line + 1);
        FittedWord sentence = speakSentence(name, sentences[line], voice);
        clips[line] = makeVocFile(name, sentence.samples, sentence.timeConstant, sentence.samples.size() + vocOverheadBytes);
    }
    return assembleSpokenHelpFile(clips);
}

}  // namespace numora::assets
