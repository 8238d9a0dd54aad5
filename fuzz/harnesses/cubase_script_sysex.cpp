// The Cubase script's SysEx messages: the input cut into messages at each 0xF7, each handed to
// one assembler as they would come from the MIDI port, every whole JSON message then read as the
// script link reads it.
#include "fuzz/harnesses/ScriptMessageReaders.h"
#include "links/scripts/FlScriptSysEx.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    SysExJsonAssembler assembler;
    assembler.unit = cubaseSysExUnit;
    size_t start = 0;

    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] != 0xF7)
            continue;

        const auto* message = data + start;
        const auto length = i + 1 - start;

        if (isScriptSysEx (message, length, assembler.unit))
            if (const auto whole = unpackJsonSysEx (assembler, message, length))
                fuzzing::readScriptMessage (*whole);

        start = i + 1;
    }

    return 0;
}
