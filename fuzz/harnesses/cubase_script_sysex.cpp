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
    fuzzing::forEachSysExMessage (data, size,
                                  [&] (const std::uint8_t* message, size_t length, size_t)
                                  {
                                      if (isScriptSysEx (message, length, assembler.unit))
                                          if (const auto whole = unpackJsonSysEx (assembler, message, length))
                                              fuzzing::readScriptMessage (*whole);
                                  });

    return 0;
}
