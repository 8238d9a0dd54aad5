#pragma once

#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

namespace quorlin::tolven
{

/** What a DAW calls its send targets: the heading for all of them and the word for one. */
struct SendWords
{
    juce::String plural;
    juce::String singular;
};

/** The send-target words of a DAW by its display name; Live's and every unknown DAW's are
    "Return tracks" and "Return". No state; any thread. */
SendWords dawSendWords (const juce::String& dawName);

/** Decibels of a linear gain as the projects store it: 20·log10 (gain), never below -200, and
    -200 for a gain that is not above 0 (NaN among them). */
double gainToDecibels (double gain);

/** Adds a sentence to the device's note, after one blank when it holds one already. */
void appendDeviceNote (ChainDevice& device, const juce::String& text);

/** Whether the options ask for this track in full (its plug-in states and device values):
    never when only listing, always when reading every track, else when the index is the asked
    one or the asked name is the same name once folded. */
bool asksForTrackInFull (const ReadOptions& options, int trackIndex, const juce::String& trackName);

/** Gives each FX and group channel ("FxChannel", "GroupChannel") the next send-target id, from 0,
    in track order: the ids by which the DAWs that number their mixer channels address sends. */
void numberFxAndGroupChannels (ProjectChains& project);

/** The track's kind text is exactly "AudioTrack". */
bool isAudioTrackKind (const TrackChain& track);

} // namespace quorlin::tolven
