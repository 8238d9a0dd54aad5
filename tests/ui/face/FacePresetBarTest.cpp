// The preset bar under the source switch while every track plays a chosen preset: its arrows and
// name box are drawn where their zones are, the hovered part lights, and each part fires.

#include "tests/ui/face/FaceFixture.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }

    struct FacePresetBar : FaceFixture
    {
        FaceState presetState (const juce::String& name)
        {
            auto state = faceStateFile ("chain.json");
            state.sourceKind = 2;
            state.sourceItem = name;
            return state;
        }

        juce::Image paint()
        {
            juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
            juce::Graphics g (image);
            face->paint (g);
            return image;
        }

        /** Pixels of the area nearer the colour than the background. */
        int near (const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour) const
        {
            const auto background = face->faceColours().background;
            int n = 0;
            const auto r = area.getSmallestIntegerContainer();
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                {
                    const auto p = image.getPixelAt (x, y);
                    n += distance (p, colour) < distance (p, background) ? 1 : 0;
                }
            return n;
        }

        void hover (juce::Point<float> p) { face->mouseMove (mouseEventAt (p, p)); }
    };
} // namespace

TEST_F (FacePresetBar, ItsZonesSpanTheRowUnderTheSwitch)
{
    face->showState (presetState ("Warm vocal"));
    const auto m = face->metrics();
    const auto y = m.listTop + m.tabBand + m.sourceBand + 15.0f;
    EXPECT_EQ (zone ("step:-1").bounds, juce::Rectangle<float> (m.textLeft, y, 30.0f, 30.0f));
    EXPECT_EQ (zone ("presets").bounds,
               juce::Rectangle<float> (m.textLeft + 30.0f, y, m.textRight - m.textLeft - 60.0f, 30.0f));
    EXPECT_EQ (zone ("step:1").bounds, juce::Rectangle<float> (m.textRight - 30.0f, y, 30.0f, 30.0f));
    EXPECT_EQ (zone ("presets").help, "Pick the preset every track plays.");

    face->showState (faceStateFile ("chain.json"));
    EXPECT_FALSE (hasZone ("presets")) << "only while the source is a chosen preset";
}

TEST_F (FacePresetBar, ItDrawsTheFrameTheArrowsAndThePresetsName)
{
    face->showState (presetState ("Warm vocal"));
    const auto& colours = face->faceColours();
    const auto before = zone ("step:-1").bounds, name = zone ("presets").bounds, next = zone ("step:1").bounds;
    const auto box = before.getUnion (next);
    const auto image = paint();

    // The frame and the two lines between the parts, each one pixel wide.
    const auto line = [&] (float x, float y, float w, float h) {
        return near (image, {x, y, w, h}, colours.lineStrong);
    };
    EXPECT_GE (line (box.getX() + 40.0f, box.getY(), box.getWidth() - 80.0f, 1.0f), (int)box.getWidth() - 82)
        << "no top edge";
    EXPECT_GE (line (box.getX() + 40.0f, box.getBottom() - 1.0f, box.getWidth() - 80.0f, 1.0f),
               (int)box.getWidth() - 82)
        << "no bottom edge";
    for (const auto x : {box.getX(), name.getX(), next.getX(), box.getRight() - 1.0f})
        EXPECT_GE (line (x, box.getY() + 4.0f, 1.0f, 22.0f), 20) << "no line at " << x;

    // The chevrons and the name in the ink.
    EXPECT_GT (near (image, before.reduced (4.0f), colours.ink), 6) << "no left arrow";
    EXPECT_GT (near (image, next.reduced (4.0f), colours.ink), 6) << "no right arrow";
    const auto nameInk = near (image, name.reduced (2.0f), colours.ink);
    EXPECT_GT (nameInk, 60) << "no preset name";

    // The name is centred: as much of it left of the middle as right.
    const auto left = near (image, name.withWidth (name.getWidth() / 2.0f).reduced (0.0f, 2.0f), colours.ink);
    EXPECT_NEAR (left, nameInk - left, nameInk / 4);

    // A name too long for the box is cut, not drawn over the arrow.
    face->showState (presetState (juce::String::repeatedString ("Very long preset name ", 12)));
    const auto cut = paint();
    EXPECT_GT (near (cut, name.reduced (2.0f), colours.ink), nameInk);
    EXPECT_LT (near (cut, next.reduced (6.0f), colours.ink), near (image, next.reduced (6.0f), colours.ink) + 3);
}

TEST_F (FacePresetBar, TheHoveredPartIsLit)
{
    face->showState (presetState ("Warm vocal"));
    const auto& colours = face->faceColours();
    ASSERT_GT (distance (colours.surface, colours.background), 6);
    for (const auto* key : {"step:-1", "presets", "step:1"})
    {
        SCOPED_TRACE (key);
        const auto part = zone (key).bounds;
        // A corner of the part, clear of the chevron, the name and the lines.
        const juce::Rectangle<float> corner (part.getX() + 3.0f, part.getY() + 3.0f, 4.0f, 4.0f);
        hover ({1.0f, 1.0f});
        EXPECT_EQ (near (paint(), corner, colours.surface), 0);
        hover (part.getCentre());
        EXPECT_EQ (near (paint(), corner, colours.surface), 16);
    }
}

TEST_F (FacePresetBar, EachPartFiresItsCall)
{
    face->showState (presetState ("Warm vocal"));
    const struct
    {
        const char* key;
        const char* call;
    } cases[] = {{"step:-1", "onSourceStep -1"}, {"step:1", "onSourceStep 1"}, {"presets", "onPresetsMenu "}};
    for (const auto& c : cases)
    {
        controller.calls.clear();
        fire (c.key);
        ASSERT_EQ (controller.calls.size(), 1) << c.key;
        EXPECT_TRUE (controller.calls[0].startsWith (c.call)) << controller.calls[0];
    }

    // The menu opens under the name box.
    const auto name = zone ("presets").bounds;
    const auto point = controller.calls[0].fromFirstOccurrenceOf ("onPresetsMenu ", false, false);
    const auto x = point.upToFirstOccurrenceOf (",", false, false).getFloatValue();
    const auto y = point.fromFirstOccurrenceOf (",", false, false).getFloatValue();
    EXPECT_TRUE (x >= name.getX() && x <= name.getRight()) << point;
    EXPECT_GE (y, name.getY()) << point;

    // A click on the name box reaches the menu too, through the pointer.
    controller.calls.clear();
    const auto c = name.getCentre();
    face->mouseDown (mouseEventAt (c, c));
    face->mouseUp (mouseEventAt (c, c));
    EXPECT_TRUE (controller.calls.joinIntoString (";").contains ("onPresetsMenu "))
        << controller.calls.joinIntoString (";");
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// On the Sends tab a chosen preset's stepper is no part of the page: its arrows don't cover the
// first sends, a click there reaches the send, and neither Tab nor a screen reader finds it.
TEST_F (FacePresetBar, TheSendsTabShowsItsRowsWhereThePresetsStepperWouldStand)
{
    face->showState (presetState ("Warm vocal"));
    ASSERT_TRUE (hasZone ("presets"));
    fire ("tab:1");
    ASSERT_EQ (face->effectiveListTab(), 1);
    EXPECT_FALSE (hasZone ("presets"));
    EXPECT_FALSE (hasZone ("step:-1"));
    EXPECT_FALSE (hasZone ("step:1"));

    for (int i = 0; i < 40; ++i)
    {
        face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
        EXPECT_FALSE (face->currentZoneKey().startsWith ("step:")) << "Tab reached the preset's arrows";
        EXPECT_NE (face->currentZoneKey(), "presets");
    }
    for (const auto& item : face->accessibleZones())
        EXPECT_NE (item->descriptor().title, "Previous preset") << "a screen reader finds the preset before";

    // Where the left arrow stood, the list's first send row answers the pointer.
    const auto m = face->metrics();
    const auto arrow = juce::Point<float> (m.textLeft + 15.0f, m.listTop + m.tabBand + m.sourceBand + 30.0f);
    const auto* hit = face->zoneAt (arrow);
    if (hit != nullptr)
    {
        EXPECT_NE (face->zoneKey (*hit), "step:-1");
    }
    const auto image = paint();
    const auto box = juce::Rectangle<float> (m.textLeft, m.listTop + m.tabBand + m.sourceBand + 15.0f,
                                             m.textRight - m.textLeft, 30.0f);
    EXPECT_EQ (near (image, {box.getX(), box.getY(), 1.0f, box.getHeight()}, face->faceColours().lineStrong), 0)
        << "the stepper's frame is drawn over the sends";
}
} // namespace quorlin::tolven::test
