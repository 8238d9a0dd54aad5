/*
 * Measures two steps behind the window's texts: collecting facts from the lanes' sources, and
 * shortening and fitting a row of pills. The first is held against the 100 ms refresh and the
 * second against a single frame. Both work on made-up heavy input that is built once and not
 * changed by the timed bodies, so the passes are comparable.
 */
#include "bench/FrameShare.h"
#include "ui/theme/TextStyles.h"
#include "ui/windowtexts/PillFit.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <juce_graphics/juce_graphics.h>

using namespace quorlin::tolven;

namespace
{
WindowFactSources busySources()
{
    // In all, 4 lanes with 32 rows, 8 sends and 32 reported devices each: 128 rows, 32 sends and
    // 128 reports.
    WindowFactSources sources;
    sources.dawId = "live";
    sources.dawName = "Live";
    for (int l = 0; l < 4; ++l)
    {
        LaneSource lane;
        lane.lane.label = "Lane " + juce::String (l);
        lane.lane.entryLoaded = true;
        for (int r = 0; r < 32; ++r)
        {
            RowFacts row;
            // Names repeat after twelve, so row 12 is "Device 0" again and the collecting meets
            // duplicates within a lane.
            row.name = "Device " + juce::String (r % 12);
            row.dawDeviceName = row.name;
            row.opened = true;
            row.latencyMs = 0.5;
            lane.rows.push_back (row);
        }
        for (int s = 0; s < 8; ++s)
        {
            SendFacts send;
            send.name = "Return " + juce::String (s);
            lane.lane.sends.push_back (send);
        }
        lane.hasReportedDevices = true;
        for (int r = 0; r < 32; ++r)
        {
            ReportedDevice device;
            // Reported names do not repeat, so "Device 0" to "Device 11" equal some row's name
            // while "Device 12" and later equal none.
            device.name = "Device " + juce::String (r);
            device.className = r % 2 == 0 ? "PluginDevice" : "Eq8";
            lane.reported.push_back (device);
        }
        sources.lanes.push_back (lane);
    }
    return sources;
}

// The pills' text in the program's own font, as the face lays it.
juce::Font pillFont()
{
    return ui::themeFont (13.0f, 0, 0.0f);
}
} // namespace

// Collecting the facts of four busy lanes, as a share of the 100 ms refresh.
static void WindowFactsOfFourBusyLanes (benchmark::State& state)
{
    const auto sources = busySources();
    const WindowExtras extras;
    // Taken once, so every pass sees the same moment and reading the clock is not timed.
    const auto now = juce::Time::getCurrentTime();
    // With 0.1 s as the whole and 100.0 as the scale, a pass of 1 ms reads as 1 per cent.
    bench::measureShareOf (state, 0.1, "refresh_percent", 100.0,
                           [&] { benchmark::DoNotOptimize (factsFrom (sources, extras, now)); });
}
BENCHMARK (WindowFactsOfFourBusyLanes);

// Fitting and shortening 64 pills of long names, as a share of one frame.
static void PillsFittedAndShortened (benchmark::State& state)
{
    const auto font = pillFont();
    std::vector<Pill> pills (64);
    std::vector<float> widths;
    juce::String longName;
    for (int i = 0; i < 256; ++i)
        longName += juce::String::charToString ((juce::juce_wchar) ('a' + i % 26));
    for (auto& pill : pills)
        pill.title = longName;

    bench::measureFrameShare (
        state,
        [&]
        {
            // Clearing keeps the vector's capacity, so passes after the first need not grow it
            // again. It must end up with one width per pill, in the pills' order.
            widths.clear();
            for (const auto& pill : pills)
            {
                // Every candidate text is measured in the font, which makes this the costly part.
                // The pill keeps its 256-letter title, so the next pass shortens from the full
                // length again.
                const auto shortName = shortenMiddle (pill.title, [&] (const juce::String& t)
                                                      { return font.getStringWidthFloat (t) <= 140.0f; });
                // The 16 is added after shortening, so a text that just fits at 140 gives a pill
                // of 156.
                widths.push_back (font.getStringWidthFloat (shortName) + 16.0f);
            }
            benchmark::DoNotOptimize (fitPills (
                pills, widths, 312.0f, 6.0f, 3,
                [&] (int n) { return font.getStringWidthFloat ("+" + juce::String (n)) + 12.0f; }, 0.0f));
        });
}
BENCHMARK (PillsFittedAndShortened);
