// Whole song recordings kept between runs: found again frame for frame, passed over when a file does
// not check out or is no regular file, played by the kit in place of the emulator, and cleared of
// what no run will read again.
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "SimulatorFixture.h"
#include "SoundTestBlocks.h"
#include "platform/soundkit/MixingSoundKit.h"
#include "platform/soundkit/SongStore.h"

namespace numora::testing {
namespace {

// Every recording in these tests is made and looked up at this output rate; a lookup at another
// rate, such as 44100, is a different key and finds nothing.
constexpr unsigned Rate = 48000;

// Half a second, then the song ends; its second note sounds to the last frame.
std::vector<uint8_t> shortSong() { return makeCmf({{0, 20, 60}, {20, 28, 67}}, 48); }
// A single long note, so its bytes, and with them its kept file's name, differ from shortSong's.
std::vector<uint8_t> otherSong() { return makeCmf({{0, 48, 64}}, 48); }

// Loads the song and extends the recording 4096 frames at a time until it is complete; if the load
// gives no recording, the loop never runs and null is returned.
std::shared_ptr<SongRecording> synthesisedWhole(const std::vector<uint8_t>& cmf) {
    std::shared_ptr<SongRecording> recording = SongRecording::load(cmf, Rate);
    while (recording && !recording->complete()) recording->extend(4096);
    return recording;
}

// Interleaved stereo, two samples a frame, so two recordings can be compared whole as vectors.
std::vector<int16_t> framesOf(const SongRecording& recording) {
    std::vector<int16_t> stereo(2 * recording.frames());
    recording.copy(0, stereo.data(), recording.frames());
    return stereo;
}

// Mixes in pieces of at most 1024 samples (512 frames), as a sound callback would; half a second
// is 48000 samples: 46 full pieces and a last one of 896.
std::vector<int16_t> mixFrames(MixingSoundKit& kit, std::size_t frames) {
    std::vector<int16_t> stereo(2 * frames);
    for (std::size_t at = 0; at < stereo.size(); at += 1024)
        kit.mix(std::span(stereo).subspan(at, std::min<std::size_t>(1024, stereo.size() - at)));
    return stereo;
}

// True for an empty buffer as well as an all-zero one.
bool silent(const std::vector<int16_t>& stereo) {
    return std::all_of(stereo.begin(), stereo.end(), [](int16_t sample) { return sample == 0; });
}

// The error_code overload makes a folder that cannot be opened count as zero rather than throw.
std::size_t filesIn(const std::filesystem::path& folder) {
    std::error_code error;
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder, error), {}));
}

TEST(SongStore, AWholeRecordingIsFoundAgainFrameForFrameForTheSameSongAndRateOnly) {
    TempDirectory directory;
    // Neither folder exists yet, so keep must create the whole path for the count of one at the
    // end to hold.
    const SongStore store(directory.path() / "cache" / "songs");
    const std::vector<uint8_t> song = shortSong();
    EXPECT_FALSE(store.find(song, Rate)) << "nothing kept yet";

    std::shared_ptr<SongRecording> whole = synthesisedWhole(song);
    ASSERT_TRUE(whole);
    store.keep(song, Rate, *whole);
    std::shared_ptr<SongRecording> found = store.find(song, Rate);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->complete());
    EXPECT_EQ(framesOf(*found), framesOf(*whole));

    // The song's bytes and the rate both pick the recording: changing either finds nothing.
    EXPECT_FALSE(store.find(otherSong(), Rate));
    EXPECT_FALSE(store.find(song, 44100));
    // Exactly one entry shows that the temporary file used while writing was renamed or removed.
    EXPECT_EQ(filesIn(directory.path() / "cache" / "songs"), 1u) << "one file, no temporary left";
}

TEST(SongStore, NothingIsKeptWithoutAFolderOrOfARecordingNotYetWhole) {
    const std::vector<uint8_t> song = shortSong();
    std::shared_ptr<SongRecording> whole = synthesisedWhole(song);
    // A store made without a folder keeps nothing and finds nothing.
    const SongStore nowhere;
    nowhere.keep(song, Rate, *whole);
    EXPECT_FALSE(nowhere.find(song, Rate));

    TempDirectory directory;
    const SongStore store(directory.path());
    // A single 4096-frame extension leaves the half-second song unfinished, so keep must refuse it
    // and the folder must stay empty.
    std::shared_ptr<SongRecording> begun = SongRecording::load(song, Rate);
    begun->extend(4096);
    ASSERT_FALSE(begun->complete());
    store.keep(song, Rate, *begun);
    EXPECT_FALSE(store.find(song, Rate));
    EXPECT_EQ(filesIn(directory.path()), 0u);
}

TEST(SongStore, AKeptFileThatDoesNotCheckOutIsPassedOverAndKeptAnew) {
    // Byte offsets into the kept file that the damage cases below change: a four-byte frame count
    // at 20, a byte of the song's checksum at 16, and a byte identifying the emulator at 28.
    constexpr std::size_t FramesField = 20, SongCrcField = 16, EmulatorField = 28;
    const struct {
        const char* damage;
        std::function<void(std::vector<uint8_t>&)> apply;
    } cases[] = {
        {"empty", [](auto& bytes) { bytes.clear(); }},
        {"cut inside the header", [](auto& bytes) { bytes.resize(30); }},
        {"cut short by a byte", [](auto& bytes) { bytes.pop_back(); }},
        {"a byte too long", [](auto& bytes) { bytes.push_back(0); }},
        {"a frame changed", [](auto& bytes) { bytes[bytes.size() / 2] ^= 0x10; }},
        {"another signature", [](auto& bytes) { bytes[7] = '2'; }},
        {"another song's", [](auto& bytes) { bytes[SongCrcField] ^= 1; }},
        {"another emulator's", [](auto& bytes) { bytes[EmulatorField] ^= 1; }},
        {"more frames claimed than any song has", [](auto& bytes) {
             // Four 0xFF bytes claim far more frames than the file holds or any song could have.
             for (std::size_t i = 0; i < 4; ++i) bytes[FramesField + i] = 0xFF;
         }},
        {"no frames", [](auto& bytes) {
             for (std::size_t i = 0; i < 4; ++i) bytes[FramesField + i] = 0;
         }},
    };
    const std::vector<uint8_t> song = shortSong();
    std::shared_ptr<SongRecording> whole = synthesisedWhole(song);
    TempDirectory directory;
    const SongStore store(directory.path());
    const std::string name = store.pathOf(song, Rate).filename().string();
    // Each case starts from a freshly kept file, so one case's damage never carries into the next,
    // and the second keep shows that a rejected file is overwritten.
    for (const auto& c : cases) {
        store.keep(song, Rate, *whole);
        std::vector<uint8_t> bytes = directory.readFile(name);
        // Over 100 bytes, so every offset edited above, and the middle byte, lie inside the file.
        ASSERT_GT(bytes.size(), 100u);
        c.apply(bytes);
        directory.writeFile(name, bytes);
        EXPECT_FALSE(store.find(song, Rate)) << c.damage;
        store.keep(song, Rate, *whole);
        ASSERT_TRUE(store.find(song, Rate)) << c.damage << ": kept anew";
    }
}

// A shelf as a page's storage is: files by name, apart from the folder.
class ShelfInMemory : public SongShelf {
public:
    // Writes the shelf's copy into the folder, creating the folders first, only when the shelf
    // holds that name; every call is counted, whether it found anything or not.
    void fetch(const std::filesystem::path& path) override {
        ++fetches;
        if (auto kept = files.find(path.filename().string()); kept != files.end()) {
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kept->second.data()),
                                                        static_cast<std::streamsize>(kept->second.size()));
        }
    }
    // Takes the written file's bytes into the map under its name, then removes the folder copy in
    // every case, which is why the folder holds nothing after a keep or a find.
    void done(const std::filesystem::path& path, bool written) override {
        if (written) {
            std::ifstream in(path, std::ios::binary);
            files[path.filename().string()].assign(std::istreambuf_iterator<char>(in), {});
        }
        std::filesystem::remove(path);
    }
    // Drops every entry whose name is not listed.
    void keepOnly(const std::vector<std::string>& names) override {
        std::erase_if(files, [&](const auto& file) { return std::find(names.begin(), names.end(), file.first) == names.end(); });
    }
    std::map<std::string, std::vector<uint8_t>> files;
    int fetches = 0;
};

TEST(SongStore, WithAShelfTheFolderHoldsNoRecordingOnceReadOrWrittenAndTheShelfKeepsThem) {
    TempDirectory directory;
    ShelfInMemory shelf;
    const std::vector<uint8_t> song = shortSong(), other = otherSong();
    std::shared_ptr<SongRecording> whole = synthesisedWhole(song);
    // The name comes from a store without a shelf; the count checks below need the shelf-backed
    // store to use the same name.
    const std::string name = SongStore(directory.path()).pathOf(song, Rate).filename().string();

    // The store writes the recording into the folder, hands it to the shelf through done, and the
    // folder copy is removed.
    SongStore(directory.path(), &shelf).keep(song, Rate, *whole);
    EXPECT_EQ(filesIn(directory.path()), 0u);
    ASSERT_EQ(shelf.files.count(name), 1u);

    // A later start: the recording comes off the shelf, frame for frame, and leaves no copy behind.
    const SongStore later(directory.path(), &shelf);
    std::shared_ptr<SongRecording> found = later.find(song, Rate);
    ASSERT_TRUE(found);
    EXPECT_EQ(framesOf(*found), framesOf(*whole));
    EXPECT_EQ(filesIn(directory.path()), 0u);
    EXPECT_FALSE(later.find(other, Rate)) << "a song never kept";
    EXPECT_EQ(filesIn(directory.path()), 0u);

    // Flipping one bit in the middle of the shelved recording must make find reject it.
    shelf.files[name][shelf.files[name].size() / 2] ^= 0x10;
    EXPECT_FALSE(later.find(song, Rate)) << "a damaged recording on the shelf is passed over";

    // A name shaped like a recording's but belonging to no song in use; removeStale must tell the
    // shelf to drop it, while the damaged recording, whose name is still that of a song in use,
    // stays.
    shelf.files["song-00000000-1-48000.pcm"] = {1, 2, 3};
    const std::vector<std::span<const uint8_t>> inUse{song};
    later.removeStale(inUse, Rate);
    EXPECT_EQ(shelf.files.size(), 1u);
    EXPECT_EQ(shelf.files.count(name), 1u) << "the recording of a song in use stays";
}

// The first run synthesises the song and keeps it when the next song starts or the kit goes; a later
// run plays what was kept without the emulator (here a kept recording of silence shows it).
TEST(SongStore, TheKitKeepsWhatItSynthesisedWholeAndPlaysWhatWasKept) {
    TempDirectory directory;
    const SongStore store(directory.path());
    const std::vector<uint8_t> song = shortSong(), other = otherSong();
    std::vector<int16_t> firstRun;
    {
        MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate, MixingSoundKit::CommandTiming::AtNextMix, store);
        kit.setSongRepeat(true);
        kit.startSong(song);
        // Three quarters of a second is 36000 frames, longer than the half-second song, so repeat
        // makes it play through and start again.
        firstRun = mixFrames(kit, Rate * 3 / 4);
        ASSERT_FALSE(silent(firstRun));
        // Starting the next song is what keeps the previous, now whole, recording.
        kit.startSong(other);
        EXPECT_TRUE(std::filesystem::exists(store.pathOf(song, Rate))) << "kept when the next song starts";
        // Recorded ahead, twice as fast as it plays: whole once a little over half of it has played.
        mixFrames(kit, Rate * 3 / 10);
        // The other song may already be whole here, but it is kept only when the kit is destroyed.
        EXPECT_FALSE(std::filesystem::exists(store.pathOf(other, Rate))) << "kept only when the kit goes";
    }
    EXPECT_TRUE(std::filesystem::exists(store.pathOf(other, Rate))) << "kept as the kit goes";
    {
        MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate, MixingSoundKit::CommandTiming::AtNextMix, store);
        kit.setSongRepeat(true);
        kit.startSong(song);
        // The second run must play the kept recording and match the first run frame for frame.
        EXPECT_EQ(mixFrames(kit, Rate * 3 / 4), firstRun);
    }

    // A recording as long as the real one, filled with zeros by its callback; returning true lets
    // the recording go on.
    std::shared_ptr<SongRecording> keptSilence =
        SongRecording::recorded(synthesisedWhole(song)->frames(), [](std::span<int16_t> piece) {
            std::fill(piece.begin(), piece.end(), int16_t{0});
            return true;
        });
    // Overwrites the real recording, so the silence below can only come from the kept file, not
    // from synthesis.
    store.keep(song, Rate, *keptSilence);
    MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate, MixingSoundKit::CommandTiming::AtNextMix, store);
    kit.startSong(song);
    EXPECT_TRUE(silent(mixFrames(kit, Rate / 2)));
}

// A pipe there would hold the window at its first song on every start if it were opened to wait on.
// The song is synthesised instead; keeping it replaces the entry itself, never writing through it.
TEST(SongStore, AnEntryThatIsNoRegularFileIsPassedOverWithoutWaitingNamedOnceAndNeverWrittenThrough) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        std::function<void(const TempDirectory&, const fs::path&)> make;
        bool replacedWhenKept;
    } cases[] = {
        {"a named pipe", [](const TempDirectory& dir, const fs::path& kept) {
             // The pipe sits at the kept path itself, given relative to the temporary folder.
             makePipe(dir, fs::relative(kept, dir.path()).string());
         }, true},
        {"a link to a named pipe", [](const TempDirectory& dir, const fs::path& kept) {
             makePipe(dir, "pipe");
             fs::create_symlink(dir.path() / "pipe", kept);
         }, true},
        {"a link to a device", [](const TempDirectory&, const fs::path& kept) { fs::create_symlink("/dev/zero", kept); },
         true},
        {"a folder", [](const TempDirectory&, const fs::path& kept) { fs::create_directory(kept); }, false},
    };
    const std::vector<uint8_t> song = shortSong();
    // Plays the song's first half second through a kit backed by the given store.
    auto play = [&](const SongStore& songs) {
        MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate, MixingSoundKit::CommandTiming::AtNextMix, songs);
        kit.startSong(song);
        return mixFrames(kit, Rate / 2);
    };
    // A store with no folder always synthesises, so this is the sound every case must match.
    const std::vector<int16_t> synthesised = play(SongStore());
    ASSERT_FALSE(silent(synthesised));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory directory;
        fs::create_directory(directory.path() / "songs");
        const SongStore store(directory.path() / "songs");
        const fs::path kept = store.pathOf(song, Rate);
        c.make(directory, kept);
        std::vector<int16_t> played;
        ::testing::internal::CaptureStderr();
        // Both the lookup and the kit's play must finish without waiting on a pipe, then fall back
        // to synthesis.
        ASSERT_TRUE(runsWithoutWaitingOnPipes(directory, [&] {
            EXPECT_FALSE(store.find(song, Rate));
            played = play(store);
        }));
        const std::string error = ::testing::internal::GetCapturedStderr();
        // A single line is expected, so the entry is reported once even though both find and the
        // kit look for it.
        EXPECT_EQ(error, "numora: " + kept.string() +
                             " is not a regular file that can be read; the song is synthesised instead\n");
        EXPECT_EQ(played, synthesised) << "as if no recording were kept";

        // Keeping must not wait on the pipe either; it replaces the entry rather than writing into
        // it.
        ASSERT_TRUE(runsWithoutWaitingOnPipes(directory, [&] { store.keep(song, Rate, *synthesisedWhole(song)); }));
        // A pipe or link is replaced by a real file, so find then succeeds; a folder is left in
        // place, so find still fails.
        EXPECT_EQ(store.find(song, Rate) != nullptr, c.replacedWhenKept);
        // Only the link case makes this separate pipe; it must still be a pipe, showing that the
        // link was replaced and not written through.
        if (fs::exists(directory.path() / "pipe")) {
            EXPECT_TRUE(fs::is_fifo(directory.path() / "pipe"));
        }
    }
}

// What the store removes at start: the recordings this program will not read (another song's, or at
// another rate) and the temporary files of recordings cut short a day ago and more; never a file of
// another name, a link or what it leads to, a folder, or a recording still being written.
TEST(SongStore, AtStartTheRecordingsOfOtherSongsAndTemporariesADayOldAreRemovedAndNothingElse) {
    namespace fs = std::filesystem;
    using std::chrono::hours;
    TempDirectory directory;
    const fs::path folder = directory.path() / "songs";
    fs::create_directory(folder);
    const SongStore store(folder);
    // Fixed once and passed to removeStale, so every age below is measured against the same
    // moment.
    const fs::file_time_type now = fs::file_time_type::clock::now();
    auto nameOf = [&](const std::vector<uint8_t>& song, unsigned rate) {
        return store.pathOf(song, rate).filename().string();
    };
    // The temporary name shape these cases use: a leading dot, the recording's name, a suffix and
    // ".new".
    auto temporaryOf = [](const std::string& name) { return "." + name + ".k3x9q1.new"; };
    const std::vector<uint8_t> current = shortSong(), other = otherSong(), third = makeCmf({{0, 10, 50}}, 48);
    const fs::path outside = directory.path() / "outside";
    // A file outside the folder that the links lead to; it must survive with its contents
    // unchanged.
    directory.writeFile("outside", "kept");
    fs::last_write_time(outside, now - hours(100));

    enum class Kind { File, LinkOutside, Folder, FileBeingWritten };
    const struct {
        std::string name;
        Kind kind;
        hours age;
        bool removed;
    } entries[] = {
        {nameOf(current, Rate), Kind::File, hours(100), false},
        {nameOf(other, Rate), Kind::File, hours(0), true},
        {nameOf(current, 44100), Kind::File, hours(0), true},
        {temporaryOf(nameOf(current, Rate)), Kind::File, hours(25), true},
        {temporaryOf(nameOf(other, Rate)), Kind::File, hours(23), false},
        {temporaryOf(nameOf(third, Rate)), Kind::FileBeingWritten, hours(48), false},
        {".QIL.CFG.k3x9q1.new", Kind::File, hours(100), false},
        {nameOf(other, Rate) + ".bak", Kind::File, hours(0), false},
        {"notes.txt", Kind::File, hours(0), false},
        {nameOf(third, 44100), Kind::LinkOutside, hours(0), false},
        {temporaryOf(nameOf(third, 22050)), Kind::LinkOutside, hours(0), false},
        {nameOf(third, Rate), Kind::Folder, hours(0), false},
    };
    // Holds the names that must still be there afterwards, that is, every entry not marked
    // removed.
    std::set<std::string> expected;
    std::vector<int> writers;
    for (const auto& entry : entries) {
        const fs::path path = folder / entry.name;
        if (entry.kind == Kind::LinkOutside) {
            fs::create_symlink(outside, path);
        } else if (entry.kind == Kind::Folder) {
            fs::create_directory(path);
        } else {
            directory.writeFile("songs/" + entry.name, "x");
            fs::last_write_time(path, now - entry.age);
        }
        // A copy still writing a recording holds its lock, however old the file looks.
        if (entry.kind == Kind::FileBeingWritten) {
            // Opened read-only and locked exclusively, as a copy still writing would hold it;
            // despite being 48 hours old, it must stay.
            writers.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(::flock(writers.back(), LOCK_EX), 0);
        }
        if (!entry.removed) expected.insert(entry.name);
    }

    const std::vector<std::span<const uint8_t>> songs{current};
    // Only the current song is in use at Rate, so its recording at 44100 and the other song's
    // recording count as stale.
    store.removeStale(songs, Rate, now);
    // Closing the descriptors releases the locks.
    for (int writer : writers) ::close(writer);

    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, expected);
    // The file the links lead to still holds what was written, so nothing was removed or written
    // through a link.
    EXPECT_EQ(directory.readFile("outside"), std::vector<uint8_t>({'k', 'e', 'p', 't'}));
}

}  // namespace
}  // namespace numora::testing
