#pragma once

#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

namespace quorlin::tolven::test
{

/** The built program following a DAW from a temporary home, with the MIDI trace on: its data
    folder's trace and log at hand. The test starts it. */
struct ProgramInTemporaryHome
{
    TemporaryHome home;
    juce::File trace, log;
    ChildProgram program;

    explicit ProgramInTemporaryHome (const juce::String& dawId)
        : trace (home.dataFolder().getChildFile ("midi-trace.log")),
          log (home.dataFolder().getChildFile ("tolven.log")),
          program (ChildProgram::builtProgram ("HALVERIN"), {}, environmentFor (home, dawId))
    {
    }

private:
    static juce::StringPairArray environmentFor (const TemporaryHome& home, const juce::String& dawId)
    {
        home.dataFolder().createDirectory();
        home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": ")" + dawId + R"(", "followArmedTrack": true})");
        auto environment = home.environment();
        environment.set ("HALVERIN_MIDI_TRACE", "1");
        return environment;
    }
};

} // namespace quorlin::tolven::test
