// The window's drawing base on the message thread, as shares of one frame: 50 icons at the
// scales 1, 1.5 and 2, and one text line drawn from the kept lines, laid out afresh each time,
// and by JUCE's own drawText.

#include "bench/BenchComparisons.h"
#include "bench/FrameShare.h"
#include "ui/facepieces/Icons.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
const int textComparison =
    bench::addComparison ({"textLineKept", "juceDrawText",
                           "the kept line redraws its laid-out glyphs; drawText lays the line out at every call"});

void fiftyIcons (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = (float)state.range (0) / 100.0f;
    juce::Image image (juce::Image::ARGB, 1200, 200, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    const ui::ScopedPixelGrid grid (g);
    using Icon = void (*) (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
    const Icon icons[] = {ui::drawSettingsIcon, ui::drawCloseIcon, ui::drawMinifyIcon,  ui::drawNarrowIcon,
                          ui::drawSwapIcon,     ui::drawUndoIcon,  ui::drawChevronDown, ui::drawPlusIcon,
                          ui::drawInfoIcon,     ui::drawListIcon};

    bench::measureFrameShare (state,
                              [&]
                              {
                                  for (int i = 0; i < 50; ++i)
                                      icons[i % 10](g, {(float)(i % 25) * 30.0f, (float)(i / 25) * 30.0f, 30.0f, 30.0f},
                                                    juce::Colours::white);
                              });
}
BENCHMARK (fiftyIcons)->Arg (100)->Arg (150)->Arg (200)->ArgName ("scale_percent");

const juce::String line = "Monitoring the armed track at 2.5 ms";

// An image with the body font and a white brush set, for one line of text.
struct TextCanvas
{
    TextCanvas()
    {
        g.setFont (ui::themeFont (14.0f, ui::regular, 0.0f));
        g.setColour (juce::Colours::white);
    }

    juce::Image image{juce::Image::ARGB, 400, 40, true};
    juce::Graphics g{image};
};

void textLineKept (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TextCanvas canvas;
    auto& g = canvas.g;
    bench::measureFrameShare (state, [&] { ui::drawTextLine (g, line, 4.0f, 20.0f); });
}
BENCHMARK (textLineKept);

void textLineLaidOutEachTime (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TextCanvas canvas;
    auto& g = canvas.g;
    float x = 0.0f;
    // A new place each time misses the kept lines.
    bench::measureFrameShare (state,
                              [&]
                              {
                                  x = x > 100.0f ? 0.0f : x + 0.01f;
                                  ui::drawTextLine (g, line, x, 20.0f);
                              });
}
BENCHMARK (textLineLaidOutEachTime);

void juceDrawText (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TextCanvas canvas;
    auto& g = canvas.g;
    bench::measureFrameShare (state,
                              [&] { g.drawText (line, 4, 6, 390, 20, juce::Justification::centredLeft, false); });
}
BENCHMARK (juceDrawText);
} // namespace
