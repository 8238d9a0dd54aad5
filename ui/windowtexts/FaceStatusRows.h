#pragma once

#include "ui/sharedwords/FaceRecords.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowTexts.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven
{

/*  The parts of the face's whole state that come from the window facts alone: the arm hint, the
    level, the delay line, the compare hint, the sends with the built-in reverb, the input effects
    with the recent takes, and the readers of the state's tab notes. Message thread; nothing kept. */

/** The face's whole main page from one snapshot of the window facts and words; the controller then
    sets `tunerInStrip` from its own setting. */
FaceState faceStatusRows (const TolvenWindowFacts& facts, const WindowTexts& texts);

/** The DAW's name as the words use it: "your DAW" when there is none. */
juce::String faceDawName (const TolvenWindowFacts& facts);

/** A playing track the user doesn't hear: an instrument track whose instrument doesn't play here. */
bool instrumentUnheard (const LaneFacts& track);

/** The arm hint, and the DAW's name, from armed tracks that don't play yet. */
void faceArmHint (FaceState& state, const TolvenWindowFacts& facts);

/** The level words and the slider positions of the level setting. */
void faceLevelWords (FaceState& state, const TolvenWindowFacts& facts);

/** While playing: whether the delay is high, the delay line and the sentence under it. */
void faceDelayWords (FaceState& state, const TolvenWindowFacts& facts);

/** The compare flags, names and hint. */
void faceCompareWords (FaceState& state, const TolvenWindowFacts& facts);

/** Orders one track's send rows by their DAW send numbers and adds the sends switched off in the DAW,
    under the DAW's heading for its returns (`returnWord`, empty for Live). */
void faceSendOrder (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track,
                    const juce::String& returnWord);

/** The built-in reverb and the own sends, with the sends' counts and words. */
void faceOwnSendRows (FaceState& state, const TolvenWindowFacts& facts);

/** The built-in reverb's row at this amount: switched on above 0, off ("off") at 0 or below. */
FaceRow builtInReverbRow (int percent);

/** The input tab: its words, the input effects and the recent takes. */
void faceInputRows (FaceState& state, const TolvenWindowFacts& facts);

/** The status word and the track words, from the window texts' state (0 set-up, 1 ready, 2 getting
    ready, 3 on) and status text. */
void faceStatusWords (FaceState& state, const TolvenWindowFacts& facts, int textsState, const juce::String& statusText);

/** The rows of the one armed track: its chain rows and sends from the window's chain list, its
    source notes, preset, empty-chain words, hints and chain summary. */
void faceOneTrackRows (FaceState& state, const TolvenWindowFacts& facts, const std::vector<ListRow>& chainList,
                       const juce::String& returnWord);

/** The source area's words as the face's project line, once the source notes are made: the
    sentence on where the chain comes from over the line about the project, and its button's
    words as the link that chooses the project, takes the one saved last, changes it or opens the
    presets for the track's name. Nothing while the source is hidden, a chosen preset plays or
    there is nothing to press. */
void faceProjectLine (FaceState& state);

/** The first notice and the notice counts; a notice whose listed rows aren't all on the face loses
    its button, and a row whose reload a notice offers loses its own. */
void faceNotices (FaceState& state, const std::vector<Notice>& notices, const juce::String& countText, int chosenIndex);

/** The note of the state's tab notes that belongs to a tab, or the first; none while a notice shows. */
std::optional<TabNote> findFaceSource (const FaceState& state, int tab, bool byTab);

/** The title the face shows for a tab's note, or the bottom text. */
juce::String faceSourceTitle (const FaceState& state, int tab, bool byTab);

/** The note under that title. */
juce::String faceSourceNote (const FaceState& state, int tab, bool byTab);

} // namespace quorlin::tolven
