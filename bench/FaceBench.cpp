// The main face on the message thread, as shares of one frame: a whole paint in each mode at
// the scales 1 and 2 (at 2 also against one plain fill of the same picture, the renderer's floor
// on this machine, and against the same paint through the picture's whole clip), a re-layout of
// a list of 10, 100 and 1000 rows (with no screen reader, and with one that reads the face, so
// that the stand-ins follow every layout), one Tab over 50 and 500 rows (against the 5 ms a key
// may take), a screen reader's level set from end to end, and a notice card laid out for a text
// of about 1, 20 and 200 lines.

#include "bench/BenchComparisons.h"
#include "bench/FrameShare.h"
#include "ui/face/TolvenFace.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/NoticeCard.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace quorlin::tolven;

namespace
{
FaceState stateWithRows (int count)
{
    auto state = faceStateDefaults();
    state.playing = true;
    state.trackCount = 1;
    state.figure = "4.2";
    state.figureUnit = "ms";
    state.statusWord = "On";
    state.canAddPlugin = true;
    for (int i = 0; i < count; ++i)
    {
        FaceRow row;
        row.name = "Plug-in " + juce::String (i + 1);
        row.hasSwitch = true;
        row.on = i % 3 != 0;
        state.rows.push_back (row);
    }
    return state;
}

// Modes: 0 normal, 1 wide, 2 strip, 3 panel.
struct FacePicture
{
    explicit FacePicture (const benchmark::State& state)
    {
        const auto mode = (int)state.range (0);
        face.showState (stateWithRows (12));
        face.setWide (mode == 1);
        face.setStrip (mode == 2);
        face.setPanelMode (mode == 3);
        const auto scale = (float)state.range (1);
        image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float)face.getWidth() * scale),
                             juce::roundToInt ((float)face.getHeight() * scale), true);
        g = std::make_unique<juce::Graphics> (image);
        g->addTransform (juce::AffineTransform::scale (scale));
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenFace face;
    juce::Image image;
    std::unique_ptr<juce::Graphics> g;
};

void PaintFull (benchmark::State& state)
{
    FacePicture picture (state);
    bench::measureFrameShare (state, [&] { picture.face.paint (*picture.g); });
}
BENCHMARK (PaintFull)
    ->ArgsProduct ({{0, 1, 2, 3}, {1, 2}})
    ->ArgNames ({"mode", "scale"})
    ->Name ("face_bench/PaintFull");

// The same paint with every mark drawn through the picture's whole clip: the face's own paint
// narrows the clip to each mark's bounds first.
void PaintThroughWholeClip (benchmark::State& state)
{
    FacePicture picture (state);
    bench::measureFrameShare (state, [&] { picture.face.paintLayers (*picture.g); });
}
BENCHMARK (PaintThroughWholeClip)
    ->ArgsProduct ({{0, 1, 2, 3}, {2}})
    ->ArgNames ({"mode", "scale"})
    ->Name ("face_bench/PaintThroughWholeClip");

// One opaque fill of the same picture: the least a full paint can cost on this machine, so the
// paint's own share is read as a ratio to it, printed in the table at the end of the run.
void PlainFill (benchmark::State& state)
{
    FacePicture picture (state);
    bench::measureFrameShare (state, [&] { picture.g->fillAll (juce::Colour (0xfff7f7f4)); });
}
BENCHMARK (PlainFill)
    ->ArgsProduct ({{0, 1, 2, 3}, {2}})
    ->ArgNames ({"mode", "scale"})
    ->Name ("face_bench/PlainFill");

constexpr const char* paintOverFill = "draws the face's parts over the one fill of the picture";
const int paintComparisons[] = {
    bench::addComparison ({"face_bench/PaintFull/mode:0/scale:2", "face_bench/PlainFill/mode:0/scale:2", paintOverFill}),
    bench::addComparison ({"face_bench/PaintFull/mode:1/scale:2", "face_bench/PlainFill/mode:1/scale:2", paintOverFill}),
    bench::addComparison ({"face_bench/PaintFull/mode:2/scale:2", "face_bench/PlainFill/mode:2/scale:2", paintOverFill}),
    bench::addComparison ({"face_bench/PaintFull/mode:3/scale:2", "face_bench/PlainFill/mode:3/scale:2", paintOverFill}),
};

constexpr const char* narrowedClip = "fills each mark through a clip narrowed to it, not the whole picture's";
const int clipComparisons[] = {
    bench::addComparison (
        {"face_bench/PaintFull/mode:0/scale:2", "face_bench/PaintThroughWholeClip/mode:0/scale:2", narrowedClip}),
    bench::addComparison (
        {"face_bench/PaintFull/mode:1/scale:2", "face_bench/PaintThroughWholeClip/mode:1/scale:2", narrowedClip}),
};

// One row's name at scale 2, drawn glyph by glyph (picture:0) and from its kept picture (1).
void TextLine (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::Image image (juce::Image::ARGB, 600, 80, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    const ui::ScopedPixelGrid grid (g);
    g.setFont (ui::faceFont (14.0f, 400));
    const juce::Colour ink (0xff202020);
    const juce::String name ("Plug-in 12 (Tape Echo)");
    std::optional<juce::Colour> inked;
    if (state.range (0) != 0)
        inked = ink;
    else
        g.setColour (ink);
    bench::measureFrameShare (state, [&] { ui::drawTextLine (g, name, 8.0f, 20.0f, inked); });
}
BENCHMARK (TextLine)->Arg (0)->Arg (1)->ArgName ("picture")->Name ("face_bench/TextLine");

const int textLineComparison = bench::addComparison (
    {"face_bench/TextLine/picture:1", "face_bench/TextLine/picture:0",
     "blends the line's kept picture, where the glyphs' way copies and clips each glyph's outline"});

void Relayout (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenFace face;
    face.showState (stateWithRows ((int)state.range (0)));
    bench::measureFrameShare (state, [&] { face.requestLayout(); });
}
BENCHMARK (Relayout)->Arg (10)->Arg (100)->Arg (1000)->ArgName ("rows")->Name ("face_bench/Relayout");

void RelayoutWhileReaderReads (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::setAnnouncementAnswers ([] { return false; }, [] { return true; });
    {
        ui::TolvenFace face;
        face.showState (stateWithRows ((int)state.range (0)));
        bench::measureFrameShare (state, [&] { face.requestLayout(); });
    }
    ui::setAnnouncementAnswers ({}, {});
}
BENCHMARK (RelayoutWhileReaderReads)->Arg (1000)->ArgName ("rows")->Name ("face_bench/RelayoutWhileReaderReads");

// One Tab: the focus order worked out again and the focus moved, as a key press does.
void TabWalk (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenFace face;
    face.showState (stateWithRows ((int)state.range (0)));
    const juce::KeyPress tab (juce::KeyPress::tabKey);
    // A key may take 5 ms: the counter is the share of that one Tab takes (below 1 is in time).
    bench::measureShareOf (state, 0.005, "key_budget_ratio", 1.0, [&] { face.keyPressed (tab); });
}
BENCHMARK (TabWalk)->Arg (50)->Arg (500)->ArgName ("rows")->Name ("face_bench/TabWalk");

// A screen reader's level set far from the current one: clamped, then stepped at most 36 times.
void SetValueLevel (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenFace face;
    face.showState (stateWithRows (12));
    bool up = false;
    bench::measureFrameShare (state, [&] { face.setAccessibleZoneValue ("level", (up = !up) ? 1e9 : -1e9); });
}
BENCHMARK (SetValueLevel)->Name ("face_bench/SetValueLevel");

void NoticeLayout (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Notice notice;
    notice.id = 5;
    // About one line of the card per sentence.
    for (int i = 0; i < (int)state.range (0); ++i)
        notice.text << "Line " << juce::String (i) << " of the notice says a little more. ";
    ui::NoticeCardSource source;
    source.notice = &notice;
    source.title = "Your plug-in moved";
    bench::measureFrameShare (state, [&] { benchmark::DoNotOptimize (ui::buildNoticeLayout (source)); });
}
BENCHMARK (NoticeLayout)->Arg (1)->Arg (20)->Arg (200)->ArgName ("lines")->Name ("face_bench/NoticeLayout");
} // namespace
