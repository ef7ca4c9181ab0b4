#pragma once
// Whole song recordings kept between runs in the user's cache folder, so that each song is
// synthesised once per machine and every later start plays it from its recording: the emulator is
// the costliest part of the program while it waits. A kept recording is the same frames the emulator
// makes; it is found by the song's bytes, the sample rate and the emulator, and one that is damaged,
// cut short or made by another emulator is passed over and made again. Anything of a recording's name
// that is not a regular file (a named pipe, a device) is never opened to wait on, and is replaced,
// never written through, when the song is kept.
//
// A file, little-endian: "NUMSONG1", the sample rate (4), the song's size (4) and CRC-32 (4), the
// frames (4) and the CRC-32 of their bytes (4), the emulator's name (32, NUL-padded), then the frames
// as interleaved 16-bit stereo.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/soundkit/CmfSong.h"

namespace numora {

// Where a store keeps its recordings when its folder only holds the one being read or written (a
// web page's folder lives in memory; the browser keeps the recordings in its own storage): the shelf
// puts a recording into the folder before it is read, takes each one written, and the folder's copy
// goes once it has been read or written, so that no song's recording stays in memory twice.
class SongShelf {
public:
    virtual ~SongShelf() = default;
    // Puts the shelf's file of that name, if it holds one, at path.
    virtual void fetch(const std::filesystem::path& path) = 0;
    // The file at path has been read (written false) or written whole: the shelf keeps a written one,
    // and removes the file at path.
    virtual void done(const std::filesystem::path& path, bool written) = 0;
    // Drops every recording but these, named as the folder names them.
    virtual void keepOnly(const std::vector<std::string>& names) = 0;
};

class SongStore {
public:
    // Without a folder nothing is kept and nothing found. With a shelf, the recordings are kept on it
    // and the folder holds each only while it is read or written.
    explicit SongStore(std::optional<std::filesystem::path> folder = std::nullopt, SongShelf* shelf = nullptr);

    // The song's whole recording at this rate, kept by an earlier run; null when there is none that
    // checks out. Something of its name that is no regular file is named on standard error, once.
    std::shared_ptr<SongRecording> find(std::span<const uint8_t> cmf, unsigned sampleRate) const;
    // Keeps a complete recording of the song for later runs, in place of any kept before; a folder
    // that takes no file is left as it is (the song is only synthesised again next time).
    void keep(std::span<const uint8_t> cmf, unsigned sampleRate, const SongRecording& recording) const;

    // Removes what earlier runs left that this program will never read: the recordings of any song
    // at any rate but the songs given (those of the data files) at sampleRate, and the temporary
    // files of recordings cut short more than a day before now. Only regular files under the
    // store's own names are removed, never a link or what it leads to.
    void removeStale(std::span<const std::span<const uint8_t>> songs, unsigned sampleRate,
                     std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now()) const;

    // The file that keeps the song's recording at the rate.
    std::filesystem::path pathOf(std::span<const uint8_t> cmf, unsigned sampleRate) const;
    // The emulator the recordings are made on, as the files name it.
    static std::string emulatorName();

private:
    std::shared_ptr<SongRecording> read(const std::filesystem::path& path, std::span<const uint8_t> cmf,
                                        unsigned sampleRate) const;
    void reportUnreadable(const std::filesystem::path& path) const;

    std::optional<std::filesystem::path> folder_;
    SongShelf* shelf_;
    // What was named as unreadable, so that each is named once however often its song is asked for.
    mutable std::set<std::filesystem::path> reported_;
};

}  // namespace numora
