// What a chain row says of a plug-in the DAW hosts in a wrapper of its own, in the words of what
// the project reader noted of it. The DAW tells the track through its link to a controller over
// a real session on the simulated interface; the cases read the rows and pills the window shows.

#include "tests/ui/controller/TellingLiveLinkRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
using RowNoteFacts = LaneFactsFromTheLink;
} // namespace

// FL Studio's project holds plug-ins in its wrapper that HALVERIN can't copy, each with what the
// project reader noted of it; Vocal plays the rest of its chain. Each plug-in's pill says why it
// isn't heard in the words of its note: FL's data laid out otherwise, a VST3 without its class
// id, or a plug-in of a kind HALVERIN doesn't know.
TEST_F (RowNoteFacts, APlugInInFlStudiosWrapperSaysWhyItIsntHeard)
{
    const struct
    {
        const char* name;
        const char* note;
        const char* pill;
    } cases[] = {
        {"Wrapped Verb", "FL's data for this plug-in isn't laid out as HALVERIN knows it",
         "Wrapped Verb / Not heard / HALVERIN can't read how FL Studio saved Wrapped Verb, so you don't hear it here. "
         "Pick one of your plug-ins to play in its place."},
        {"Wrapped Delay", "a VST3 plug-in without its class id",
         "Wrapped Delay / Not heard / HALVERIN can't read how FL Studio saved Wrapped Delay, so you don't hear it "
         "here. Pick one of your plug-ins to play in its place."},
        {"Wrapped Synth", "a plug-in of a kind HALVERIN doesn't know (Synth.xyz)",
         "Wrapped Synth / Not heard / HALVERIN can't tell what kind of plug-in Wrapped Synth is, so you don't hear it "
         "here. Pick one of your plug-ins to play in its place."},
    };
    link->id = "fl-studio";
    link->name = "FL Studio";
    followTheLink();
    std::vector<ChainDevice> chain{savedGain ("Comp")};
    for (const auto& c : cases)
    {
        ChainDevice wrapped;
        wrapped.kind = kindUnknownPlugIn;
        wrapped.kindTag = "FlWrapper";
        wrapped.name = c.name;
        wrapped.note = c.note;
        chain.push_back (wrapped);
    }
    link->hand ("Vocal", savedChain ("Vocal", chain));
    link->report (vocalTrack());
    ASSERT_TRUE (refreshUntil (
        [&] { return vocalLane() != nullptr && vocalLane()->state == 3 && vocalLane()->rows.size() == 4; }))
        << notices() << "\n" << pills();

    const auto shown = juce::StringArray::fromLines (pills());
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].note);
        EXPECT_EQ (vocalLane()->rows[i + 1].kindNote, cases[i].note);
        EXPECT_TRUE (shown.contains (cases[i].pill)) << pills();
    }
}

} // namespace quorlin::tolven::test
