// The pop-ups' work per keystroke and per drag step: the plug-in search over 10 000 plug-ins
// beside a plain substring filter of the same names, and the face colours a picked colour makes
// as a share of the picker's 33 ms between sends.

#include "bench/BenchComparisons.h"
#include "bench/FrameShare.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/widgets/TolvenDropdown.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
// The two names must match the functions given to BENCHMARK below. The constant exists so that the
// call runs while the program's statics are set up.
const int searchComparison =
    bench::addComparison ({"findMatches", "plainSubstringFilter",
                           "the search tests every query word in name and maker and ranks and sorts what matches"});

// Kinds repeat every 8 items and makers every 5, so a pair comes back after 40. Item 7 is
// "Limiter-7 Pro" by Sonic Labs, and the index keeps every name different.
ui::TolvenDropdown::Search tenThousand()
{
    ui::TolvenDropdown::Search search;
    const char* makers[] = {"Fabrik", "Quiet Art", "Sonic Labs", "Acme Audio", "Bright Tools"};
    const char* kinds[] = {"Comp", "EQ", "Verb", "Delay", "Sat", "Gate", "Chorus", "Limiter"};
    for (int i = 0; i < 10000; ++i)
        search.items.push_back (
            {juce::String (kinds[i % 8]) + "-" + juce::String (i) + " Pro", makers[i % 5], 200000 + i, false});
    return search;
}

void findMatches (benchmark::State& state)
{
    // Declared before the dropdown, so JUCE is still up when the dropdown is destroyed.
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenDropdown dropdown;
    dropdown.setItems ({}, 200);
    dropdown.setSearch (tenThousand());
    // One query as it is typed, taken in turn, so the time is an average over short and long
    // queries. "fab co" needs both fields: the maker Fabrik and a name such as Comp.
    const juce::String keystrokes[] = {"f", "fa", "fab", "fab c", "fab co"};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (dropdown.findMatches (keystrokes[i++ % 5]));
}
BENCHMARK (findMatches);

void plainSubstringFilter (benchmark::State& state)
{
    const auto search = tenThousand();
    const juce::String keystrokes[] = {"f", "fa", "fab", "fab c", "fab co"};
    int i = 0;
    for (auto _ : state)
    {
        // Only names are tested here, and none of them holds an f, so each query scans all 10 000
        // names and keeps nothing.
        const auto& q = keystrokes[i++ % 5];
        std::vector<int> kept;
        for (size_t j = 0; j < search.items.size(); ++j)
            if (search.items[j].name.containsIgnoreCase (q))
                kept.push_back ((int)j);
        benchmark::DoNotOptimize (kept);
    }
}
BENCHMARK (plainSubstringFilter);

void customColoursForAPick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::BackgroundInForce background;
    background.isCustom = true;
    int i = 0;
    bench::measureShareOf (state, 0.033, "picker_gap_percent", 100.0,
                           [&]
                           {
                               // The hue goes round in steps of 1/360: run 90 asks for 0.25 and
                               // run 360 is back at 0.
                               background.colour =
                                   juce::Colour::fromHSV ((float)(i++ % 360) / 360.0f, 0.4f, 0.3f, 1.0f);
                               benchmark::DoNotOptimize (ui::customFaceColours (background.colour));
                               benchmark::DoNotOptimize (ui::accentColour (background, ui::FaceAccent::custom,
                                                                           juce::Colour (ui::defaultCustomAccent)));
                           });
}
BENCHMARK (customColoursForAPick);
} // namespace
