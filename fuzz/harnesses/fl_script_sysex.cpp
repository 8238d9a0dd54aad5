// The FL Studio script's SysEx messages: the input cut into messages at each 0xF7, each handed to
// one assembler as they would come from the MIDI port, every whole message then taken into one
// script state as the FL side takes it.
#include "links/scripts/FlScriptMessages.h"
#include "links/scripts/FlScriptSysEx.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    SysExJsonAssembler assembler;
    FlScriptState state;
    size_t start = 0;

    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] != 0xF7)
            continue;

        const auto* message = data + start;
        const auto length = i + 1 - start;

        if (isScriptSysEx (message, length, assembler.unit))
            if (const auto whole = unpackJsonSysEx (assembler, message, length))
            {
                readFlMessage (state, *whole, (juce::uint32)i);
                flTakeProjectName (state);
                flTitleIsUntitled (state);

                for (const auto& track : state.tracks)
                {
                    flSlotIndexOfKey (flSlotKey (track.index));
                    flSlotName (track);
                }
            }

        start = i + 1;
    }

    return 0;
}
