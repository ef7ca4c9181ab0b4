/*
 * Plays the coin tally as one scene: the first screen shows the visit's coins in piles, drops them
 * one at a time into the run's total and announces it, and when enough problems were earned it
 * plays palette fireworks and a greeting. Then the rank screen slides in, and badges, starfish and
 * a treasure animation are read from QIL.DAT and drawn. Everything from the first drop to the
 * final wait runs inside step(). Drawing goes to the work surface and reaches the display as whole
 * frames, a column strip or the bottom band, with the background surface used to wipe the work
 * surface between frames. One flag, paced_, shared by every pause, turns off the waits once the
 * child clicks or presses a key.
 */
#include "rewards/CoinTally.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/Waits.h"
#include "resources/CheckedFile.h"
#include "resources/Memory.h"
#include "resources/ResidentBlocks.h"
#include "program/Program.h"
#include "scenes/Rectangles.h"
#include "scenes/Scene.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

// Coin k goes into pile (k − 1) / 7 at row (k − 1) % 7 from the bottom; coin 9, for example, gives
// pile 1 and row 1, so x = 28 + 14 = 42 and y = 130 − 14 = 116, while coin 1 stands at (28, 130).
TallyCoin tallyCoinPosition(uint16_t k) {
    constexpr int PileHeight = 7, Spacing = 14, FirstPileX = 28, BottomCoinY = 130;
    return {static_cast<int16_t>(FirstPileX + Spacing * ((k - 1) / PileHeight)),
            static_cast<int16_t>(BottomCoinY - Spacing * ((k - 1) % PileHeight))};
}

// Adding 2 before dividing by 4 rounds three quarters with halves up: 10 problems give 32 / 4 = 8
// (7.5 up), 5 give 17 / 4 = 4 (3.75 up), and 4 give 14 / 4 = 3.
uint16_t fireworksThreshold(uint16_t possibilities) { return static_cast<uint16_t>((3u * possibilities + 2) / 4); }

// Integer division counts whole 25s, plus one so that no coins is rank 1: 24 coins give rank 1, 25
// give 2, 200 give 9, and from 375 coins on the cap holds it at 16.
uint8_t coinRank(uint16_t coinsEarnedTotal) {
    return static_cast<uint8_t>(std::min<unsigned>(coinsEarnedTotal / CoinsPerRank + 1, HighestRank));
}

// The rank is clamped into 1..8 before indexing, so ranks 8 to 16 all read the last title and a
// rank of 0 reads the first.
std::string_view rankTitle(uint8_t rank) { return RankTitles[std::clamp<std::size_t>(rank, 1, RankTitles.size()) - 1]; }

// Badges 1..4 fill the upper row at y 54 and 5..8 the lower at y 94, each row stepping 52 pixels
// from x 41: badge 6 is (6 − 1) % 4 = 1 along, at (93, 94).
RankScreenPlace badgePosition(int badge) {
    return {static_cast<int16_t>(41 + 52 * ((badge - 1) % 4)), static_cast<int16_t>(badge <= 4 ? 54 : 94)};
}

namespace {

constexpr uint8_t TallyScreen = 12;
constexpr uint8_t RankScreen = 18;
constexpr uint8_t FinalWaitSeconds = 30;

// Text positions of the first screen.
constexpr int16_t CounterX = 56;
constexpr int16_t RunningTotalY = 176;
constexpr int16_t CoinsToFallY = 20;
constexpr int16_t ScoreTextRight = 318;
constexpr int16_t ScoreTextY = 188;
// The score text is cut to this many characters; "12 of 15" fills it exactly.
constexpr std::size_t ScoreTextLength = 8;
constexpr int16_t TotalTextY = 4;
constexpr int16_t GreatJobY = 70;
constexpr int16_t PlayerNameY = 94;
constexpr int16_t MascotX = 145;
constexpr int16_t MascotY = 140;
// Text positions of the rank screen.
constexpr int16_t RankTotalTextY = 24;
constexpr int16_t RankTitleY = 36;

// The falling coin: where it is gone into the total, and its turning views as sparkleFrames indices.
constexpr int16_t FallEndY = 162;
// While paced, a coin falls 3 pixels in its first frame and 3 more in each next one (3, 6, 9, …);
// once unpaced, every frame after a coin's first moves it 30.
constexpr int16_t FirstFallSpeed = 3;
constexpr int16_t FallAcceleration = 3;
constexpr int16_t UnpacedFallSpeed = 30;
// The views climb to 6 and back, so a coin turns once every twelve frames; the view index carries
// on from one coin to the next.
constexpr std::array<uint8_t, 12> SpinViews = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};
// Only this strip changes while coins fall: restored from columns 28..91, shown at columns 24..87.
constexpr int StripRestoreLeft = 28;
constexpr int StripPresentLeft = 24;
constexpr int StripWidth = 64;
constexpr int BottomBandTop = 140;
constexpr int SlideStep = 4;
// 79 steps of 4 columns shift the old screen 316 columns before the rank screen is drawn whole.
constexpr int SlideSteps = 79;

// The badges, the starfish and the treasure animation in QIL.DAT.
constexpr const char* TallyDataFile = "QIL.DAT";
// The eight badges lie one after another from here, each BadgeSize bytes, with the starfish right
// after them; showRank reads them in that order.
constexpr uint32_t BadgesOffset = 104691;
constexpr uint16_t BadgeSize = 1286;
constexpr uint16_t StarfishSize = 168;
constexpr uint32_t TreasureOffset = 115147;
constexpr uint16_t TreasureBlockSize = 4232;
constexpr uint16_t TreasureSize = 4228;
constexpr std::array<uint16_t, 7> TreasureFrameOffsets = {0, 378, 1133, 1840, 2489, 3159, 3858};
constexpr int16_t TreasureX = 96;
constexpr int16_t TreasureY = 142;

// Sound effects of the tally.
constexpr SoundEffect TreasureEndEffect = EffectDive;
constexpr SoundEffect BadgeEffect = EffectTick;
constexpr SoundEffect TreasureStartEffect = EffectCheer;

// The pauses of the show, in milliseconds; a click or a key skips every one marked as paced.
constexpr int16_t FirstLookMs = 1000;
constexpr int16_t FallFrameMs = 10;
constexpr int16_t TotalTextMs = 400;
constexpr int16_t MascotPoseMs = 300;
constexpr int16_t FireworksFrameMs = 80;
// Unpaced fireworks still wait this long per frame, since celebrate calls waitMilliseconds
// directly rather than pause.
constexpr int16_t UnpacedFireworksFrameMs = 4;
constexpr int16_t FireworksRounds = 3;
constexpr int16_t GreatJobMs = 2500;
constexpr int16_t BeforeRankScreenMs = 600;
constexpr int16_t SlideStepMs = 5;
constexpr int16_t RankTitleMs = 600;
constexpr int16_t BadgeMs = 250;
constexpr int16_t StarfishMs = 150;
constexpr int16_t TreasureFrameMs = 200;

std::string decimal(unsigned n) { return std::to_string(n); }

// Copies the columns [sourceLeft, sourceLeft + width) of every row from one surface to the columns
// starting at targetLeft of another.
void copyColumns(Surface from, int sourceLeft, Surface to, int targetLeft, int width) {
    // The corners given to copyRect are inclusive, hence the − 1 on the right column and on the
    // bottom row that covers the full height.
    copyRect(from, to, static_cast<int16_t>(sourceLeft), 0, static_cast<int16_t>(sourceLeft + width - 1),
             ScreenHeight - 1, static_cast<int16_t>(targetLeft), 0);
}

class CoinTally final : public Scene {
public:
    // possibilities_ is raised to at least coins_, so the score text never shows more coins than
    // problems: 5 coins of 3 reads "5 of 5".
    CoinTally(Program& program, uint16_t coins, uint16_t possibilities)
        : Scene(program), coins_(coins), possibilities_(std::max(possibilities, coins)) {}

    Setup setup() const override { return {.name = "tally", .screen = TallyScreen, .inGamePalette = true}; }

    void build() override {
        // Leftover keys and a held button are cleared first; otherwise the first paceTest would
        // see them and skip every pause.
        flushKeyboard(program);
        waitMouseRelease(program);
        blackenFireworksInGamePalette();
        // Coin k sits at index k − 1; zero coins leave the list empty.
        for (uint16_t k = 1; k <= coins_; ++k) coinPositions_.push_back(tallyCoinPosition(k));
        scoreText_ = (decimal(coins_) + " of " + decimal(possibilities_)).substr(0, ScoreTextLength);
        putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
        drawCoinPiles(1);
    }

    // The coins stand in their piles as the screen fades in.
    void show() override {
        presentFrame(program);
        fadeIn(program, palette(), FadeSteps, FadeDelayMs);
    }

    // The whole show runs in one step, which ends with the final wait.
    uint8_t step() override {
        // No touch has been tested for yet, so this first second always passes in full.
        waitMilliseconds(program, FirstLookMs);
        drawCoinPiles(2);
        presentFrame(program);
        dropCoins();
        announceTotal();
        // With 8 problems the threshold is (24 + 2) / 4 = 6, so 6 coins play the fireworks and 5
        // do not.
        if (coins_ >= fireworksThreshold(possibilities_)) celebrate();
        pause(BeforeRankScreenMs);
        paceTest();
        slideInRankScreen();
        showRank();
        waitForInputOrTimeout(program, FinalWaitSeconds);
        // Returned alike when the child touched and when the 30 seconds ran out.
        return ChoiceTouched;
    }

    void end(uint8_t) override {
        rankFile_->close();
        // The flush and release wait keep the touch that ended the show, and the key paceTest left
        // unread, from reaching the next scene.
        program.idle.expired = false;
        flushKeyboard(program);
        waitMouseRelease(program);
    }

private:
    // The fireworks colours stay black in every fade; they light only while the fireworks play.
    void blackenFireworksInGamePalette() {
        // Three bytes per entry, so the span covers bytes 672..725 of the game palette, entries
        // 224..241.
        auto entries =
            std::span(program.resident.gamePalette).subspan(FireworksFirstEntry * 3, FireworksEntryCount * 3);
        std::fill(entries.begin(), entries.end(), 0);
    }

    void drawCoinPiles(int mascotPose) {
        restoreBackground(program);
        drawMascot(mascotPose);
        for (const TallyCoin& coin : coinPositions_) drawCoin(coin, 0);
        // coinsEarnedTotal already includes this visit's coins, so the running counter starts at
        // total − coins: a total of 40 after 6 coins shows 34, with 6 to fall.
        drawCounters(program.progress.coinsEarnedTotal - coins_, coins_);
        drawScoreText();
    }

    // Each coin in turn spins down out of its pile while the counters follow it.
    void dropCoins() {
        paced_ = true;
        std::size_t spinStep = 0;
        Surface work = workSurface(program);
        for (uint16_t k = 1; k <= coins_; ++k) {
            playEffect(program, EffectCoin);
            TallyCoin& falling = coinPositions_[k - 1];
            int16_t fallSpeed = FirstFallSpeed;
            // From y 130 the paced fall draws the coin at 130, 133, 139, 148 and 160, five frames,
            // and stops once y passes 162.
            while (falling.y < FallEndY) {
                paceTest();
                // Only the strip is redrawn: fallen coins are left out, so they vanish from their
                // piles, while the coins still waiting are drawn at rest.
                restoreStrip();
                drawCoin(falling, SpinViews[spinStep]);
                for (uint16_t rest = k + 1; rest <= coins_; ++rest) drawCoin(coinPositions_[rest - 1], 0);
                // Coin k already counts as added while it falls: coin 1 of 6 with a total of 40
                // shows 35 and 5.
                drawCounters(program.progress.coinsEarnedTotal - coins_ + k, coins_ - k);
                presentStrip();
                falling.y = static_cast<int16_t>(falling.y + fallSpeed);
                fallSpeed = paced_ ? static_cast<int16_t>(fallSpeed + FallAcceleration) : UnpacedFallSpeed;
                spinStep = (spinStep + 1) % SpinViews.size();
                pause(FallFrameMs);
            }
        }
        // Silences any sound still playing; the last strip shows the full total with no to-fall
        // counter.
        stopVoice(program);
        restoreStrip();
        drawText(program, CounterX, RunningTotalY, decimal(program.progress.coinsEarnedTotal), work, true);
        presentStrip();
    }

    // The new total at the top of the screen, kept in the background for the frames that follow.
    void announceTotal() {
        // Only a total of exactly 1 reads "coin!"; any other, zero included, takes the plural.
        totalText_ = "You have " + decimal(program.progress.coinsEarnedTotal) + " coin" +
                     (program.progress.coinsEarnedTotal == 1 ? "!" : "s!");
        drawText(program, ScreenWidth / 2, TotalTextY, totalText_, displaySurface(program), true);
        drawText(program, ScreenWidth / 2, TotalTextY, totalText_, backgroundPixels(program), true);
        pause(TotalTextMs);
    }

    void celebrate() {
        tallyFrame(1);
        paceTest();
        pause(MascotPoseMs);
        tallyFrame(3);
        paceTest();
        pause(MascotPoseMs);
        // Three rounds of the 16 palette frames, the firework sound starting on frames 3, 6 and 8
        // of each; paced, that is 48 × 80 = 3840 ms.
        for (int round = 0; round < FireworksRounds; ++round)
            for (int frame = 1; frame <= FireworksFrameCount; ++frame) {
                if (frame == 3 || frame == 6 || frame == 8) playEffect(program, EffectFireworks);
                setFireworksFrame(frame);
                paceTest();
                waitMilliseconds(program, paced_ ? FireworksFrameMs : UnpacedFireworksFrameMs);
            }
        stopVoice(program);
        tallyFrame(1);
        paceTest();
        pause(MascotPoseMs);

        Surface work = workSurface(program);
        composeTallyFrame(2);
        drawText(program, ScreenWidth / 2, GreatJobY, "Great Job,", work, true);
        drawText(program, ScreenWidth / 2, PlayerNameY, program.playerName + "!", work, true);
        presentFrame(program);
        pause(GreatJobMs);
    }

    void setFireworksFrame(int frame) {
        // frame is 1-based and the table 0-based; each call sets all 18 entries, so those not lit
        // in this frame go back to black.
        const FireworksFrame& colours = FireworksFrameTable[frame - 1];
        for (int entry = 0; entry < FireworksEntryCount; ++entry)
            setPaletteEntry(program, static_cast<uint8_t>(FireworksFirstEntry + entry), colours[entry][0],
                            colours[entry][1], colours[entry][2]);
    }

    // The rank screen pushes the first one out to the left, four columns a step.
    void slideInRankScreen() {
        program.backgroundPicture.free();
        program.backgroundPicture = allocateOrStop(program, BackgroundPictureSize);
        loadScreen(program, RankScreen, program.backgroundPicture);
        Surface display = displaySurface(program);
        Surface oldScreen = workSurface(program);
        Surface newScreen = backgroundPixels(program);
        // The display as it stands is copied into the work surface, because the slide overwrites
        // the display itself column by column.
        std::copy(display.begin(), display.end(), oldScreen.begin());
        for (int step = 1; step <= SlideSteps; ++step) {
            // At step n the old screen is shifted left by 4n columns and the rightmost 4n columns
            // are taken from the rank screen.
            int shift = SlideStep * step;
            paceTest();
            copyColumns(oldScreen, shift, display, 0, ScreenWidth - shift);
            copyColumns(newScreen, SlideStep, display, ScreenWidth - shift, shift);
            pause(SlideStepMs);
        }
        // The full picture then leaves the display as exactly the rank screen, whatever the slide
        // last copied.
        putPicture(0, 0, program.backgroundPicture.bytes(), display);
        program.machine.sceneEntered("rank");
    }

    void showRank() {
        uint8_t rank = coinRank(program.progress.coinsEarnedTotal);
        Surface display = displaySurface(program);
        rankFile_.emplace(CheckedFile::openForReading(program, TallyDataFile));
        rankFile_->seek(BadgesOffset);
        // One badge-sized block serves all eight badges in turn and then the starfish.
        Block image = allocateOrStop(program, BadgeSize);

        drawSmallText(program, ScreenWidth / 2, RankTotalTextY, totalText_, display, true);
        drawSmallText(program, ScreenWidth / 2, RankTitleY, "Your rank is: " + std::string(rankTitle(rank)) + "!",
                      display, true);
        paceTest();
        pause(RankTitleMs);

        for (int badge = 1; badge <= BadgeCount; ++badge) {
            // Every badge is read, shown or not, so the file reaches the starfish after the
            // eighth; rank 3 draws badges 1..3 and only reads the rest.
            rankFile_->read(image.bytes());
            if (rank < badge) continue;
            RankScreenPlace at = badgePosition(badge);
            putPicture(at.x, at.y, image.bytes(), display);
            playEffect(program, BadgeEffect);
            pause(BadgeMs);
        }
        // The starfish reuses the first 168 bytes of the badge block; the span taken before the
        // read refers to the same bytes.
        std::span<const uint8_t> starfish = image.bytes().first(StarfishSize);
        rankFile_->read(image.bytes().first(StarfishSize));
        for (std::size_t s = 1; s <= StarfishPositions.size(); ++s) {
            // Starfish s needs rank s + 8, so rank r shows r − 8 of them: rank 9 shows one, rank
            // 16 all eight.
            if (rank < s + BadgeCount) continue;
            drawSprite(StarfishPositions[s - 1].x, StarfishPositions[s - 1].y, starfish, display, false);
            playEffect(program, BadgeEffect);
            pause(StarfishMs);
        }
        image.free();
        playTreasureAnimation();
    }

    // The treasure animation keeps its pace whatever the child does.
    void playTreasureAnimation() {
        // The treasure data is found by seeking, not from where the starfish read left the file.
        rankFile_->seek(TreasureOffset);
        Block treasure = allocateOrStop(program, TreasureBlockSize);
        rankFile_->read(treasure.bytes().first(TreasureSize));
        for (std::size_t frame = 1; frame <= TreasureFrameOffsets.size(); ++frame) {
            // Each frame wipes the work surface back to the rank screen, draws one sprite frame
            // and presents only rows 140 down, where the treasure stands.
            restoreBackground(program);
            drawSprite(TreasureX, TreasureY, treasure.bytes().subspan(TreasureFrameOffsets[frame - 1]),
                       workSurface(program), false);
            presentBottomBand();
            if (frame == 1) playEffect(program, TreasureStartEffect);
            if (frame == TreasureFrameOffsets.size()) playEffect(program, TreasureEndEffect);
            waitMilliseconds(program, TreasureFrameMs);
        }
        // A last restore removes the treasure from the bottom band.
        restoreBackground(program);
        presentBottomBand();
        treasure.free();
    }

    // A button down or a key waiting ends the pauses for the rest of the show; the key stays unread.
    void paceTest() {
        readMouseState(program);
        if (touched(program)) paced_ = false;
    }

    void pause(int16_t ms) {
        if (paced_) waitMilliseconds(program, ms);
    }

    // The clean scene with the new total, the mascot in a pose and the score text.
    void composeTallyFrame(int mascotPose) {
        restoreBackground(program);
        // The to-fall counter is not redrawn, so after restoreBackground only the final total
        // stands in the counter's place.
        drawText(program, CounterX, RunningTotalY, decimal(program.progress.coinsEarnedTotal), workSurface(program),
                 true);
        drawMascot(mascotPose);
        drawScoreText();
    }

    void tallyFrame(int mascotPose) {
        composeTallyFrame(mascotPose);
        presentFrame(program);
    }

    void drawMascot(int pose) {
        // MascotOffsets is indexed by pose − 1, so poses are 1-based.
        drawSprite(MascotX, MascotY, program.resident.mascotSprites.bytes().subspan(MascotOffsets[pose - 1]),
                   workSurface(program), false);
    }

    void drawCoin(const TallyCoin& coin, uint8_t view) {
        // view indexes SparkleFrameOffsets directly, view 0 being the resting coin of the piles.
        drawSprite(coin.x, coin.y, program.resident.sparkleFrames.bytes().subspan(SparkleFrameOffsets[view]),
                   workSurface(program), false);
    }

    void drawCounters(unsigned runningTotal, unsigned coinsToFall) {
        Surface work = workSurface(program);
        drawText(program, CounterX, RunningTotalY, decimal(runningTotal), work, true);
        drawText(program, CounterX, CoinsToFallY, decimal(coinsToFall), work, true);
    }

    void drawScoreText() {
        // Right-aligned by starting at column 318 minus the text's width.
        int16_t left = static_cast<int16_t>(ScoreTextRight - smallTextWidth(program, scoreText_));
        drawSmallText(program, left, ScoreTextY, scoreText_, workSurface(program), false);
    }

    void restoreStrip() {
        copyColumns(backgroundPixels(program), StripRestoreLeft, workSurface(program), StripRestoreLeft, StripWidth);
    }

    void presentStrip() {
        copyColumns(workSurface(program), StripPresentLeft, displaySurface(program), StripPresentLeft, StripWidth);
    }

    void presentBottomBand() {
        Surface work = workSurface(program);
        // Whole rows from row 140 to the end of the surface, at the same offset in both.
        std::copy(work.begin() + BottomBandTop * ScreenWidth, work.end(),
                  displaySurface(program).begin() + BottomBandTop * ScreenWidth);
    }

    uint16_t coins_;
    uint16_t possibilities_;
    // dropCoins moves these positions as each coin falls, so afterwards they hold where the coins
    // stopped, not the piles.
    std::vector<TallyCoin> coinPositions_;
    std::string scoreText_;
    std::string totalText_;
    bool paced_ = true;
    // QIL.DAT stays open from the badges to the end of the final wait.
    std::optional<CheckedFile> rankFile_;
};

}  // namespace

void runCoinTally(Program& program, uint8_t coins, uint8_t possibilities) {
    CoinTally tally(program, coins, possibilities);
    runScene(tally);
}

}  // namespace numora
