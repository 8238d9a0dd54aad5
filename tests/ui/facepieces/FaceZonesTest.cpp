/*
 * Checks the arithmetic behind a face's clicks, layout and motion without opening a window. Zones
 * are built by hand and go through two functions: zoneKey turns one into a text key, and
 * findZoneAt picks one from a list under a set of ZoneHitRules. The metrics tests pin positions
 * and sizes per mode, where a mode is three flags in a fixed order. Time and motion are passed in
 * as plain numbers, so the pacing and ring tests need no clock.
 */
#include "ui/facepieces/FaceZones.h"
#include "ui/facepieces/FramePacing.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // The empty default rectangle will do for the key tests. The hit tests must give bounds,
    // because an empty rectangle contains no point.
    FaceZone at (std::uint32_t kind, int index, juce::Rectangle<float> bounds = {})
    {
        return {kind, bounds, index, {}, false};
    }

    TEST (FaceZones, EveryKindHasItsKey)
    {
        // Kinds stand here as bare numbers, so the table ties each number to its key. Some keys
        // carry the index and some drop it: 5 with index 2 gives "source:2", 20 with index 5 plain
        // "add". Kind 45 splits its index: 7 gives 2 and 1, 6 gives 2 with the second part left
        // out. Kinds without a key, such as 27 or 1000, give an empty string.
        const struct
        {
            std::uint32_t kind;
            int index;
            const char* key;
        } cases[] = {
            {0, 0, ""},
            {1, 0, "settings"},
            {2, 0, "minify"},
            {3, 0, "close"},
            {4, 0, "peak"},
            {5, 2, "source:2"},
            {6, -1, "step:-1"},
            {6, 1, "step:1"},
            {7, 3, "switch:3"},
            {8, 3, "name:3"},
            {9, 3, "button:3"},
            {10, 0, "reverb"},
            {11, 0, "level"},
            {12, 0, "levelicon"},
            {13, 0, "back"},
            {14, 4, "setting:4"},
            {15, 2, "look:2"},
            {16, 6, "accent:6"},
            {17, 0, "expand"},
            {18, 0, "shape"},
            {19, 0, "chain"},
            {20, 5, "add"},
            {21, 1, "stepbutton:1"},
            {22, 0, "notice"},
            {23, 0, "more"},
            {24, 0, "noticetitle"},
            {25, 0, "noticeclose"},
            {26, 0, "noticesecond"},
            {27, 0, ""},
            {27, 2, ""},
            {28, 0, "save"},
            {29, 0, "presets"},
            {30, 0, "mute"},
            {31, 0, "addsend"},
            {32, 0, "addinput"},
            {33, 0, "chooseproject"},
            {34, 0, "hear"},
            {35, 2, "second:2"},
            {36, 2, "menu:2"},
            {37, 0, "makepreset"},
            {38, 0, "tuner"},
            {39, 1, "explainer:1"},
            {40, 0, "background"},
            {41, 0, "pageexplainer"},
            {42, 0, "walkprevious"},
            {43, 0, "walknext"},
            {44, 3, "walkdot:3"},
            {45, 7, "steppicture:2:1"},
            {45, 6, "steppicture:2"},
            {46, 0, "walkall"},
            {47, 0, "walkone"},
            {48, 1, "stepfolder:1"},
            {49, 0, "changeproject"},
            {50, 1, "send:1"},
            {51, -1, "pageup"},
            {52, 1, "pagedown"},
            {53, 0, "pagereplace"},
            {54, -1, "printsetting"},
            {55, 1, "tab:1"},
            {56, 0, "replace:0"},
            {57, 0, "choosepreset"},
            {58, 0, "undo"},
            {59, 0, ""},
            {1000, 0, ""},
        };

        for (const auto& c : cases)
            EXPECT_EQ (zoneKey (at (c.kind, c.index), false), juce::String (c.key)) << "kind " << c.kind;
    }

    // With the second argument true, a row kind's index is lowered by one, since the heading takes
    // row 0: name row 1 becomes plug-in 0 and switch row 3 plug-in 2. The table above passes false
    // and gets the index as it stands.
    TEST (FaceZones, RowKeysCountPlugInsFromZeroUnderTheirHeading)
    {
        EXPECT_EQ (zoneKey (at (zoneKind::name, 1), true), "name:0");
        EXPECT_EQ (zoneKey (at (zoneKind::rowSwitch, 3), true), "switch:2");
        // Only the row kinds shift; the other numbered kinds keep their index.
        EXPECT_EQ (zoneKey (at (zoneKind::source, 1), true), "source:1");
        EXPECT_EQ (zoneKey (at (zoneKind::tab, 1), true), "tab:1");
    }

    TEST (FaceZones, TheLastAddedZoneWinsAndTheCornerIsEdgeZero)
    {
        // The order of this list is part of the test. The button lies wholly within the name, so
        // both contain (350, 320) and the one added later must win.
        std::vector<FaceZone> zones{
            at (zoneKind::resizeEdge, 0, {390, 746, 14, 14}), at (zoneKind::resizeEdge, 1, {398, 0, 6, 746}),
            at (zoneKind::name, 0, {19, 300, 366, 37}), at (zoneKind::button, 0, {340, 305, 30, 30})};
        ZoneHitRules rules;

        const auto* button = findZoneAt (zones, {350, 320}, rules);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->kind, zoneKind::button);

        const auto* name = findZoneAt (zones, {100, 320}, rules);
        ASSERT_NE (name, nullptr);
        EXPECT_EQ (name->kind, zoneKind::name);

        // At (395, 750) the corner alone matches, as the side edge starts at x 398 and ends at y
        // 746. Both have the same kind, so the index tells them apart.
        const auto* corner = findZoneAt (zones, {395, 750}, rules);
        ASSERT_NE (corner, nullptr);
        EXPECT_EQ (corner->kind, zoneKind::resizeEdge);
        EXPECT_EQ (corner->index, 0);

        // Right and bottom edges are outside.
        EXPECT_EQ (findZoneAt (zones, {385, 320}, rules), nullptr);
        EXPECT_EQ (findZoneAt (zones, {404, 750}, rules), nullptr);
    }

    TEST (FaceZones, WithoutATrackOnlyTheWindowsZonesAnswer)
    {
        std::vector<FaceZone> zones{
            at (zoneKind::settings, 0, {253, 10, 30, 30}), at (zoneKind::source, 0, {20, 290, 100, 38}),
            at (zoneKind::name, 0, {19, 300, 366, 37}), at (zoneKind::level, 0, {47, 717, 228, 28}),
            at (zoneKind::mute, 0, {355, 716, 30, 30})};
        ZoneHitRules rules;
        rules.noTrack = true;

        // The name lies over a source segment: the segment, added earlier, answers.
        const auto* under = findZoneAt (zones, {50, 310}, rules);
        ASSERT_NE (under, nullptr);
        EXPECT_EQ (under->kind, zoneKind::source);
        // The source segment ends at x 120, so at 200 skipping the name leaves nothing underneath
        // to answer.
        EXPECT_EQ (findZoneAt (zones, {200, 310}, rules), nullptr);
        EXPECT_NE (findZoneAt (zones, {260, 20}, rules), nullptr);
        EXPECT_NE (findZoneAt (zones, {100, 730}, rules), nullptr);
        EXPECT_NE (findZoneAt (zones, {360, 730}, rules), nullptr);

        // noTrack stays set from above, so both rules hold together: level and mute fall silent,
        // while the settings zone still answers.
        rules.dimmed = true;
        EXPECT_EQ (findZoneAt (zones, {100, 730}, rules), nullptr);
        EXPECT_EQ (findZoneAt (zones, {360, 730}, rules), nullptr);
        EXPECT_NE (findZoneAt (zones, {260, 20}, rules), nullptr);
    }

    TEST (FaceZones, OnTheNoticeCardOnlyTheNoticeAnswers)
    {
        std::vector<FaceZone> zones{at (zoneKind::name, 0, {19, 300, 366, 37}),
                                    at (zoneKind::noticeClose, 0, {350, 590, 30, 30}),
                                    at (zoneKind::notice, 0, {30, 640, 80, 30})};
        // The name lies inside the card and the other two zones lie below it, so each check meets
        // a different rule: a covered zone, a close button judged by its centre at (365, 605), and
        // a notice button judged by the text box.
        ZoneHitRules rules;
        rules.noticeCardShows = true;
        rules.noticeCard = {10, 290, 384, 100};
        rules.noticeTextBox = {20, 300, 364, 80};

        // The name lies under the card: it doesn't answer there.
        EXPECT_EQ (findZoneAt (zones, {100, 310}, rules), nullptr);
        // A close button whose centre lies outside the card doesn't count; nor a notice button
        // outside the text box while the text doesn't scroll.
        EXPECT_EQ (findZoneAt (zones, {360, 600}, rules), nullptr);
        EXPECT_EQ (findZoneAt (zones, {50, 650}, rules), nullptr);
        rules.noticeTextScrolls = true;
        EXPECT_NE (findZoneAt (zones, {50, 650}, rules), nullptr);
    }

    TEST (FaceZones, MetricsByMode)
    {
        // The mode flags are strip, wide and panel, in that order. The normal column is the 404
        // wide face less 1 on each side, its text ends 18 short of the column's right edge (1 +
        // 402 - 18 = 385), and its list ends at the bottom passed in.
        const auto normal = faceMetrics ({false, false, false}, true, 0, 650.0f);
        EXPECT_EQ (normal.columnX, 1.0f);
        EXPECT_EQ (normal.columnWidth, 402.0f);
        EXPECT_EQ (normal.listTop, 277.0f);
        EXPECT_EQ (normal.listBottom, 650.0f);
        EXPECT_EQ (normal.textRight, 385.0f);
        EXPECT_EQ (normal.tabBand, 47.0f);
        EXPECT_EQ (normal.sourceBand, 48.0f);
        // The source band closes up when the second argument is true and the third is 1; changing
        // either one alone brings back its 48.
        EXPECT_EQ (faceMetrics ({false, false, false}, true, 1, 650.0f).sourceBand, 0.0f);
        EXPECT_EQ (faceMetrics ({false, false, false}, false, 1, 650.0f).sourceBand, 48.0f);

        // The wide column keeps the margin of 18 on both sides: 331 + 18 = 349 and 740 - 1 - 18 =
        // 721. Its list ends at 623, one above the wide height of 624, not at the 650 passed in.
        const auto wide = faceMetrics ({false, true, false}, true, 0, 650.0f);
        EXPECT_EQ (wide.columnX, 331.0f);
        EXPECT_EQ (wide.textLeft, 349.0f);
        EXPECT_EQ (wide.textRight, 721.0f);
        EXPECT_EQ (wide.listBottom, 623.0f);

        // The strip flag beats the wide shape; the panel has its own bottom.
        const auto stripWide = faceMetrics ({true, true, false}, false, 0, 650.0f);
        EXPECT_EQ (stripWide.columnX, 1.0f);
        EXPECT_EQ (stripWide.columnWidth, 402.0f);
        EXPECT_EQ (stripWide.listTop, 277.0f);
        EXPECT_EQ (faceMetrics ({false, false, true}, true, 0, 650.0f).listBottom, 658.0f);
    }

    TEST (FaceZones, RingMetricsByMode)
    {
        // The wide ring is the normal one moved as a block, 37 to the left and 10 down, and the
        // meter, the tuner and the bar top move with it. Changing one of these numbers alone would
        // pull the group apart.
        const auto normal = faceRingMetrics ({false, false, false});
        EXPECT_EQ (normal.ringBox, juce::Rectangle<float> (114, 84, 176, 176));
        EXPECT_EQ (normal.meterX, 326.0f);
        EXPECT_EQ (normal.tunerX, 72.0f);
        EXPECT_EQ (normal.barTop, 106.0f);
        EXPECT_EQ (normal.ringBox.getCentre(), juce::Point<float> (202, 172));
        EXPECT_EQ (normal.levelTop, 702.0f);

        const auto wide = faceRingMetrics ({false, true, false});
        EXPECT_EQ (wide.ringBox, juce::Rectangle<float> (77, 94, 176, 176));
        EXPECT_EQ (wide.meterX, 289.0f);
        EXPECT_EQ (wide.tunerX, 35.0f);
        EXPECT_EQ (wide.barTop, 116.0f);
        EXPECT_EQ (wide.levelRight, 312.0f);
    }

    TEST (FaceZones, ModeSizes)
    {
        EXPECT_EQ (faceModeWidth ({false, false, false}, 0), 404);
        EXPECT_EQ (faceModeHeight ({false, false, false}), 760);
        EXPECT_EQ (faceModeWidth ({false, true, false}, 0), 740);
        EXPECT_EQ (faceModeHeight ({false, true, false}), 624);
        EXPECT_EQ (faceModeHeight ({true, true, false}), 50);
        // The strip takes the width passed in. With the third flag set as well, the face is 404 by
        // 383 and the 600 is ignored.
        EXPECT_EQ (faceModeWidth ({true, true, false}, 600), 600);
        EXPECT_EQ (faceModeWidth ({true, true, true}, 600), 404);
        EXPECT_EQ (faceModeHeight ({true, true, true}), 383);
    }

    // step returns the seconds to advance, or 0 while the interval for the face's state has not
    // passed yet. Its two flags are the pair that interval takes, idle first and then active.
    TEST (FaceRelays, PacingIntervalsAndTheLongestStep)
    {
        EXPECT_DOUBLE_EQ (FramePacing::interval (true, false), 1.0 / 24.0);
        EXPECT_DOUBLE_EQ (FramePacing::interval (false, true), 1.0 / 62.0);
        EXPECT_DOUBLE_EQ (FramePacing::interval (false, false), 1.0 / 32.0);

        FramePacing pacing;
        pacing.lastStep = 10.0;
        // Too soon for an idle face, not for an active one.
        EXPECT_EQ (pacing.step (10.02, true, false), 0.0);
        // 0.02 s is less than 1/24 and more than 1/62. The refused step must leave lastStep alone:
        // had it moved to 10.02, the active call at the same time would measure 0.
        EXPECT_EQ (pacing.lastStep, 10.0);
        EXPECT_NEAR (pacing.step (10.02, false, true), 0.02, 1e-9);
        EXPECT_EQ (pacing.lastStep, 10.02);
        // After a stall of half a second the step is 0.1 s.
        EXPECT_NEAR (pacing.step (10.52, false, false), 0.1, 1e-9);
        // lastStep takes the real time, not 10.02 + 0.1, so the 0.4 s cut off are dropped and not
        // caught up later.
        EXPECT_EQ (pacing.lastStep, 10.52);
    }
} // namespace
} // namespace quorlin::tolven::ui

#include "ui/facepieces/FaceRing.h"

namespace quorlin::tolven::ui
{
namespace
{
    TEST (FaceRing, ShapesDifferByColourOrByRadius)
    {
        const auto colours =
            accentColour ({Appearance::dark, {}, false}, FaceAccent::violet, juce::Colour (defaultCustomAccent));
        const juce::Rectangle<float> box (114, 84, 176, 176);

        RingMotion rest;
        // This shape is the yardstick for the rest of the test. 176 * 0.0085 is 1.496, yet the
        // stroke at rest is 1.5; the playing ring below gets 1.55 times 1.496, about 2.32.
        const auto a = ringShape (box, 0.0085f, rest, colours, false);
        EXPECT_FLOAT_EQ (a.radius, 0.4f * 176.0f);
        EXPECT_EQ (a.colour, colours.levelGrey);
        EXPECT_FLOAT_EQ (a.stroke, 1.5f);
        EXPECT_EQ (ringDifference (a, a), 0.0f);

        // An alpha step of 2 counts as a whole change.
        auto faded = a;
        // The cast picks the withAlpha overload that takes 0 to 255; the other one takes a
        // fraction. At 1000 a colour change far outweighs the 1.76 that the breath below adds to
        // the radius.
        faded.colour = a.colour.withAlpha ((juce::uint8) (a.colour.getAlpha() - 2));
        EXPECT_EQ (ringDifference (a, faded), 1000.0f);
        auto close = a;
        close.colour = a.colour.withAlpha ((juce::uint8) (a.colour.getAlpha() - 1));
        EXPECT_EQ (ringDifference (a, close), 0.0f);

        // Half way through its breath the ring at rest is 2.5 % larger.
        RingMotion breathing;
        breathing.breath = 3.0f;
        const auto b = ringShape (box, 0.0085f, breathing, colours, false);
        EXPECT_NEAR (b.radius, 0.4f * 176.0f * 1.025f, 1e-3f);
        EXPECT_NEAR (ringDifference (a, b), 0.4f * 176.0f * 0.025f, 1e-3f);

        // Playing, the ring takes the accent and wobbles.
        RingMotion playing;
        playing.presence = 1.0f;
        playing.drive = 1.0f;
        const auto c = ringShape (box, 0.0085f, playing, colours, false);
        EXPECT_EQ (c.colour, colours.accent);
        EXPECT_GT (c.wobble, 0.0f);
        EXPECT_NEAR (c.stroke, 1.55f * 176.0f * 0.0085f, 1e-4f);

        // Wobble included, the outline must stay within the width of its box: the resting diameter
        // is 140.8, which leaves 35.2 of room.
        juce::Path path;
        ringPath (c, box.getCentre(), path);
        EXPECT_TRUE (path.getBounds().expanded (1.0f).contains (box.getCentre()));
        EXPECT_LT (path.getBounds().getWidth(), 176.0f);
    }
} // namespace
} // namespace quorlin::tolven::ui
