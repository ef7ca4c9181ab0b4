// Sand Brushing played on the simulator: a hand that follows a plan on the first tide (a wrong
// picture, sand left on a picture, the unfinished-picture message), and whole visits played by the
// autoplay with the compiled data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "SimulatorFixture.h"
#include "areas/sandbrushing/BuriedPictures.h"
#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "program/Program.h"
#include "resources/PictureBlocks.h"
#include "resources/ResidentBlocks.h"
#include "areas/sandbrushing/SandBrushing.h"
#include "SoundTestBlocks.h"
#include "SpokenHelpBuilder.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

namespace numora::testing {
namespace {

const std::filesystem::path CompiledData = std::filesystem::path(NUMORA_BINARY_DIR) / "data";
constexpr uint8_t CoinColour = 201;
constexpr uint8_t BoxColour = 73, BoxOutline = 75, ArrowFill = 6, ArrowOutline = 1;

// Blank files but for the coin (one pixel of its own colour), the compiled brushes, sand texture and
// arrows, and pictures that are each one run of six pixels in row 26 from the column given: buried, a
// 12x2 silhouette at (left + 2 column, top + 52) of its slot. Without fonts no word is written on the
// sand; with the compiled resident blocks the words stand on the bare beach above the silhouettes.
struct SilhouetteData {
    uint8_t column = 0;
    bool words = false;
};
void writeSmallSilhouetteData(const TempDirectory& directory, SilhouetteData shape = {}) {
    writeBlankDataFiles(directory);
    writeSettings(directory);
    if (shape.words)
        std::filesystem::copy_file(CompiledData / "QIL.DAT", directory.path() / "QIL.DAT",
                                   std::filesystem::copy_options::overwrite_existing);
    std::vector<uint8_t> qil = directory.readFile("QIL.DAT");
    const std::vector<uint8_t> coin = {12, 0, 0, 0, 1, CoinColour, 255};
    std::copy(coin.begin(), coin.end(), qil.begin() + ResidentBlocksOffset + ResidentBlockSizes[0]);
    directory.writeFile("QIL.DAT", qil);
    std::filesystem::copy_file(CompiledData / "QIL15.DAT", directory.path() / "QIL15.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<uint8_t> pictures = directory.readFile(PictureBlocksFileName);
    const std::vector<uint8_t> sixPixels = {static_cast<uint8_t>(5 + shape.column), 39, shape.column, 26, 6, 3, 3, 3, 3, 3, 3, 255};
    for (const FileBlock& entry : PictureBlockEntries)
        std::copy(sixPixels.begin(), sixPixels.end(), pictures.begin() + entry.offset);
    directory.writeFile(PictureBlocksFileName, pictures);
}

// The numbers of the five slots of a tide, as the log tells them.
std::optional<std::array<int, SlotCount>> tideNumbers(const std::string& event) {
    std::istringstream fields(event);
    uint64_t at = 0;
    std::string area, tideWord;
    int tide = 0;
    fields >> at >> area >> tideWord >> tide;
    if (area != "sandbrushing") return std::nullopt;
    std::array<int, SlotCount> numbers{};
    for (int& number : numbers) {
        std::string slot;
        fields >> slot;
        number = std::stoi(slot.substr(slot.find(':') + 1));
    }
    return numbers;
}

// One step of a planned hand, at a time after the first tide stands: the pointer to (x, y) with
// these buttons down, or a key.
struct Gesture {
    uint64_t at;
    int x, y;
    uint16_t buttons;
    uint8_t key = 0;
};
struct Hand {
    std::vector<Gesture> gestures;
    void click(uint64_t at, int x, int y) {
        gestures.push_back({at, x, y, 1});
        gestures.push_back({at + 60, x, y, 0});
    }
    void move(uint64_t at, int x, int y) { gestures.push_back({at, x, y, 0}); }
    void key(uint64_t at, uint8_t code) { gestures.push_back({at, -1, -1, 0, code}); }
};
constexpr int BrushRowY = 171;
int brushX(int number) { return 29 * number + 7; }
int slotCentreX(int s) { return slotBox(s).left + 50; }
int slotCentreY(int s) { return slotBox(s).top + 40; }

// Sand Brushing alone on the small silhouettes, played by a hand that plans its gestures from the
// numbers of the first tide; watch sees every step with the time since that tide stood.
struct PlannedVisit {
    std::vector<std::string> events;
    uint16_t coins = 0;
    bool memoryGivenBack = false;
};
// With spokenHelp, a Sound Blaster at voice volume 8 and a help file whose lines are tones.
PlannedVisit playPlanned(const std::function<Hand(const std::array<int, SlotCount>&)>& plan,
                         const std::function<void(HeadlessMachine&, uint64_t)>& watch = {},
                         SilhouetteData shape = {}, bool spokenHelp = false) {
    TempDirectory dir;
    writeSmallSilhouetteData(dir, shape);
    SimulationOptions options;
    options.untilMs = 120000;
    SceneBench bench(dir, options);
    Program& program = bench.program;
    if (spokenHelp) {
        std::array<std::vector<uint8_t>, HelpLineCount> lines;
        lines.fill(VocBuilder().sound(156, sineSamples(10000, 50.0)).bytes());
        dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(lines));
        program.settings.voiceVolume = 8;
        initSound(program);
        loadSpokenHelp(program);
    }
    program.progress.instructionsShown[AreaSandBrushing] = true;
    const uint32_t freeBefore = program.memory.freeBytes();
    std::optional<uint64_t> tideAt;
    Hand hand;
    std::size_t seen = 0;
    bench.machine.setStepObserver([&] {
        HeadlessMachine& machine = bench.machine;
        for (; seen < machine.events().size(); ++seen) {
            if (tideAt) continue;
            if (auto numbers = tideNumbers(machine.events()[seen])) {
                tideAt = machine.now();
                hand = plan(*numbers);
            }
        }
        if (!tideAt) return;
        const uint64_t since = machine.now() - *tideAt;
        for (const Gesture& gesture : hand.gestures) {
            if (gesture.at != since) continue;
            if (gesture.key != 0) {
                machine.typeKey(gesture.key);
                continue;
            }
            machine.moveMouse(gesture.x, gesture.y);
            machine.holdButtons(gesture.buttons);
        }
        if (watch) watch(machine, since);
    });
    playSandBrushing(program);
    PlannedVisit visit;
    visit.events = bench.machine.events();
    visit.coins = program.visit.visitCoins;
    visit.memoryGivenBack = program.memory.freeBytes() == freeBefore;
    for (std::string& event : visit.events) {
        // Times since the first tide, for the plans' sake.
        uint64_t at = std::stoull(event);
        event = std::to_string(at - std::min(at, *tideAt)) + event.substr(event.find(' '));
    }
    return visit;
}

constexpr uint8_t Esc = 27;

// The contrast of two colours of a palette (6-bit entries, shown as 8-bit), as the WCAG measures it.
double contrast(const Palette& palette, uint8_t a, uint8_t b) {
    auto luminance = [&](uint8_t index) {
        double sum = 0;
        for (int c = 0; c < 3; ++c) {
            const int value6 = palette[3 * index + c];
            const double value = ((value6 << 2) | (value6 >> 4)) / 255.0;
            const double linear = value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
            sum += std::array{0.2126, 0.7152, 0.0722}[c] * linear;
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every number word written over the sand of a silhouette, and over each of the sixty pictures as it
// lies uncovered: every colour a letter touches stands at 4.5:1 or more from the letter's colour in
// the area's palette, no pixel of the word is a sand colour, and the whole word lies where choosing
// the picture paints sand over it.
TEST(SandBrushingWords, ReadAtFourAndAHalfToOneOnTheSandAndOnEveryPicture) {
    TempDirectory dir;
    copyCompiledData(dir);
    SceneBench bench(dir);
    Program& program = bench.program;
    Palette palette = program.resident.gamePalette;
    for (const SandColour& sand : SandColours) {
        palette[3 * sand.index] = sand.red;
        palette[3 * sand.index + 1] = sand.green;
        palette[3 * sand.index + 2] = sand.blue;
    }
    const std::vector<uint8_t> pictures = dir.readFile(PictureBlocksFileName);
    std::vector<std::function<void(Surface)>> grounds;
    for (uint8_t sand = FirstSandColour; sand < 255; ++sand)
        grounds.push_back([sand](Surface surface) { std::fill(surface.begin(), surface.end(), sand); });
    for (const FileBlock& entry : PictureBlockEntries)
        grounds.push_back([&pictures, entry](Surface surface) {
            std::fill(surface.begin(), surface.end(), FirstSandColour);
            std::array<uint8_t, SlotImageSize> doubled{};
            doubleSprite(ImageBytes(pictures).subspan(entry.offset, entry.size), doubled);
            for (int16_t dy = 0; dy <= 1; ++dy)
                drawSprite(slotBox(1).left, static_cast<int16_t>(slotBox(1).top + dy), doubled, surface, false);
        });
    const SlotBox box = slotBox(1);
    std::array<uint8_t, ScreenBytes> ground{}, written{};
    for (std::string_view word : NumberWords) {
        for (std::size_t g = 0; g < grounds.size(); ++g) {
            SCOPED_TRACE(std::string(word) + " on ground " + std::to_string(g));
            grounds[g](ground);
            written = ground;
            drawEdgedSmallText(program, box.wordX, static_cast<int16_t>(box.wordY + WordLettersBelowWordY), word, written,
                               true, WordColours);
            for (int y = 0; y < ScreenHeight; ++y)
                for (int x = 0; x < ScreenWidth; ++x) {
                    const uint8_t pixel = written[ScreenWidth * y + x];
                    if (pixel == ground[ScreenWidth * y + x]) continue;
                    ASSERT_LT(pixel, FirstSandColour) << x << "," << y;
                    ASSERT_TRUE(x >= box.wordX + WordSandLeft && x < box.wordX + WordSandLeft + WordSandWidth &&
                                y >= box.wordY && y < box.wordY + WordSandRows)
                        << "outside the rectangle sand covers: " << x << "," << y;
                    if (pixel != WordColours.ink) continue;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const uint8_t touched = written[ScreenWidth * (y + dy) + x + dx];
                            if (touched == WordColours.ink) continue;
                            ASSERT_GE(contrast(palette, WordColours.ink, touched), 4.5) << "colour " << int(touched);
                        }
                }
        }
    }
}

TEST(SandBrushingVisit, AWrongPicturePlaysTheWrongSoundAndChangesNothing) {
    PlannedVisit visit = playPlanned([](const std::array<int, SlotCount>& numbers) {
        Hand hand;
        hand.click(100, brushX(numbers[1]), BrushRowY);
        hand.click(300, slotCentreX(1), slotCentreY(1));  // slot 1 does not match brush 2's number
        hand.click(600, brushX(numbers[0]), BrushRowY);    // still free to take another brush
        hand.click(900, slotCentreX(1), slotCentreY(1));
        hand.move(1100, 4, slotBox(1).top + 48);           // the brush over the silhouette
        hand.move(1200, 40, slotBox(1).top + 48);          // and on, leaving it brushed
        hand.key(2000, Esc);
        return hand;
    });
    std::vector<uint64_t> wrong = timesOf(visit.events, "effect 10");
    ASSERT_FALSE(wrong.empty());
    for (uint64_t at : wrong) {
        EXPECT_GE(at, 300u);
        EXPECT_LE(at, 360u) << "only while the wrong picture is clicked";
    }
    EXPECT_TRUE(timesOf(visit.events, "scene unfinished 1").empty()) << "no picture was chosen by the wrong click";
    std::vector<uint64_t> coins = timesOf(visit.events, "effect 1");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_GT(coins[0], 1100u) << "the right picture, chosen later, pays once brushed";
    EXPECT_EQ(visit.coins, 1);
    EXPECT_TRUE(visit.memoryGivenBack);
}

TEST(SandBrushingVisit, APictureIsUncoveredOnlyWhenNoSandIsLeftInItsBoxNotEvenUnderTheBrush) {
    const SlotBox box = slotBox(2);
    PlannedVisit visit = playPlanned([&](const std::array<int, SlotCount>& numbers) {
        Hand hand;
        hand.click(100, brushX(numbers[1]), BrushRowY);
        hand.click(300, box.left + 70, box.top + 18);  // chosen; the brush works far from the sand
        // Between the boxes, the brush's head hides the silhouette at (110..121, 54..55).
        hand.move(500, box.left - 5, box.top + 40);
        hand.move(1500, box.left + 7, box.top + 48);  // over the sand, hiding most of it, 14 pixels showing
        hand.move(2500, box.left + 40, box.top + 48);  // and on, leaving it brushed
        hand.key(3500, Esc);
        return hand;
    });
    std::vector<uint64_t> coins = timesOf(visit.events, "effect 1");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_GT(coins[0], 2500u);
    EXPECT_LT(coins[0], 2600u);
}

TEST(SandBrushingVisit, ABrushedPicturePaysWithItsWordStillOnTheBareSandAndASpeckTooSmallToSee) {
    struct Case {
        const char* what;
        uint8_t column;   // of the silhouette's run, in picture pixels
        int16_t brushAt;  // where the brush stops, from the box's left: its patch reaches 22 beyond
        bool pays;
    };
    for (const Case& c : {Case{"all the sand off, the word untouched beside it", 0, 2, true},
                          Case{"a speck of twelve pixels left", 10, 3, true},
                          Case{"fourteen pixels left", 10, 2, false}}) {
        const SlotBox box = slotBox(2);
        PlannedVisit visit = playPlanned(
            [&](const std::array<int, SlotCount>& numbers) {
                Hand hand;
                hand.click(100, brushX(numbers[1]), BrushRowY);
                hand.click(300, box.left + 80, box.top + 70);  // chosen far from the sand and the word
                hand.move(500, box.left + c.brushAt, box.top + 48);
                hand.move(1000, box.left + 80, box.top + 70);  // off the sand, the patch brushed
                hand.key(3000, Esc);
                return hand;
            },
            {}, {.column = c.column, .words = true});
        EXPECT_EQ(timesOf(visit.events, "effect 1").size(), c.pays ? 1u : 0u) << c.what;
    }
}

struct MessageCase {
    int slot;
    int16_t boxTop;
    bool arrowUp;
};

TEST(SandBrushingVisit, TheUnfinishedMessageStandsInTheOtherHalfWithItsArrowForAtMostItsTime) {
    for (const MessageCase& c : {MessageCase{1, 86, true}, MessageCase{4, 16, false}}) {
        const SlotBox box = slotBox(c.slot);
        std::optional<uint64_t> shownAt, goneAt;
        std::vector<uint8_t> shown;
        auto pixel = [&](int x, int y) { return shown[ScreenWidth * y + x]; };
        PlannedVisit visit = playPlanned(
            [&](const std::array<int, SlotCount>& numbers) {
                Hand hand;
                hand.click(100, brushX(numbers[c.slot - 1]), BrushRowY);
                hand.click(300, slotCentreX(c.slot), slotCentreY(c.slot));
                hand.click(500, 150, BrushRowY);  // another brush, with the picture unfinished
                hand.key(14000, Esc);
                return hand;
            },
            [&](HeadlessMachine& machine, uint64_t since) {
                const uint8_t middle = machine.graphicsMemory()[ScreenWidth * (c.boxTop + 35) + 5];
                if (!shownAt && since > 500 && middle == BoxColour) {
                    shownAt = since;
                    shown.assign(machine.graphicsMemory().begin(), machine.graphicsMemory().end());
                }
                if (shownAt && !goneAt && middle != BoxColour) goneAt = since;
            },
            {}, true);
        ASSERT_TRUE(shownAt) << "slot " << c.slot;
        EXPECT_LT(*shownAt, 600u);
        for (int x : {1, 160, 318}) EXPECT_EQ(pixel(x, c.boxTop + 35), BoxColour) << "slot " << c.slot;
        EXPECT_EQ(pixel(160, c.boxTop), BoxOutline);
        EXPECT_EQ(pixel(160, c.boxTop + 69), BoxOutline);
        EXPECT_NE(pixel(160, c.boxTop + 70), BoxColour) << "the box ends there";
        // The arrow points from the box at the picture, its tip towards it.
        const int tipY = c.arrowUp ? c.boxTop + 2 : c.boxTop + 56 + 12;
        const int insideY = c.arrowUp ? tipY + 5 : tipY - 5;
        EXPECT_EQ(pixel(box.wordX, tipY), ArrowOutline) << "slot " << c.slot;
        EXPECT_EQ(pixel(box.wordX, insideY), ArrowFill) << "slot " << c.slot;
        EXPECT_NE(pixel(box.wordX, c.arrowUp ? tipY - 3 : tipY + 3), BoxColour) << "the picture's half stays free";
        ASSERT_TRUE(goneAt) << "slot " << c.slot;
        EXPECT_GT(*goneAt - *shownAt, 9000u);
        EXPECT_LT(*goneAt - *shownAt, 11100u) << "ten idle seconds at most";
        const std::vector<uint64_t> opened = timesOf(visit.events, "scene unfinished " + std::to_string(c.slot));
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_EQ(timesOf(visit.events, "say unfinished"), opened) << "read aloud as it opens";
    }
}

// A whole run with the compiled data: the menu, Sand Brushing played by the autoplay, the tally.
SimulationRun playVisit(AutoplayMode mode) {
    TempDirectory dir;
    copyCompiledData(dir);
    return playAreaVisit(dir, AreaSandBrushing, {.autoplay = mode, .untilMs = 900000});
}

// Along the bottom a child sees eleven brushes to pick up, each under its number: the red head of
// the brush cursor (colour 4) stands in the place of every brush, below the number.
TEST(SandBrushingVisit, TheBottomRowShowsElevenNumberedBrushes) {
    constexpr uint8_t BrushHeadRed = 4;
    constexpr int NumberBottom = 184, ScreenBottom = 199;
    std::vector<uint8_t> shown;
    playPlanned(
        [](const std::array<int, SlotCount>&) {
            Hand hand;
            hand.key(200, Esc);
            return hand;
        },
        [&](HeadlessMachine& machine, uint64_t since) {
            if (since == 100) shown.assign(machine.graphicsMemory().begin(), machine.graphicsMemory().end());
        });
    ASSERT_FALSE(shown.empty());
    for (int n = 0; n <= HighestBrushNumber; ++n) {
        int red = 0;
        for (int y = NumberBottom + 1; y <= ScreenBottom; ++y)
            for (int x = 29 * n + 6; x <= 29 * n + 24; ++x) red += shown[ScreenWidth * y + x] == BrushHeadRed;
        EXPECT_GT(red, 40) << "brush " << n;
    }
}

// Nothing costs a coin here: wrong pictures first or not, every uncovered picture pays one.
TEST(SandBrushingVisit, AFullVisitPaysTwentyFiveCoinsAndReachesTheTally) {
    for (AutoplayMode mode : {AutoplayMode::Right, AutoplayMode::WrongFirst}) {
        const bool wrongFirst = mode == AutoplayMode::WrongFirst;
        SimulationRun run = playVisit(mode);
        EXPECT_EQ(run.result.exitStatus, 0);
        const std::vector<uint64_t> tallies = timesOf(run.events, "scene tally");
        ASSERT_EQ(tallies.size(), 1u) << "wrong first: " << wrongFirst;
        const auto beforeTally = [&](const std::string& event) {
            std::vector<uint64_t> times = timesOf(run.events, event);
            return std::count_if(times.begin(), times.end(), [&](uint64_t at) { return at < tallies[0]; });
        };
        std::vector<std::array<int, SlotCount>> tides;
        for (const std::string& event : run.events)
            if (auto numbers = tideNumbers(event)) tides.push_back(*numbers);
        ASSERT_EQ(tides.size(), 5u);
        for (const auto& numbers : tides)
            EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), SlotCount) << "five different words";
        EXPECT_EQ(beforeTally("effect 1"), 25) << "wrong first: " << wrongFirst;
        EXPECT_EQ(beforeTally("effect 11"), 4) << "a cheer after tides 1 to 4";
        EXPECT_EQ(beforeTally("effect 10") > 0, wrongFirst);
    }
}

// A damaged area file may leave pictures that cannot be brushed clean, and the visit then runs on;
// the beach's sounds still start at most once per clock tick, never again on every fast frame.
TEST(SandBrushingVisit, WithARandomAreaFileTheBeachSoundsNeverRepeatFasterThanTheClock) {
    constexpr uint64_t ClockTickLessAFrameMs = 50;  // the DOS clock ticks every 55 ms
    TempDirectory dir;
    copyCompiledData(dir);
    std::vector<uint8_t> noise(std::filesystem::file_size(dir.path() / "QIL15.DAT"));
    std::mt19937 random(15);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    dir.writeFile("QIL15.DAT", noise);
    SimulationRun run = playAreaVisit(dir, AreaSandBrushing, {.autoplay = AutoplayMode::Right, .untilMs = 120000});
    std::vector<uint64_t> beach = timesOf(run.events, "effect 12");
    const std::vector<uint64_t> lapping = timesOf(run.events, "effect 13");
    beach.insert(beach.end(), lapping.begin(), lapping.end());
    std::sort(beach.begin(), beach.end());
    ASSERT_GT(beach.size(), 5u) << "the beach is heard now and then";
    for (std::size_t k = 1; k < beach.size(); ++k)
        EXPECT_GE(beach[k] - beach[k - 1], ClockTickLessAFrameMs) << "at " << beach[k];
}

}  // namespace
}  // namespace numora::testing
