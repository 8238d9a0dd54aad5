// FL Studio's script link on the message thread, as shares of a millisecond: packing and joining
// the longest message (127 parts), and the report signature of 100 mixer tracks of 10 slots each.

#include "bench/FrameShare.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/FlScriptSide.h"
#include "links/scripts/FlScriptSysEx.h"
#include "tests/support/FakePorts.h"

#include <benchmark/benchmark.h>


using namespace quorlin::tolven;

namespace
{
// With a period of 0.001 s and a scale of 1, the counter reads as milliseconds per run: 0.25 means
// a quarter of a millisecond.
template <typename Body>
void measureMillisecondShare (benchmark::State& state, Body&& body)
{
    bench::measureShareOf (state, 0.001, "ms_share", 1.0, std::forward<Body> (body));
}

void packAndJoinLongestFlMessage (benchmark::State& state)
{
    // The var below takes shared ownership of this object, so it is never deleted by hand.
    auto* object = new juce::DynamicObject();
    object->setProperty ("t", "tracks");
    // Written without spaces, the JSON around the text takes 24 characters, so text and frame
    // together fill 127 payloads exactly. A longer key or type name needs a larger number here.
    object->setProperty ("text", juce::String::repeatedString ("x", 127 * sysExPartPayload - 24));
    const juce::var message (object);
    SysExJsonAssembler assembler;

    // Checked ahead of the timing, so a change to the payload size or the JSON's form shows as an
    // error rather than as a time for a message of another length.
    if (packJsonSysEx (message, 1, flSysExUnit).size() != (size_t)sysExMostParts)
        state.SkipWithError ("the message isn't 127 parts long");

    measureMillisecondShare (state,
                             [&]
                             {
                                 const auto parts = packJsonSysEx (message, 1, flSysExUnit);
                                 std::optional<juce::var> joined;
                                 // The parts go through the one assembler in the order they were
                                 // packed. Each answer replaces the one before, so what remains is
                                 // the answer to the last part.
                                 for (const auto& part : parts)
                                     joined = unpackJsonSysEx (assembler, part.data(), part.size());
                                 benchmark::DoNotOptimize (joined);
                             });
}
BENCHMARK (packAndJoinLongestFlMessage);

void flSignatureOfHundredTracks (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ControllerDawLink::Options o;
    // The link gets fake ports, so no real MIDI port has to exist on the machine.
    o.makePorts = test::FakePorts::maker (std::make_shared<test::FakePorts::Record>());
    ControllerDawLink link (*findControllerDaw ("fl-studio"), o);
    link.setProjectFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Song.flp"));

    // The script's state as 100 armed tracks told it, and each track's slots as the project has them.
    auto& told = const_cast<FlScriptState&> (*link.scriptState());
    const auto shared = link.sharedState();

    for (int i = 1; i <= 100; ++i)
    {
        FlTrack track;
        track.index = i;
        track.name = "Track " + juce::String (i);
        track.armed = true;
        track.volumeText = "-3.0";
        std::vector<FlFileSlot> file;

        for (int s = 0; s < 10; ++s)
        {
            // Both lists use the same slot number and the same third text but differ in the
            // second, so the script's slots and the project's are not plain copies of each other.
            // Over the loop each side gets 100 * 10 = 1000 slots.
            track.slots.push_back ({s, "Slot " + juce::String (s), "Plug " + juce::String (s), 0, true, 0.5});
            file.push_back ({s, "Fabfilter Slot " + juce::String (s), "Plug " + juce::String (s), false});
        }

        // The track is copied here, after its slots are filled. The project's slots are stored
        // under the same index that the track carries.
        told.tracks.push_back (track);
        shared->flFileSlotsByTrack[i] = file;
    }

    // The report is built anew inside the timed body, so the figure covers gathering it as well as
    // turning it into text.
    measureMillisecondShare (state, [&] { benchmark::DoNotOptimize (flReadingText (link.scriptReport())); });
}
BENCHMARK (flSignatureOfHundredTracks);
} // namespace
