// What the script links do with one JSON message from a DAW's script, whatever carried it: every
// reader tries it, and a state is written out and read back as the link re-reads it.
#pragma once

#include "app/base/JsonParser.h"
#include "links/scripts/ScriptMessages.h"

#include <cstddef>
#include <cstdint>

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

/** The input cut into SysEx messages at each 0xF7, as they would come from the MIDI port: each
    handed on with where it ends. */
template <typename Take>
void forEachSysExMessage (const std::uint8_t* data, size_t size, Take&& take)
{
    size_t start = 0;
    for (size_t i = 0; i < size; ++i)
        if (data[i] == 0xF7)
        {
            take (data + start, i + 1 - start, i);
            start = i + 1;
        }
}

} // namespace quorlin::tolven::fuzzing
