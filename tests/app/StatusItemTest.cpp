/*
 * Checks a tray icon at three levels: the functions that choose its colour, size and ring path,
 * the pixels of drawn images, and a live item with and without a fake tray host. A walk round the
 * ring turns an image into counts and a strongest colour, which the drawing and item tests compare
 * with expected ARGB values. Tests that wait for a theme or tray change run the message loop until
 * a condition holds or time runs out, and serve the tray host from inside that loop while the icon
 * docks.
 */
#include "app/platform/StatusIcon.h"
#include "app/platform/WinTolvenStatusItem.h"
#include "tests/app/FakeTrayHost.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::platform;
namespace test = quorlin::tolven::test;

TEST (StatusIcon, ColourOfEachState)
{
    // Neither accent equals a fixed colour in the table, so a match proves which of the two
    // arguments was returned.
    constexpr uint32_t accentDark = 0xFF11AA22, accentLight = 0xFF336644;

    struct Case
    {
        int state;
        bool light, coloured;
        uint32_t expected;
    };

    // The coloured flag matters for state 1 alone: {1, dark} gives 0xFF9A8CFF without it and
    // accentDark with it, while state 0 on dark stays 0x99FFFFFF either way. Values outside the
    // known states, here 5 and -1, fall back to the colours of state 0.
    const Case cases[] = {
        {0, false, false, 0x99FFFFFF}, {0, true, false, 0x99000000}, {0, false, true, 0x99FFFFFF},
        {1, false, false, 0xFF9A8CFF}, {1, true, false, 0xFF5C5499}, {1, false, true, accentDark},
        {1, true, true, accentLight},  {2, false, true, 0xFFFFC23D}, {2, true, false, 0xFF965709},
        {3, false, false, 0xFFFF4D42}, {3, true, true, 0xFFCC2A1F},  {4, false, true, 0x99FFFFFF},
        {4, true, false, 0x99000000},  {5, false, true, 0x99FFFFFF}, {-1, true, true, 0x99000000},
    };

    for (const auto& c : cases)
        EXPECT_EQ (StatusIcon::colourFor (c.state, c.light, c.coloured, accentDark, accentLight), c.expected)
            << "state " << c.state << (c.light ? " light" : " dark") << (c.coloured ? " coloured" : "");
}

TEST (StatusIcon, SizeFollowsTheSystemWithinLimits)
{
    // The metric is clamped to 16..64: 12 rises to 16, 65 drops to 64, and 24 passes unchanged.
    // Zero and negative metrics also give 16, so a failed system query still yields a drawable
    // size.
    const std::pair<int, int> cases[] = {{12, 16}, {80, 64}, {0, 16}, {-3, 16}, {16, 16}, {24, 24}, {64, 64}, {65, 64}};

    for (const auto& [metric, size] : cases)
        EXPECT_EQ (StatusIcon::sizeFor (metric), size) << metric;
}

TEST (StatusIcon, RingIsCentredAndClosed)
{
    for (const double wobble : {0.0, StatusIcon::defaultWobble, 0.2})
    {
        const int size = 64;
        const auto path = StatusIcon::ringPath (size, wobble);
        juce::Point<double> sum;
        int points = 0;
        bool closed = false;
        juce::Point<float> first, last;

        for (juce::Path::Iterator it (path); it.next();)
        {
            // A close element carries no point of its own, so it must be skipped before x1 and y1
            // are read, or it would spoil the count and the sum.
            if (it.elementType == juce::Path::Iterator::closePath)
            {
                closed = true;
                continue;
            }

            last = {it.x1, it.y1};
            // Leaving the first point out of the sum weighs the doubled start once: 181 points are
            // met, 180 are added, and the centroid divides by 180.
            if (points == 0)
                first = last;
            else // the last point repeats the first
                sum += last.toDouble();
            ++points;

            const auto distance = last.getDistanceFrom ({32.0f, 32.0f});
            // The allowed deviation grows with the wobble. At size 64 the radius is 22.4, so a
            // plain ring may stray by 0.224 pixels and one with wobble 0.2 by 22.4 * 0.31, about
            // 6.9.
            EXPECT_NEAR (distance, 0.35 * size, 0.35 * size * (wobble * 1.5 + 0.01)) << wobble;
        }

        EXPECT_EQ (points, 181) << wobble;
        EXPECT_TRUE (closed);
        EXPECT_LT (first.getDistanceFrom (last), 0.01f);
        const auto centroid = sum / 180.0;
        EXPECT_NEAR (centroid.x, 32.0, 0.1) << wobble;
        EXPECT_NEAR (centroid.y, 32.0, 0.1) << wobble;
    }

    const auto plain = StatusIcon::ringPath (32, 0.0);
    // A negative wobble selects the default one. The paths are compared as text, so this also
    // needs the shape to be the same on repeated calls.
    EXPECT_EQ (StatusIcon::ringPath (32, -1.0).toString(),
               StatusIcon::ringPath (32, StatusIcon::defaultWobble).toString());
    EXPECT_NE (plain.toString(), StatusIcon::ringPath (32, StatusIcon::defaultWobble).toString());
}

namespace
{
/** Opaque stretches met walking round the ring once, and how many ring pixels were drawn. */
struct RingWalk
{
    int opaqueRuns = 0;
    int opaque = 0;
    int samples = 0;
    // Starts as transparent black, so the first opaque sample replaces it; it stays that way if
    // nothing on the ring is opaque.
    juce::Colour strongest;
};

// Takes 720 samples, half a degree apart, along the circle on which an unwobbled ring is centred.
// At size 16 that circle is only about 35 pixels long, so a pixel is sampled many times: the
// counts are shares of the circle, not numbers of distinct pixels.
RingWalk walkRing (const juce::Image& image)
{
    RingWalk walk;
    const auto c = image.getWidth() / 2.0;
    const auto r = image.getWidth() * 0.35;
    bool wasOpaque = false, firstOpaque = false;

    for (int i = 0; i < 720; ++i)
    {
        const auto t = i / 720.0 * juce::MathConstants<double>::twoPi;
        const auto pixel =
            image.getPixelAt ((int)std::floor (c + std::cos (t) * r), (int)std::floor (c + std::sin (t) * r));
        // The threshold lies below the dimmed alpha 0x99, so dimmed rings count as drawn, while
        // faint antialiased edges between dashes count as gaps.
        const bool opaque = pixel.getAlpha() > 0x40;

        if (opaque && pixel.getAlpha() > walk.strongest.getAlpha())
            walk.strongest = pixel;

        // The first sample has no predecessor, so whether it begins a stretch is settled after the
        // loop. A ring opaque all the way round therefore ends with 0 runs, not 1, and has to be
        // recognised by opaque == samples.
        if (i == 0)
            firstOpaque = opaque;
        else if (opaque && !wasOpaque)
            ++walk.opaqueRuns;

        walk.opaque += opaque ? 1 : 0;
        ++walk.samples;
        wasOpaque = opaque;
    }

    // A stretch running through the start counts once.
    if (firstOpaque && !wasOpaque)
        ++walk.opaqueRuns;

    return walk;
}
} // namespace

TEST (StatusIcon, SolidRingInTheStateColourAndTwelveDashesForState4)
{
    for (const int size : {16, 32, 64})
    {
        const auto solid = StatusIcon::draw (3, size, 0xFFFF4D42, -1.0);
        ASSERT_EQ (solid.getWidth(), size);
        ASSERT_EQ (solid.getHeight(), size);
        EXPECT_TRUE (solid.hasAlphaChannel());

        const auto ring = walkRing (solid);
        EXPECT_EQ (ring.opaque, ring.samples) << "a solid ring at " << size;
        EXPECT_EQ (ring.strongest.getARGB(), 0xFFFF4D42u) << size;
        EXPECT_EQ (solid.getPixelAt (size / 2, size / 2).getAlpha(), 0) << "the middle stays clear";
        EXPECT_EQ (solid.getPixelAt (0, 0).getAlpha(), 0) << "the corners stay clear";

        const auto dimmed = walkRing (StatusIcon::draw (0, size, 0x99FFFFFF, -1.0));
        EXPECT_EQ (dimmed.strongest.getAlpha(), 0x99) << size;

        const auto dashed = walkRing (StatusIcon::draw (4, size, 0x99FFFFFF, -1.0));
        EXPECT_EQ (dashed.opaqueRuns, 12) << size;
        // Of 720 samples, more than 288 and fewer than 504 must be opaque. The run count alone
        // would also accept twelve thin specks or twelve dashes that nearly touch.
        EXPECT_GT (dashed.opaque, dashed.samples * 40 / 100) << "dashes a little longer than their gaps";
        EXPECT_LT (dashed.opaque, dashed.samples * 70 / 100);
    }
}

//==============================================================================
namespace
{
TolvenMenuItem row (std::string text, int id)
{
    TolvenMenuItem item;
    item.text = std::move (text);
    item.id = id;
    return item;
}

// Compares the shared pixel storage, not the pixel values: a copied juce::Image refers to the same
// storage, while a redrawn one has new storage even if it looks identical. This is what lets a
// test detect a needless redraw.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    return a.getPixelData() == b.getPixelData();
}

juce::Colour ringColour (const juce::Image& icon)
{
    return walkRing (icon).strongest;
}

/** Colours read back from an image: see-through ones lose a little to premultiplying. */
::testing::AssertionResult drawnIn (const juce::Image& icon, uint32_t argb)
{
    // Alpha must match exactly and the colour channels within 3. The result converts to bool, so
    // this check can also serve as the condition of a message loop wait.
    const auto drawn = ringColour (icon);
    const juce::Colour expected (argb);
    const auto close = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int)a - (int)b) <= 3; };

    if (drawn.getAlpha() == expected.getAlpha() && close (drawn.getRed(), expected.getRed()) &&
        close (drawn.getGreen(), expected.getGreen()) && close (drawn.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "drawn in " << drawn.toString() << ", not " << expected.toString();
}
} // namespace

TEST (WinTolvenStatusItem, StartsDrawnInState0WithItsName)
{
    WinTolvenStatusItem item ([] (int) {});
    EXPECT_TRUE (item.icon().isValid());
    EXPECT_EQ (item.icon().getWidth(), 16);
    EXPECT_EQ (item.tooltip(), "HALVERIN");
    EXPECT_TRUE (item.menuItems().empty());
    EXPECT_TRUE (drawnIn (item.icon(), 0x99FFFFFF));
    EXPECT_FALSE (item.isInTray()) << "the test display has no tray host";
    EXPECT_FALSE (item.showNotification ("Update ready", "HALVERIN 1.2 is ready", "Install", "Later", 9, 10));
}

TEST (WinTolvenStatusItem, RedrawsOnlyWhenTheStateOrColoursChange)
{
    WinTolvenStatusItem item ([] (int) {});
    item.update (2, "HALVERIN: monitoring", {row ("Quit", 5)});
    // Keeping this copy holds the storage alive, so a later image can't reuse its address and pass
    // for the same one.
    const auto amber = item.icon();
    EXPECT_TRUE (drawnIn (amber, 0xFFFFC23D));

    item.update (2, "HALVERIN: still monitoring", {row ("Show", 3), row ("Quit", 5)});
    EXPECT_TRUE (sameImage (item.icon(), amber)) << "same state: no new image";
    EXPECT_EQ (item.tooltip(), "HALVERIN: still monitoring");
    ASSERT_EQ (item.menuItems().size(), 2u);
    EXPECT_EQ (item.menuItems()[0].text, "Show");

    item.update (1, "HALVERIN", {});
    EXPECT_TRUE (drawnIn (item.icon(), 0xFF9A8CFF)) << "state 1 before any accent colour";

    item.setIndicator (0xFF00C0A0, 0xFF006050);
    const auto accented = item.icon();
    EXPECT_TRUE (drawnIn (accented, 0xFF00C0A0));
    item.setIndicator (0xFF00C0A0, 0xFF006050);
    EXPECT_TRUE (sameImage (item.icon(), accented)) << "the same colours again: no new image";
    // Changing just the dark accent is enough to redraw, here without another update().
    item.setIndicator (0xFFC000A0, 0xFF006050);
    EXPECT_TRUE (drawnIn (item.icon(), 0xFFC000A0));

    item.update (4, "HALVERIN", {});
    EXPECT_EQ (walkRing (item.icon()).opaqueRuns, 12);
}

TEST (WinTolvenStatusItem, ThemeChangeRedrawsWithinAboutTwoSeconds)
{
    // The item reads this flag through a reference, so it is declared first and outlives the item.
    bool light = false;
    WinTolvenStatusItem item ([] (int) {}, [&light] { return light; });
    item.update (3, "HALVERIN", {});
    EXPECT_TRUE (drawnIn (item.icon(), 0xFFFF4D42));

    light = true;
    // Nothing tells the item about the change; it has to notice by itself while the loop runs. The
    // limit of 3500 ms leaves slack over the two seconds.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return drawnIn (item.icon(), 0xFFCC2A1F); }, 3500));
}

namespace
{
// Finds the tip among the desktop's top-level components, since the test has no other handle on
// it. Returns null while none is visible, which the tests use as their wait condition.
juce::TooltipWindow* visibleTooltip()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* tip = dynamic_cast<juce::TooltipWindow*> (desktop.getComponent (i)); tip != nullptr && tip->isVisible())
            return tip;

    return nullptr;
}

// Compares by value, unlike sameImage(), because the two images it is given are drawn separately
// and never share storage.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (StatusItemInATray, DockedItShowsItsTooltipWhileThePointerRestsOnIt)
{
    // The host must exist before the item, which is expected to be in the tray straight after
    // construction.
    test::FakeTrayHost tray;
    ASSERT_TRUE (tray.isServing());
    WinTolvenStatusItem item ([] (int) {});
    ASSERT_TRUE (item.isInTray());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return tray.serve(); }, 5000));
    item.update (1, "HALVERIN: monitoring, 4 ms", {});
    // The condition is never true, so this serves the tray for the full 300 ms before the pointer
    // moves.
    test::runMessageLoopUntil (
        [&]
        {
            tray.serve();
            return false;
        },
        300);

    tray.movePointerTo (tray.iconCentre());
    juce::TooltipWindow* tip = nullptr;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            tray.serve();
            return (tip = visibleTooltip()) != nullptr;
        },
        5000));

    // What it shows is the look's tooltip of that text, at the size the text takes.
    const auto shown = tip->createComponentSnapshot (tip->getLocalBounds());
    // Only width and height are compared, as the position depends on the pointer. The 4000 by 4000
    // area leaves the text ample room.
    const auto bounds = tip->getLookAndFeel().getTooltipBounds ("HALVERIN: monitoring, 4 ms", {}, {0, 0, 4000, 4000});
    EXPECT_EQ (tip->getWidth(), bounds.getWidth());
    EXPECT_EQ (tip->getHeight(), bounds.getHeight());
    juce::Image expected (shown.getFormat(), tip->getWidth(), tip->getHeight(), true);
    {
        // The inner scope ends the Graphics object, and with it any pending drawing, before the
        // pixels are read.
        juce::Graphics g (expected);
        tip->getLookAndFeel().drawTooltip (g, "HALVERIN: monitoring, 4 ms", tip->getWidth(), tip->getHeight());
    }
    EXPECT_TRUE (samePixels (shown, expected));

    // Off the icon, the tip goes.
    tray.movePointerTo ({700, 700});
    EXPECT_TRUE (test::runMessageLoopUntil ([] { return visibleTooltip() == nullptr; }, 3000));
}

TEST (StatusItemInATray, ATrayThatStartsLaterOrStartsAgainTakesTheIcon)
{
    WinTolvenStatusItem item ([] (int) {});
    ASSERT_FALSE (item.isInTray());
    EXPECT_FALSE (item.showsInTray());
    // The owner hears each coming and going, as a window hidden in the tray must.
    int changes = 0;
    item.setTrayChanged ([&] { ++changes; });

    {
        test::FakeTrayHost tray;
        ASSERT_TRUE (tray.isServing());
        // Asked, the item looks at once rather than at its next round.
        EXPECT_TRUE (item.showsInTray());
        // The count is already 1 although the message loop hasn't run: showsInTray() itself found
        // the tray and called the callback. Leaving and meeting the next tray then bring it to 2
        // and 3.
        EXPECT_EQ (changes, 1);
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return tray.serve(); }, 3500));
        EXPECT_TRUE (item.isInTray());
    }

    // The tray quits: the item keeps its icon and waits for the next one.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !item.isInTray(); }, 3500));
    EXPECT_EQ (changes, 2);
    EXPECT_FALSE (item.showsInTray());

    test::FakeTrayHost again;
    ASSERT_TRUE (again.isServing());
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return again.serve(); }, 3500));
    EXPECT_TRUE (item.isInTray());
    EXPECT_EQ (changes, 3);
}
