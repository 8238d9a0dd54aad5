#pragma once

#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowTexts.h"

#include <vector>

namespace quorlin::tolven
{

// The window's words from one set of facts: the page it shows (set-up, idle, getting ready,
// playing) with its headline, delay and sentences, the notice list, the set-up steps ending in
// "Try it", the mix controls and the short status. Reads no clock, file or setting: the same
// facts give the same texts. Pure functions; message thread.

/** Everything the window says at this moment. */
WindowTexts windowTexts (const TolvenWindowFacts& facts);

/** The page and its words with the notice list; the first half of windowTexts. */
WindowTexts pageTexts (const TolvenWindowFacts& facts);

/** The walk still has an audio-device step open. */
bool audioStepPending (const TolvenWindowFacts& facts);

/** The row notes as minor notices right after a "Sound dropped out" notice, in their order;
    nothing without one. */
void addRowNoteNotices (WindowTexts& texts);

/** Each row note as the note of its tab (plug-ins, sends or input), with its Turn it on for the
    rows it names; the card shows it while no notice stands. */
void addTabNotes (WindowTexts& texts);

/** The short status for the tray and the narrow strip. */
PageHeader pageHeader (const TolvenWindowFacts& facts, const WindowTexts& texts);

/** At most three steps besides the DAW's guide steps, done ones dropped first. */
std::vector<SetUpStep> trimSetUpSteps (std::vector<SetUpStep> steps, std::vector<SetUpStep>* doneLeftOut = nullptr);

} // namespace quorlin::tolven
