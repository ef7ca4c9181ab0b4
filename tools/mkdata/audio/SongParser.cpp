/*
 * Reads the note format into a Song and reads the instrument bank. SongReader::read hands each
 * comment-stripped line to readLine, which dispatches on its first word. Header words fill song_,
 * "section" opens a named Section, and "name:" lines append notes to that voice's VoiceLine,
 * advancing a tick position. Any std::logic_error from the helpers or std::stoi becomes an
 * AssetError carrying the source name and current line number. After the last line, finish checks
 * the header and measures every section. It then copies section notes into the song's voices in
 * play order, shifting each by the ticks already played.
 */
#include "AssetError.h"
#include "audio/Song.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace numora::assets {
namespace {

// A comment starts with a "#" that begins a word, so sharps such as "f#4" stay notes.
std::string stripComment(std::string line) {
    // Only a "#" at the start or after whitespace counts, so "c4/4 f#4/8 # chorus" keeps "f#4/8"
    // and loses " chorus".
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            line.erase(i);
            break;
        }
    return line;
}

int parseHexByte(const std::string& text) {
    size_t used = 0;
    // With base 16 and the check that all characters were used, "7f" gives 127 while "7g" or "100"
    // is rejected.
    const int value = std::stoi(text, &used, 16);
    if (used != text.size() || value < 0 || value > 255) throw std::invalid_argument(text);
    return value;
}

// A duration such as "4", "8.", "2+8" in ticks; each term is a fraction of a whole note.
int parseDuration(const std::string& text) {
    // A whole note is 4 * 48 = 192 ticks, so "8." is 24 + 12 = 36 and "2+8" is 96 + 24 = 120. A
    // divisor that does not divide 192, such as 5, is rejected. A dot adds half the term rounded
    // down, so "64." is 3 + 1 = 4.
    int total = 0;
    std::istringstream terms(text);
    std::string term;
    while (std::getline(terms, term, '+')) {
        bool dotted = !term.empty() && term.back() == '.';
        if (dotted) term.pop_back();
        size_t used = 0;
        const int divisor = std::stoi(term, &used);
        if (used != term.size() || divisor <= 0 || (4 * ticksPerQuarter) % divisor != 0)
            throw std::invalid_argument(text);
        const int ticks = 4 * ticksPerQuarter / divisor;
        total += dotted ? ticks + ticks / 2 : ticks;
    }
    // An empty text has no terms and ends here with a total of 0.
    if (total <= 0) throw std::invalid_argument(text);
    return total;
}

// "c4" is middle C (MIDI 60); "r" is a rest (-1).
int parsePitch(const std::string& text) {
    if (text == "r") return -1;
    // Indexed by letter - 'a'; with 12 * (octave + 1) added, "c4" is 60 and "a4" is 69.
    static constexpr int semitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'g') throw std::invalid_argument(text);
    int semitone = semitoneOfLetter[text[0] - 'a'];
    size_t at = 1;
    // A 'b' after the letter is read as a flat only when more follows, so "bb3" is 58, one below
    // "b3".
    if (text[at] == '#') ++semitone, ++at;
    else if (text[at] == 'b' && at + 1 < text.size()) --semitone, ++at;
    size_t used = 0;
    const int octave = std::stoi(text.substr(at), &used);
    if (at + used != text.size()) throw std::invalid_argument(text);
    const int note = 12 * (octave + 1) + semitone;
    // Keeps notes between 12 and 119, so "cb0" (11) is rejected.
    if (note < 12 || note > 119) throw std::invalid_argument(text);
    return note;
}

// One voice's notes within one section. lastDuration starts at a quarter, so a duration omitted on
// a voice's first note in each section means 48 ticks.
struct VoiceLine {
    int positionTicks = 0;
    int lastDuration = ticksPerQuarter;
    std::vector<TimedNote> notes;
};

// A voice that writes nothing in a section has no entry here and stays silent for that section.
struct Section {
    std::map<std::string, VoiceLine> lines;
};

class SongReader {
public:
    SongReader(const std::string& sourceName) : sourceName_(sourceName) {}

    Song read(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            // Counted before parsing, so messages give 1-based line numbers. Errors raised by
            // finish carry the last line's number.
            ++lineNumber_;
            line = stripComment(line);
            try {
                readLine(line);
            } catch (const std::logic_error& error) {
                fail(std::string("cannot read \"") + error.what() + "\"");
            }
        }
        finish();
        return song_;
    }

private:
    [[noreturn]] void fail(const std::string& message) const {
        throw AssetError(sourceName_ + " line " + std::to_string(lineNumber_) + ": " + message);
    }

    void readLine(const std::string& line) {
        std::istringstream words(line);
        std::string key;
        // Lines that are blank, or blank once the comment is removed, are skipped.
        if (!(words >> key)) return;
        if (key == "title") std::getline(words >> std::ws, song_.title);
        else if (key == "tune") std::getline(words >> std::ws, song_.tune);
        else if (key == "tempo") words >> song_.quarterNotesPerMinute;
        else if (key == "meter") readMeter(words);
        else if (key == "voice") readVoice(words);
        else if (key == "section") readSectionStart(words);
        else if (key == "play") readPlayOrder(words);
        else if (key.back() == ':') readNotes(key.substr(0, key.size() - 1), words);
        else fail("unknown line \"" + line + "\"");
    }

    void readMeter(std::istringstream& words) {
        std::string meter;
        words >> meter;
        const auto slash = meter.find('/');
        if (slash == std::string::npos) throw std::invalid_argument(meter);
        // The count times the unit, so "3/4" is 3 * 48 = 144 ticks and "6/8" is 6 * 24 = 144 too.
        song_.barTicks = std::stoi(meter.substr(0, slash)) * parseDuration(meter.substr(slash + 1));
    }

    void readVoice(std::istringstream& words) {
        SongVoice voice;
        words >> voice.name >> voice.instrument;
        std::string option;
        while (words >> option) {
            if (option == "gap") words >> voice.gapTicks;
            else if (option == "velocity") words >> voice.velocity;
            else throw std::invalid_argument(option);
        }
        if (voice.instrument.empty()) fail("a voice needs a name and an instrument");
        // Checked before the push, so only the tenth voice fails.
        if (song_.voices.size() == 9) fail("the chip has nine voices");
        song_.voices.push_back(voice);
    }

    void readSectionStart(std::istringstream& words) {
        words >> currentSection_;
        if (song_.barTicks == 0) fail("the meter comes before the first section");
        if (sections_.count(currentSection_)) fail("section \"" + currentSection_ + "\" is written twice");
        // Creates the empty entry, so later duplicate checks and "play" lines find the section
        // even if it holds no notes.
        sections_[currentSection_];
        sectionOrder_.push_back(currentSection_);
    }

    void readPlayOrder(std::istringstream& words) {
        std::string name;
        // Each name must belong to a section declared earlier in the file. Names may repeat, and
        // several "play" lines append in turn.
        while (words >> name) {
            if (!sections_.count(name)) fail("no section \"" + name + "\"");
            playOrder_.push_back(name);
        }
    }

    void readNotes(const std::string& voiceName, std::istringstream& words) {
        if (currentSection_.empty()) fail("notes outside a section");
        if (voiceIndex(voiceName) < 0) fail("no voice \"" + voiceName + "\"");
        VoiceLine& line = sections_[currentSection_].lines[voiceName];
        std::string token;
        while (words >> token) {
            if (token == "|") {
                // Position counts from the section's start. In 3/4, a "|" after 120 ticks fails as
                // bar 1.
                if (line.positionTicks % song_.barTicks != 0)
                    fail(voiceName + ": bar " + std::to_string(line.positionTicks / song_.barTicks + 1) +
                         " of section \"" + currentSection_ + "\" does not fill its bar");
                continue;
            }
            const auto slash = token.find('/');
            const int pitch = parsePitch(token.substr(0, slash));
            if (slash != std::string::npos) line.lastDuration = parseDuration(token.substr(slash + 1));
            // A rest only advances the position. A token without "/" reuses lastDuration, which
            // carries across bar lines and later lines of the same voice.
            if (pitch >= 0) line.notes.push_back({line.positionTicks, line.lastDuration, pitch});
            line.positionTicks += line.lastDuration;
        }
    }

    int voiceIndex(const std::string& name) const {
        for (size_t i = 0; i < song_.voices.size(); ++i)
            if (song_.voices[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Lays the sections end to end in the play order; every voice of a section must fill it.
    void finish() {
        if (song_.title.empty() || song_.tune.empty()) fail("a song names its title and its tune");
        // 48 * q divisible by 60 holds exactly when q is a multiple of 5: 120 passes, 122 fails.
        if (song_.quarterNotesPerMinute <= 0 || song_.quarterNotesPerMinute * ticksPerQuarter % 60 != 0)
            fail("the tempo must be a positive multiple of 5 quarter notes a minute");
        if (song_.voices.empty() || playOrder_.empty()) fail("a song needs voices and a play order");
        for (const auto& name : sectionOrder_) {
            int length = -1;
            // Every declared section is checked, played or not. A section where no voice wrote
            // anything keeps length -1 and fails below.
            for (const auto& [voiceName, line] : sections_[name].lines) {
                if (length >= 0 && line.positionTicks != length)
                    fail("in section \"" + name + "\" the voices differ in length");
                length = line.positionTicks;
            }
            if (length <= 0 || length % song_.barTicks != 0)
                fail("section \"" + name + "\" does not hold whole bars");
            sectionLengths_[name] = length;
        }
        // Notes within a section are already in time order, so appending section by section keeps
        // each voice's notes ascending. For example, sections of 288 and 144 ticks played "a b a"
        // start at 0, 288 and 432, giving a length of 720.
        int start = 0;
        for (const auto& name : playOrder_) {
            for (const auto& [voiceName, line] : sections_[name].lines) {
                auto& notes = song_.voices[voiceIndex(voiceName)].notes;
                for (TimedNote note : line.notes) {
                    note.startTick += start;
                    notes.push_back(note);
                }
            }
            start += sectionLengths_[name];
        }
        song_.lengthTicks = start;
    }

    std::string sourceName_;
    int lineNumber_ = 0;
    Song song_;
    std::string currentSection_;
    std::map<std::string, Section> sections_;
    std::map<std::string, int> sectionLengths_;
    std::vector<std::string> sectionOrder_;
    std::vector<std::string> playOrder_;
};

}  // namespace

InstrumentBank readInstrumentBank(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    InstrumentBank bank;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(stripComment(line));
        std::string name;
        // Blank and comment-only lines are skipped. A repeated name replaces the earlier record,
        // and words after the eleventh byte are not read.
        if (!(words >> name)) continue;
        InstrumentRecord record{};
        try {
            for (uint8_t& value : record) {
                std::string field;
                if (!(words >> field)) throw std::invalid_argument("too few values");
                value = static_cast<uint8_t>(parseHexByte(field));
            }
        } catch (const std::logic_error&) {
            throw AssetError(file.string() + " line " + std::to_string(lineNumber) +
                             ": an instrument is a name and eleven hex bytes");
        }
        bank[name] = record;
    }
    return bank;
}

Song parseSong(const std::string& sourceName, const std::string& text) {
    // A fresh reader per call, so no state carries from one song to the next.
    return SongReader(sourceName).read(text);
}

}  // namespace numora::assets
