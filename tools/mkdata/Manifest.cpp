/*
 * Parses the assets directory's manifest.txt into data files and their entries, line by line,
 * throwing AssetError with the file and line number at the first bad line. A "file NAME SIZE" line
 * opens a data file, and every entry after it belongs to that file. An indented "block" line
 * narrows the range that its following indented entries' offsets are relative to and must fit
 * inside. The first unindented line that is not a block restores the whole file. An entry copies
 * the default palette at the moment it is read, so "defaultpalette" must come before the entries
 * it should apply to.
 */
#include "Manifest.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "AssetError.h"

namespace numora::assets {

namespace {

// Splits on spaces, tabs and carriage returns. Quoted text keeps its spaces and joins the
// characters around it, so caption="large 1 2 left Hi there" becomes one token without the quotes.
// A '#' starts a comment only at the start of a token.
std::vector<std::string> tokenize(const std::string& line, const std::string& where) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string token;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') {
                std::size_t close = line.find('"', i + 1);
                if (close == std::string::npos) throw AssetError(where + ": unclosed quote");
                token += line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                token += line[i++];
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

std::size_t number(const std::string& text, const std::string& where) {
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(text, &used);
    } catch (const std::exception&) {
    }
    // Any trailing character is rejected, as in "12k" or "0x10", and so is an empty token. stoul's
    // exceptions are caught so they end in the same message, because used stays 0.
    if (used != text.size() || text.empty()) throw AssetError(where + ": \"" + text + "\" is not a number");
    return value;
}

void applyOption(ManifestEntry& entry, const std::string& option, const std::string& where) {
    std::size_t equals = option.find('=');
    if (equals == std::string::npos) throw AssetError(where + ": option \"" + option + "\" needs key=value");
    std::string key = option.substr(0, equals), value = option.substr(equals + 1);
    if (key == "colours") {
        std::size_t dash = value.find('-');
        if (dash == std::string::npos) throw AssetError(where + ": colours=FIRST-LAST expected");
        // Both ends are inclusive. colours=16-31 selects sixteen palette indices.
        entry.range = {int(number(value.substr(0, dash), where)), int(number(value.substr(dash + 1), where))};
        if (entry.range.first > entry.range.last || entry.range.last > 255)
            throw AssetError(where + ": colour range " + value + " is not within 0-255");
    } else if (key == "map") {
        std::size_t colon = value.find(':');
        // The colon must follow exactly six hex digits. map=FF0000:12 maps that colour to index
        // 12.
        if (colon != 6) throw AssetError(where + ": map=RRGGBB:INDEX expected");
        entry.colourMap[uint32_t(std::stoul(value.substr(0, 6), nullptr, 16))] = uint8_t(number(value.substr(7), where));
    } else if (key == "name") {
        entry.name = value;
    } else if (key == "palette") {
        entry.palette = value;
    } else if (key == "maxsize") {
        if (std::sscanf(value.c_str(), "%dx%d", &entry.maxWidth, &entry.maxHeight) != 2)
            throw AssetError(where + ": maxsize=WxH expected");
    } else if (key == "caption") {
        std::istringstream words(value);
        std::string font, x, y, align, text;
        words >> font >> x >> y >> align;
        // The first four words are fields, and the rest of the line, spaces included, is the
        // caption text.
        std::getline(words >> std::ws, text);
        if ((font != "large" && font != "small") || (align != "left" && align != "centre") || text.empty())
            throw AssetError(where + ": caption=\"large|small X Y left|centre TEXT\" expected");
        Caption caption{font == "large", int(number(x, where)), int(number(y, where)), align == "centre", text};
        entry.captions.push_back(caption);
    } else {
        throw AssetError(where + ": unknown option \"" + key + "\"");
    }
}

}  // namespace

// For example, an entry named title with source a.png gives "title (FILE offset 100, a.png)".
// Without a name, the source path leads and is not repeated.
std::string ManifestEntry::describe() const {
    std::string text = (name.empty() ? source.string() : name) + " (" + file + " offset " + std::to_string(offset);
    if (!source.empty() && !name.empty()) text += ", " + source.string();
    return text + ")";
}

const ManifestFile& Manifest::file(const std::string& name) const {
    for (const ManifestFile& f : files)
        if (f.name == name) return f;
    throw AssetError("the manifest has no data file " + name);
}

Manifest readManifest(const std::filesystem::path& assetsDirectory) {
    std::filesystem::path path = assetsDirectory / "manifest.txt";
    std::ifstream in(path);
    if (!in) throw AssetError(path.string() + ": cannot be read");
    Manifest manifest;
    manifest.assetsDirectory = assetsDirectory;
    std::size_t blockStart = 0, blockEnd = 0;
    std::string blockName;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string where = path.string() + " line " + std::to_string(lineNumber);
        std::vector<std::string> tokens = tokenize(line, where);
        if (tokens.empty()) continue;
        const std::string& keyword = tokens[0];
        // Indentation is judged on the raw line. A non-empty token list means the line has a first
        // character.
        bool indented = line[0] == ' ' || line[0] == '\t';
        // An unindented line other than a block ends the current block, so later entries are
        // checked against the whole file again.
        if (!indented && keyword != "block" && !manifest.files.empty()) {
            blockStart = 0;
            blockEnd = manifest.files.back().size;
            blockName.clear();
        }
        // Keywords match only with their exact token counts. Otherwise the line falls through and
        // is read as an entry or rejected.
        if (keyword == "labelfont" && tokens.size() == 2) {
            manifest.labelFont = tokens[1];
        } else if (keyword == "defaultpalette" && tokens.size() == 2) {
            manifest.defaultPalette = tokens[1];
        } else if (keyword == "file" && tokens.size() == 3) {
            manifest.files.push_back({tokens[1], number(tokens[2], where), {}});
            blockStart = 0;
            blockEnd = manifest.files.back().size;
            blockName.clear();
        } else if (manifest.files.empty()) {
            throw AssetError(where + ": entries belong after a \"file NAME SIZE\" line");
        } else if (keyword == "block" && tokens.size() >= 3) {
            // The block's size is added to its start to give its end, which must not pass the file
            // size.
            blockStart = number(tokens[1], where);
            blockEnd = blockStart + number(tokens[2], where);
            blockName = tokens.size() > 3 ? tokens[3] : "";
            if (blockEnd > manifest.files.back().size)
                throw AssetError(where + ": block " + blockName + " ends beyond the file's " +
                                 std::to_string(manifest.files.back().size) + " bytes");
        } else if (tokens.size() >= 3) {
            static const std::vector<std::string> kinds = {"sprite", "picture", "font", "pcx", "text", "palette", "audio", "unused"};
            if (std::find(kinds.begin(), kinds.end(), keyword) == kinds.end())
                throw AssetError(where + ": unknown entry kind \"" + keyword + "\"");
            ManifestEntry entry;
            entry.kind = keyword;
            entry.file = manifest.files.back().name;
            // Entry offsets are relative to the current block, or to the file's start outside any
            // block.
            entry.offset = blockStart + number(tokens[1], where);
            entry.budget = number(tokens[2], where);
            entry.line = lineNumber;
            entry.palette = manifest.defaultPalette;
            std::size_t next = 3;
            if (keyword == "audio") {
                if (tokens.size() < 4) throw AssetError(where + ": audio entries name songs, clips or words");
                entry.audio = tokens[3];
                next = 4;
            } else if (keyword == "unused") {
                // An unused entry takes an optional name and treats every remaining token as part
                // of nothing, so it has no options.
                entry.name = tokens.size() > 3 ? tokens[3] : "unused";
                next = tokens.size();
            } else {
                if (tokens.size() < 4) throw AssetError(where + ": the entry needs a source");
                entry.source = tokens[3];
                next = 4;
            }
            for (; next < tokens.size(); ++next) applyOption(entry, tokens[next], where);
            // A name= option overrides the block name, because options are applied first.
            if (!blockName.empty() && entry.name.empty()) entry.name = blockName;
            // The entry must end within its block, or within the whole file when no block is open.
            if (entry.offset + entry.budget > blockEnd)
                throw AssetError(where + ": " + entry.describe() + " with budget " + std::to_string(entry.budget) +
                                 " ends beyond its block");
            manifest.files.back().entries.push_back(entry);
        } else {
            throw AssetError(where + ": cannot read \"" + line + "\"");
        }
    }
    return manifest;
}

}  // namespace numora::assets
