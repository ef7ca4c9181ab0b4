/*
 * Runs the preview show in a fixed order with previewMode and demoMode set and the palette black:
 * the series page, then each volume's page followed by its sample, then the closing and order
 * pages. It then clears both modes and leaves ChoiceSeeMeFirst in nextAction.
 */
#include "previews/Previews.h"

#include "graphics/Display.h"
#include "input/Clock.h"
#include "previews/PreviewPage.h"
#include "previews/Volume2Sample.h"
#include "previews/Volume3Sample.h"
#include "program/Program.h"

namespace numora {

namespace {

constexpr uint8_t SampleIdleSeconds = 20;

// A sample ends by itself 20 idle seconds after it starts loading.
void runSample(Program& program, void (*sample)(Program&)) {
    // The limit is set and the timer reset before the sample loads, so loading counts toward the
    // 20 seconds.
    program.idle.limit = SampleIdleSeconds;
    resetIdleTimer(program);
    sample(program);
}

}  // namespace

void runPreviews(Program& program) {
    program.presentation.previewMode = true;
    program.presentation.demoMode = true;
    blackPalette(program);
    showPreviewPage(program, PreviewPageId::Series);
    showPreviewPage(program, PreviewPageId::Volume2);
    runSample(program, runVolume2Preview);
    showPreviewPage(program, PreviewPageId::Volume3);
    runSample(program, runVolume3Preview);
    showPreviewPage(program, PreviewPageId::Closing);
    showPreviewPage(program, PreviewPageId::Order);
    program.presentation.previewMode = false;
    program.presentation.demoMode = false;
    program.nextAction = ChoiceSeeMeFirst;
}

}  // namespace numora
