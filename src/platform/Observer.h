#pragma once
// What the program tells whoever watches it run from outside: the simulator logs the events and its
// autoplay answers through the targets. The real machine has nobody watching.

#include <cstdint>
#include <string_view>
#include <vector>

namespace numora {

// A place on the screen the child may click to answer a problem, and whether it is the right answer;
// with a width and height, a box whose top-left corner it is, to be rubbed clean with the pointer.
struct AnswerTarget {
    int16_t x = 0;
    int16_t y = 0;
    bool right = false;
    int16_t width = 0;
    int16_t height = 0;
};

class ProgramObserver {
public:
    virtual ~ProgramObserver() = default;
    // The child may choose now among these targets; a new list replaces the last one of the same problem.
    virtual void answersOpen(const std::vector<AnswerTarget>& targets) {}
    // The problem is over or the area was left: nothing to choose until answers open again.
    virtual void answersClosed() {}
    // The keyboard's or the switch's highlight now stands on the open target of that index.
    virtual void highlightMoved(int index) {}
    // Something worth a line in an event log ("effect 3", "song-start").
    virtual void traceEvent(std::string_view event) {}
};

// The observer of a run nobody watches.
inline ProgramObserver& unobserved() {
    static ProgramObserver nobody;
    return nobody;
}

}  // namespace numora
