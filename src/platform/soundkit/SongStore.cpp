#include "platform/soundkit/SongStore.h"

#include <adplug/adplug.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "platform/common/DiskFolder.h"
#include "platform/common/ReplacedFiles.h"

namespace numora {

namespace {

constexpr std::array<char, 8> Signature{'N', 'U', 'M', 'S', 'O', 'N', 'G', '1'};
constexpr std::size_t EmulatorNameBytes = 32;
constexpr std::size_t HeaderBytes = Signature.size() + 5 * 4 + EmulatorNameBytes;
// Ten minutes: the longest song is under a minute and a half; a header that claims more is damaged.
constexpr uint32_t MostSeconds = 600;
constexpr std::size_t BytesPerFrame = 2 * sizeof(int16_t);
// A recording is written in seconds and locked meanwhile; one begun a day ago was cut short by a kill
// even where the file system keeps no locks.
constexpr auto AbandonedAfter = std::chrono::hours(24);
constexpr std::string_view NamePrefix = "song-";
constexpr std::string_view NameSuffix = ".pcm";

// What names a recording's file: the song's CRC-32 and size, and the sample rate.
struct RecordingKey {
    uint32_t songCrc = 0;
    std::size_t songBytes = 0;
    unsigned sampleRate = 0;

    bool operator==(const RecordingKey&) const = default;
};

struct Header {
    uint32_t sampleRate = 0;
    uint32_t songBytes = 0;
    uint32_t songCrc = 0;
    uint32_t frames = 0;
    uint32_t framesCrc = 0;
    std::array<char, EmulatorNameBytes> emulator{};

    bool operator==(const Header&) const = default;
};

uint32_t crcOf(std::span<const uint8_t> bytes, uint32_t crc = 0) {
    return static_cast<uint32_t>(::crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::span<const uint8_t> bytesOf(std::span<const int16_t> samples) {
    return {reinterpret_cast<const uint8_t*>(samples.data()), samples.size_bytes()};
}

void putWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t wordAt(const uint8_t* bytes) { return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24; }

std::vector<uint8_t> encode(const Header& header) {
    std::vector<uint8_t> out(Signature.begin(), Signature.end());
    for (uint32_t word : {header.sampleRate, header.songBytes, header.songCrc, header.frames, header.framesCrc})
        putWord(out, word);
    out.insert(out.end(), header.emulator.begin(), header.emulator.end());
    return out;
}

std::optional<Header> decode(const std::array<uint8_t, HeaderBytes>& bytes) {
    if (!std::equal(Signature.begin(), Signature.end(), bytes.begin())) return std::nullopt;
    Header header;
    const uint8_t* words = bytes.data() + Signature.size();
    header.sampleRate = wordAt(words);
    header.songBytes = wordAt(words + 4);
    header.songCrc = wordAt(words + 8);
    header.frames = wordAt(words + 12);
    header.framesCrc = wordAt(words + 16);
    std::memcpy(header.emulator.data(), words + 20, EmulatorNameBytes);
    return header;
}

// What a recording of the song at the rate must say of itself, but for its frames.
Header songHeader(std::span<const uint8_t> cmf, unsigned sampleRate) {
    Header header;
    header.sampleRate = sampleRate;
    header.songBytes = static_cast<uint32_t>(cmf.size());
    header.songCrc = crcOf(cmf);
    const std::string name = SongStore::emulatorName();
    std::copy_n(name.begin(), std::min(name.size(), EmulatorNameBytes - 1), header.emulator.begin());
    return header;
}

RecordingKey keyOf(std::span<const uint8_t> cmf, unsigned sampleRate) { return {crcOf(cmf), cmf.size(), sampleRate}; }

std::string fileNameOf(const RecordingKey& key) {
    char name[64];
    std::snprintf(name, sizeof name, "%.*s%08x-%zu-%u%.*s", static_cast<int>(NamePrefix.size()), NamePrefix.data(),
                  static_cast<unsigned>(key.songCrc), key.songBytes, key.sampleRate,
                  static_cast<int>(NameSuffix.size()), NameSuffix.data());
    return name;
}

// Reads the number at the front of text up to the separator, which it passes.
template <typename Number>
bool takeNumber(std::string_view& text, Number& number, int base, char separator) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number, base);
    if (error != std::errc{} || (separator != '\0' && (stop == end || *stop != separator))) return false;
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()) + (separator != '\0' ? 1 : 0));
    return true;
}

// The key of a name the store gives its recordings, exactly as it spells them; nothing for any other.
std::optional<RecordingKey> keyOfFileName(std::string_view name) {
    if (!name.starts_with(NamePrefix) || !name.ends_with(NameSuffix)) return std::nullopt;
    std::string_view fields = name.substr(NamePrefix.size(), name.size() - NamePrefix.size() - NameSuffix.size());
    RecordingKey key;
    if (!takeNumber(fields, key.songCrc, 16, '-') || !takeNumber(fields, key.songBytes, 10, '-') ||
        !takeNumber(fields, key.sampleRate, 10, '\0') || !fields.empty() || fileNameOf(key) != name)
        return std::nullopt;
    return key;
}

bool isRegularFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return entry.symlink_status(error).type() == std::filesystem::file_type::regular;
}

}  // namespace

SongStore::SongStore(std::optional<std::filesystem::path> folder, SongShelf* shelf)
    : folder_(std::move(folder)), shelf_(shelf) {}

std::string SongStore::emulatorName() { return "Nuked OPL3, AdPlug " + CAdPlug::get_version(); }

std::filesystem::path SongStore::pathOf(std::span<const uint8_t> cmf, unsigned sampleRate) const {
    return folder_.value_or(std::filesystem::path{}) / fileNameOf(keyOf(cmf, sampleRate));
}

std::shared_ptr<SongRecording> SongStore::find(std::span<const uint8_t> cmf, unsigned sampleRate) const {
    // The frames are kept as the machine holds them: on a big-endian machine nothing is kept.
    if (!folder_ || std::endian::native != std::endian::little) return nullptr;
    const std::filesystem::path path = pathOf(cmf, sampleRate);
    if (!shelf_) return read(path, cmf, sampleRate);
    shelf_->fetch(path);
    std::shared_ptr<SongRecording> recording = read(path, cmf, sampleRate);
    shelf_->done(path, false);
    return recording;
}

std::shared_ptr<SongRecording> SongStore::read(const std::filesystem::path& path, std::span<const uint8_t> cmf,
                                               unsigned sampleRate) const {
    std::unique_ptr<PlatformFile> in = openRegularFile(path);
    if (!in) {
        reportUnreadable(path);
        return nullptr;
    }
    std::array<uint8_t, HeaderBytes> headerBytes{};
    uint64_t fileBytes = 0;
    if (!in->size(fileBytes) || in->read(headerBytes) != HeaderBytes) return nullptr;
    std::optional<Header> header = decode(headerBytes);
    Header expected = songHeader(cmf, sampleRate);
    if (!header || header->frames == 0 || header->frames > MostSeconds * sampleRate ||
        fileBytes != HeaderBytes + uint64_t{header->frames} * BytesPerFrame)
        return nullptr;
    expected.frames = header->frames;
    expected.framesCrc = header->framesCrc;
    if (*header != expected) return nullptr;
    uint32_t framesCrc = 0;
    std::shared_ptr<SongRecording> recording = SongRecording::recorded(header->frames, [&](std::span<int16_t> piece) {
        const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(piece.data()), piece.size_bytes());
        if (in->read(bytes) != bytes.size()) return false;
        framesCrc = crcOf(bytes, framesCrc);
        return true;
    });
    if (!recording || framesCrc != header->framesCrc) return nullptr;
    return recording;
}

// No recording yet is the usual case and goes unsaid; anything else of the name that cannot be read
// (a pipe, a device, a folder, a broken link) is named.
void SongStore::reportUnreadable(const std::filesystem::path& path) const {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)) || !reported_.insert(path).second)
        return;
    std::cerr << "numora: " << path.string()
              << " is not a regular file that can be read; the song is synthesised instead" << std::endl;
}

void SongStore::removeStale(std::span<const std::span<const uint8_t>> songs, unsigned sampleRate,
                            std::filesystem::file_time_type now) const {
    if (!folder_) return;
    std::vector<RecordingKey> current;
    for (std::span<const uint8_t> song : songs) current.push_back(keyOf(song, sampleRate));
    if (shelf_) {
        std::vector<std::string> names;
        for (const RecordingKey& key : current) names.push_back(fileNameOf(key));
        shelf_->keepOnly(names);
    }
    auto isCurrent = [&](const RecordingKey& key) {
        return std::find(current.begin(), current.end(), key) != current.end();
    };
    std::vector<std::filesystem::path> unused, abandoned;
    std::error_code error;
    // Stepped with an error code: a folder that fails while it is read ends the look, never the program.
    for (std::filesystem::directory_iterator it(*folder_, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        if (!isRegularFile(entry)) continue;
        const std::string name = entry.path().filename().string();
        if (std::optional<RecordingKey> key = keyOfFileName(name)) {
            if (!isCurrent(*key)) unused.push_back(entry.path());
        } else if (std::optional<std::string> target = replacedNameOf(name); target && keyOfFileName(*target)) {
            std::error_code timeError;
            const std::filesystem::file_time_type written = entry.last_write_time(timeError);
            if (!timeError && now - written > AbandonedAfter) abandoned.push_back(entry.path());
        }
    }
    // A link put in place of a recording since it was looked at is removed itself, never what it leads to.
    for (const std::filesystem::path& path : unused) ::unlink(path.c_str());
    for (const std::filesystem::path& path : abandoned) removeAbandonedTemporary(path);
}

void SongStore::keep(std::span<const uint8_t> cmf, unsigned sampleRate, const SongRecording& recording) const {
    if (!folder_ || std::endian::native != std::endian::little || !recording.complete() || recording.frames() == 0 ||
        recording.frames() > MostSeconds * sampleRate)
        return;
    std::error_code error;
    std::filesystem::create_directories(*folder_, error);
    if (error) return;

    const std::vector<std::span<const int16_t>> pieces = recording.pieces();
    Header header = songHeader(cmf, sampleRate);
    header.frames = static_cast<uint32_t>(recording.frames());
    for (std::span<const int16_t> piece : pieces) header.framesCrc = crcOf(bytesOf(piece), header.framesCrc);

    UnsyncedFileCalls calls;
    std::unique_ptr<PlatformFile> file = createReplacement(calls, pathOf(cmf, sampleRate), std::nullopt, [] {});
    if (!file) return;
    bool written = file->write(encode(header));
    for (std::size_t i = 0; written && i < pieces.size(); ++i) written = file->write(bytesOf(pieces[i]));
    // A file not closed whole is dropped, never renamed over a good one.
    if (written && file->close() && shelf_) shelf_->done(pathOf(cmf, sampleRate), true);
}

}  // namespace numora
