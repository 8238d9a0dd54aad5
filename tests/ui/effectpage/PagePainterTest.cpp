#include "tests/ui/effectpage/EffectPageFixture.h"
#include "tests/ui/effectpage/IconicWindow.h"
#include "tests/ui/effectpage/PagePointer.h"

#include "tests/support/Canvas.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/MetricFont.h"
#include "tests/ui/graphs/GraphTestSupport.h"

#include <algorithm>

namespace quorlin::tolven::test
{
namespace
{
    using PagePaint = EffectPageTest;

    /** The pixels two PNGs differ in, by ImageMagick's count beyond a 2 % fuzz; nothing when it
        could not compare them. */
    std::optional<double> differingPixels (const juce::File& reference, const juce::File& painted)
    {
        juce::ChildProcess compare;
        if (!compare.start (juce::StringArray{"compare", "-metric", "AE", "-fuzz", "2%", reference.getFullPathName(),
                                              painted.getFullPathName(), "null:"},
                            juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
            return std::nullopt;
        const auto said = compare.readAllProcessOutput().trim();
        if (compare.getExitCode() > 1 || said.isEmpty() || !juce::CharacterFunctions::isDigit (said[0]))
            return std::nullopt;
        return said.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
    }

    // Every sample page as ui_gallery paints it (the embedded fonts, dark, scales 1 and 2) against
    // the references tests/data/ui/effectpage/make_references.sh made the same way.
    TEST (PageReference, EveryPageMatchesItsReferenceAt1And2)
    {
        const auto references = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                                    .getChildFile ("ui/effectpage");
        const auto gallery = ChildProgram::builtProgram ("ui_gallery");
        ASSERT_TRUE (gallery.existsAsFile()) << gallery.getFullPathName();
        const auto folder = juce::File::createTempFile ("effect-pages");
        ASSERT_TRUE (folder.createDirectory());
        int compared = 0;
        for (const auto& sample : sampleNames())
            for (const int scale : {1, 2})
            {
                const auto name = sample + "@" + juce::String (scale) + "x.png";
                const auto reference = references.getChildFile (name);
                ASSERT_TRUE (reference.existsAsFile()) << reference.getFullPathName();
                const auto painted = folder.getChildFile (name);
                juce::StringPairArray environment;
                environment.set ("HOME", folder.getFullPathName()); // nothing of the real home
                ChildProgram program (gallery,
                                      {"--page", sample, "--appearance", "dark", "--scale", juce::String (scale),
                                       "--png", painted.getFullPathName()},
                                      environment);
                ASSERT_TRUE (program.start());
                ASSERT_EQ (program.waitForExit (60000), 0) << name << ": " << program.output();
                const auto differing = differingPixels (reference, painted);
                ASSERT_TRUE (differing.has_value()) << name << ": compare could not read the two";
                EXPECT_EQ (*differing, 0.0) << name << " differs from its reference in " << *differing << " pixels";
                ++compared;
            }
        EXPECT_EQ (compared, 2 * sampleNames().size());
        folder.deleteRecursively();
    }

    // A name that leaves the full "plays" label just too little room beside the explainer's
    // button: the layout chose "Stand-in" and put the button after it, and the paint says
    // "Stand-in" too, so no word runs under the button.
    TEST_F (PagePaint, ThePlaysLabelIsPaintedAsTheLayoutChoseIt)
    {
        page.setShowsSentence (true);
        page.setRoomForHeader (true);
        show (factsOfKind (OwnEffectKind::compressor, "Twenty characters ok"));
        const auto* plays = element (LaidElement::action, "plays");
        ASSERT_NE (plays, nullptr);
        ASSERT_EQ (plays, &page.laidElements().front()) << "the label heads the page";
        // The metric font: 8 px a character at 16 px.
        ASSERT_FLOAT_EQ (plays->textBounds.getWidth(), 8.0f * 8.0f) << "the layout chose the short label";

        Canvas canvas (408, 600);
        canvas.paintComponent (page, 1.0f);
        const auto& image = canvas.image;
        const int top = juce::roundToInt (plays->top), bottom = juce::roundToInt (plays->top + 39.0f);
        const auto ground = image.getPixelAt (400, top + 20);
        // From past the explainer's button (8 after the label, 14 wide) to the row's own button.
        const int from = juce::roundToInt (plays->textBounds.getRight()) + 8 + 14 + 2;
        const int to = juce::roundToInt (plays->controlBounds.getX()) - 2;
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = from; x < to; ++x)
                ink += image.getPixelAt (x, y) != ground ? 1 : 0;
        EXPECT_EQ (ink, 0) << "the label runs on past the button the layout placed after it"
                           << canvas.keep ("plays-label");
    }

    TEST_F (PagePaint, ThumbsOf200AndOf16Px)
    {
        struct Case
        {
            int height;
            float content;
            float thumb;
        };
        // The content heights come from the pages themselves; the page's height sets the ratio.
        show (factsOfKind (OwnEffectKind::compressor));
        page.toggleFold ("more", false);
        const float content = page.laidContentHeight();
        const Case cases[] = {{juce::roundToInt (content / 2.0f), content, content / 4.0f}};
        for (const auto& c : cases)
        {
            page.setSize (408, c.height);
            EXPECT_EQ (page.scrollThumb().getHeight(), std::round ((float)c.height * (float)c.height / c.content));
        }
        page.setSize (408, 5000);
        EXPECT_TRUE (page.scrollThumb().isEmpty());
    }

    TEST_F (PagePaint, TheThumbIsAQuarterOfTheTrackAtHalfAndNeverUnder16Px)
    {
        // A page of 400 over content of 800 has a thumb of 200; over 40 000 it stays 16.
        show (eqFacts ({0, 1, 2, 3, 4, 5, 6, 7}));
        page.toggleFold ("off", false);
        const float content = page.laidContentHeight();
        page.setSize (408, juce::roundToInt (content / 2.0f));
        EXPECT_NEAR (page.scrollThumb().getHeight(), (float)page.getHeight() / 2.0f, 0.5f);
        page.setSize (408, 4);
        EXPECT_EQ (page.scrollThumb().getHeight(), 16.0f);
        page.scrollBy (100000.0f);
        EXPECT_NEAR (page.scrollThumb().getBottom(), 4.0f, 0.01f);
    }

    // The EQ plot's frequency lines at 50 Hz to 10 kHz, each with its label under the plot, and
    // its points as squares outlined in ink.
    TEST_F (PagePaint, TheEqPlotHasEightLabelledLinesAndSquarePoints)
    {
        show (eqFacts ({0, 3}));
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        const juce::Colour lines (0xffff0000), ink (0xff00ff00), labels (0xff0000ff);
        colours.entryAt (1) = lines;
        colours.entryAt (2) = ink;
        colours.entryAt (4) = labels;
        page.setColours (colours);
        Canvas canvas (408, 700);
        canvas.paintComponent (page, 1.0f);
        const auto& image = canvas.image;
        const auto box = page.graphBounds();

        // Along a row just under the plot's top, away from the gain lines and the points.
        const int y = juce::roundToInt (box.getY() + 3.0f);
        int columns = 0;
        for (int x = juce::roundToInt (box.getX()); x < juce::roundToInt (box.getRight()); ++x)
            columns += image.getPixelAt (x, y) == lines ? 1 : 0;
        EXPECT_EQ (columns, 8);

        for (const double hz : {50.0, 1000.0, 10000.0})
        {
            const int x = juce::roundToInt (page.xForFrequency (hz));
            int ink = 0;
            for (int dy = 4; dy < 20; ++dy)
                for (int dx = -8; dx <= 8; ++dx)
                    ink += image.getPixelAt (x + dx, juce::roundToInt (box.getBottom()) + dy).getBlue() > 100 ? 1 : 0;
            EXPECT_GT (ink, 0) << hz << " Hz has its label";
        }

        const auto points = page.eqPoints();
        ASSERT_FALSE (points.empty());
        for (const auto& p : points)
            EXPECT_EQ (image.getPixelAt (juce::roundToInt (p.x - 6.5f), juce::roundToInt (p.y - 6.5f)).getGreen(), 255)
                << "the point's corner is outlined";
    }

    // The pointer over a setting's value frames the value's box.
    // An EQ point grows from 14 to 16 px under the pointer and, pressed, swaps its fill and its
    // label's colours.
    TEST_F (PagePaint, APressedEqPointIsLargeAndInvertedAHoveredOneOnlyLarge)
    {
        enum class State
        {
            rest,
            hovered,
            pressed
        };
        struct Case
        {
            State state;
            float side;
            bool inverted;
        };
        const Case cases[] = {
            {State::rest, 14.0f, false}, {State::hovered, 16.0f, false}, {State::pressed, 16.0f, true}};
        const juce::Colour fill (0xff0000ff), ink (0xff00ff00);
        for (const auto& c : cases)
        {
            show (eqFacts ({0, 3}));
            ui::ChainListColours colours;
            for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
                colours.entryAt (i) = juce::Colours::transparentBlack;
            colours.entryAt (0) = fill;
            colours.entryAt (2) = ink;
            page.setColours (colours);
            const auto point = page.eqPoints().front();
            const juce::Point<float> at (point.x, point.y);
            Pointer pointer (page);
            if (c.state == State::hovered)
                page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f,
                                                  0.0f, 0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(), at,
                                                  juce::Time::getCurrentTime(), 0, false));
            if (c.state == State::pressed)
                pointer.press (at);
            Canvas canvas (408, 700);
            canvas.paintComponent (page, 1.0f);
            // What lies within 9 px of the point is the square alone: its area and which colour fills most of it.
            double covered = 0.0, blue = 0.0, green = 0.0;
            const auto around = juce::Rectangle<float> (18.0f, 18.0f).withCentre (at).getSmallestIntegerContainer();
            for (int y = around.getY(); y < around.getBottom(); ++y)
                for (int x = around.getX(); x < around.getRight(); ++x)
                {
                    const auto px = canvas.image.getPixelAt (x, y);
                    covered += px.getFloatAlpha();
                    blue += px.getFloatBlue() * px.getFloatAlpha();
                    green += px.getFloatGreen() * px.getFloatAlpha();
                }
            const auto label = (int)c.state;
            EXPECT_NEAR (covered, c.side * c.side, 12.0) << "state " << label;
            EXPECT_EQ (green > blue, c.inverted) << "state " << label;
            if (c.state == State::pressed)
                pointer.release (at);
        }
    }

    // The follow link at rest stands 60 % of the way from the link colour to the ink, never paler;
    // under the pointer it goes all the way.
    TEST_F (PagePaint, TheFollowLinkRestsAt60PercentOfTheWayToTheInk)
    {
        auto facts = factsOfKind (OwnEffectKind::compressor, "Compressor");
        facts.changedHere = true;
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        const juce::Colour linkInk (0xffff0000), ink (0xff00ff00);
        colours.entryAt (2) = ink;
        colours.entryAt (3) = linkInk;
        const struct
        {
            bool hovered;
            juce::Colour expected;
        } cases[] = {{false, linkInk.interpolatedWith (ink, 0.6f)}, {true, ink}};
        for (const auto& c : cases)
        {
            show (facts);
            page.setColours (colours);
            const auto* link = element (LaidElement::follow);
            ASSERT_NE (link, nullptr);
            const auto box = link->textBounds.translated (0.0f, -page.scrollOffset());
            if (c.hovered)
            {
                const auto at = box.getCentre();
                page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f,
                                                  0.0f, 0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(), at,
                                                  juce::Time::getCurrentTime(), 0, false));
                clock.advance (400.0);
            }
            Canvas canvas (408, 700);
            canvas.paintComponent (page, 1.0f);
            // The underline's whole pixels carry the link's colour unblended.
            int solid = 0;
            const auto area = box.expanded (0.0f, 6.0f).getSmallestIntegerContainer();
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (const auto px = canvas.image.getPixelAt (x, y); px.getAlpha() == 255)
                    {
                        ++solid;
                        EXPECT_NEAR (px.getRed(), c.expected.getRed(), 2) << c.hovered;
                        EXPECT_NEAR (px.getGreen(), c.expected.getGreen(), 2) << c.hovered;
                    }
            EXPECT_GT (solid, 20) << "the underline is drawn";
        }
    }

    // The rule under the last row waits while a fold slides and returns once the slide ends.
    TEST_F (PagePaint, TheRuleUnderTheLastRowWaitsForAFoldsSlideToEnd)
    {
        page.setSize (408, 1200);
        show (factsOfKind (OwnEffectKind::compressor));
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        const juce::Colour line (0xffff0000);
        colours.entryAt (1) = line;
        page.setColours (colours);
        page.toggleFold ("more", true);
        const LaidElement* last = nullptr;
        for (const auto& e : page.laidElements())
            if (e.type == LaidElement::settingRow || e.type == LaidElement::fold)
                last = &e;
        ASSERT_NE (last, nullptr);
        const int y = juce::roundToInt (last->top + last->height - page.scrollOffset());
        const auto ruled = [&]
        {
            Canvas canvas (408, 1200);
            canvas.paintComponent (page, 1.0f);
            int red = 0;
            for (int x = 18; x < 408 - 18; ++x)
                red += canvas.image.getPixelAt (x, y) == line ? 1 : 0;
            return red;
        };
        clock.advance (40.0);
        EXPECT_LT (ruled(), 100) << "no rule while the fold slides";
        clock.advance (400.0);
        EXPECT_EQ (ruled(), 408 - 36) << "the rule after the slide";
    }

    // At rest a row the page's bottom edge cuts is left out; while the wheel scrolls it is drawn, cut.
    TEST_F (PagePaint, ARowCutByTheBottomShowsOnlyWhileTheWheelScrolls)
    {
        page.setSize (408, 2000);
        show (factsOfKind (OwnEffectKind::compressor));
        page.toggleFold ("more", false);
        std::vector<const LaidElement*> rows;
        for (const auto& e : page.laidElements())
            if (e.type == LaidElement::settingRow)
                rows.push_back (&e);
        ASSERT_GE (rows.size(), 4u);
        const int height = juce::roundToInt (rows[2]->top) + 16;
        page.setSize (408, height);
        ASSERT_GT (page.laidContentHeight(), (float)height);
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        colours.entryAt (2) = juce::Colour (0xff00ff00); // names and values
        page.setColours (colours);

        // The ink of whatever row the bottom edge cuts, inside the page.
        const auto cutInk = [&]
        {
            const LaidElement* cut = nullptr;
            for (const auto& e : page.laidElements())
                if (e.type == LaidElement::settingRow && e.top - page.scrollOffset() < (float)height - 10.0f &&
                    e.top + e.height - page.scrollOffset() > (float)height)
                    cut = &e;
            if (cut == nullptr)
                return -1;
            Canvas canvas (408, height);
            canvas.paintComponent (page, 1.0f);
            int ink = 0;
            for (int y = juce::roundToInt (cut->top - page.scrollOffset()); y < height; ++y)
                for (int x = 0; x < 408; ++x)
                    ink += canvas.image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            return ink;
        };
        EXPECT_EQ (cutInk(), 0) << "at rest";

        std::optional<juce::Point<float>> bare;
        for (float y = 1.0f; y < (float)height && !bare; y += 1.0f)
            if (page.keyAt ({2.0f, y}).isEmpty())
                bare = juce::Point<float> (2.0f, y);
        ASSERT_TRUE (bare.has_value());
        Pointer (page).wheel (*bare, -0.1f);
        ASSERT_TRUE (page.scrollIndicatorShown());
        EXPECT_GT (cutInk(), 0) << "while the wheel scrolls";
    }

    // A graph handle is 10 px at rest and 12 px under the pointer or pressed.
    TEST_F (PagePaint, AHandleGrowsUnderThePointerAndWhilePressed)
    {
        enum class State
        {
            rest,
            hovered,
            pressed
        };
        const std::pair<State, float> cases[] = {
            {State::rest, 10.0f}, {State::hovered, 12.0f}, {State::pressed, 12.0f}};
        for (const auto& [state, side] : cases)
        {
            page.setSize (408, 700);
            show (factsOfKind (OwnEffectKind::compressor));
            ui::ChainListColours colours;
            for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
                colours.entryAt (i) = juce::Colours::transparentBlack;
            colours.entryAt (0) = juce::Colour (0xff0000ff);
            colours.entryAt (2) = juce::Colour (0xff00ff00);
            page.setColours (colours);
            // A handle with no other within 24 px, so what lies round it is its own square.
            std::optional<juce::Point<float>> at;
            for (const auto& h : page.shownGraph().handles)
            {
                const auto p = page.handlePosition (h.key);
                bool alone = page.keyAt (p) == "handle:" + h.key;
                for (const auto& other : page.shownGraph().handles)
                    alone =
                        alone && (other.key == h.key || page.handlePosition (other.key).getDistanceFrom (p) > 24.0f);
                if (alone && !at)
                    at = p;
            }
            ASSERT_TRUE (at.has_value());
            Pointer pointer (page);
            if (state == State::hovered)
                page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), *at, {}, 1.0f,
                                                  0.0f, 0.0f, 0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(),
                                                  *at, juce::Time::getCurrentTime(), 0, false));
            if (state == State::pressed)
                pointer.press (*at);
            Canvas canvas (408, 700);
            canvas.paintComponent (page, 1.0f);
            double covered = 0.0;
            const auto around = juce::Rectangle<float> (16.0f, 16.0f).withCentre (*at).getSmallestIntegerContainer();
            for (int y = around.getY(); y < around.getBottom(); ++y)
                for (int x = around.getX(); x < around.getRight(); ++x)
                    covered += canvas.image.getPixelAt (x, y).getFloatAlpha();
            EXPECT_NEAR (covered, side * side, 8.0) << "state " << (int)state;
            if (state == State::pressed)
                pointer.release (*at);
        }
    }

    TEST_F (PagePaint, AHoveredValueIsFramed)
    {
        const auto facts = factsOfKind (OwnEffectKind::compressor);
        show (facts);
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        const juce::Colour frame (0xffff0000);
        colours.entryAt (10) = frame;
        page.setColours (colours);
        ASSERT_FALSE (facts.settings.empty());
        const auto box = page.controlBounds (facts.settings.front().id);
        ASSERT_FALSE (box.isEmpty());

        const auto framed = [&]
        {
            Canvas canvas (408, 600);
            canvas.paintComponent (page, 1.0f);
            int red = 0;
            for (int y = juce::roundToInt (box.getY()) - 2; y < juce::roundToInt (box.getBottom()) + 2; ++y)
                for (int x = juce::roundToInt (box.getX()); x < 408; ++x)
                    red += canvas.image.getPixelAt (x, y) == frame ? 1 : 0;
            return red;
        };
        EXPECT_EQ (framed(), 0);
        const auto at = juce::Point<float> (box.getRight() - 10.0f, box.getCentreY());
        page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(), at,
                                          juce::Time::getCurrentTime(), 0, false));
        clock.advance (400.0);
        EXPECT_GT (framed(), 20);
    }

    TEST_F (PagePaint, GridAndFrameFillWholeDevicePixelsAtEveryScale)
    {
        show (eqFacts ({0, 3}));
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        colours.entryAt (1) = juce::Colours::white;  // grid lines
        colours.entryAt (10) = juce::Colours::white; // the frame and the 0 dB line
        page.setColours (colours);
        for (float scale : {1.25f, 1.5f, 2.0f})
        {
            Canvas canvas ((int)std::ceil (408.0f * scale), (int)std::ceil (600.0f * scale));
            canvas.paintComponent (page, scale);
            EXPECT_TRUE (canvas.isCrisp()) << canvas.keep ("effect-page-grid");
            EXPECT_FALSE (canvas.coveredRows().empty());
        }
    }

    TEST_F (PagePaint, EverySamplePaintsWithoutTouchingOutsideThePage)
    {
        for (const auto& name : sampleNames())
        {
            ASSERT_TRUE (showSample (page, name)) << name;
            Canvas canvas (408 * 2, 700 * 2);
            canvas.paintComponent (page, 2.0f);
            for (int column : canvas.coveredColumns())
                EXPECT_LT (column, 408 * 2) << name;
        }
    }

    /** The page painted at a scale into a clear image, within `clip` (page pixels) when given. */
    juce::Image paintedPage (ui::TolvenEffectPage& page, float scale, juce::Rectangle<int> clip = {})
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (408 * scale), juce::roundToInt (700 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (!clip.isEmpty())
            g.reduceClipRegion (clip);
        page.paint (g);
        return image;
    }

    /** The first device pixel inside `box` where the two differ, as text; empty when none does. */
    juce::String firstDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box)
    {
        box = box.getIntersection (a.getBounds());
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return juce::String (x) + "," + juce::String (y);
        return {};
    }

    // A repaint of part of the page (the graph while it animates, a row while it fades) leaves
    // those pixels as a whole paint does: what lies beyond the clip is skipped, never what reaches in.
    TEST_F (PagePaint, APartRepaintMatchesTheWholePaintInsideItsClip)
    {
        page.setSize (408, 700);
        for (const auto& name : sampleNames())
        {
            ASSERT_TRUE (showSample (page, name)) << name;
            const auto whole = paintedPage (page, 2.0f);
            std::vector<juce::Rectangle<int>> clips{page.graphBounds().expanded (2.0f).getSmallestIntegerContainer()};
            for (int top = 0; top < 700; top += 13)
                clips.emplace_back (0, top, 408, 9);
            for (const auto& clip : clips)
            {
                const auto part = paintedPage (page, 2.0f, clip);
                EXPECT_EQ (firstDifference (whole, part, clip * 2), juce::String())
                    << name << " within " << clip.toString();
            }
        }
    }

    // The live marker's frames repaint thin upright strips, where only the stretch of each curve near
    // the strip is filled. JUCE's edge tables move the edges beyond a clip's sides onto its first and
    // last device columns (a level of antialiasing at most), so those columns are left out.
    TEST_F (PagePaint, AnUprightStripRepaintsTheCurvesAsTheWholePaintDoes)
    {
        page.setSize (408, 700);
        for (const auto& name : sampleNames())
        {
            ASSERT_TRUE (showSample (page, name)) << name;
            const auto whole = paintedPage (page, 2.0f);
            const auto graph = page.graphBounds().getSmallestIntegerContainer();
            for (int left = graph.getX() - 4; left < graph.getRight() + 4; left += 7)
                for (const int width : {3, 9})
                {
                    const juce::Rectangle<int> clip (left, graph.getY() - 4, width, graph.getHeight() + 8);
                    const auto part = paintedPage (page, 2.0f, clip);
                    EXPECT_EQ (firstDifference (whole, part, (clip * 2).reduced (1, 0)), juce::String())
                        << name << " within " << clip.toString();
                }
        }
    }

    // The graph's curves are kept between paints: another page's curves, another scale or a second
    // paint of the same page paint as a fresh page does.
    TEST_F (PagePaint, KeptCurvesFollowThePageAndTheScale)
    {
        page.setSize (408, 700);
        for (const float scale : {2.0f, 1.0f})
            for (const auto& name : sampleNames())
            {
                ui::TolvenEffectPage fresh;
                fresh.setFontSource ([] (float size, int) { return metricFont (size); });
                fresh.setSize (408, 700);
                ASSERT_TRUE (showSample (page, name)) << name;
                ASSERT_TRUE (showSample (fresh, name)) << name;
                const auto expected = paintedPage (fresh, scale);
                for (int paint = 0; paint < 2; ++paint)
                    EXPECT_EQ (firstDifference (expected, paintedPage (page, scale), expected.getBounds()),
                               juce::String())
                        << name << " at " << scale << ", paint " << paint;
            }
    }

    // The live marker runs along the time axis and rides the left channel's drawn sweep; it starts
    // again at the axis's end, and no other page has one.
    TEST_F (PagePaint, TheModulationMarkerRidesTheLeftSweepAndWrapsAtTheAxisEnd)
    {
        show (factsOfKind (OwnEffectKind::modulation));
        const auto& plot = page.shownGraph().plots.front();
        const ui::GraphCurve* left = nullptr;
        for (const auto& curve : plot.curves)
            if (curve.label == "L")
                left = &curve;
        ASSERT_NE (left, nullptr);
        const double length = plot.xAxis.max;
        for (const double t : {0.0, 0.13, 0.5, 0.77, 1.2, 1.99})
        {
            const auto head = page.modulationPlayhead (t);
            ASSERT_TRUE (head.has_value()) << t;
            EXPECT_EQ (head->x, std::round (head->x)) << t;
            const double x = plot.area.getX() + t / length * plot.area.getWidth();
            EXPECT_NEAR (head->x, x, 0.5 + 1e-4) << t;
            EXPECT_LT (std::abs (ui::test::polylineYAt (left->points, x) - head->y), 1.0) << t;
            // A frame repaints what the marker covers: its line over the plot and its dot.
            const auto area = page.playheadArea (t);
            EXPECT_TRUE (area.contains (juce::Rectangle<float> (5.0f, 5.0f).withCentre (*head).toNearestInt())) << t;
            EXPECT_LE (area.getY(), (int)plot.bounds.getY()) << t;
            EXPECT_GE (area.getBottom(), (int)plot.bounds.getBottom()) << t;
            EXPECT_LE (area.getWidth(), 12) << t;
            const auto again = page.modulationPlayhead (t + 3.0 * length);
            ASSERT_TRUE (again.has_value());
            EXPECT_NEAR (again->x, head->x, 1e-3) << t;
            EXPECT_NEAR (again->y, head->y, 1e-3) << t;
        }
        EXPECT_FALSE (page.modulationPlayhead (std::numeric_limits<double>::quiet_NaN()).has_value());
        show (factsOfKind (OwnEffectKind::compressor));
        EXPECT_FALSE (page.modulationPlayhead (0.5).has_value());
        EXPECT_TRUE (page.playheadArea (0.5).isEmpty());
    }

    // Placed labels of every graph: the first plot's names beside the frame, curve labels inside
    // their plot, clear of each other by 2 px and crossed by no curve of their plot.
    TEST_F (PagePaint, GraphLabelsStandClearOfEachOtherAndOfTheCurves)
    {
        int curveLabels = 0, names = 0;
        for (int number = firstOwnEffectKind; number <= lastOwnEffectKind; ++number)
            for (const int mode : {0, 1, 2})
            {
                auto facts = factsOfKind (ownEffectKindOf (number));
                if (mode > 0 && facts.standIn.kind != OwnEffectKind::modulation)
                    continue;
                facts.standIn.modulation.mode = mode;
                facts.settings = ownSettingsOf (facts.standIn);
                show (facts);
                const auto& graph = page.shownGraph();
                if (graph.plots.empty())
                    continue;
                const auto labels = page.placedGraphLabels();
                const auto frame = page.graphFrame();
                for (size_t a = 0; a < labels.size(); ++a)
                    for (size_t b = a + 1; b < labels.size(); ++b)
                        EXPECT_FALSE (labels[a].second.intersects (labels[b].second.expanded (2.0f)))
                            << number << ": " << labels[a].first << " and " << labels[b].first;

                const auto& first = graph.plots.front();
                for (const auto& [text, box] : labels)
                {
                    if (text == first.yName)
                    {
                        EXPECT_EQ (box.getBottom(), frame.getY() - 4.0f) << number;
                        EXPECT_EQ (box.getX(), frame.getX()) << number;
                        ++names;
                        continue;
                    }
                    if (text == first.xName)
                    {
                        EXPECT_EQ (box.getY(), frame.getBottom() + 4.0f) << number;
                        EXPECT_EQ (box.getRight(), frame.getRight()) << number;
                        ++names;
                        continue;
                    }
                    for (const auto& plot : graph.plots)
                        for (const auto& curve : plot.curves)
                        {
                            if (curve.label != text)
                                continue;
                            ++curveLabels;
                            EXPECT_TRUE (plot.area.expanded (4.0f).contains (box)) << number << ": " << text;
                            // Walk every curve of the plot in quarter pixels: none enters the box.
                            int inside = 0;
                            for (const auto& other : plot.curves)
                                for (size_t k = 1; k < other.points.size(); ++k)
                                {
                                    const juce::Line<float> segment (other.points[k - 1], other.points[k]);
                                    const int steps = 1 + (int)std::ceil (segment.getLength() * 4.0f);
                                    for (int i = 0; i <= steps; ++i)
                                        inside += box.reduced (0.01f).contains (
                                                      segment.getPointAlongLineProportionally ((float)i / (float)steps))
                                                      ? 1
                                                      : 0;
                                }
                            EXPECT_EQ (inside, 0) << number << ": a curve crosses the label " << text;
                        }
                }
            }
        EXPECT_GE (curveLabels, 4);
        EXPECT_GE (names, 1);
    }

    TEST_F (PagePaint, AModulationPageAnimatesOnlyWhileOnScreen)
    {
        show (factsOfKind (OwnEffectKind::modulation));
        EXPECT_FALSE (page.isAnimating()); // no window yet

        page.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        page.setVisible (true);
        EXPECT_TRUE (page.isAnimating());

        page.setVisible (false); // another page in front
        EXPECT_FALSE (page.isAnimating());
        page.setVisible (true);
        EXPECT_TRUE (page.isAnimating());

        if (auto* peer = page.getPeer())
        {
            peer->setMinimised (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            page.updateAnimation();
            const bool minimised = peer->isMinimised();
            if (minimised)
            {
                EXPECT_FALSE (page.isAnimating());
            }
            peer->setMinimised (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            // Given back, the window's first paint sets the graph moving again.
            Canvas canvas (408, 700);
            canvas.paintComponent (page, 1.0f);
            EXPECT_TRUE (page.isAnimating());
        }

        show (factsOfKind (OwnEffectKind::compressor));
        EXPECT_FALSE (page.isAnimating());
        page.removeFromDesktop();
    }

    // Minimising stops the graph at its next tick; a window given back is painted before anything
    // else reaches the page, so the paint is what sets the graph moving again.
    TEST_F (PagePaint, AModulationPageGivenBackAfterAMinimiseMovesAgainAtItsFirstPaint)
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        show (factsOfKind (OwnEffectKind::modulation));
        page.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        page.setVisible (true);
        ASSERT_TRUE (page.isAnimating());
        auto* peer = page.getPeer();
        ASSERT_NE (peer, nullptr);

        ASSERT_TRUE (setIconicState (peer->getNativeHandle(), true));
        ASSERT_TRUE (peer->isMinimised());
        for (int i = 0; i < 250 && page.isAnimating(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_FALSE (page.isAnimating()) << "a minimised window's graph stands still";

        ASSERT_TRUE (setIconicState (peer->getNativeHandle(), false));
        ASSERT_FALSE (peer->isMinimised());
        ASSERT_FALSE (page.isAnimating()) << "nothing but the paint reaches the page";

        Canvas canvas (408, 700);
        canvas.paintComponent (page, 1.0f);
        EXPECT_TRUE (page.isAnimating());
        page.removeFromDesktop();
    }

    TEST_F (PagePaint, AFoldSlidesOnTheFrameClockAndRestsAsALayoutWithoutIt)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        auto paintNow = [this]
        {
            Canvas canvas (408, 600);
            canvas.paintComponent (page, 1.0f);
            return canvas.image;
        };
        auto same = [] (const juce::Image& a, const juce::Image& b)
        {
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return false;
            return true;
        };

        page.toggleFold ("more", true);
        clock.advance (40.0);
        const auto sliding = paintNow();
        clock.advance (200.0);
        const auto rested = paintNow();
        EXPECT_FALSE (same (sliding, rested));

        page.toggleFold ("more", false);
        page.toggleFold ("more", false); // open again, without the slide
        EXPECT_TRUE (same (paintNow(), rested));
    }

    TEST_F (PagePaint, AHoveredRowFadesInOn120MsOfFrames)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        colours.entryAt (18) = juce::Colours::white; // the row shade
        page.setColours (colours);
        const auto id = page.shownFacts().settings.front().id;
        const auto* row = rowOf (id);
        ASSERT_NE (row, nullptr);
        const juce::Point<float> at (10.0f, row->top + 15.0f - page.scrollOffset());
        page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(), at,
                                          juce::Time::getCurrentTime(), 0, false));
        auto alphaNow = [&]
        {
            Canvas canvas (408, 600);
            canvas.paintComponent (page, 1.0f);
            return canvas.image.getPixelAt ((int)at.x, (int)at.y).getAlpha();
        };
        clock.advance (1.0);
        const auto early = alphaNow();
        clock.advance (30.0);
        const auto middle = alphaNow();
        clock.advance (200.0);
        const auto rested = alphaNow();
        EXPECT_LT (early, middle);
        EXPECT_LT (middle, rested);
        EXPECT_EQ (rested, 255);
    }

    /** Colours that paint nothing but the one entry, in white. */
    ui::ChainListColours onlyEntry (int index)
    {
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        colours.entryAt (index) = juce::Colours::white;
        return colours;
    }

    // A second curve (the limiter's ceiling) is stroked 1.3 px wide: a column across it holds
    // 1.3 pixels of its colour, against the 1.5 of the main curve.
    TEST_F (PagePaint, ASecondCurveIsStrokedOnePointThreePixelsWide)
    {
        page.setSize (408, 700);
        show (factsOfKind (OwnEffectKind::limiter));
        page.setColours (onlyEntry (4)); // softInk: the second curves, and the labels
        const auto image = paintedPage (page, 1.0f);
        const auto& plot = page.shownGraph().plots.front();
        const auto area = plot.bounds.getSmallestIntegerContainer();
        std::vector<double> columns;
        for (int x = area.getX() + area.getWidth() * 2 / 5; x < area.getX() + area.getWidth() * 3 / 5; ++x)
        {
            double ink = 0.0;
            for (int y = area.getY() + 2; y < area.getBottom() - 20; ++y)
                ink += image.getPixelAt (x, y).getFloatAlpha();
            columns.push_back (ink);
        }
        ASSERT_FALSE (columns.empty());
        std::sort (columns.begin(), columns.end());
        const auto median = columns[columns.size() / 2];
        EXPECT_NEAR (median, 1.3, 0.1) << "the ceiling's stroke";
    }

    // A handle reached by Tab has one focus ring: the page's own, outside the handle with its gap,
    // and nothing drawn between the two.
    TEST_F (PagePaint, AFocusedHandleHasOneRing)
    {
        page.setSize (408, 700);
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusFirst();
        while (!page.focusedKey().startsWith ("handle:"))
            ASSERT_TRUE (page.keyPressed (tab));
        page.setColours (onlyEntry (23)); // the focus ring
        Canvas canvas (408, 700);
        canvas.paintComponent (page, 1.0f);
        const auto key = page.focusedKey().fromFirstOccurrenceOf ("handle:", false, false);
        const auto box = juce::Rectangle<float> (12.0f, 12.0f).withCentre (page.handlePosition (key));
        int between = 0, ring = 0;
        const auto around = box.expanded (12.0f).getSmallestIntegerContainer();
        for (int y = around.getY(); y < around.getBottom(); ++y)
            for (int x = around.getX(); x < around.getRight(); ++x)
            {
                if (canvas.image.getPixelAt (x, y).getAlpha() < 64)
                    continue;
                ++ring;
                // The page's ring keeps a 2 px gap; the handle's box may sit half a pixel off the grid.
                between += box.expanded (1.5f).contains ((float)x + 0.5f, (float)y + 0.5f) ? 1 : 0;
            }
        EXPECT_GT (ring, 40) << "no ring round the focused handle";
        EXPECT_EQ (between, 0) << "a second ring hugs the handle" << canvas.keep ("handle-focus");
    }

} // namespace
} // namespace quorlin::tolven::test
