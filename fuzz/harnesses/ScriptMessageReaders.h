// What the script links do with one JSON message from a DAW's script, whatever carried it: every
// reader tries it, and a state is written out and read back as the link re-reads it.
#pragma once

#include "app/base/JsonParser.h"
#include "links/scripts/ScriptMessages.h"

namespace quorlin::tolven::fuzzing
{

inline void readScriptMessage (const juce::var& message)
{
    if (!message.isObject())
        return;

    readMixChanges (message);
    readParamChanges (message);
    readParamAnswer (message);
    readTake (message);
    readTakeAnswer (message);
    readTakeChange (message);
    helloUnknownToScript (message);

    for (const auto& state : {message, parseJson (messageText (message))})
    {
        const auto report = readArmReport (state);
        armedTracks (report);
        firstSelectedTrack (report);

        for (const auto& track : report.tracks)
            isHeldTrack (report, track.name, track.index);
    }
}

} // namespace quorlin::tolven::fuzzing
