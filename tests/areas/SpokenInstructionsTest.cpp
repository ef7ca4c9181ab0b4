// The instructions boxes read aloud, on the compiled data with its spoken-help file: each area's box
// speaks as it opens and falls silent at the click that closes it, the first sum of Penguins and Ice
// Fishing is still spoken whole after it, and without the help file a visit runs exactly as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "SimulatorFixture.h"
#include "audio/AudioLayout.h"
#include "platform/headless/HeadlessMachine.h"
#include "platform/soundkit/VocDecoder.h"
#include "program/Actions.h"
#include "sound/SpokenHelpFile.h"

namespace numora::testing {
namespace {

const std::filesystem::path CompiledData = std::filesystem::path(NUMORA_BINARY_DIR) / "data";

struct TimedEvent {
    uint64_t at;
    std::string what;
};

std::vector<TimedEvent> timed(const std::vector<std::string>& events) {
    std::vector<TimedEvent> found;
    for (const std::string& line : events) found.push_back({std::stoull(line), line.substr(line.find(' ') + 1)});
    return found;
}

// The events of the area's visit alone, from its first scene to the menu after it (the menu speaks too).
std::vector<TimedEvent> duringVisit(const std::vector<std::string>& events, uint8_t area) {
    std::vector<TimedEvent> visit;
    bool inside = false;
    for (const TimedEvent& event : timed(events)) {
        if (event.what == "scene area " + std::to_string(area)) inside = true;
        else if (inside && event.what == "scene menu") break;
        if (inside) visit.push_back(event);
    }
    return visit;
}

// The first problem of the area: the box closed by a click as it opens, nothing answered, Esc later.
std::vector<std::string> firstProblem(uint8_t area, bool withHelp) {
    TempDirectory dir;
    copyCompiledData(dir, withHelp);
    std::optional<uint64_t> dismissed;
    SimulationRun run = playAreaVisit(
        dir, area,
        {.autoplay = AutoplayMode::None,
         .untilMs = 120000,
         .watch = playFirstProblem({.area = area, .clicks = {}, .escapeAfter = 9000, .onEvent = [](auto&) {}},
                                   dismissed)});
    EXPECT_EQ(run.result.exitStatus, 0);
    return run.events;
}

// How long each compiled number word plays, in whole milliseconds.
std::map<std::string, uint64_t> wordLengths() {
    std::ifstream in(CompiledData / "QIL1W.DAT", std::ios::binary);
    std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
    std::map<std::string, uint64_t> lengths;
    for (std::size_t i = 0; i < assets::wordBlockSizes.size(); ++i) {
        std::span<const uint8_t> block(file.data() + assets::blockOffset(assets::wordBlockSizes, i),
                                       assets::wordBlockSizes[i]);
        lengths["word " + std::to_string(i + 1)] =
            decodeVoc(block, HeadlessMachine::SampleRate).frames() * 1000 / HeadlessMachine::SampleRate;
    }
    return lengths;
}

TEST(SpokenInstructions, EachAreasBoxSpeaksAsItOpensAndStopsAtTheClickThatClosesIt) {
    for (uint8_t area = AreaWaves; area <= AreaSandBrushing; ++area) {
        SCOPED_TRACE("area " + std::to_string(area));
        std::vector<TimedEvent> events = duringVisit(firstProblem(area, true), area);
        const std::string box = "scene instructions " + std::to_string(area);
        auto at = [&](const std::string& what, uint64_t from) -> std::optional<uint64_t> {
            for (const TimedEvent& event : events)
                if (event.what == what && event.at >= from) return event.at;
            return std::nullopt;
        };
        std::optional<uint64_t> opened = at(box, 0);
        ASSERT_TRUE(opened);
        EXPECT_EQ(at("say instructions " + std::to_string(area), 0), opened) << "the box speaks as it opens";
        std::optional<uint64_t> stopped = at("say-stop", *opened);
        ASSERT_TRUE(stopped) << "the click cuts the sentence short";
        EXPECT_LE(*stopped, *opened + 200) << "at the click, 100 ms after the box opened";
        for (const TimedEvent& event : events) {
            if (event.what.starts_with("say ")) {
                EXPECT_EQ(event.at, *opened) << event.what;
            }
            if (event.what.starts_with("word ")) {
                EXPECT_GT(event.at, *stopped) << event.what;
            }
        }
    }
}

// Each word of the first sum starts only after the last has played whole, and no help comes in between.
TEST(SpokenInstructions, TheFirstSumOfPenguinsAndIceFishingIsSpokenWhole) {
    const std::map<std::string, uint64_t> lengths = wordLengths();
    for (uint8_t area : {AreaPenguins, AreaIceFishing}) {
        SCOPED_TRACE("area " + std::to_string(area));
        std::vector<TimedEvent> spoken;
        for (const TimedEvent& event : duringVisit(firstProblem(area, true), area))
            if (event.what.starts_with("word ") || event.what.starts_with("say")) spoken.push_back(event);
        ASSERT_GE(spoken.size(), 4u);
        EXPECT_EQ(spoken[0].what.substr(0, 16), "say instructions");
        EXPECT_EQ(spoken[1].what, "say-stop");
        for (std::size_t i = 2; i < spoken.size(); ++i) {
            ASSERT_TRUE(spoken[i].what.starts_with("word ")) << spoken[i].what;
            if (i + 1 < spoken.size()) {
                EXPECT_GE(spoken[i + 1].at - spoken[i].at, lengths.at(spoken[i].what)) << "word " << i - 1;
            }
        }
    }
}

TEST(SpokenInstructions, WithoutTheHelpFileAVisitRunsExactlyAsBefore) {
    std::vector<std::string> withHelp = firstProblem(AreaPenguins, true);
    std::erase_if(withHelp, [](const std::string& line) { return line.find(" say") != std::string::npos; });
    EXPECT_EQ(withHelp, firstProblem(AreaPenguins, false));
}

}  // namespace
}  // namespace numora::testing
