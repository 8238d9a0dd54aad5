#pragma once

#include "ui/sharedwords/FaceRecords.h"
#include "ui/sharedwords/WindowFacts.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/*  The face's source area: where an armed track's chain comes from (its own plug-ins, a preset, or
    nothing yet and why), the preset or project file it comes from, and the button under it. Each
    note writes only the source fields of the given state. Message thread; nothing is kept. */

/** "You hear your input dry.", or, while the DAW doesn't play through the driver, what will be
    heard once it does. */
juce::String heardDryWords (const TolvenWindowFacts& facts);

/** The source notes of one armed track; a hidden area keeps only its file words and chosen item. */
void trackSourceNotes (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track);

/** The notes themselves, hidden or not. */
void sourceNotes (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track);

/** The note of a track that plays a preset (source 1 or 3), or none because none fits. */
void presetSourceNote (FaceState& state, const LaneFacts& track, int sourceInEffect);

/** The note of a track that plays its own plug-ins, with the project file they come from. */
void trackPluginsNote (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track,
                       const juce::String& dawWord);

/** The note of a track that waits for the open project to be known. */
void projectWaitNote (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track);

/** The Cubase project file the one armed track plays from. */
void cubaseProjectNote (FaceState& state, const TolvenWindowFacts& facts);

/** The one sentence for several armed tracks. */
void allTracksSourceNote (FaceState& state, const TolvenWindowFacts& facts);

/** What was chosen for the track itself over the one source for all (its preset's name, or its
    own plug-ins), for its heading; empty for a track that follows the source for all. */
juce::String sourceChosenForTrackWords (const TolvenWindowFacts& facts, const LaneFacts& track);

/** A file name up to its last "."; the whole name without one, or when that leaves nothing. */
juce::String withoutExtension (const juce::String& fileName);

/** The name of the preset the track plays or has chosen, or empty. */
juce::String presetNameForTrack (const TolvenWindowFacts& facts, const LaneFacts& track);

/** A blank and the last sentence of the track's read note, when it holds two sentences or more. */
juce::String readNoteLastSentence (const LaneFacts& track);

} // namespace quorlin::tolven
