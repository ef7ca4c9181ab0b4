/*
 * Serves the program's file reads from named byte vectors held in a map, with a clock that moves
 * only when the program delays or polls. setFile fills an entry, and openFile wraps that entry in
 * a MemoryFile that reads it by reference, so a later setFile of the same name changes what an
 * open file reads. Creating and writing files always fail.
 */
#pragma once
// The machine the program runs on inside a fuzz target: one data file held in memory, a clock that
// never waits, no sound and nothing written anywhere.

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/common/CommonMachine.h"
#include "platform/soundkit/SilentSoundKit.h"

namespace numora::fuzz {

class MemoryFile final : public PlatformFile {
public:
    explicit MemoryFile(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Any offset is accepted; a seek past the end only makes later reads return zero bytes.
    bool seek(uint32_t offset) override {
        at_ = offset;
        return true;
    }
    std::size_t read(std::span<uint8_t> bytes) override {
        // Copies what lies between at_ and the end, capped by the buffer; e.g. a 10-byte file read
        // at 8 gives 2 bytes.
        std::size_t count = at_ < bytes_.size() ? std::min(bytes.size(), bytes_.size() - at_) : 0;
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, bytes.begin());
        at_ += count;
        return count;
    }
    bool write(std::span<const uint8_t>) override { return false; }
    bool size(uint64_t& bytes) override {
        bytes = bytes_.size();
        return true;
    }
    bool close() override { return true; }

private:
    // A reference into the machine's map entry, so the FuzzMachine must outlive every file it
    // opens.
    const std::vector<uint8_t>& bytes_;
    std::size_t at_ = 0;
};

class FuzzMachine final : public CommonMachine {
public:
    FuzzMachine() : CommonMachine("/nonexistent") {}

    // The file name: zero bytes up to offset, then contents.
    void setFile(const std::string& name, uint32_t offset, std::span<const uint8_t> contents) {
        std::vector<uint8_t>& file = files_[name];
        // Offset 4 and contents {1,2} leave {0,0,0,0,1,2}; assign also drops earlier contents
        // under that name.
        file.assign(offset, 0);
        file.insert(file.end(), contents.begin(), contents.end());
    }

    bool fileOpenable(std::string_view name) override { return files_.count(std::string(name)) != 0; }
    bool nameTaken(std::string_view name) override { return fileOpenable(name); }
    bool entryExists(std::string_view name) override { return fileOpenable(name); }
    std::unique_ptr<PlatformFile> openFile(std::string_view name) override {
        auto file = files_.find(std::string(name));
        if (file == files_.end()) return nullptr;
        return std::make_unique<MemoryFile>(file->second);
    }
    std::unique_ptr<PlatformFile> createFile(std::string_view) override { return nullptr; }
    void delayMilliseconds(unsigned ms) override { now_ += ms; }
    SoundKit& soundKit() override { return soundKit_; }
    void sceneEntered(std::string_view, int) override {}
    void reportProblem(std::string_view) override {}

protected:
    uint64_t clockMilliseconds() override { return now_; }
    int64_t firstDay() override { return 0; }
    // Each poll advances the clock one millisecond, so loops waiting on the clock still end.
    void idlePoll() override { ++now_; }
    void echoConsoleText(std::string_view) override {}

private:
    std::map<std::string, std::vector<uint8_t>> files_;
    SilentSoundKit soundKit_;
    uint64_t now_ = 0;
};

}  // namespace numora::fuzz
