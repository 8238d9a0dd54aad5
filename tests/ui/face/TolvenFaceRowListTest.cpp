// The top of the face's list: the band of tabs with the selected one opening onto the list, and
// the source switch under it, a square framed row whose chosen segment is filled in the ink.

#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/facepieces/FaceText.h"
#include "ui/sharedwords/ChainRowWords.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/windowtexts/FaceStatusRows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorlin::tolven::test
{
namespace
{
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }

    struct FaceListTop : FaceFixture
    {
        juce::Image paint()
        {
            juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
            juce::Graphics g (image);
            face->paint (g);
            return image;
        }

        juce::Rectangle<float> switchBox() const
        {
            const auto m = face->metrics();
            return {m.textLeft, m.listTop + m.tabBand + 14.0f, m.textRight - m.textLeft, 40.0f};
        }

        /** Pixels of the area within `tolerance` of the colour. */
        static int count (const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour,
                          int tolerance = 12)
        {
            int n = 0;
            const auto r = area.getSmallestIntegerContainer();
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    n += distance (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
            return n;
        }

        /** The left and right edge of the pixels in the area that differ from `ground`. */
        static juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<float> area, juce::Colour ground)
        {
            const auto r = area.getSmallestIntegerContainer();
            int left = r.getRight(), right = r.getX();
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    if (distance (image.getPixelAt (x, y), ground) > 60)
                    {
                        left = std::min (left, x);
                        right = std::max (right, x + 1);
                    }
            return {left, std::max (left, right)};
        }

        /** The pixel of the area furthest from `ground`: a glyph's stem shows the text's own colour. */
        static juce::Colour strongest (const juce::Image& image, juce::Rectangle<float> area, juce::Colour ground)
        {
            const auto r = area.getSmallestIntegerContainer();
            auto found = ground;
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    if (const auto p = image.getPixelAt (x, y); distance (p, ground) > distance (found, ground))
                        found = p;
            return found;
        }

        void hover (juce::Point<float> p) { face->mouseMove (mouseEventAt (p, p)); }
    };

    struct ShownListTop : FaceListTop
    {
        void SetUp() override
        {
            if (!showOnDesktop())
                GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        }
    };

    const char* const sourceNames[] = {"Track", "Vadav", "Preset"};
} // namespace

TEST_F (FaceListTop, TheSwitchIsASquareFrameWithTheChosenSegmentFilledInInk)
{
    for (int chosen = 0; chosen < 3; ++chosen)
    {
        SCOPED_TRACE (sourceNames[chosen]);
        auto state = faceStateFile ("chain.json");
        state.sourceKind = chosen;
        state.sourceItem = "Warm vocal";
        face->showState (state);
        ASSERT_EQ (face->sourceSwitchPosition(), (float)chosen);
        const auto& c = face->faceColours();
        const auto box = switchBox();
        const auto image = paint();
        const auto at = [&] (float x, float y) { return image.getPixelAt ((int)x, (int)y); };

        // Square corners and the frame all round, over the selection too.
        for (const auto& [x, y] :
             {std::pair{box.getX(), box.getY()}, std::pair{box.getRight() - 1, box.getY()},
              std::pair{box.getX(), box.getBottom() - 1}, std::pair{box.getRight() - 1, box.getBottom() - 1},
              std::pair{box.getCentreX(), box.getY()}, std::pair{box.getCentreX(), box.getBottom() - 1}})
            EXPECT_EQ (at (x, y), c.lineStrong) << "the frame at " << x << "," << y;
        // The lines between the segments, the whole height inside the frame.
        for (const auto* key : {"source:1", "source:2"})
            for (const auto y : {box.getY() + 1, box.getCentreY(), box.getBottom() - 2})
                EXPECT_EQ (at (zone (key).bounds.getX(), y), c.lineStrong) << key << " at " << y;

        for (int i = 0; i < 3; ++i)
        {
            const auto segment = zone ("source:" + juce::String (i)).bounds;
            const auto fill = i == chosen ? c.ink : c.background;
            // Clear of the label: near the top and the bottom of the segment, the whole 40 high.
            for (const auto y : {box.getY() + 1, box.getY() + 4, box.getBottom() - 2})
                EXPECT_EQ (at (segment.getX() + 6, y), fill) << "segment " << i << " at " << y;

            // The label: 16 points, in the background's colour on the ink, else the strong text.
            const auto labelColour = i == chosen ? c.background : c.textStrong;
            const auto ground = i == chosen ? c.ink : c.background;
            EXPECT_GT (count (image, segment.reduced (2.0f), labelColour), 25) << "label " << i;
            const auto font = ui::faceFont (16.0f, 600);
            const auto name = juce::String (sourceNames[i]);
            const auto inkWidth =
                ui::textWidth (font, name) - ui::roundGlyphBearing (font, name) - ui::rightSideBearing (font, name);
            const auto columns = inkColumns (image, segment.reduced (2.0f, 4.0f), ground);
            EXPECT_NEAR ((float)columns.getLength(), inkWidth, 2.0f) << "label " << i;
            EXPECT_NEAR ((float)columns.getStart() - segment.getX(), segment.getRight() - (float)columns.getEnd(), 2.0f)
                << "label " << i << " centred";
        }

        // At either end the selection reaches the frame.
        if (chosen == 0)
        {
            EXPECT_EQ (at (box.getX() + 1, box.getY() + 4), c.ink);
        }
        if (chosen == 2)
        {
            EXPECT_EQ (at (box.getRight() - 2, box.getY() + 4), c.ink);
        }
    }
}

TEST_F (FaceListTop, AHoveredSegmentIsShadedToTheFrameButNotTheChosenOne)
{
    face->showState (faceStateFile ("chain.json"));
    const auto& c = face->faceColours();
    ASSERT_GT (distance (c.surface, c.background), 6);
    const auto box = switchBox();
    const auto shadeAt = [&] (int segment)
    {
        const auto image = paint();
        const auto bounds = zone ("source:" + juce::String (segment)).bounds;
        const auto left = segment == 0 ? box.getX() + 1 : bounds.getX() + 1;
        return std::pair{image.getPixelAt ((int)left, (int)box.getY() + 4),
                         image.getPixelAt ((int)bounds.getRight() - 2, (int)box.getBottom() - 2)};
    };

    hover (zone ("source:2").bounds.getCentre());
    EXPECT_EQ (shadeAt (2), std::pair (c.surface, c.surface));
    EXPECT_EQ (shadeAt (1), std::pair (c.background, c.background));
    hover (zone ("source:0").bounds.getCentre());
    EXPECT_EQ (shadeAt (0), std::pair (c.ink, c.ink)) << "the chosen segment keeps its ink";
    hover (zone ("source:1").bounds.getCentre());
    EXPECT_EQ (shadeAt (1), std::pair (c.surface, c.surface));
}

TEST_F (ShownListTop, AMovingSelectionSpansTheBlendOfTwoSegmentsAndFadesBothLabels)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    state.sourceKind = 1;
    face->showState (state);
    float p = face->sourceSwitchPosition();
    for (int step = 0; step < 40 && p < 0.3f; ++step)
    {
        clock.advance (5);
        p = face->sourceSwitchPosition();
    }
    ASSERT_GT (p, 0.3f);
    ASSERT_LT (p, 0.7f);

    const auto& c = face->faceColours();
    const auto box = switchBox();
    const auto a = zone ("source:0").bounds, b = zone ("source:1").bounds;
    const auto left = juce::roundToInt (a.getX() + (b.getX() - a.getX()) * p);
    const auto right = left + juce::roundToInt (a.getWidth() + (b.getWidth() - a.getWidth()) * p);
    const auto image = paint();
    const auto y = (int)box.getY() + 3;
    EXPECT_EQ (image.getPixelAt (left - 1, y), c.background);
    EXPECT_EQ (image.getPixelAt (left, y), c.ink);
    EXPECT_EQ (image.getPixelAt (right - 1, y), c.ink);
    EXPECT_NE (image.getPixelAt (right, y), c.ink);

    // Each label part of the way to the background's colour: the glyphs' stems show it.
    for (int i = 0; i < 2; ++i)
    {
        const auto blended = c.textStrong.interpolatedWith (c.background, 1.0f - std::abs (p - (float)i));
        const auto segment = zone ("source:" + juce::String (i)).bounds;
        EXPECT_GT (count (image, segment.reduced (2.0f), blended, 9), 6) << "label " << i;
    }
}

TEST_F (FaceListTop, TheSelectedTabOpensOntoTheListUnderItsInkBar)
{
    auto state = faceStateFile ("chain.json");
    state.inputShown = true;
    face->showState (state);
    const auto& c = face->faceColours();
    const auto m = face->metrics();
    const auto& tabs = face->tabLayoutList();
    ASSERT_EQ (tabs.size(), 3u);
    const auto image = paint();
    const auto at = [&] (float x, float y) { return image.getPixelAt ((int)x, (int)y); };
    const auto top = m.listTop, bottom = m.listTop + 46.0f;

    // "Plug-ins" is selected: the background with a 2-pixel ink bar on top, down over the band's line.
    const auto chosen = tabs[0].bounds;
    EXPECT_EQ (at (chosen.getX() + 6, top), c.ink);
    EXPECT_EQ (at (chosen.getX() + 6, top + 1), c.ink);
    EXPECT_EQ (at (chosen.getX() + 6, top + 2), c.background);
    EXPECT_EQ (at (chosen.getX() + 6, top + 30), c.background);
    EXPECT_EQ (at (chosen.getX() + 6, bottom), c.background);
    EXPECT_EQ (at (chosen.getRight() - 1, top + 30), c.separator) << "its right edge";
    EXPECT_EQ (at (chosen.getRight() - 1, bottom), c.separator);

    // The others stand in the faint band over its separator line, a background line between them.
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ (at (tabs[i].bounds.getX() + 6, top + 30), c.lineFaint) << "tab " << i;
        EXPECT_EQ (at (tabs[i].bounds.getX() + 6, bottom), c.separator) << "tab " << i;
    }
    EXPECT_EQ (at (tabs[1].bounds.getX(), top + 30), c.lineFaint) << "no line beside the selected tab";
    EXPECT_EQ (at (tabs[2].bounds.getX(), top + 30), c.background);

    // The labels at 16 points, the selected one in the ink, the counts in the strong text.
    const auto font = ui::faceFont (16.0f, 600);
    for (size_t i = 0; i < 3; ++i)
    {
        const auto label =
            juce::Rectangle<float> (tabs[i].labelX - 2, top + 4, tabs[i].countX - tabs[i].labelX - 4, 38);
        EXPECT_GT (count (image, label, i == 0 ? c.ink : c.textStrong), 25) << "tab " << i;
        const auto inkWidth = ui::textWidth (font, tabs[i].label) - ui::roundGlyphBearing (font, tabs[i].label) -
                              ui::rightSideBearing (font, tabs[i].label);
        const auto columns = inkColumns (image, label, i == 0 ? c.background : c.lineFaint);
        EXPECT_NEAR ((float)columns.getLength(), inkWidth, 2.0f) << "tab " << i;
        EXPECT_NEAR ((float)columns.getStart(), tabs[i].labelX, 1.0f) << "tab " << i;
        const auto digits = strongest (image, {tabs[i].countX, top + 10, 12, 26}, i == 0 ? c.background : c.lineFaint);
        // The digits are thin: their strongest pixel comes nearest the strong text of the greys,
        // which they are drawn in so as to read on the band.
        for (const auto other : {c.textTertiary, c.textSecondary})
            EXPECT_LT (distance (digits, c.textStrong), distance (digits, other))
                << "count of tab " << i << ": " << digits.toString();
    }
}

// The sentence of why the user hears what they hear leads the plug-ins only: on the input tab
// the print setting line stands in its place, and the two were drawn over each other.
TEST_F (FaceListTop, TheInputTabLeadsWithItsPrintLineAndNotTheWhySentence)
{
    auto state = faceStateFile ("chain.json");
    state.inputShown = true;
    state.whyText = "This track has no plug-ins. You hear your input dry.";
    face->showState (state);

    juce::StringArray layers;
    face->paintSpy = [&] (const char* name) { layers.add (name); };
    const auto whyAndPrintLine = [&] (int tab)
    {
        face->setListTab (tab);
        layers.clear();
        paint();
        return juce::String (layers.contains ("why") ? "why" : "") + "|" + (hasZone ("printsetting") ? "print" : "");
    };
    EXPECT_EQ (whyAndPrintLine (0), "why|");
    EXPECT_EQ (whyAndPrintLine (2), "|print");
    face->paintSpy = nullptr;
}

TEST_F (FaceListTop, AHoveredTabIsShadedAndWithoutATrackNoTabIsSelected)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    const auto& c = face->faceColours();
    const auto m = face->metrics();
    const auto tabs = face->tabLayoutList();
    ASSERT_EQ (tabs.size(), 2u);
    const auto label = [&] (size_t i)
    { return juce::Rectangle<float> (tabs[i].labelX - 2, m.listTop + 4, tabs[i].countX - tabs[i].labelX - 4, 38); };

    hover (tabs[1].bounds.getCentre());
    auto image = paint();
    EXPECT_EQ (image.getPixelAt ((int)tabs[1].bounds.getX() + 6, (int)m.listTop + 30), c.surface);
    EXPECT_GT (count (image, label (1), c.ink), 25) << "the hovered label in the ink";
    EXPECT_LT (distance (strongest (image, label (0), c.background), c.ink), 30) << "the selected one too";

    state.trackCount = 0;
    state.sourceStep = -1;
    face->showState (state);
    hover ({1.0f, 1.0f});
    image = paint();
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (image.getPixelAt ((int)tabs[i].bounds.getX() + 6, (int)m.listTop + 30), c.lineFaint) << i;
        EXPECT_NE (image.getPixelAt ((int)tabs[i].bounds.getX() + 6, (int)m.listTop), c.ink) << i;
        EXPECT_GT (count (image, label (i), c.textSecondary), 25) << "tab " << i;
    }
}

// A tab's count is small text: its strokes' own ink, not only its colour, reads at 4.5:1 or more
// on the tab under it, the selected one's background and the others' band alike.
TEST_F (FaceListTop, ATabsCountReadsAtTextContrastOnItsTab)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    hover ({1.0f, 1.0f});
    const auto& c = face->faceColours();
    const auto m = face->metrics();
    const auto image = paint();
    const auto tabs = face->tabLayoutList();
    ASSERT_EQ (tabs.size(), 2u);
    for (const auto& tab : tabs)
    {
        ASSERT_TRUE (tab.count.isNotEmpty());
        const auto ground = tab.id == face->effectiveListTab() ? c.background : c.lineFaint;
        const juce::Rectangle<int> area ((int)tab.countX - 1, (int)m.listTop + 10, 14, 26);
        std::vector<double> ratios;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ratios.push_back (ui::contrastRatio (image.getPixelAt (x, y), ground));
        std::sort (ratios.begin(), ratios.end(), std::greater<>());
        ASSERT_GE (ratios.size(), 8u);
        // The middle of the count's eight strongest pixels: its stems, as an eye reads them.
        EXPECT_GE (ratios[4], 4.5) << "tab " << tab.id << " count " << tab.count;
    }
}

} // namespace quorlin::tolven::test

// ---- Its zones and layout, read through the face ---------------------------------------------

namespace quorlin::tolven::test
{
namespace
{
    using ui::TolvenFace;
    namespace zk = ui::zoneKind;
} // namespace

TEST_F (FaceFixture, DisplayRowsOfEachTab)
{
    const struct
    {
        const char* file;
        int tab;
        const char* names;
    } cases[] = {
        {"preset-empty.json", 0, "Add a plug-in"},
        {"chain.json", 0, "Gate|Compressor|Broken Delay|Add a plug-in"},
        {"chain.json", 1, "Reverb|Return A|Add a send"},
        // No third tab unless the state offers input effects: tab 2 shows the chain.
        {"chain.json", 2, "Gate|Compressor|Broken Delay|Add a plug-in"},
        {"labels.json", 0, "Before|After|Gate"},
    };

    for (const auto& c : cases)
    {
        face->setListTab (0);
        face->showState (faceStateFile (c.file));
        face->setListTab (c.tab);
        juce::StringArray names;
        for (const auto& row : face->displayRows())
            names.add (row.name);
        EXPECT_EQ (names.joinIntoString ("|"), juce::String (c.names)) << c.file << " tab " << c.tab;
    }

    // A dry preset says it has no plug-ins, above its add row.
    face->setListTab (0);
    auto dry = faceStateFile ("preset-empty.json");
    dry.dry = true;
    face->showState (dry);
    juce::StringArray names;
    for (const auto& row : face->displayRows())
        names.add (row.name);
    EXPECT_EQ (names.joinIntoString ("|"), "This preset has no plug-ins yet.|Add a plug-in");
    ASSERT_FALSE (face->displayKinds().empty());
    EXPECT_EQ (face->displayKinds()[0], 5);

    // A chain that opens the add menu shows its add row alone, which opens the menu; played dry,
    // it says it has no plug-ins above it.
    for (const bool played : {false, true})
    {
        auto menu = faceStateFile ("preset-empty.json");
        menu.presetPlays = false;
        menu.presetName.clear();
        menu.sourceKind = 0;
        menu.emptyChainText = "No plug-ins.";
        menu.addMenu = true;
        menu.dry = played;
        face->showState (menu);
        names.clear();
        for (const auto& row : face->displayRows())
            names.add (row.name);
        EXPECT_EQ (names.joinIntoString ("|"), played ? "No plug-ins.|Add a plug-in" : "Add a plug-in");
    }
    controller.calls.clear();
    fire ("add");
    ASSERT_EQ (controller.calls.size(), 1);
    EXPECT_TRUE (controller.calls[0].startsWith ("onAddMenu ")) << controller.calls[0];

    // Without a followed track the list is empty.
    face->showState (faceStateDefaults());
    EXPECT_TRUE (face->displayRows().empty());
}

// The third tab lists the input effects, then the recent takes from their title on, as the
// input rows are built from the facts: the takes' buttons are on the face.
TEST_F (FaceFixture, DisplayRowsTheInputTabListsTheRecentTakesUnderTheirTitle)
{
    TolvenWindowFacts facts;
    facts.inputEffects.active = true;
    InputEffectFacts gain;
    gain.name = "Gain";
    facts.inputEffects.effects = {gain};
    WindowTakeFact printed;
    printed.name = "k1";
    printed.label = "Vocal 1";
    printed.state = 4;
    printed.canUseDry = true;
    facts.takes = {printed};

    auto state = faceStateFile ("chain.json");
    faceInputRows (state, facts);
    face->showState (state);
    face->setListTab (2);
    juce::StringArray names;
    for (const auto& row : face->displayRows())
        names.add (row.name);
    EXPECT_EQ (names.joinIntoString ("|"), "Gain|Recent takes|Vocal 1");
    ASSERT_TRUE (hasZone ("button:2")) << "the take row has no button";
    EXPECT_FALSE (zone ("button:2").bounds.isEmpty());
}

TEST_F (FaceFixture, DisplayRowsPlacesOfLabelsAndTheLastRow)
{
    face->showState (faceStateFile ("labels.json"));
    float total = 0.0f;
    const auto places = face->rowPlaces (total);
    ASSERT_EQ (places.size(), 3u);
    EXPECT_EQ (places[0].top, 0.0f);
    EXPECT_EQ (places[0].height, 30.0f);
    EXPECT_EQ (places[1].top, 40.0f) << "30 + a 10 gap";
    EXPECT_EQ (places[1].height, 30.0f);
    EXPECT_EQ (places[2].top, 70.0f);
    EXPECT_TRUE (places[2].last);
    EXPECT_EQ (total, 111.0f) << "a list ending in a device row is 1 px taller";
}

TEST_F (FaceFixture, ListRowZonesSendsSplitAtTheRightEdge)
{
    face->showState (faceStateFile ("chain.json"));
    face->setListTab (1);
    const auto send = zone ("send:1");
    const auto name = zone ("name:1");
    EXPECT_EQ (send.bounds.getX(), 19.0f);
    EXPECT_EQ (send.bounds.getRight(), 370.0f);
    EXPECT_EQ (name.bounds.getX(), 370.0f);
    EXPECT_EQ (name.bounds.getWidth(), 15.0f);
    EXPECT_EQ (send.help, "Show the slider for Return A.");

    fire ("send:1");
    EXPECT_EQ (zone ("send:1").help, "Hide the slider.");
    fire ("send:1");
    EXPECT_EQ (zone ("send:1").help, "Show the slider for Return A.");
}

// A refresh that puts another send before the one whose slider is open leaves the slider
// with its own send, not on whatever row now stands in its place.
TEST_F (FaceFixture, AnOpenSliderStaysWithItsSendWhenARefreshMovesIt)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    face->setListTab (1);
    fire ("send:1");
    ASSERT_EQ (zone ("send:1").help, "Hide the slider.");

    FaceRow other;
    other.name = "Return B";
    other.ownSendIndex = 1;
    state.sendRows.insert (state.sendRows.begin() + 1, other);
    face->showState (state);
    EXPECT_EQ (zone ("send:1").help, "Show the slider for Return B.");
    EXPECT_EQ (zone ("send:2").help, "Hide the slider.") << "Return A's slider, now one row down";

    state.sendRows.erase (state.sendRows.begin() + 2);
    face->showState (state);
    EXPECT_EQ (zone ("send:1").help, "Show the slider for Return B.") << "the send whose slider was open is gone";
}

TEST_F (FaceFixture, ListRowZonesOutOfViewGoOffView)
{
    face->showState (faceStateFile ("many.json"));
    const auto viewport = face->listViewportArea();
    ASSERT_GT (viewport.getHeight(), 0.0f);
    EXPECT_EQ (std::fmod (viewport.getHeight(), 40.0f), 0.0f);

    for (const auto& layout : face->rowLayoutList())
    {
        const bool inView = layout.top + layout.height <= viewport.getBottom() + 0.5f;
        const auto key = "switch:" + juce::String (layout.index);
        const auto z = zone (key);
        EXPECT_EQ (z.offView, !inView) << key;
    }
    EXPECT_FALSE (face->offViewZones().empty());
}

TEST_F (FaceFixture, ListRowDrawingAFailedRowSaysSoInTheWarningColour)
{
    face->showState (faceStateFile ("chain.json"));
    juce::Image image (juce::Image::ARGB, 404, 760, true);
    {
        juce::Graphics g (image);
        face->paint (g);
    }
    const auto& failed = face->rowLayoutList()[2];
    const auto warning = face->faceColours().warning;
    const auto countIn = [&] (const ui::RowLayout& layout)
    {
        int count = 0;
        for (int y = (int)layout.top; y < (int)(layout.top + layout.height); ++y)
            for (int x = 19; x < 385; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (std::abs (p.getRed() - warning.getRed()) + std::abs (p.getGreen() - warning.getGreen()) +
                        std::abs (p.getBlue() - warning.getBlue()) <
                    60)
                    ++count;
            }
        return count;
    };
    EXPECT_GT (countIn (failed), 10);
    EXPECT_EQ (countIn (face->rowLayoutList()[0]), 0);
    EXPECT_EQ (countIn (face->rowLayoutList()[1]), 0) << "a row switched off here is left out, not failed";
}

// An input effect's row says what it is at its right, in the place and the colours the layout
// gives its status: "off" in grey for one switched off (not its delay in amber), "loading" while
// it loads, "didn't load" in amber, and a playing one's long delay in amber. The list's last row
// closes with its rule where the next row would start.
TEST_F (FaceListTop, AnInputEffectsRowSaysWhatItIsInItsStatusColours)
{
    TolvenWindowFacts facts;
    facts.inputEffects.active = true;
    InputEffectFacts off, loading, failed, slow;
    off.name = "Off Gain";
    off.on = false;
    off.latencyMs = 4.2;
    loading.name = "Loading Gain";
    loading.loading = true;
    failed.name = "Failed Gain";
    failed.didNotLoad = true;
    slow.name = "Slow Gain";
    slow.latencyMs = 4.2;
    facts.inputEffects.effects = {off, loading, failed, slow};
    auto state = faceStateFile ("chain.json");
    faceInputRows (state, facts);
    face->showState (state);
    face->setListTab (2);
    const auto& layouts = face->rowLayoutList();
    ASSERT_GE (layouts.size(), 4u);
    juce::StringArray said;
    for (int i = 0; i < 4; ++i)
        said.add (layouts[(size_t)i].valueText);
    EXPECT_EQ (said.joinIntoString ("|"), "off|loading|didn't load|4.2 ms");

    const auto image = paint();
    const auto& c = face->faceColours();
    // Up to the status's own right edge, short of the row's ">".
    const auto right = [&] (const ui::RowLayout& layout)
    {
        return juce::Rectangle<float> (200.0f, layout.top + 1.0f, layout.valueBox.getRight() + 3.0f - 200.0f,
                                       layout.height - 2.0f);
    };
    EXPECT_EQ (count (image, right (layouts[0]), c.warning, 60), 0) << "the off row warns of its delay";
    const auto offInk = inkColumns (image, right (layouts[0]), c.background);
    EXPECT_NEAR ((float)offInk.getEnd(), layouts[0].valueBox.getRight(), 2.0f) << "not where the status stands";
    EXPECT_LT (offInk.getLength(), 30) << "more than \"off\"";
    EXPECT_LT (distance (strongest (image, right (layouts[0]), c.background), c.textSecondary), 60);
    EXPECT_EQ (count (image, right (layouts[1]), c.warning, 60), 0);
    EXPECT_GT (count (image, right (layouts[2]), c.warning, 60), 10) << "a failed row doesn't say so in amber";
    EXPECT_GT (count (image, right (layouts[3]), c.warning, 60), 10) << "a long delay that plays doesn't warn";

    const auto& last = layouts.back();
    ASSERT_TRUE (last.last);
    const auto ruleY = (int)(last.top + last.height);
    const auto separator = c.separator;
    EXPECT_LT (distance (image.getPixelAt (100, ruleY), separator), 6) << "no rule at the last row's bottom";
    EXPECT_GT (distance (image.getPixelAt (100, ruleY - 1), separator), 6) << "the rule stands inside the row";
}

// A send of the user's own that didn't open says so in grey beside its note mark: amber is kept
// for a device that didn't load and for one that plays and warns.
TEST_F (FaceListTop, AnOwnSendThatDidNotOpenSaysSoInGrey)
{
    TolvenWindowFacts facts;
    OwnSendFact broken;
    broken.name = "Broken Verb";
    broken.level = 50;
    broken.didNotOpen = true;
    facts.ownSends = {broken};
    auto state = faceStateFile ("chain.json");
    state.sendRows.clear();
    faceOwnSendRows (state, facts);
    face->showState (state);
    face->setListTab (1);
    const auto& layouts = face->rowLayoutList();
    const auto row = std::find_if (layouts.begin(), layouts.end(),
                                   [] (const ui::RowLayout& l) { return l.valueText == "didn't open"; });
    ASSERT_NE (row, layouts.end());

    const auto image = paint();
    const auto& c = face->faceColours();
    const juce::Rectangle<float> words (200.0f, row->top + 1.0f, row->valueBox.getRight() + 3.0f - 200.0f,
                                        row->height - 2.0f);
    EXPECT_EQ (count (image, words, c.warning, 60), 0) << "a send that didn't open warns in amber";
    EXPECT_LT (distance (strongest (image, words, c.background), c.textSecondary), 60);
}

namespace
{
    /** A chain with one row of each control: a plug-in the user added (Remove), one that failed to
        load (Try again), a stand-in (Replace), one edited here (the DAW's settings and Replace)
        and a take (its action). */
    FaceState rowsWithControls()
    {
        auto state = faceStateFile ("chain.json");
        const std::pair<PillCommand, juce::String> another{PillCommand::useAnother, "Use another plug-in"};

        FaceRow added;
        added.name = "Added EQ";
        added.hasSwitch = added.on = true;
        added.look = 6;
        added.secondLabel = "Remove this plug-in";

        FaceRow crashed;
        crashed.name = "Crashy";
        crashed.hasSwitch = true;
        crashed.look = 3;
        crashed.detail = "didn't load";
        crashed.secondLabel = "Try to load Crashy again.";

        FaceRow standIn;
        standIn.name = "Pro-Q";
        standIn.badge = "Stand-in";
        standIn.hasSwitch = standIn.on = true;
        standIn.look = 1;
        standIn.pill.commands = {another};

        FaceRow edited;
        edited.name = "Glue";
        edited.hasSwitch = edited.on = true;
        edited.actionKind = 4;
        edited.actionHelp = "You changed Glue here, so it differs from Live.";
        edited.pill.commands = {another};

        FaceRow take;
        take.name = "Take 3";
        take.takeKey = "take-3";
        take.takeButton = "Use dry take";
        take.look = 5;
        take.secondLabel = "Keep the dry take of Take 3.";

        state.rows = {added, crashed, standIn, edited, take};
        return state;
    }

    struct RowControls : FaceListTop
    {
        void SetUp() override
        {
            controller.wire (*face);
            face->showState (rowsWithControls());
        }

        /** Pixels of the area that differ from the background. */
        int drawnIn (const juce::Image& image, juce::Rectangle<float> area) const
        {
            int n = 0;
            const auto r = area.getSmallestIntegerContainer();
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    n += distance (image.getPixelAt (x, y), face->faceColours().background) > 40 ? 1 : 0;
            return n;
        }
    };
} // namespace

TEST_F (RowControls, EachRowsButtonsStandAtTheRightAndReachTheirAction)
{
    const auto right = face->metrics().textRight;
    const struct
    {
        const char* key;
        float x; // the zone's left edge, or its right edge for the worded buttons
        bool fromRight;
        const char* call;
    } cases[] = {
        // A worded button before the chevron ends where an icon button's glyph would.
        {"button:0", right - 26.0f, true, "onRowButton Added EQ"},
        {"button:1", right - 26.0f, true, "onRowButton Crashy"},
        {"replace:2", right - 45.0f, false, "onRowSecond Pro-Q 1"},
        {"replace:3", right - 45.0f, false, "onRowSecond Glue 1"},
        {"second:3", right - 83.0f, false, "onRowSecond Glue 4"},
        {"button:4", right, true, "onRowButton Take 3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        ASSERT_TRUE (hasZone (c.key));
        const auto bounds = zone (c.key).bounds;
        EXPECT_FLOAT_EQ (c.fromRight ? bounds.getRight() : bounds.getX(), c.x);

        // By the pointer: pressed and let go on the button.
        controller.calls.clear();
        const auto at = bounds.getCentre();
        face->mouseDown (mouseEventAt (at, at));
        face->mouseUp (mouseEventAt (at, at));
        EXPECT_TRUE (controller.last().startsWith (c.call)) << controller.calls.joinIntoString ("\n");

        // By the keys: focused and Return.
        controller.calls.clear();
        ASSERT_TRUE (face->focusZoneNamed (c.key));
        EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (controller.last().startsWith (c.call)) << controller.calls.joinIntoString ("\n");
    }

    // A row has only the buttons it offers.
    for (const auto* key :
         {"second:0", "replace:0", "menu:0", "second:1", "second:2", "button:2", "button:3", "replace:4", "second:4"})
        EXPECT_FALSE (hasZone (key)) << key;
}

TEST_F (RowControls, ButtonsThatWaitForThePointerShowOnlyOnTheHoveredRow)
{
    const auto remove = zone ("button:0").bounds, retry = zone ("button:1").bounds, take = zone ("button:4").bounds;
    const auto replace = zone ("replace:2").bounds, second = zone ("second:3").bounds;

    // At rest: a failed row's Try again and a take's action show; Remove, Replace and the edited
    // row's buttons wait for the pointer, and the rows' words stand where they are.
    auto image = paint();
    EXPECT_GT (drawnIn (image, retry), 40);
    EXPECT_GT (drawnIn (image, take), 40);
    EXPECT_EQ (drawnIn (image, remove.reduced (0, 4)), 0);
    EXPECT_EQ (drawnIn (image, replace.reduced (4)), 0);
    EXPECT_EQ (drawnIn (image, second.reduced (4)), 0);

    // The pointer on the added row shows its Remove; on the edited row, both its buttons.
    hover (face->rowLayoutList()[0].nameBox.getCentre());
    image = paint();
    EXPECT_GT (drawnIn (image, remove), 40);
    EXPECT_EQ (drawnIn (image, second.reduced (4)), 0);
    hover (face->rowLayoutList()[3].nameBox.getCentre());
    image = paint();
    EXPECT_EQ (drawnIn (image, replace.reduced (4)), 0) << "the stand-in row is not hovered";
    EXPECT_GT (drawnIn (image, zone ("replace:3").bounds.reduced (4)), 8);
    EXPECT_GT (drawnIn (image, second.reduced (4)), 8);
    EXPECT_EQ (drawnIn (image, remove.reduced (0, 4)), 0);

    // A screen reader on the edited row's second button shows that row's buttons too.
    if (!showOnDesktop())
        GTEST_SKIP() << "a screen reader's items need a window on an X display";
    hover ({2.0f, 2.0f});
    ASSERT_EQ (drawnIn (paint(), second.reduced (4)), 0);
    ui::AccessibleZone* reader = nullptr;
    for (const auto& item : face->accessibleZones())
        if (item->descriptor().key == "second:3")
            reader = item.get();
    ASSERT_NE (reader, nullptr);
    auto* handler = reader->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::focus));
    EXPECT_GT (drawnIn (paint(), second.reduced (4)), 8);
}

TEST_F (RowControls, ASendsSliderShowsWhereItsRowOpensItAndSetsTheLevel)
{
    face->setListTab (1);
    EXPECT_FALSE (hasZone ("reverb"));
    fire ("send:1");
    ASSERT_TRUE (hasZone ("reverb")) << zoneLines().joinIntoString ("\n");
    const auto& layout = face->rowLayoutList()[1];
    ASSERT_FALSE (layout.sliderBox.isEmpty());
    const auto slider = zone ("reverb").bounds;
    EXPECT_FLOAT_EQ (slider.getX(), layout.sliderBox.getX() - 6.0f);
    EXPECT_GT (layout.sliderBox.getX(), layout.nameBox.getRight());

    // The slider is drawn, and a press at its right end sets the send near full.
    const auto image = paint();
    EXPECT_GT (drawnIn (image, layout.sliderBox), 40);
    controller.calls.clear();
    const juce::Point<float> end (slider.getRight() - 7.0f, slider.getCentreY());
    face->mouseDown (mouseEventAt (end, end));
    face->mouseUp (mouseEventAt (end, end));
    EXPECT_TRUE (controller.calls.joinIntoString ("\n").contains ("onSendLevel 0 "))
        << controller.calls.joinIntoString ("\n");
    EXPECT_GT (face->displayRows()[1].level, 0.8);

    fire ("send:1");
    EXPECT_FALSE (hasZone ("reverb"));
}

TEST_F (RowControls, ATracksHeadingOpensWhereItsChainComesFrom)
{
    auto state = rowsWithControls();
    state.trackCount = 2;
    FaceRow heading;
    heading.name = "Guitar";
    heading.isHeading = true;
    heading.pill.laneIndex = 1;
    state.rows.insert (state.rows.begin() + 2, heading);
    face->showState (state);

    controller.calls.clear();
    fire ("name:2");
    EXPECT_TRUE (controller.last().startsWith ("onSourceMenu 1 ")) << controller.calls.joinIntoString ("\n");
}

// A device the DAW plays that HALVERIN can't: its swap button picks what plays in its place, and
// says so for an instrument as for a plug-in, under the pointer and to a screen reader. A device
// that can be replaced while it plays keeps the replace words.
TEST_F (FaceListTop, ARowWaitingForAPickSaysWhatItsSwapButtonPicks)
{
    const auto deviceRow = [] (const juce::String& name, int role, bool plays)
    {
        ListRow row;
        row.title = name;
        row.pill.dawDeviceName = name;
        row.pill.row = 0;
        row.pill.explanation = "Not found.";
        // One that plays offers its replace by its menu's command, as the window's rows give it.
        row.canPick = !plays;
        row.hasSwitch = row.switchOn = plays;
        if (plays)
            row.pill.commands = {{PillCommand::useAnother, "Use one of your plug-ins instead"}};
        LaneFacts track;
        RowFacts device;
        device.name = device.dawDeviceName = name;
        device.row = 0;
        device.role = role;
        track.rows.push_back (device);
        return chainDeviceFaceRow (row, track, {}, "Live");
    };
    auto state = faceStateFile ("chain.json");
    state.rows = {deviceRow ("Kontakt", 2, false), deviceRow ("Pro-Q", 1, false), deviceRow ("Glue", 1, true)};
    controller.wire (*face);
    face->showState (state);

    const auto spokenHelp = [this] (const juce::String& key)
    {
        for (const auto& zone : face->accessibleZones())
            if (zone->descriptor().key == key)
                return zone->descriptor().help;
        return juce::String ("no item");
    };
    const struct
    {
        const char* key;
        const char* words;
    } cases[] = {
        {"replace:0", "Pick one of your instruments to play in place of Kontakt."},
        {"replace:1", "Pick one of your plug-ins to play in place of Pro-Q."},
        {"replace:2", "Replace Glue with one of your plug-ins, only in what you hear here."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        ASSERT_TRUE (hasZone (c.key));
        hover (zone (c.key).bounds.getCentre());
        EXPECT_EQ (face->tipLineText(), c.words);
        EXPECT_EQ (spokenHelp (c.key), ui::spokenText (c.words));
    }
}

TEST_F (FaceFixture, ListAreaAShortenedListIsNotLeftScrolledPastItsEnd)
{
    face->showState (faceStateFile ("many.json"));
    face->scrollList (100000.0f, false);
    ASSERT_GT (face->listScrollPosition(), 0.0f);
    face->showState (faceStateFile ("chain.json"));
    EXPECT_EQ (face->listScrollPosition(), 0.0f) << "chain.json's rows fit the list";
}

TEST_F (FaceFixture, ListAreaATallHintEndsTheListAboveIt)
{
    face->showState (faceStateFile ("many.json"));
    const auto before = face->listViewportArea().getBottom();
    face->announce ("Removed Compressor from the chain, and with it its settings and the place it had after "
                    "the gate. Undo puts it back where it was, as it was, with the settings it had.");
    const auto hint = face->hintArea();
    ASSERT_FALSE (hint.isEmpty());
    ASSERT_GT (hint.getHeight(), 30.0f) << "the hint takes more than one line";
    EXPECT_LT (face->listViewportArea().getBottom(), before);
    EXPECT_LE (face->listViewportArea().getBottom(), hint.getY()) << "no row under the hint";
}

// An undo hint that stands over the notice card ends the list above it, 8 px clear: the last rows
// never lie under the hint's words or its Undo, whose clicks reach Undo.
TEST_F (FaceFixture, ListAreaAnUndoHintOverTheNoticeCardEndsTheListAboveIt)
{
    auto state = faceStateFile ("many.json");
    state.noticeShown = true;
    state.notice.id = 5;
    state.notice.title = "Your plug-in moved";
    state.notice.text = "The Compressor moved to a new folder.";
    face->showState (state);
    const auto card = face->noticeCardArea();
    ASSERT_FALSE (card.isEmpty());
    face->announce ("Removed Compressor.");
    const auto hint = face->hintArea();
    ASSERT_FALSE (hint.isEmpty());
    ASSERT_LT (hint.getBottom(), card.getY() + 0.5f) << "the hint stands over the card";

    EXPECT_LE (face->listViewportArea().getBottom(), hint.getY() - 8.0f) << "rows under the hint";
    for (const auto& z : face->zones())
        if (z.kind == ui::zoneKind::name || z.kind == ui::zoneKind::rowSwitch)
            EXPECT_FALSE (z.bounds.intersects (hint)) << "a row's zone under the hint";
    const auto undo = zone ("undo").bounds;
    const auto* hit = face->zoneAt (undo.getCentre());
    ASSERT_NE (hit, nullptr);
    EXPECT_EQ (hit->kind, ui::zoneKind::undo);
}

// The add row offers "+" and its zone only while the chain takes another plug-in; a track's own
// chain that holds all it can keeps only its "Save as preset", which may start from the row's left.
TEST_F (FaceFixture, ListRowZonesAFullChainsAddRowKeepsOnlyItsSave)
{
    for (const bool canAdd : {true, false})
    {
        SCOPED_TRACE (canAdd ? "room for one more" : "full");
        auto state = faceStateFile ("chain.json");
        state.canAddPlugin = canAdd;
        state.saveToPreset = true;
        face->showState (state);
        EXPECT_EQ (hasZone ("add"), canAdd);
        ASSERT_TRUE (hasZone ("save"));
        const ui::RowLayout* add = nullptr;
        for (const auto& layout : face->rowLayoutList())
            if (layout.kind == 4)
                add = &layout;
        ASSERT_NE (add, nullptr);
        EXPECT_EQ (add->switchBox.isEmpty(), !canAdd) << "the plus is drawn in the switch box";
        const auto m = face->metrics();
        EXPECT_EQ (add->buttonBox.getRight(), m.textRight);
    }
}

TEST_F (FaceListTop, ListAreaAPendingSourcePickDimsTheRows)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    face->showState (faceStateFile ("chain.json"));
    const auto gate = face->rowLayoutList()[0].nameBox;
    const auto& c = face->faceColours();
    // How far the name's strongest pixel stands from the background, of how far the ink does.
    const auto shown = [&]
    {
        return (float)distance (strongest (paint(), gate, c.background), c.background) /
               (float)distance (c.ink, c.background);
    };
    EXPECT_GT (shown(), 0.9f);

    fire ("source:1");
    ASSERT_EQ (face->pendingSourcePick(), 1);
    EXPECT_NEAR (shown(), 0.4f, 0.06f) << "the list at 0.4 while the pick waits";
}

// A tab counts every row it lists: sends marked "off" with a note and no switch count too.
TEST_F (FaceFixture, ATabCountsItsRowsThatShowANote)
{
    auto state = faceStateFile ("chain.json");
    state.sendRows.clear();
    for (const auto* name : {"A-Reverb", "B-Delay"})
    {
        FaceRow send;
        send.name = name;
        send.note = "off";
        send.hasSwitch = false;
        state.sendRows.push_back (send);
    }
    face->showState (state);
    const auto& tabs = face->tabLayoutList();
    ASSERT_GE (tabs.size(), 2u);
    EXPECT_EQ (tabs[1].count, "2");
}

TEST_F (FaceFixture, ZoneLayoutTabsShareTheColumn)
{
    auto state = faceStateFile ("chain.json");
    const auto widths = [&]
    {
        juce::StringArray list;
        for (const auto& tab : face->tabLayoutList())
            list.add (juce::String (tab.bounds.getWidth()));
        return list.joinIntoString ("/");
    };

    face->showState (state);
    EXPECT_EQ (widths(), "201/201");
    EXPECT_EQ (zone ("tab:1").bounds.getX(), 202.0f);
    // The last tab's zone stops 6 short of the window's right edge, clear of the resize edge.
    EXPECT_EQ (zone ("tab:1").bounds.getRight(), 398.0f);
    EXPECT_FALSE (hasZone ("tab:2"));

    state.inputShown = true;
    face->showState (state);
    EXPECT_EQ (widths(), "134/134/134");

    face->setWide (true);
    EXPECT_EQ (widths(), "136/136/136");
    EXPECT_EQ (zone ("tab:0").bounds.getX(), 331.0f);
    EXPECT_EQ (zone ("tab:2").bounds.getRight(), 734.0f);
}

namespace
{
    /** Two armed tracks: Vocal with a plug-in and two sends, Dry with neither. */
    FaceState twoTracks()
    {
        auto state = faceStateFile ("chain.json");
        state.trackCount = 2;
        const auto heading = [] (const char* name, const char* detail, int lane)
        {
            FaceRow row;
            row.name = name;
            row.detail = detail;
            row.isHeading = true;
            row.clickable = false;
            row.pill.laneIndex = lane;
            return row;
        };
        FaceRow gate;
        gate.name = "Gate";
        gate.hasSwitch = gate.on = true;
        gate.note = "Leave Gate out of what you hear, or put it back.";
        state.rows = {heading ("Vocal", "", 0), gate, heading ("Dry", "No plug-ins", 1)};
        FaceRow send;
        send.name = "A-Reverb";
        send.ownSendIndex = -1;
        send.pill.isSend = true;
        auto second = send;
        second.name = "B-Delay";
        state.sendRows = {heading ("Vocal", "2 sends", 0), send, second};
        state.canAddSend = false;
        return state;
    }
} // namespace

// A track's heading reads in ink with its value at the right: "No plug-ins" under the plug-ins
// tab, "2 sends" over the track's sends. Only the plug-ins tab's heading opens the track's source.
TEST_F (FaceListTop, ATracksHeadingShowsItsValueAtTheRightAndOpensItsSourceOnlyOverItsPlugIns)
{
    controller.wire (*face);
    face->showState (twoTracks());
    const auto& c = face->faceColours();
    const auto right = face->metrics().textRight;
    const auto check = [&] (int row, const char* value)
    {
        SCOPED_TRACE (value);
        const auto& layout = face->rowLayoutList()[(size_t)row];
        EXPECT_EQ (layout.valueText, value);
        EXPECT_EQ (layout.valueBox.getRight(), right);
        const auto image = paint();
        const auto valueWidth = std::ceil (ui::textWidth (ui::faceFont (14.0f, 400), value));
        const juce::Rectangle<float> valueArea (right - valueWidth, layout.top, valueWidth, layout.height);
        const auto drawn =
            (int)(valueArea.getWidth() * valueArea.getHeight()) - count (image, valueArea, c.background, 30);
        EXPECT_GT (drawn, 40) << "the value isn't drawn at the right";
        const juce::Rectangle<float> nameArea (layout.nameBox.getX(), layout.top, 30.0f, layout.height);
        EXPECT_GT (count (image, nameArea, c.ink, 40), 5) << "the name isn't in ink";
        EXPECT_GT (count (image, nameArea, c.ink, 40), count (image, nameArea, c.textSecondary, 20))
            << "the name is in the secondary colour";
    };
    check (2, "No plug-ins");
    ASSERT_TRUE (hasZone ("name:2"));
    controller.calls.clear();
    fire ("name:2");
    EXPECT_TRUE (controller.last().startsWith ("onSourceMenu 1 ")) << controller.calls.joinIntoString ("\n");

    fire ("tab:1");
    ASSERT_EQ (face->displayRows().size(), 3u);
    check (0, "2 sends");
    EXPECT_FALSE (hasZone ("name:0")) << "the sends' heading offers to choose where plug-ins come from";
}

// A switch's zone carries what switching does: the tip line under the keys and the screen
// reader's description read it.
TEST_F (FaceFixture, ARowsSwitchZoneCarriesTheSwitchTip)
{
    auto state = faceStateFile ("chain.json");
    state.rows[0].note = "Leave Gate out of what you hear, or put it back.";
    face->showState (state);
    ASSERT_TRUE (hasZone ("switch:0"));
    EXPECT_EQ (zone ("switch:0").help, state.rows[0].note);
    ASSERT_TRUE (face->focusZoneNamed ("switch:0"));
    EXPECT_EQ (face->tipLineText(), state.rows[0].note);
    ui::ZoneDescriptor read;
    face->nameAccessibleItem (zone ("switch:0"), read);
    EXPECT_EQ (read.title, "Gate");
    EXPECT_EQ (read.help, state.rows[0].note);
}

// A send marked with a note says by its name what its second action did, without the click.
TEST_F (FaceFixture, ANoteMarkedRowsNameSaysItsSecondActionWithoutTheClick)
{
    auto state = faceStateFile ("chain.json");
    FaceRow send;
    send.name = "Return A";
    send.ownSendIndex = 0;
    send.note = "Turn up this track's send to Return A in Live to hear it here.";
    send.openHint = "Opens Return A.";
    send.actionKind = 4;
    send.actionHelp = "You changed Return A here. Click to use Live's settings again.";
    state.sendRows = {send};
    face->showState (state);
    fire ("tab:1");
    const auto& layout = face->rowLayoutList()[0];
    ASSERT_FALSE (layout.noteBox.isEmpty()) << "the row shows no note mark";
    ASSERT_TRUE (hasZone ("name:0"));
    EXPECT_EQ (zone ("name:0").help, "You changed Return A here.");

    // Without the mark, the name says what opening it does.
    send.note = {};
    state.sendRows = {send};
    face->showState (state);
    EXPECT_EQ (zone ("name:0").help, "Opens Return A.");
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// An add row's button takes the hover shade under the pointer, and its name reads in the
// secondary text colour; a project question row has no icon and lights only while hovered.
TEST_F (FaceListTop, AnAddRowsButtonShadesUnderThePointer)
{
    // With no devices the add row names itself beside its button.
    auto state = faceStateFile ("chain.json");
    state.rows.clear();
    state.chooseText = "Choose the Live Set";
    face->showState (state);
    const auto& c = face->faceColours();
    const ui::RowLayout* add = nullptr;
    const ui::RowLayout* choose = nullptr;
    for (const auto& layout : face->rowLayoutList())
        if (layout.kind == 4)
            (layout.nameText == "Add a plug-in" ? add : choose) = &layout;
    ASSERT_NE (add, nullptr);
    ASSERT_NE (choose, nullptr);
    const auto addBox = add->switchBox;
    const auto chooseName = choose->nameBox;
    const auto chooseIcon = choose->switchBox;
    const auto inside = juce::Point<float> (addBox.getX() + 3.0f, addBox.getY() + 3.0f);

    hover ({1.0f, 1.0f});
    auto image = paint();
    EXPECT_EQ (image.getPixelAt ((int)inside.x, (int)inside.y), c.background);
    EXPECT_LT (distance (strongest (image, add->nameBox, c.background), c.textSecondary), 30);
    EXPECT_LT (distance (strongest (image, chooseName, c.background), c.textTertiary), 30);
    EXPECT_EQ (count (image, chooseIcon.reduced (4.0f).withWidth (14.0f), c.ink), 0) << "no icon on the question";

    hover (zone ("add").bounds.getCentre());
    image = paint();
    EXPECT_NE (image.getPixelAt ((int)inside.x, (int)inside.y), c.background) << "the hovered button is shaded";

    hover (chooseName.getCentre());
    image = paint();
    EXPECT_LT (distance (strongest (image, chooseName, c.background), c.ink), 30);
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// A device row's name is set flush left by its ink: the first inked column is the name box's left
// edge, whatever the first letter's side bearing.
TEST_F (FaceFixture, RowDrawingNamesStartTheirInkAtTheNameBox)
{
    face->showState (faceStateFile ("chain.json"));
    face->setSize (face->modeWidth(), face->modeHeight());
    Canvas canvas (face->getWidth(), face->getHeight());
    canvas.paintComponent (*face, 1.0f);
    const auto background = face->faceColours().background;
    int checked = 0;
    for (const auto& layout : face->rowLayoutList())
    {
        if (layout.nameText.isEmpty() || layout.nameBox.isEmpty() || (layout.kind != 0 && layout.kind != 4))
            continue;
        SCOPED_TRACE (layout.nameText);
        const auto left = juce::roundToInt (layout.nameBox.getX());
        int first = -1;
        for (int x = left - 4; x < left + 6 && first < 0; ++x)
            for (int y = (int)layout.top + 8; y < (int)(layout.top + layout.height) - 8 && first < 0; ++y)
            {
                const auto c = canvas.image.getPixelAt (x, y);
                if (std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) +
                        std::abs (c.getBlue() - background.getBlue()) >
                    90)
                    first = x;
            }
        // A round first letter ("G", "C") is let out a hair past the edge.
        EXPECT_LE (first, left) << canvas.keep ("row-name-ink");
        EXPECT_GE (first, left - 1) << canvas.keep ("row-name-ink");
        ++checked;
    }
    EXPECT_GE (checked, 3);
}
} // namespace quorlin::tolven::test
