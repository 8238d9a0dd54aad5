// The face's words on the message thread, as shares of one frame: a cached width (hit), a width
// measured afresh (miss) beside JUCE's own measure, one why sentence laid out cold and from the
// balanced-width cache, and the chain list laid out with 40 and 200 rows.

#include "bench/FrameShare.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/WhyTexts.h"
#include "ui/widgets/TolvenChainList.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
// The name handed to layWhy as its third argument occurs in this text, so keep the two in step
// when either changes.
const juce::String sentence = "You hear the track's own chain, because Valhalla Room plays on it.";

void measuredWidthHit (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto font = ui::faceFont (14.0f, 400);
    // Measured once before the timing, so the cache already holds this font and text when the loop
    // starts.
    ui::measuredWidth (font, sentence);
    bench::measureFrameShare (state, [&] { benchmark::DoNotOptimize (ui::measuredWidth (font, sentence)); });
}
BENCHMARK (measuredWidthHit);

void measuredWidthMiss (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto font = ui::faceFont (14.0f, 400);
    int i = 0;
    // The growing number gives each pass of a run its own text, ending in "it.1", then "it.2".
    // Joining the number on is timed too.
    bench::measureFrameShare (state, [&]
                              { benchmark::DoNotOptimize (ui::measuredWidth (font, sentence + juce::String (++i))); });
}
BENCHMARK (measuredWidthMiss);

void rawStringWidth (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto font = ui::faceFont (14.0f, 400);
    int i = 0;
    // The texts and the joining are the same as in measuredWidthMiss, so the gap between the two
    // results is what measuredWidth adds to the plain measure.
    bench::measureFrameShare (state, [&]
                              { benchmark::DoNotOptimize (font.getStringWidthFloat (sentence + juce::String (++i))); });
}
BENCHMARK (rawStringWidth);

void layWhy (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // 0 is cold and 1 is warm. Nothing is laid ahead of the timing, so a warm run's own first lay
    // counts in its average.
    const bool warm = state.range (0) != 0;
    int i = 0;
    bench::measureFrameShare (state,
                              [&]
                              {
                                  // A cold run lays a sentence the cache has never seen.
                                  const auto text = warm ? sentence : sentence + " " + juce::String (++i);
                                  benchmark::DoNotOptimize (ui::layWhy (text, {}, "Valhalla Room", "Change", 300.0f, 2,
                                                                        juce::Colours::white, juce::Colours::yellow,
                                                                        juce::Colours::cyan, false));
                              });
}
BENCHMARK (layWhy)->Arg (0)->Arg (1)->ArgName ("warm");

void chainListLayout (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenChainList list;
    list.setInFace (true);
    list.setMargins (18.0f, 2.0f);
    list.setSize (360, 600);
    std::vector<ListRow> rows;

    for (int i = 0; i < state.range (0); ++i)
    {
        ListRow row;
        // The kinds take turns as 0, 5, 6, 0 and so on, so 40 rows hold 14 of kind 0 and 13 each
        // of 5 and 6.
        row.kind = i % 3 == 0 ? 0 : (i % 3 == 1 ? 5 : 6);
        row.title = "Row number " + juce::String (i) + " with a name";
        row.text = "Its detail";
        row.value = "a value";
        row.number = i;
        row.removable = true;
        rows.push_back (row);
    }

    bench::measureFrameShare (state,
                              [&]
                              {
                                  // The rows are moved into the list, so each pass needs its own
                                  // copy to leave the source whole for the next. The copying is
                                  // part of the time shown.
                                  auto copy = rows;
                                  list.setRows (std::move (copy));
                              });
}
BENCHMARK (chainListLayout)->Arg (40)->Arg (200)->ArgName ("rows");
} // namespace
