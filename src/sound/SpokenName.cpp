/*
 * Speaks a choice's name in one of two ways. A name with a line is looked up by its log name in
 * HelpLineNames and played from the help lines as ClipKind::Name. A name without a line is a
 * number from 0 to 10, played from the word file. Nothing is spoken when the help can't speak, a
 * demonstration runs, or a word of the game is playing.
 */
#include "sound/SpokenName.h"

#include <algorithm>
#include <string>

#include "program/Program.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

namespace numora {

namespace {

constexpr int HighestSpokenNumber = 10;

}  // namespace

void sayChoiceName(Program& program, const SpokenName& name) {
    if (!helpCanSpeak(program) || program.presentation.demoMode || isWordPlaying(program)) return;
    if (!name.line.empty()) {
        // The line is found by its log name. For example, "menu 3" sits at index 11 and speaks
        // MenuPenguins.
        auto line = std::find(HelpLineNames.begin(), HelpLineNames.end(), name.line);
        // A line name not in the list says nothing and logs nothing.
        if (line == HelpLineNames.end()) return;
        speakClip(program, program.sound.helpLines[static_cast<std::size_t>(line - HelpLineNames.begin())],
                  ClipKind::Name);
        program.observer.traceEvent("say " + std::string(name.line));
    } else if (name.number >= 0 && name.number <= HighestSpokenNumber) {
        // Word m of the word file is the number m - 1.
        playWordClip(program, static_cast<uint8_t>(name.number + 1), ClipKind::Name);
        program.observer.traceEvent("say number " + std::to_string(name.number));
    }
}

}  // namespace numora
