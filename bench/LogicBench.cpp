// Logic Pro projects: a property-list lookup beside Python's plistlib on the same bytes, and the
// walk of a large project data file.

#include "readers/LogicProjectReader.h"
#include "readers/PropertyList.h"
#include "tests/support/LogicProjectDataBuilder.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
// An information list as Logic Pro writes it, with some keys before the one looked up.
juce::MemoryBlock informationList (bool binary)
{
    juce::String literal = "{";
    for (int i = 0; i < 40; ++i)
        literal << "'Key" << i << "': 'value " << i << "', ";
    // The looked-up key comes last, after forty others, and sort_keys=False in the script keeps it
    // there.
    literal << "'ActiveVariant': 1}";

    juce::TemporaryFile out (".plist");
    juce::ChildProcess python;
    juce::MemoryBlock bytes;

    // The dictionary goes over as a Python literal in an argument of its own, with no shell
    // between, so its quotes need no escaping. If Python does not start, the block stays empty,
    // which is how the caller learns of it.
    if (python.start (juce::StringArray{"/usr/bin/python3", "-c",
                                        "import ast,plistlib,sys; plistlib.dump(ast.literal_eval(sys.argv[1]), "
                                        "open(sys.argv[2], 'wb'), fmt=plistlib.FMT_BINARY if sys.argv[3] == 'b' else "
                                        "plistlib.FMT_XML, sort_keys=False)",
                                        literal, out.getFile().getFullPathName(), binary ? "b" : "x"}))
    {
        // The file is read only after the wait, since Python fills it as it runs.
        python.waitForProcessToFinish (30000);
        out.getFile().loadFileAsData (bytes);
    }

    return bytes;
}

void BM_PlistLookup (benchmark::State& state)
{
    // Argument 0 asks for the binary form, 1 for XML; the list is made before the loop, so
    // Python's run is not timed.
    const auto list = informationList (state.range (0) == 0);
    if (list.isEmpty())
        return state.SkipWithError ("plistlib did not write the list");

    for (auto _ : state)
        benchmark::DoNotOptimize (plistValue (list.getData(), list.getSize(), "ActiveVariant"));

    state.SetLabel (state.range (0) == 0 ? "binary" : "XML");
}
BENCHMARK (BM_PlistLookup)->Arg (0)->Arg (1);

// plistlib's load and lookup of the same bytes, timed by Python itself.
void BM_PlistlibLookup (benchmark::State& state)
{
    const auto list = informationList (state.range (0) == 0);
    juce::TemporaryFile in (".plist");
    in.getFile().replaceWithData (list.getData(), list.getSize());

    juce::ChildProcess python;
    // The script times 2000 rounds of load and lookup and prints the mean seconds of one, so the
    // interpreter's start is not in the figure.
    const auto started = python.start (
        juce::StringArray{"/usr/bin/python3", "-c",
                          "import plistlib,sys,timeit; d=open(sys.argv[1],'rb').read(); n=2000; "
                          "print(timeit.timeit(lambda: plistlib.loads(d)['ActiveVariant'], number=n) / n)",
                          in.getFile().getFullPathName()});
    // Reading the output waits for Python to end, so the temporary file outlives its use. Output
    // that does not begin with a number, such as a traceback, gives 0.0 and is caught by the test
    // below.
    const auto seconds = started ? python.readAllProcessOutput().trim().getDoubleValue() : 0.0;

    if (seconds <= 0.0)
        return state.SkipWithError ("plistlib did not run");

    // The loop does no work of its own: it hands over the mean that Python measured.
    for (auto _ : state)
        state.SetIterationTime (seconds);

    state.SetLabel (state.range (0) == 0 ? "binary, plistlib" : "XML, plistlib");
}
// SetIterationTime counts only with UseManualTime. One iteration is enough, as the figure is
// already a mean.
BENCHMARK (BM_PlistlibLookup)->Arg (0)->Arg (1)->UseManualTime()->Iterations (1);

// About 100 MB: 200 tracks of four Audio Units with 125 kB states and a stock effect.
const juce::MemoryBlock& largeProject()
{
    // Built at the first call and kept, so both modes walk the same bytes.
    static const auto bytes = []
    {
        using Builder = test::LogicProjectDataBuilder;
        Builder builder;
        juce::MemoryBlock state (125000, true);
        const juce::String list = "<?xml version=\"1.0\"?><plist><dict><key>type</key><integer>1635083896</integer>"
                                  "<key>subtype</key><integer>1684368505</integer><key>manufacturer</key>"
                                  "<integer>1097887852</integer></dict></plist>";
        // The list overwrites the start of a zeroed block, whose size stays 125,000 bytes: 200
        // tracks by 4 slots make 100,000,000 bytes of state.
        state.copyFrom (list.toRawUTF8(), 0, list.getNumBytesAsUTF8());

        for (int track = 0; track < 200; ++track)
        {
            // Strips run from 100 to 299, one to a track; the slots below carry the same number as
            // their track.
            const auto strip = 100 + track;
            builder.namedTrack ({strip, 64}, "Track " + std::to_string (track), track);

            for (int slot = 0; slot < 4; ++slot)
            {
                Builder::Slot unit;
                unit.strip = strip;
                unit.slotNumber = slot;
                unit.state = state;
                builder.slot (unit);
            }
        }

        return builder.build();
    }();
    return bytes;
}

void BM_LogicWalk (benchmark::State& state)
{
    const auto& bytes = largeProject();
    ReadOptions options;
    options.mode = (int)state.range (0);

    for (auto _ : state)
    {
        const auto result = LogicProjectReader::read (bytes.getData(), bytes.getSize(), options);
        // The 200 must match the track count in largeProject.
        if (!result.ok || result.project.tracks.size() != 200)
            return state.SkipWithError ("the project did not read");
        benchmark::DoNotOptimize (result);
    }

    // Both modes are credited with the whole block, so their rates compare directly.
    state.SetBytesProcessed ((std::int64_t)state.iterations() * (std::int64_t)bytes.getSize());
    state.SetLabel (options.mode == ReadOptions::listTracks ? "listed" : "every track in full");
}
BENCHMARK (BM_LogicWalk)
    ->Arg (ReadOptions::listTracks)
    ->Arg (ReadOptions::readEveryTrack)
    ->Unit (benchmark::kMillisecond);
} // namespace
