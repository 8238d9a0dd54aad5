#pragma once

#include "model/ChainRecords.h"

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

/** The track's kind text is exactly "AudioTrack". */
bool isAudioTrackKind (const TrackChain& track);

} // namespace quorlin::tolven
