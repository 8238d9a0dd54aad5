/*
 * Times the building of the window's notice list from one fixed, crowded set of facts. The facts
 * are made once, passed through windowNotice once for the notice count, then reused unchanged by
 * the measured lambda, which so covers making the notices and not their input.
 */
#include "bench/FrameShare.h"
#include "ui/windowtexts/NoticeBuilder.h"

using namespace quorlin::tolven;

namespace
{
// A heavy refresh: some sixty notices, thirty muted names and twenty chain messages.
TolvenWindowFacts heavyFacts()
{
    TolvenWindowFacts f;
    f.linkState = 2;
    f.dawRunning = true;
    f.interfaceName = "Scarlett 2i2";
    f.newWindow = true;
    f.projectKnown = true;
    f.candidateFiles = {"Song.als", "Song 2.als", "Song 3.als", "Song 4.als", "Song 5.als"};

    for (int l = 0; l < 4; ++l)
    {
        LaneFacts lane;
        lane.label = "Lane " + juce::String (l);
        lane.state = 3;

        for (int r = 0; r < 6; ++r)
        {
            RowFacts row;
            row.name = "Device " + juce::String (r);
            row.row = r;
            // Rows 0, 2 and 4 did not load and rows 0 and 3 are unreadable, so each lane has one
            // row with both troubles, three with one and two (1 and 5) with neither.
            row.didNotLoad = r % 2 == 0;
            row.settingsAsked = true;
            row.settingsStatus = r % 3 == 0 ? "unreadable" : "";
            lane.rows.push_back (row);
        }

        lane.goneSinceSave = {"Echo", "Verb"};
        lane.orderChanged = true;
        f.lanes.push_back (lane);
    }

    for (int i = 0; i < 30; ++i)
    {
        f.mutedEarlier.add ("Track " + juce::String (i));
        f.mutedOutOfSight.add ("Old " + juce::String (i));
    }

    // i % 4 reuses the labels of the four lanes above, five messages to each.
    for (int i = 0; i < 20; ++i)
        f.chainMessages.push_back ({"Lane " + juce::String (i % 4), "Glue Compressor " + juce::String (i), "Pro-C 2"});

    f.notMutedByDaw = {"A", "B", "C"};
    f.clippingTracks = {"Lane 0", "Lane 1"};
    f.dropoutCount = 3;
    f.suggestedBuffer = 256;
    f.followsNowName = "Live";
    f.takes.resize (3);

    // By reference, so the three default takes made by resize are themselves filled in.
    for (auto& take : f.takes)
    {
        take.name = take.label = "Take";
        take.state = 2;
        take.progress = 0.5;
        take.shown = true;
    }

    return f;
}

void windowNoticeShare (benchmark::State& state)
{
    const auto facts = heavyFacts();
    state.counters["notices"] = (double)windowNotice (facts).size();
    // DoNotOptimize keeps the compiler from dropping a list that nothing reads.
    bench::measureShareOf (state, 0.1, "refresh_percent", 100.0,
                           [&] { benchmark::DoNotOptimize (windowNotice (facts)); });
}
} // namespace

// The notice list as a share of the window's 100 ms refresh.
BENCHMARK (windowNoticeShare)->Unit (benchmark::kMicrosecond);
