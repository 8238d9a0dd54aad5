#include "bench/FrameShare.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/WindowTextsBuild.h"

using namespace quorlin::tolven;

namespace
{
// Live set up and answering, playing through the driver.
TolvenWindowFacts readyFacts()
{
    TolvenWindowFacts f;
    f.dawId = "live";
    f.dawName = f.dawNameShown = "Live";
    f.liveScriptInstalled = f.liveScriptCurrent = true;
    f.linkState = 2;
    f.linkSeen = true;
    f.interfaceName = "Scarlett 2i2";
    f.chosenDevicesFound = true;
    f.dawUsesDriver = true;
    f.setUpDone = true;
    return f;
}

LaneFacts playingLane (const juce::String& label, int rows, int sends)
{
    LaneFacts lane;
    lane.label = label;
    lane.state = 3;
    lane.latencyMs = 1.5;
    lane.entryLoaded = true;
    lane.hasRows = true;

    for (int r = 0; r < rows; ++r)
    {
        RowFacts row;
        row.name = row.dawDeviceName = "Device " + juce::String (r % 12);
        row.opened = true;
        row.row = r;
        lane.rows.push_back (row);
    }

    for (int s = 0; s < sends; ++s)
    {
        SendFacts send;
        send.name = "Return " + juce::String (s);
        lane.sends.push_back (send);
    }

    return lane;
}

TolvenWindowFacts scenario (int which)
{
    if (which == 0)
    {
        TolvenWindowFacts fresh;
        fresh.dawId = "live";
        return fresh;
    }

    auto f = readyFacts();

    if (which == 2)
        f.lanes = {playingLane ("Vocal", 6, 2)};
    else if (which == 3)
        for (int l = 0; l < 4; ++l)
            f.lanes.push_back (playingLane ("Lane " + juce::String (l), 32, 8));

    return f;
}

// The share of the 100 ms refresh, and of the 1 ms the words may take of it.
template <typename Body>
void measureRefreshShare (benchmark::State& state, Body&& body)
{
    bench::measureShareOf (state, 0.1, "refresh_percent", 100.0, std::forward<Body> (body));
    state.counters["budget_1ms_percent"] = state.counters["refresh_percent"] * 100.0;
}
} // namespace

// The window's words of the set-up (0), idle (1), one-lane (2) and heavy four-lane (3) facts.
static void WindowTextsOfAScenario (benchmark::State& state)
{
    const auto facts = scenario ((int)state.range (0));
    measureRefreshShare (state, [&] { benchmark::DoNotOptimize (windowTexts (facts)); });
}
BENCHMARK (WindowTextsOfAScenario)->DenseRange (0, 3);

// The rows of a DAW's page in its one-step layout: Logic Pro, FL Studio, REAPER.
static void DawPageRowsOfADaw (benchmark::State& state)
{
    static const char* ids[] = {"logic", "fl-studio", "reaper"};
    DawPageFacts facts;
    facts.dawId = ids[state.range (0)];
    facts.usesOwnScript = facts.dawId == "fl-studio";
    facts.projectKnown = true;
    facts.moreHelpOpen = true;
    measureRefreshShare (state, [&] { benchmark::DoNotOptimize (dawPageRows (facts)); });
}
BENCHMARK (DawPageRowsOfADaw)->DenseRange (0, 2);
