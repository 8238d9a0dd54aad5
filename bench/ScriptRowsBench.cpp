#include "bench/FrameShare.h"
#include "readers/stockstates/ProToolsStockPages.h"
#include "stockdevices/DawParamApply.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

using namespace quorlin::tolven;

namespace
{
// The rows of the script-followed DAWs applied on the message thread, as their scripts report a
// device first.

// ReaXcomp as REAPER's script reports it first: every one of its 49 parameters with its text.
std::vector<LiveParamRow> reaXcompReport()
{
    std::vector<LiveParamRow> rows;
    // Only the name and the text are filled in, so the value is told by the text alone and the
    // rest of the row keeps its defaults.
    const auto add = [&rows] (const juce::String& name, const char* text)
    {
        LiveParamRow row;
        row.name = name;
        row.text = text;
        rows.push_back (row);
    };
    // All gains come first, then all thresholds, then ten rows band by band, then the mix: 4 + 4 +
    // 4 * 10 + 1 = 49 rows.
    for (int band = 1; band <= 4; ++band)
        add (juce::String (band) + "-Gain", "+0.0 dB");
    for (int band = 1; band <= 4; ++band)
        add (juce::String (band) + "-Threshold", "-12.0 dB");
    const char* tops[] = {"200 Hz", "1000 Hz", "5000 Hz", "20000 Hz"};
    for (int band = 1; band <= 4; ++band)
    {
        const juce::String b (band);
        // Bands count from 1 in the names but from 0 in the array, so band 3 takes tops[2], "5000
        // Hz".
        add (b + "-Band top frequency", tops[band - 1]);
        add (b + "-Ratio", "4.0:1");
        add (b + "-Knee", "0.0");
        add (b + "-Attack", "15.0 ms");
        add (b + "-Release", "150.0 ms");
        add (b + "-RMS", "5.0 ms");
        add (b + "-Make Up Gain", "off");
        add (b + "-Auto Release", "off");
        add (b + "-FeedBack Detector", "off");
        add (b + "-Active", "on");
    }
    add ("Mix", "100.0 %");
    return rows;
}

// Fruity Limiter as FL's script reports it first: every parameter with its text.
std::vector<LiveParamRow> fruityLimiterReport()
{
    // These 18 pairs mix units, bare numbers, a ratio, a percentage and "-inf dB", so one report
    // brings many shapes of text.
    const std::pair<const char*, const char*> told[] = {
        {"Gain", "+0.0 dB"},
        {"Soft saturation threshold", "0.0 dB"},
        {"Limiter ceiling", "0.0 dB"},
        {"Comp threshold", "-12.0 dB"},
        {"Noise gain", "0.0 dB"},
        {"Noise threshold", "-inf dB"},
        {"Limiter attack time", "2.0 ms"},
        {"Limiter release time", "85.5 ms"},
        {"Limiter peak window", "10 ms"},
        {"Comp attack time", "1.0 ms"},
        {"Comp release time", "248 ms"},
        {"Comp RMS window", "1 ms"},
        {"Noise release time", "50 ms"},
        {"Comp ratio", "4.0:1"},
        {"Comp knee", "50%"},
        {"Limiter attack curve", "3"},
        {"Limiter release curve", "3"},
        {"Comp curve", "0"},
    };
    std::vector<LiveParamRow> rows;
    for (const auto& [name, text] : told)
    {
        LiveParamRow row;
        row.name = name;
        row.text = text;
        rows.push_back (row);
    }
    return rows;
}

// Pro Tools' Channel Strip as a session saves it: every parameter of its page at its default.
std::vector<LiveParamRow> channelStripReport()
{
    ChainDevice device;
    device.kindTag = "ProToolsPlugin";
    device.name = "Channel Strip";
    // The name must be set before this line, because it picks the page whose rows are taken.
    device.stockParams = proToolsStockParams (device.name).rows;
    return dawParamRowsOf (device, 120.0);
}
} // namespace

static void BM_ApplyRow (benchmark::State& state, const char* kindTag, const char* name,
                         std::vector<LiveParamRow> (*reportOf)())
{
    const auto* row = findDawDeviceMapping (kindTag, name);
    if (row == nullptr)
    {
        state.SkipWithError ("no such row");
        return;
    }
    // Built once and outside the timed body, so making the strings does not count towards the
    // figure.
    const auto report = reportOf();
    bench::measureFrameShare (state,
                              [&]
                              {
                                  NativeParamMemory memory;
                                  benchmark::DoNotOptimize (
                                      applyDawParams (*row, standInFromMapping (*row), memory, report, 0.0));
                              });
}
BENCHMARK_CAPTURE (BM_ApplyRow, ReaXcomp, "ReaPlug", "ReaXcomp", reaXcompReport)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_ApplyRow, FruityLimiter, "FlEffect", "Fruity Limiter", fruityLimiterReport)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_ApplyRow, ProToolsChannelStrip, "ProToolsPlugin", "Channel Strip", channelStripReport)
    ->Unit (benchmark::kMicrosecond);
