/*
 * Builds the three sound files by compiling each numbered source and appending its block in order,
 * so block i starts at the sum of the sizes before it, as blockOffset computes. Songs share one
 * instrument bank, read first. Clips are rendered from recipes, and words come from one list with
 * a shared voice. Every block is produced at exactly its listed size, so the joined file matches
 * the layout the size tables describe. A source that is missing, doubled or too large stops the
 * build with an AssetError.
 */
#include "audio/AudioAssets.h"

#include "AssetError.h"
#include "audio/AudioLayout.h"
#include "audio/ClipRecipe.h"
#include "audio/Song.h"
#include "audio/SpokenWords.h"
#include "audio/VocFile.h"

#include <fstream>
#include <sstream>

namespace numora::assets {
namespace {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The source whose file name starts with the number and a dash, such as "3-penguins.txt".
std::filesystem::path findNumberedSource(const std::filesystem::path& directory, int number) {
    const std::string prefix = std::to_string(number) + "-";
    std::vector<std::filesystem::path> found;
    if (std::filesystem::is_directory(directory))
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    // Zero matches and several matches both throw, so a stray second copy cannot quietly stand in
    // for the source.
    if (found.size() != 1)
        throw AssetError(directory.string() + ": needs exactly one source named " + prefix + "*.txt");
    return found.front();
}

// The sources live in assets/audio/; callers may name either assets/ or assets/audio/ itself.
std::filesystem::path audioSources(const std::filesystem::path& directory) {
    // Prefers the audio subfolder when it exists; otherwise the given directory is taken to be the
    // audio folder itself.
    return std::filesystem::is_directory(directory / "audio") ? directory / "audio" : directory;
}

}  // namespace

std::vector<uint8_t> buildSongsFile(const std::filesystem::path& assetsDirectory) {
    const auto audio = audioSources(assetsDirectory);
    const InstrumentBank bank = readInstrumentBank(audio / "instruments.txt");
    std::vector<uint8_t> file;
    for (size_t i = 0; i < songBlockSizes.size(); ++i) {
        const auto source = findNumberedSource(audio / "songs", static_cast<int>(i + 1));
        const std::string name = "song " + std::to_string(i + 1) + " (" + source.filename().string() + ")";
        const Song song = parseSong(source.string(), readText(source));
        const auto block = compileSong(name, song, bank, songBlockSizes[i]);
        file.insert(file.end(), block.begin(), block.end());
    }
    return file;
}

std::vector<uint8_t> buildClipsFile(const std::filesystem::path& assetsDirectory) {
    std::vector<uint8_t> file;
    for (size_t i = 0; i < clipBlockSizes.size(); ++i) {
        const auto source = findNumberedSource(audioSources(assetsDirectory) / "clips", static_cast<int>(i + 1));
        const std::string name = "clip " + std::to_string(i + 1) + " (" + source.filename().string() + ")";
        // The recipe gets the block size less vocOverheadBytes as its sample count, and
        // makeVocFile is then asked for the full block size, so the rendered sound and the
        // voice-file framing together fill the block.
        const RenderedClip clip = renderClipRecipe(name, readText(source), clipBlockSizes[i] - vocOverheadBytes);
        const auto block = makeVocFile(name, toUnsigned8(clip.samples), clip.timeConstant, clipBlockSizes[i]);
        file.insert(file.end(), block.begin(), block.end());
    }
    return file;
}

std::vector<uint8_t> buildWordsFile(const std::filesystem::path& assetsDirectory) {
    const auto source = audioSources(assetsDirectory) / "words.txt";
    const WordList list = readWordList(source);
    if (list.words.size() != wordBlockSizes.size())
        throw AssetError(source.string() + ": needs " + std::to_string(wordBlockSizes.size()) + " words");
    std::vector<uint8_t> file;
    for (size_t i = 0; i < list.words.size(); ++i) {
        const WordSource& word = list.words[i];
        // Words must be numbered 1, 2, 3 and so on in file order, because position i is what picks
        // the size of block i.
        if (word.number != static_cast<int>(i + 1))
            throw AssetError(source.string() + ": word " + std::to_string(word.number) + " is out of order");
        const std::string name = "word " + std::to_string(word.number) + " \"" + word.text + "\"";
        const FittedWord fitted = fitSpokenWord(name, word.text, list.voice, wordBlockSizes[i] - vocOverheadBytes);
        const auto clip = makeVocFile(name, fitted.samples, fitted.timeConstant, wordBlockSizes[i]);
        file.insert(file.end(), clip.begin(), clip.end());
    }
    return file;
}

}  // namespace numora::assets
