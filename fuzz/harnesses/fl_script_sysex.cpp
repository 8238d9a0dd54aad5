// The FL Studio script's SysEx messages: the input cut into messages at each 0xF7, each handed to
// one assembler as they would come from the MIDI port, every whole message then taken into one
// script state as the FL side takes it.
#include "fuzz/harnesses/ScriptMessageReaders.h"
#include "links/scripts/FlScriptMessages.h"
#include "links/scripts/FlScriptSysEx.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    SysExJsonAssembler assembler;
    FlScriptState state;
    fuzzing::forEachSysExMessage (data, size,
                                  [&] (const std::uint8_t* message, size_t length, size_t end)
                                  {
                                      if (!isScriptSysEx (message, length, assembler.unit))
                                          return;
                                      const auto whole = unpackJsonSysEx (assembler, message, length);
                                      if (!whole)
                                          return;

                                      readFlMessage (state, *whole, (juce::uint32)end);
                                      flTakeProjectName (state);
                                      flTitleIsUntitled (state);

                                      for (const auto& track : state.tracks)
                                      {
                                          flSlotIndexOfKey (flSlotKey (track.index));
                                          flSlotName (track);
                                      }
                                  });

    return 0;
}
