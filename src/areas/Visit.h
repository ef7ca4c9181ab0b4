#pragma once
// The visit runner. Every learning area lives the same life, which runVisit owns: the screen goes
// black, the area loads its blocks, the visit's counters start from nothing, the first background
// fades in (or wipes in, in the attract loop), problems are posed and their frames run with the play
// keys after each until the visit is complete or left, then the blocks go, the screen fades out and
// the visit is recorded. An area supplies its own part as the hooks of an AreaVisit, and its constants
// as its row of the sections table.

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/Pictures.h"
#include "program/MemoryPool.h"
#include "program/ScreenState.h"

namespace numora {

struct Program;

class AreaVisit {
public:
    AreaVisit(Program& program, uint8_t area) : program(program), area(area) {}
    virtual ~AreaVisit() = default;

    // Allocates and reads the area's blocks, the backgroundPicture and the workSurface among them,
    // in the area's own order.
    virtual void load() = 0;
    // The first background, with the per-visit sets that keep problems from repeating started empty.
    virtual void buildBackground() = 0;
    // True for an area whose first screen stands only later, which then fades in by itself.
    virtual bool fadesInLater() const { return false; }
    // Generates one problem and draws it; the runner has already set firstAttempt, cleared the click
    // and counted the problem. The area shows its instructions here when its first screen stands.
    virtual void poseProblem() = 0;
    // One frame while the child chooses; the play keys are read after each. By default the frame
    // every area shares, with the hooks below.
    virtual void frame();
    // The problem is finished. Areas that set ActionProblemDone instead need not say.
    virtual bool problemSolved() const { return false; }
    // Problems posed in this visit, when the area keeps its own count.
    virtual uint8_t problemsPosed() const;
    // After the last problem, before the blocks go.
    virtual void leave() {}
    // Frees the area's blocks, the workSurface and the backgroundPicture among them, in its own order.
    virtual void freeBlocks() = 0;
    // The colours the visit fades in to and out from.
    virtual const Palette& palette() const;
    // The problem on the screen as the visit history names it when it was missed ("7-3"); empty for
    // an area whose problem holds several answers, which notes each missed one itself.
    virtual std::string problemName() const { return {}; }

protected:
    // The hooks of the shared frame, in the order it calls them.
    enum class FrameTick { Every50ms, Every100ms };
    virtual FrameTick frameTick() const { return FrameTick::Every100ms; }
    virtual void restoreFrame();
    // Right after the frame's first look at the mouse.
    virtual void afterFirstPoll() {}
    // A click the child made as an answer (never in the attract loop).
    virtual void answerClick() {}
    virtual void drawMoving() {}
    // The pointer sprite, drawn last at the mouse while pointerActive is set.
    virtual ImageBytes pointerImage() const = 0;
    virtual void presentArea();
    // Waits until the clock reads another tick of `every` than `last`, and notes it there; the
    // machine sleeps until then.
    void waitForTick(FrameTick every, uint8_t& last);

    // The area's pointer is drawn and clicks are taken as answers only while this is set.
    bool pointerActive = false;
    Program& program;
    const uint8_t area;

private:
    friend void runVisit(Program& program, AreaVisit& visit);
    uint8_t lastTick_ = 0xFF;
};

// One visit of the area, from the black screen to recordVisit. On return nextAction is ActionToMenu,
// ActionVisitComplete or ActionQuit.
void runVisit(Program& program, AreaVisit& visit);

// Confines the pointer to the area's mouse window.
void setAreaMouseWindow(Program& program, uint8_t area);
// In the attract loop, the idle time-out or a touch ends the demonstration; otherwise returns whether
// this frame's click is the child's answer.
bool takeFrameClick(Program& program, const Palette& palette, bool pointerActive);
// The first-visit instructions box of the area (once per run, never in the attract loop), read aloud
// while it stands.
void showInstructions(Program& program, uint8_t area);
// The last line of every instructions box.
inline constexpr std::string_view InstructionsEscapeLine = "Hit the [Esc] key to stop playing!";
// A new problem's answers have just been drawn: nothing pressed before the child could see them
// answers them (a tap as the wave drew back, as a penguin walked home), and a press still held is
// spent until it is let go. In the attract loop every press still ends the show.
void forgetPressesBeforeAnswers(Program& program);
// A wrong choice: the problem on the screen is no longer right at the first try, and the try is
// counted for the visit history.
void countWrongTry(Program& program);
// An answer found after a wrong try, for the visit history; the runner notes the problems it knows by
// problemName itself.
void noteMissedProblem(Program& program, std::string name);
// The first-attempt coin along the top edge, turning for 13 frames before it rests.
void awardCoin(Program& program);
// The end-of-visit bookkeeping: the coins into the total, the latest and best visit, and a line in
// the visit history.
void recordVisit(Program& program, uint8_t area);
// The visit after a finished problem: complete when problemsPosed reached the area's count, even
// if Esc was pressed while the last problem was being rewarded; otherwise it goes on unless it was left.
void finishProblem(Program& program, uint8_t area, uint8_t problemsPosed);

}  // namespace numora
