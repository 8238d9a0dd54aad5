/*
 * Drives a TolvenFace through states, pages, modes, keys and clicks, then checks what it holds,
 * what it tells its controller and which pixels it paints. A typical test shows a state read from
 * a file, fires a zone by its key, moves the manual clock or turns the message loop, and compares.
 * The order of those steps counts: tweens and timeouts move with the clock, while posted calls
 * reach the controller when the loop runs. The controller keeps the calls as text, so many checks
 * are string comparisons. Tests that need a real window use ShownFaceTest and are skipped without
 * a display.
 */
#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/face/FaceFixture.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorlin::tolven::test
{
namespace
{
    using ui::TolvenFace;
    namespace zk = ui::zoneKind;

    /** A face on a desktop window of its own, shown, so that its tweens run on the manual clock. */
    struct ShownFaceTest : FaceFixture
    {
        // GTEST_SKIP returns from SetUp, so without a display the face gets no window and the test
        // body does not run. A test that waits for a tween or a fade, or asks for the
        // accessibility handler, belongs on this fixture.
        void SetUp() override
        {
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
            face->addToDesktop (0);
            face->setVisible (true);
            face->setOnScreen (true);
        }
    };

    // The identity joins title and index: facePageFor (2, 5) is "Gate2" and facePageFor (3, 5) is
    // "Gate3", two different pages, while the same arguments give the same page again. A caller
    // that wants a list page passes -1 and 0 and takes the chain effect off afterwards.
    ui::FacePage facePageFor (int index, int count, juce::String title = "Gate")
    {
        ui::FacePage page;
        page.title = title;
        page.identity = title + juce::String (index);
        page.pageIndex = index;
        page.pageCount = count;
        page.effect = ui::FacePage::Effect::ofChain;
        return page;
    }
} // namespace

// ---- The face object -------------------------------------------------------------------------

TEST_F (FaceFixture, FaceObjectANewFaceIs404By760AndEachModeHasItsSize)
{
    EXPECT_EQ (face->getWidth(), 404);
    EXPECT_EQ (face->getHeight(), 760);
    // Opaque and rounded may not hold together: an opaque component promises to fill its whole
    // rectangle, and rounded corners leave pixels unpainted. With square corners this line passes
    // whatever isOpaque says.
    EXPECT_FALSE (face->isOpaque() && TolvenFace::roundedCorners());

    face->setWide (true);
    EXPECT_EQ (face->getBounds().getWidth(), 740);
    EXPECT_EQ (face->getHeight(), 624);
    // Wide was not turned off first, yet the strip's size wins; further down the panel's size wins
    // over both. The setters resize the face themselves, with no setSize call.
    face->setStrip (true);
    EXPECT_EQ (face->getHeight(), 50);
    EXPECT_EQ (face->getWidth(), face->stripWidth() + 570);
    face->setPanelMode (true);
    EXPECT_EQ (face->getWidth(), 404);
    EXPECT_EQ (face->getHeight(), 383);
}

// The face's paint narrows the clip to each mark; drawn straight through the whole clip, not one
// pixel may come out otherwise, in any mode or scale.
TEST_F (FaceFixture, FaceObjectThePaintThroughTheNarrowedClipHasTheSamePixels)
{
    // Draws into a fresh transparent image, so nothing is left over from the paint before. The
    // member paintLayers used here draws without narrowing the clip; it is not the helper of the
    // same name further down, which records layer names.
    const auto paint = [&] (float scale, bool narrowed)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)face->getWidth() * scale),
                           juce::roundToInt ((float)face->getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (narrowed)
            face->paint (g);
        else
            face->paintLayers (g);
        return image;
    };

    for (const auto* file : {"chain.json", "why.json", "walk.json"})
        for (int mode = 0; mode < 4; ++mode)
        {
            // All three flags are set in each round, so at most one mode is on and mode 0 is the
            // normal window. That makes 3 files x 4 modes x 3 scales = 36 comparisons.
            face->showState (faceStateFile (file));
            face->setWide (mode == 1);
            face->setStrip (mode == 2);
            face->setPanelMode (mode == 3);
            for (const auto scale : {1.0f, 1.5f, 2.0f})
            {
                // A text line drawn again comes from its kept picture: both paints draw them so.
                paint (scale, false);
                // Two paints are thrown away before the compared pair, so neither compared image
                // holds the first drawing of a text line at this scale.
                paint (scale, false);
                const auto straight = paint (scale, false);
                EXPECT_EQ (test::differingPixels (straight, paint (scale, true)), 0)
                    << file << ", mode " << mode << ", scale " << scale;
            }
        }
}

TEST_F (FaceFixture, FaceObjectTurningTheStripOnClosesTheSettingsPage)
{
    face->setSettingsOpen (true);
    ASSERT_TRUE (face->isSettingsOpen());
    face->setStrip (true);
    EXPECT_FALSE (face->isSettingsOpen());
    // Leaving the strip does not bring the settings page back: the strip closes it and does not
    // merely hide it.
    face->setStrip (false);
    EXPECT_FALSE (face->isSettingsOpen());

    // Nor does the panel ever show it.
    face->setPanelMode (true);
    face->setSettingsOpen (true);
    EXPECT_FALSE (face->isSettingsOpen());
}

TEST_F (FaceFixture, FaceObjectAccentsZeroAndOneShowViolet)
{
    face->setAccent (ui::FaceAccent::violet);
    const auto violet = face->faceColours().accent;

    // The setter maps these two to violet and keeps the mapped value, so currentAccent does not
    // give back what was passed in. The blue further down shows that the mapping does not swallow
    // the other accents too.
    for (auto accent : {ui::FaceAccent::lime, ui::FaceAccent::cyan})
    {
        face->setAccent (accent);
        EXPECT_EQ (face->currentAccent(), ui::FaceAccent::violet);
        EXPECT_EQ (face->faceColours().accent, violet);
    }

    face->setAccent (ui::FaceAccent::blue);
    EXPECT_EQ (face->currentAccent(), ui::FaceAccent::blue);
}

TEST_F (FaceFixture, FaceObjectTheStripTextWidthIsKeptAndHasItsFloor)
{
    const auto width = TolvenFace::stripTextWidth();
    EXPECT_GE (width, 48);
    // The second call must agree with the first to the pixel; a width that changed between calls
    // would move whatever is laid out from it.
    EXPECT_EQ (TolvenFace::stripTextWidth(), width);
}

TEST_F (FaceFixture, FaceObjectOnlyANewFitCountTakesTheModesSize)
{
    face->setFitCount (3);
    // A size set by hand stands for a caller that resized the window. It survives a repeated
    // count, so setFitCount has to compare with the count it holds before it resizes.
    face->setSize (300, 200);
    face->setFitCount (3);
    EXPECT_EQ (face->getBounds(), juce::Rectangle<int> (0, 0, 300, 200)) << "the same count does nothing";
    face->setFitCount (4);
    EXPECT_EQ (face->getBounds(), juce::Rectangle<int> (0, 0, 404, 760));
}

TEST_F (ShownFaceTest, FaceObjectTheSameStateTwiceStartsNoTween)
{
    const auto state = faceStateFile ("chain.json");
    face->showState (state);
    // Lets the tweens that the first state started run out. Whatever runs after the next showState
    // could then have been started by that call alone.
    clock.advance (1000);
    face->showState (state);

    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE (face->tween (i).isRunning()) << "tween " << i;
}

namespace
{
    // Sums the differences of red, green and blue, so the result runs from 0 to 765 (black against
    // white). Alpha is left out. The tolerances in the tests, such as 24, are in this sum and not
    // per channel.
    int colourDistance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }

    /** The pixel of a row's name furthest from the background: its glyphs' own colour. */
    juce::Colour nameInkOf (TolvenFace& face, int row)
    {
        // Paints the whole face and keeps the pixel of the row's name box that lies furthest from
        // the background. Smoothed glyph edges are mixed with the background and lose to the full
        // strokes. With no name drawn the result is the background itself. The row must exist in
        // the current layout, since the index is not checked.
        const auto background = face.faceColours().background;
        juce::Image image (juce::Image::ARGB, face.getWidth(), face.getHeight(), true);
        {
            // The inner scope ends the Graphics before the pixels are read, so that the drawing
            // has reached the image.
            juce::Graphics g (image);
            face.paint (g);
        }
        const auto box = face.rowLayoutList()[(size_t)row].nameBox.getSmallestIntegerContainer();
        auto found = background;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (const auto p = image.getPixelAt (x, y);
                    colourDistance (p, background) > colourDistance (found, background))
                    found = p;
        return found;
    }
} // namespace

TEST_F (ShownFaceTest, FaceObjectARowThatSwitchedFlashes)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    state.rows[1].on = true;
    face->showState (state);
    // Tween 7 is the row flash. The clock has not moved since the second showState, so the colours
    // read below are those at its very start.
    EXPECT_TRUE (face->tween (7).isRunning());

    const auto& colours = face->faceColours();
    const auto distance = colourDistance;
    const auto nameInk = [this] (int row) { return nameInkOf (*face, row); };

    // Just switched on, the name starts from the tertiary tone; the row that stayed is in ink.
    EXPECT_LE (distance (nameInk (1), colours.textTertiary), 24);
    EXPECT_LE (distance (nameInk (0), colours.ink), 24);

    clock.advance (200);
    EXPECT_FALSE (face->tween (7).isRunning());
    EXPECT_LE (distance (nameInk (1), colours.ink), 24) << "the flash ends in the row's own colour";
}

// The refreshes that follow a switch change no switch: the row's flash runs on through them.
TEST_F (ShownFaceTest, FaceObjectAStateThatSwitchesNothingLetsTheFlashRunOn)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    state.rows[1].on = true;
    face->showState (state);
    // 30 ms stops the flash partway, since 200 ms is enough to end it. The assertion below makes
    // sure of that: were the name in ink already, the comparison with midway would prove nothing.
    clock.advance (30);
    const auto midway = nameInkOf (*face, 1);
    ASSERT_GT (colourDistance (midway, face->faceColours().ink), 24) << "still on its way";

    // The extra space makes this a different state, so showState can't pass it over as the one it
    // already shows, while the rows' switches stay as they were.
    state.headline += " ";
    face->showState (state);
    EXPECT_TRUE (face->tween (7).isRunning());
    EXPECT_LE (colourDistance (nameInkOf (*face, 1), midway), 6) << "the name is where the flash had it";
    clock.advance (200);
    EXPECT_LE (colourDistance (nameInkOf (*face, 1), face->faceColours().ink), 24);
}

TEST_F (ShownFaceTest, FaceObjectAnUnconfirmedSourcePickIsDroppedAfterThreeSeconds)
{
    const auto state = faceStateFile ("chain.json");
    face->showState (state);
    // The pick shows at once, before the program has confirmed it: the switch stands at 2 while
    // the state still says 0. The pick is held as pending, with -1 for none.
    fire ("source:2");
    EXPECT_EQ (face->pendingSourcePick(), 2);
    EXPECT_EQ (face->sourceSwitchPosition(), 2.0f);

    // The state still says Track: the switch holds the pick for a while.
    clock.advance (1000);
    face->showState (state);
    EXPECT_EQ (face->pendingSourcePick(), 2);
    EXPECT_EQ (face->tween (0).to, 2.0f);

    // 1000 + 2100 = 3100 ms since the click, just past the three seconds. The state shown at 1000
    // ms must not have restarted the wait, or the pick would still be held here.
    clock.advance (2100);
    face->showState (state);
    EXPECT_EQ (face->pendingSourcePick(), -1);
    EXPECT_EQ (face->tween (0).to, 0.0f);
}

// Preset clicked, then Track again before the state came: the last click is what shows.
TEST_F (ShownFaceTest, FaceObjectAPickBackToWhatPlaysLetsGoOfTheWaitingPick)
{
    const auto state = faceStateFile ("chain.json");
    face->showState (state);
    fire ("source:2");
    ASSERT_EQ (face->pendingSourcePick(), 2);
    // Picking what already plays needs no confirmation, so the pending pick is cleared and the
    // controller is told straight away, without waiting for the loop as other picks do.
    fire ("source:0");
    EXPECT_EQ (face->pendingSourcePick(), -1);
    EXPECT_EQ (face->tween (0).to, 0.0f);
    EXPECT_EQ (controller.last(), "onSource 0") << "Track is told at once";

    // The state that answers Track keeps the switch there.
    face->showState (state);
    EXPECT_EQ (face->tween (0).to, 0.0f);
    // While a pick waits the rows do not answer the pointer, so a zone found here shows that the
    // wait is over for them too.
    EXPECT_NE (face->zoneForPointer (zone ("name:0").bounds.getCentre()), nullptr);

    // The Preset click's posted call comes after the Track click: it no longer stands.
    runMessageLoopFor (50);
    // The call posted for source 2 gets its turn in the loop just run. If it still stood, it would
    // come after "onSource 0" and leave the program on Preset while the switch shows Track.
    EXPECT_FALSE (controller.calls.contains ("onSource 2")) << controller.calls.joinIntoString ("; ");
    EXPECT_EQ (controller.last(), "onSource 0");
}

// Two quick clicks whose events came before the loop turned: only the last one is told.
TEST_F (ShownFaceTest, FaceObjectOfTwoQuickSourcePicksTheLastIsTold)
{
    face->showState (faceStateFile ("chain.json"));
    fire ("source:1");
    fire ("source:2");
    // Both picks have posted a call by now, and the loop has not turned. The pending pick is
    // already the later one, and the earlier call must find itself overtaken when it runs.
    EXPECT_EQ (face->pendingSourcePick(), 2);
    runMessageLoopFor (50);
    EXPECT_FALSE (controller.calls.contains ("onSource 1")) << controller.calls.joinIntoString ("; ");
    EXPECT_EQ (controller.last(), "onSource 2");
}

// The program may leave a pick unanswered (Preset with no preset to play sends no new state):
// the switch still goes back and the rows answer the pointer again.
TEST_F (ShownFaceTest, FaceObjectAnUnansweredSourcePickEndsWithNoStateToEndIt)
{
    face->showState (faceStateFile ("chain.json"));
    const auto name = zone ("name:0").bounds.getCentre();
    ASSERT_NE (face->zoneForPointer (name), nullptr);
    fire ("source:2");
    ASSERT_EQ (face->pendingSourcePick(), 2);
    // The rows on show still belong to the old source, so they must not take a click while the
    // pick waits.
    EXPECT_EQ (face->zoneForPointer (name), nullptr);

    clock.advance (1000);
    EXPECT_EQ (face->pendingSourcePick(), 2) << "held for a while";
    // No showState comes in between, unlike in the test with a state that disagrees: the clock
    // alone has to end the pick, at 1000 + 2100 = 3100 ms.
    clock.advance (2100);
    EXPECT_EQ (face->pendingSourcePick(), -1);
    EXPECT_EQ (face->tween (0).to, 0.0f) << "the switch goes back to the track's own plug-ins";
    ASSERT_NE (face->zoneForPointer (name), nullptr);
    EXPECT_EQ (face->zoneForPointer (name)->kind, zk::name);
}

TEST_F (ShownFaceTest, FaceObjectPagesSlideInByTheirOrder)
{
    face->showState (faceStateFile ("chain.json"));
    auto& child = face->effectPageChild();

    // With no page open before, there is no order to compare, so the direction is 0 and the page
    // enters sideways. The clock stands still here, which is why the starting shift of 24 and
    // alpha 0 can be read exactly.
    face->setPage (facePageFor (2, 5));
    EXPECT_EQ (face->pageSlideDirection(), 0);
    EXPECT_EQ (child.getTransform().getTranslationX(), 24.0f) << "a page opened from none enters from the right";
    EXPECT_EQ (child.getAlpha(), 0.0f);
    clock.advance (200);
    EXPECT_TRUE (child.getTransform().isIdentity());
    EXPECT_EQ (child.getAlpha(), 1.0f);

    // The index decides the side: from 2 to 3 the page enters from below (+16), from 3 back to 2
    // from above (-16). The 200 ms between the pages let each slide end, so that the next shift
    // read is the start of its own slide.
    face->setPage (facePageFor (3, 5));
    EXPECT_EQ (child.getTransform().getTranslationY(), 16.0f);
    clock.advance (200);
    face->setPage (facePageFor (2, 5));
    EXPECT_EQ (child.getTransform().getTranslationY(), -16.0f);
    clock.advance (200);

    // Closing slides the page out to the right, then tells the controller.
    face->setPage (std::nullopt);
    // 90 ms is partway through the slide-out. The child is hidden and the controller told at the
    // end of it, not at the setPage call.
    clock.advance (90);
    EXPECT_GT (child.getTransform().getTranslationX(), 0.0f);
    clock.advance (200);
    EXPECT_FALSE (child.isVisible());
    EXPECT_TRUE (controller.calls.contains ("onPageClosed"));
    EXPECT_TRUE (controller.calls.contains ("onFadeOutDone"));
}

// Back and at once another effect page (Escape, then Return on the row the focus came back to): the
// page that opens slides in on the child that was still sliding out, and never fades away.
TEST_F (ShownFaceTest, FaceObjectAPageOpenedWhileTheLastOneSlidesOutSlidesIn)
{
    face->showState (faceStateFile ("chain.json"));
    auto& child = face->effectPageChild();
    face->setPage (facePageFor (0, 3, "Gate"));
    clock.advance (200);

    face->setPage (std::nullopt);
    clock.advance (60);
    ASSERT_GT (child.getTransform().getTranslationX(), 0.0f) << "the closed page slides out";
    // The clock has moved 60 ms since the close, so the slide-out has not reached its end, which
    // would hide the child. Opening must turn the same child round and do away with that ending.
    face->setPage (facePageFor (1, 3, "Compressor"));
    EXPECT_TRUE (child.isVisible());
    // Alpha and shift are taken as they are at the opening, without a fixed start value, because
    // the page takes over a child already in motion. What counts is the direction from here: alpha
    // up, shift down.
    const auto alphaAtOpen = child.getAlpha();
    const auto shiftAtOpen = child.getTransform().getTranslationX();
    clock.advance (60);
    EXPECT_GT (child.getAlpha(), alphaAtOpen) << "the new page fades in, not out";
    EXPECT_LT (child.getTransform().getTranslationX(), shiftAtOpen) << "and moves in from the right";

    // 60 + 60 + 200 = 320 ms since the close, longer than a whole slide-out takes. An ending left
    // over from the closed page would have hidden the child by now.
    clock.advance (200);
    EXPECT_TRUE (child.isVisible());
    EXPECT_TRUE (child.getTransform().isIdentity());
    EXPECT_EQ (child.getAlpha(), 1.0f);
    // The page that closed is told once, as after any slide-out.
    EXPECT_EQ (std::count (controller.calls.begin(), controller.calls.end(), juce::String ("onPageClosed")), 1);
}

// A list page left for another page and come back to by Back has its focus where it was.
TEST_F (ShownFaceTest, FaceObjectBackToAListPageFocusesThePartItWasOn)
{
    face->showState (faceStateFile ("chain.json"));
    const auto listPage = [] (const juce::String& id, int rowCount) { return listPageOf (id, id, rowCount); };
    face->setPage (listPage ("presets", 3));
    auto& chainList = face->chainListChild();
    // The list starts on its first row, and the down key takes it to the second, whose key is
    // "1:row": the row's index from 0, then the part.
    chainList.focusFirst();
    ASSERT_TRUE (chainList.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    const auto key = chainList.focusKey();
    ASSERT_EQ (key, "1:row");

    face->setPage (listPage ("units", 2));
    EXPECT_TRUE (chainList.focusKey().isEmpty()) << "another page starts unfocused";

    // The hook runs inside the controller's call and plays the program, which answers Back by
    // handing the earlier page over again. The focus has to come back although the page arrives
    // while the face is still handling the press.
    controller.during = [&]
    {
        if (controller.last() == "onPageBack")
            face->setPage (listPage ("presets", 3));
    };
    fire ("back");
    // The hook refers to locals of this test, so it is cleared once it has done its work.
    controller.during = nullptr;
    EXPECT_TRUE (controller.calls.contains ("onPageBack")) << controller.calls.joinIntoString ("|");
    EXPECT_EQ (chainList.focusKey(), key);
    // Back was fired as a zone, and its focus must not stay beside the list's: two places marked
    // at once would leave it open which of them the keys act on.
    EXPECT_EQ (face->focusedZone(), nullptr) << "the row given back holds the focus alone, not the back button too";
}

TEST_F (ShownFaceTest, FaceObjectAListPageShowsItsRowsInTheChainList)
{
    face->showState (faceStateFile ("chain.json"));
    // Index -1 and count 0 give a page with no place among the effect pages. Taking the effect off
    // as well sends it to the chain list and not to the effect page child.
    auto list = facePageFor (-1, 0, "Presets");
    list.effect = ui::FacePage::Effect::none;
    list.hasList = true;
    list.listId = "presets";
    ListRow row;
    row.kind = 6;
    row.title = "Warm vocal";
    // The same row twice: the list keeps duplicates and does not merge them, hence the two rows
    // expected below.
    list.rows = {row, row};
    face->setPage (list);

    auto& chainList = face->chainListChild();
    EXPECT_TRUE (chainList.isVisible());
    EXPECT_FALSE (face->effectPageChild().isVisible());
    EXPECT_EQ (chainList.rows().size(), 2u);
    EXPECT_EQ (chainList.getBounds(), juce::Rectangle<int> (1, 99, 396, 551));

    face->setPage (std::nullopt);
    // After the slide-out the list is hidden and its transform is back to identity. A shift left
    // on it would displace the next page that uses this list.
    clock.advance (300);
    EXPECT_FALSE (chainList.isVisible());
    EXPECT_TRUE (chainList.getTransform().isIdentity());
    EXPECT_TRUE (controller.calls.contains ("onPageClosed"));
}

TEST_F (ShownFaceTest, FaceObjectItsHandlerIsAGroupNamedForTheProgram)
{
    // JUCE gives a component a handler only when it has a native window, so this test needs the
    // shown face.
    auto* handler = face->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::group);
    EXPECT_EQ (handler->getTitle(), "HALVERIN");
    EXPECT_FALSE (handler->getActions().contains (juce::AccessibilityActionType::press));
}

TEST_F (FaceFixture, FaceObjectRoundedCornersClipThePaintWhenForced)
{
    EXPECT_FALSE (TolvenFace::roundedCorners()) << "this build's windows are square";
    EXPECT_TRUE (face->isOpaque());

    TolvenFace::roundedCorners() = true;
    // roundedCorners returns a reference to a flag shared by all faces, so it is turned on just
    // for the construction. The face decides its opacity there: it stays non-opaque below although
    // the flag is off again.
    TolvenFace rounded;
    TolvenFace::roundedCorners() = false;
    EXPECT_FALSE (rounded.isOpaque());

    juce::Image image (juce::Image::ARGB, 404, 760, true);
    {
        juce::Graphics g (image);
        // The paint reads the flag too, so it has to be on again here. The image starts
        // transparent, and the corner pixel's alpha of 0 shows that nothing was painted there.
        TolvenFace::roundedCorners() = true;
        rounded.paint (g);
        TolvenFace::roundedCorners() = false;
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (200, 400), rounded.faceColours().background);
}

TEST_F (FaceFixture, FaceObjectACustomBackgroundIsWrittenInUpperCaseHex)
{
    // The custom background is set through a free function and not on the face, which takes it up
    // at recolour. For the same reason the test has to undo it at its end, or the look would reach
    // past this test.
    ui::applyCustomBackground (juce::Colour (0xff1a2b3c), true);
    FaceSettingRow look;
    look.look = 2;
    FaceSettingRow other;
    other.look = 1;
    face->setSettingRows ({look, other});
    face->recolour();
    // The face adds the background row after the appearance row.
    ASSERT_EQ (face->shownSettings().size(), 3u);
    // The added row goes in at index 1 and pushes the second caller's row to index 2. Its text
    // leaves the alpha out: 0xff1a2b3c becomes "#1A2B3C".
    EXPECT_EQ (face->shownSettings()[1].look, 5);
    EXPECT_EQ (face->shownSettings()[1].text, "#1A2B3C");
    EXPECT_TRUE (face->shownSettings()[2].text.isEmpty());
    EXPECT_EQ (face->faceColours().background, juce::Colour (0xff1a2b3c));

    // Back to the stock look: the row goes.
    ui::applyCustomBackground ({}, false);
    // The settings list is back to the caller's two rows below without another recolour, so it has
    // to follow the look and can't be fixed when the rows are set.
    ui::setAppearanceOverride (std::nullopt);
    EXPECT_EQ (face->shownSettings().size(), 2u);
}

// ---- Relays ----------------------------------------------------------------------------------

TEST_F (FaceFixture, FaceRelaysAFolderClickWithoutAFolderDoesNothing)
{
    ListRow row;
    row.title = "Script";
    // linkPath is still empty here, and that alone stops the call: the same click further down,
    // with a path set, goes through.
    face->listRowClicked (row, TolvenFace::ListRowPart::folder, {10, 10}, {});
    EXPECT_TRUE (controller.calls.isEmpty());

    row.linkPath = "/home/me/Scripts";
    face->listRowClicked (row, TolvenFace::ListRowPart::folder, {10, 10}, {});
    EXPECT_EQ (controller.last(), "onOpenStepFolder /home/me/Scripts");
}

TEST_F (FaceFixture, FaceRelaysAListClickHoldsItsRowBandForTheCallOnly)
{
    face->setPage (facePageFor (0, 1));
    juce::Rectangle<float> during;
    // anchorArea is read from inside the controller's call, the one time it holds the row's band;
    // read after the call it is empty. A controller that needs it later has to copy it.
    controller.during = [&] { during = face->anchorArea; };

    ListRow row;
    row.title = "Gate";
    // The point's y of 65 lies in the first band, from 40 to 80. That band moves down by the
    // child's top and is widened from the list's 396 to 402, the face's width less a pixel on each
    // side.
    face->listRowClicked (row, TolvenFace::ListRowPart::open, {40, 65}, {{0, 40, 396, 40}, {0, 80, 396, 40}});
    const auto top = (float)face->effectPageChild().getY();
    EXPECT_EQ (during, juce::Rectangle<float> (1, top + 40, 402, 40));
    EXPECT_TRUE (face->anchorArea.isEmpty());
    const auto left = face->chainListChild().getX();
    EXPECT_EQ (controller.last(),
               "onListRowClicked Gate 1 " + juce::String (40 + left) + "," + juce::String (65 + (int)top));

    // Outside every row the band ends 2 above the point.
    face->listRowClicked (row, TolvenFace::ListRowPart::open, {40, 200}, {{0, 40, 396, 40}});
    // No band holds y 200, so one 40 high is made up that ends 2 above the point: 200 - 2 - 40 =
    // 158.
    EXPECT_EQ (during, juce::Rectangle<float> (1, top + 158, 402, 40));
}

// The list's click reaches the controller at the face's own point, in every layout: in the wide
// window the list stands in the right-hand column, and a menu opened at a point in the list's
// own coordinates stood over the ring, a column to the left of the row.
TEST_F (FaceFixture, FaceRelaysAListClickAtTheFacesPointInEveryLayout)
{
    for (const bool wide : {false, true})
    {
        face->setWide (wide);
        face->setPage (listPageOf ("Set-up", "set-up", 3));
        auto& list = face->chainListChild();
        ASSERT_TRUE (list.isVisible());
        ASSERT_TRUE (list.onRowClicked);
        controller.calls.clear();

        ListRow row;
        row.title = "Step";
        list.onRowClicked (row, TolvenFace::ListRowPart::name, {40, 65});
        // The callback gets a point in the list's own coordinates, and the controller must get it
        // with the list's position added. Taking the position from the list itself keeps the check
        // valid in both layouts.
        const auto expected = list.getPosition() + juce::Point<int> (40, 65);
        EXPECT_EQ (controller.last(), "onListRowClicked Step " + juce::String ((int)TolvenFace::ListRowPart::name) +
                                          " " + juce::String (expected.x) + "," + juce::String (expected.y))
            << (wide ? "wide" : "normal");
        if (wide)
            EXPECT_GT (list.getX(), 300) << "the list stands in the right-hand column";
        // Closed before the next round, so that the wide layout opens the page afresh and does not
        // inherit it from the normal one.
        face->setPage (std::nullopt);
    }
}

TEST_F (ShownFaceTest, FaceRelaysADeferredSourceChoiceWaitsForTheLoopAndNeverOutlivesTheFace)
{
    face->showState (faceStateFile ("chain.json"));
    fire ("source:1");
    EXPECT_FALSE (controller.calls.contains ("onSource 1")) << "deferred to the next turn of the loop";
    runMessageLoopFor (50);
    EXPECT_TRUE (controller.calls.contains ("onSource 1"));

    controller.calls.clear();
    fire ("source:2");
    // The call for source 2 is posted but has not run when the face goes. The loop then reaches
    // it, and it has to notice that its face is gone before touching it.
    face.reset();
    runMessageLoopFor (50);
    EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString ("; ");
}

TEST_F (ShownFaceTest, FaceRelaysWithReducedMotionEveryFadeTargetTakesEffectAtOnce)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    state.rows[1].on = true;

    // The flag is not part of the face, so it is on just while the state is taken in. The clock
    // does not move afterwards: the full 1.0 has to be there as soon as showState returns, where
    // the fade would otherwise begin at 0.
    motion::reducedMotion = true;
    face->showState (state);
    motion::reducedMotion = false;
    EXPECT_EQ (face->fadeValue ("0:1:Compressor"), 1.0f);
}

TEST_F (ShownFaceTest, FaceRelaysAStallStepsTheFadesByATenthOfASecond)
{
    auto state = faceStateFile ("chain.json");
    // With nothing playing, the face can go idle once the fade is over, which the last check looks
    // for.
    state.playing = false;
    face->showState (state);
    state.rows[1].on = true;
    face->showState (state);
    EXPECT_EQ (face->fadeValue ("0:1:Compressor"), 0.0f);
    EXPECT_TRUE (face->isActive());
    EXPECT_FALSE (face->isIdle());

    // Half a second without a frame moves the fade as far as a tenth of a second would.
    clock.advance (500);
    // The step is cut to 0.1 s however late the frame comes, and the fade lasts 0.12 s: 0.1 / 0.12
    // is about 0.83. Without the cut, 500 ms would finish the fade in one jump.
    EXPECT_NEAR (face->fadeValue ("0:1:Compressor"), 0.1f / 0.12f, 1e-4f);
    // Another 0.1 s would carry the sum to about 1.67; the fade stops at exactly 1.
    clock.advance (100);
    EXPECT_EQ (face->fadeValue ("0:1:Compressor"), 1.0f);
    EXPECT_TRUE (face->isIdle());
}

// ---- Zone layout -----------------------------------------------------------------------------

TEST_F (FaceFixture, ZoneLayoutFooterAndSource)
{
    face->showState (faceStateFile ("chain.json"));
    EXPECT_EQ (zone ("level").bounds, juce::Rectangle<float> (47, 717, 228, 28));
    EXPECT_EQ (zone ("mute").bounds, juce::Rectangle<float> (355, 716, 30, 30));
    EXPECT_EQ (zone ("levelicon").bounds, juce::Rectangle<float> (19, 717, 28, 28));
    EXPECT_EQ (zone ("mute").help, "Mute what HALVERIN plays. Your DAW still records.");

    // Three segments over 364 px: 121, 122 and 121.
    EXPECT_EQ (zone ("source:0").bounds, juce::Rectangle<float> (20, 339, 121, 38));
    // A segment starts where the one before it ends, so the spare pixel goes to the middle one and
    // no gap is left: 20 + 121 = 141, 141 + 122 = 263, 263 + 121 = 384.
    EXPECT_EQ (zone ("source:1").bounds, juce::Rectangle<float> (141, 339, 122, 38));
    EXPECT_EQ (zone ("source:2").bounds, juce::Rectangle<float> (263, 339, 121, 38));
    EXPECT_EQ (zone ("source:1").help, "Where the plug-ins you hear come from.");
}

TEST_F (FaceFixture, ZoneLayoutAPeakNotYetHeardKeepsTheWidthOfItsFigure)
{
    face->showState (faceStateFile ("chain.json"));
    // The width comes from a fixed figure and not from what is on show, so the zone can be pointed
    // at before a peak has been heard.
    const juce::String empty = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + "00.0";
    const auto peak = zone ("peak");
    EXPECT_FLOAT_EQ (peak.bounds.getWidth(), ui::textWidth (ui::numberFont (16.0f, 500, 0.0f), empty));
    EXPECT_GT (peak.bounds.getWidth(), 0.0f);
    EXPECT_EQ (peak.bounds.getHeight(), 18.0f);
    EXPECT_EQ (peak.help, "The loudest input since you armed the track. It turns red when the input clips. Click to "
                          "start again.");
}

TEST_F (FaceFixture, ZoneLayoutListsReadBackAsJsonInEveryMode)
{
    // Each case's zone list, kept beside the test's temporary files and read back by Python.
    const auto chain = faceStateFile ("chain.json");
    // The cases run in order on one face and build on each other: "wide" shows no state of its own
    // because the chain is still up from "normal". Moving or removing a case changes what the
    // later ones start from.
    struct Case
    {
        const char* name;
        std::function<void()> set;
        // A zone without a key still adds an empty entry, so the list "|||settings" stands for
        // three resize edges and then the settings button, and the strip's "||" for two.
        const char* expected; // keys in added order, joined by "|" (resize edges have none)
    };
    const Case cases[] = {
        {"normal", [&] { face->showState (chain); },
         "|||settings|shape|minify|close|peak|levelicon|level|mute|tab:0|tab:1|source:0|source:1|source:2|name:0|"
         "switch:0|name:1|switch:1|name:2|switch:2|add"},
        {"wide", [&] { face->setWide (true); },
         "|||settings|shape|minify|close|peak|levelicon|level|mute|tab:0|tab:1|source:0|source:1|source:2|name:0|"
         "switch:0|name:1|switch:1|name:2|switch:2|add"},
        {"strip", [&] { face->setStrip (true); }, "||level|mute|chain|expand"},
        {"strip-without-track", [&] { face->showState (faceStateDefaults()); }, "||chain|expand"},
        {"panel",
         [&]
         {
             // The strip and the wide window are turned off and the chain is shown again, since
             // the case before left the face in the strip with the default state.
             face->setStrip (false);
             face->setWide (false);
             face->showState (chain);
             face->setPanelMode (true);
         },
         // No resize edges, header, ring or footer in the panel.
         "tab:0|tab:1|source:0|source:1|source:2|name:0|switch:0|name:1|switch:1|name:2|switch:2|add"},
        {"settings",
         [&]
         {
             // The panel has to go first: in panel mode a request to open the settings page is
             // ignored.
             face->setPanelMode (false);
             face->setSettingsOpen (true);
         },
         "|||settings|shape|minify|close|back|levelicon|level|mute"},
        {"open-page", [&] { face->setPage (facePageFor (1, 5)); },
         "|||settings|shape|minify|close|back|pageup|pagedown|pageexplainer|levelicon|level|mute"},
    };

    const auto folder = processHome().getChildFile ("face-zones");
    folder.createDirectory();
    for (const auto& c : cases)
    {
        c.set();
        const auto file = folder.getChildFile (juce::String (c.name) + ".json");
        ASSERT_TRUE (file.replaceWithText (zoneListJson()));
        // The text goes through Python's parser before JUCE reads it, so JSON that one parser
        // alone would let pass still fails here. A result starting with "failed" is the helper's
        // report of an error.
        const auto parsed = pythonJson (file);
        ASSERT_FALSE (parsed.startsWith ("failed")) << c.name;

        juce::var list;
        ASSERT_TRUE (juce::JSON::parse (parsed, list).wasOk()) << c.name;
        juce::StringArray keys;
        // Zones scrolled out of view stay in the list with offView set. The expected keys name
        // just those in view, so the others are left out of the comparison.
        for (const auto& entry : *list.getArray())
            if (!(bool)entry["offView"])
                keys.add (entry["key"].toString());
        EXPECT_EQ (keys.joinIntoString ("|"), juce::String (c.expected)) << c.name << " in " << file.getFullPathName();
    }
}

// ---- Paint -----------------------------------------------------------------------------------

namespace
{
    // Paints once with the clip given and returns the names of the layers drawn, in order. What
    // the face skips because the clip misses it does not appear.
    juce::StringArray paintLayers (TolvenFace& face, juce::Rectangle<int> clip)
    {
        juce::StringArray layers;
        face.paintSpy = [&] (const char* name) { layers.add (name); };
        juce::Image image (juce::Image::ARGB, face.getWidth(), face.getHeight(), true);
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        face.paint (g);
        // The spy writes to a local of this function, so it must be gone before the function
        // returns, or the face's next paint would write to a dead array.
        face.paintSpy = nullptr;
        return layers;
    }
} // namespace

TEST_F (FaceFixture, FacePaintSkipsWhatTheRepaintDoesNotTouchAndOutlinesLast)
{
    face->showState (faceStateFile ("chain.json"));
    face->setWide (true);
    // In the wide window this square touches the ring but neither the header nor the list, which
    // stands in the right-hand column. The outline is drawn all the same, and last, so that no
    // layer covers it.
    const auto ringOnly = paintLayers (*face, {100, 100, 100, 100});
    EXPECT_TRUE (ringOnly.contains ("ring"));
    EXPECT_FALSE (ringOnly.contains ("listTop"));
    EXPECT_FALSE (ringOnly.contains ("header"));
    EXPECT_EQ (ringOnly[ringOnly.size() - 1], "outline");

    const auto whole = paintLayers (*face, face->getLocalBounds());
    EXPECT_TRUE (whole.contains ("listTop"));
    EXPECT_TRUE (whole.contains ("header"));
    EXPECT_EQ (whole[0], "background");
    EXPECT_EQ (whole[whole.size() - 1], "outline");

    // The normal window always draws its list column; the panel only its list.
    face->setWide (false);
    EXPECT_TRUE (paintLayers (*face, {100, 100, 100, 100}).contains ("listTop"));
    face->setPanelMode (true);
    EXPECT_EQ (paintLayers (*face, face->getLocalBounds()).joinIntoString (" "), "background listTop outline");
}

TEST_F (FaceFixture, FacePaintThePanelDrawsItsListUnderNoHeader)
{
    face->showState (faceStateFile ("chain.json"));
    face->setPanelMode (true);
    // The layout keeps the full window's coordinates even in the panel, so a top above 300 is
    // normal in a face 383 high. The bound also keeps the pixel read below inside the image: 300 -
    // 276 = 24.
    const auto top = face->rowLayoutList()[1].top;
    ASSERT_GT (top, 300.0f);

    juce::Image image (juce::Image::ARGB, 404, 383, true);
    {
        juce::Graphics g (image);
        face->paint (g);
    }
    // A row's top rule at face y t is drawn at t - 276.
    const auto& c = face->faceColours();
    // A row whose top is at 420, say, has its rule at 420 - 276 = 144. The second pixel, 20
    // further down, shows that the rule is a line and not a filled area.
    EXPECT_EQ (image.getPixelAt (200, (int)top - 276), c.separator);
    EXPECT_EQ (image.getPixelAt (200, (int)top - 276 + 20), c.background);
    EXPECT_EQ (face->panelHeaderHeight(), 276.0f);
}

TEST_F (FaceFixture, FacePaintTheStockColoursAndTheMetersBar)
{
    face->showState (faceStateDefaults());
    juce::Image image (juce::Image::ARGB, 404, 760, true);
    {
        juce::Graphics g (image);
        face->paint (g);
    }
    const auto& c = face->faceColours();
    EXPECT_EQ (image.getPixelAt (200, 400), c.background);
    EXPECT_EQ (image.getPixelAt (200, 49), c.separator);
    // In a face of 404 by 760 the last column is 403 and the last row 759, so these three points
    // lie on the left, bottom and right edges.
    EXPECT_EQ (image.getPixelAt (0, 300), c.control);
    EXPECT_EQ (image.getPixelAt (200, 759), c.control);
    EXPECT_EQ (image.getPixelAt (403, 300), c.control);
    EXPECT_EQ (image.getPixelAt (326, 106), c.lineFaint);
    EXPECT_EQ (image.getPixelAt (331, 237), c.lineFaint);
    // This point and the next lie one pixel outside the bar: x 331 and y 237 still belong to it, x
    // 332 and y 238 do not. Together they catch a bar that is a pixel too wide or too tall.
    EXPECT_EQ (image.getPixelAt (332, 200), c.background);
    EXPECT_EQ (image.getPixelAt (328, 238), c.background);
}

// ---- What the face draws without a zone of its own --------------------------------------------

namespace
{
    // The image returned outlives the canvas, because a juce::Image shares its pixels by reference
    // count.
    juce::Image paintedFace (TolvenFace& face)
    {
        Canvas canvas (face.getWidth(), face.getHeight());
        canvas.paintComponent (face, 1.0f);
        return canvas.image;
    }
} // namespace

TEST_F (FaceFixture, TheResizeGripShowsInTheCornerAndLightsWhileTheCornerIsPointedAt)
{
    face->showState (faceStateFile ("chain.json"));
    const auto& c = face->faceColours();
    // The offsets are taken from the mode's size. In the normal window of 404 by 760 the middles
    // are (392, 754), (395, 751) and (398, 748), a diagonal rising to the right.
    const auto w = face->modeWidth(), h = face->modeHeight();
    // The three squares' middles, lowest first.
    const juce::Point<int> dots[] = {{w - 12, h - 6}, {w - 9, h - 9}, {w - 6, h - 12}};

    auto image = paintedFace (*face);
    for (const auto& dot : dots)
    {
        EXPECT_LT (colourDistance (image.getPixelAt (dot.x, dot.y), c.textTertiary), 12) << dot.toString();
        // Being near the tertiary tone is not enough: if a theme had it close to the background,
        // an empty corner would pass. The second distance rules that out.
        EXPECT_GT (colourDistance (image.getPixelAt (dot.x, dot.y), c.background), 12) << dot.toString();
    }
    // Between the squares the corner stays plain.
    EXPECT_EQ (image.getPixelAt (w - 10, h - 6), c.background);

    const juce::Point<float> corner ((float)w - 6.0f, (float)h - 6.0f);
    face->mouseMove (mouseEventAt (corner, corner));
    ASSERT_EQ (face->hoverKindNow(), (int)zk::resizeEdge);
    image = paintedFace (*face);
    for (const auto& dot : dots)
        EXPECT_LT (colourDistance (image.getPixelAt (dot.x, dot.y), c.ink), 12) << dot.toString();

    // The strip has no grip.
    face->mouseExit (mouseEventAt ({-1.0f, -1.0f}, {-1.0f, -1.0f}));
    // The pointer has left by now. A grip still lit would be in ink, which is far from the
    // tertiary tone, and the last check would pass although the grip was drawn.
    face->setStrip (true);
    face->setSize (face->modeWidth(), face->modeHeight());
    image = paintedFace (*face);
    const auto sw = face->modeWidth(), sh = face->modeHeight();
    EXPECT_GT (colourDistance (image.getPixelAt (sw - 12, sh - 6), c.textTertiary), 12);
}

TEST_F (FaceFixture, WhileNoTrackIsFollowedTheListSaysWhatItWaitsFor)
{
    auto state = faceStateFile ("chain.json");
    state.trackCount = 0;
    state.sourceStep = -1;
    state.rows.clear();
    const auto& c = face->faceColours();
    const auto m = face->metrics();

    state.armHint = {};
    // This picture without a hint is the baseline. The cases change nothing but the hint, so a
    // pixel that differs from it belongs to the hint's text.
    face->showState (state);
    const auto without = paintedFace (*face);

    const struct
    {
        const char* hint;
        int lines;
    } cases[] = {
        {"Arm a track in Live to see its plug-ins.", 1},
        {"Bass and Lead Vocal are armed in Live, but nothing plays yet. The note says why.", 2},
    };
    for (const auto& t : cases)
    {
        state.armHint = t.hint;
        face->showState (state);
        const auto with = paintedFace (*face);
        juce::Rectangle<int> changed;
        int count = 0;
        for (int y = 0; y < with.getHeight(); ++y)
            for (int x = 0; x < with.getWidth(); ++x)
                if (with.getPixelAt (x, y) != without.getPixelAt (x, y))
                {
                    ++count;
                    // Grows the smallest box round the changed pixels, starting from the first one
                    // found, so that the empty box at the origin does not pull it to the corner.
                    changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({x, y, 1, 1});
                }
        EXPECT_GT (count, 60 * t.lines) << t.hint;
        EXPECT_GE (changed.getX(), (int)m.textLeft - 1) << t.hint;
        EXPECT_LE (changed.getRight(), (int)m.textRight + 1) << t.hint;
        EXPECT_GT (changed.getY(), (int)m.listTop) << t.hint << ": under the list's top";
        EXPECT_LE (changed.getHeight(), 40) << t.hint << ": within its 39 px box";
        // Works both ways: the one-line hint must stay within 22 px, and the long one must go past
        // it, which a hint cut off after its first line would not.
        EXPECT_EQ (changed.getHeight() > 22, t.lines > 1) << t.hint;
        // Drawn in the quiet text colour.
        int secondary = 0;
        // Smoothing mixes most edges with the background, so it is enough that more than ten
        // pixels come close to the quiet colour.
        for (int y = changed.getY(); y < changed.getBottom(); ++y)
            for (int x = changed.getX(); x < changed.getRight(); ++x)
                secondary += colourDistance (with.getPixelAt (x, y), c.textSecondary) < 40 ? 1 : 0;
        EXPECT_GT (secondary, 10) << t.hint;
    }
}

// A note the user opened on one list page is folded again when another page opens.
TEST_F (FaceFixture, FaceObjectANoteOpenedOnOnePageIsFoldedOnTheNext)
{
    face->showState (faceStateFile ("chain.json"));
    ListRow setting;
    setting.kind = 5;
    setting.title = "Buffer";
    setting.value = "128";
    ListRow note;
    note.kind = 7;
    note.title = "About the buffer.";
    note.foldable = true;
    note.folded = true;
    ui::FacePage page;
    page.title = "Headphones";
    page.identity = "headphones";
    page.rows = {setting, note};
    face->setPage (page);

    auto& list = face->chainListChild();
    ASSERT_EQ (list.laidRows().size(), 2u);
    ASSERT_TRUE (list.laidRows()[1].closedNote);
    // Presses the note's row, at index 1, which unfolds it. The page object is not touched: its
    // row still says folded.
    list.pressPart (1, ui::TolvenChainList::Part::row, {}, false);
    ASSERT_FALSE (list.laidRows()[1].closedNote);

    // The same page handed again keeps it open; another page folds it.
    face->setPage (page);
    // The page handed in again says folded, so the open state must live in the list and outweigh
    // the row's own flag as long as the page is the same.
    EXPECT_FALSE (list.laidRows()[1].closedNote);
    page.title = "Presets";
    page.identity = "presets";
    face->setPage (page);
    ASSERT_EQ (list.laidRows().size(), 2u);
    EXPECT_TRUE (list.laidRows()[1].closedNote) << "the note stayed open on the next page";
}

// A list page opened from the main view shows its first rows, wherever the last page's list was
// left; the same page handed again (a refresh) keeps its place.
TEST_F (FaceFixture, FaceObjectAListPageOpenedAfreshStartsAtItsTop)
{
    face->showState (faceStateFile ("chain.json"));
    const auto longPage = [] (const juce::String& title) { return listPageOf (title, title, 60); };
    auto& list = face->chainListChild();
    const auto firstShown = [&list]
    {
        const auto shown = list.rowBounds();
        // -1 stands for a list showing no row, so the final check for 0 can't be met by an empty
        // list.
        return shown.empty() ? -1 : shown.front().index;
    };

    face->setPage (longPage ("Presets"));
    list.scrollBy (800.0f);
    const auto scrolledTo = firstShown();
    // Without this the refresh check would pass on a list that had not scrolled at all, for
    // example with too few rows to leave its top.
    ASSERT_GT (scrolledTo, 0);
    face->setPage (longPage ("Presets"));
    EXPECT_EQ (firstShown(), scrolledTo) << "a refresh of the same page moved its list";

    face->setPage (std::nullopt);
    face->setPage (longPage ("Headphones"));
    EXPECT_EQ (firstShown(), 0) << "the new page opened where the last one was scrolled to";
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
namespace
{
    // The rows' numbers start at 10, apart from their indices 0 to 2, so a call that reported
    // indices would not match the expected "12 10".
    ui::FacePage draggableListPage (const juce::String& title)
    {
        ui::FacePage page;
        page.title = title;
        page.identity = title;
        page.effect = ui::FacePage::Effect::none;
        for (int i = 0; i < 3; ++i)
        {
            ListRow row;
            row.title = "Device " + juce::String (i);
            row.number = 10 + i;
            row.draggable = true;
            page.rows.push_back (row);
        }
        return page;
    }

    // Position and mouse-down position are the same point, so the event reports no distance from
    // its start. The list therefore has to remember for itself which row the press took hold of.
    juce::MouseEvent listMouseAt (ui::TolvenChainList& list, juce::Point<float> p)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list,
                                 juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
    }
} // namespace

// A row held in the list when another page takes its place is let go: its release moves nothing
// there. The same page given again keeps the drag, and its release moves the row.
TEST_F (FaceFixture, FaceObjectAnotherPageEndsTheListsRowDrag)
{
    face->showState (faceStateFile ("chain.json"));
    auto& list = face->chainListChild();
    for (const bool another : {true, false})
    {
        SCOPED_TRACE (another ? "another page" : "the same page again");
        face->setPage (draggableListPage ("Plug-ins"));
        ASSERT_EQ (list.laidRows().size(), 3u);
        controller.calls.clear();
        // Five pixels into the first row, so the release lands on row 0 and not on the border
        // above it.
        const auto top = juce::Point<float> (100.0f, list.laidRows()[0].y + 5.0f);
        list.mouseDown (listMouseAt (list, list.laidRows()[2].grip.getCentre()));
        list.mouseDrag (listMouseAt (list, top));
        // The page changes between the drag and the release. "Sends" carries the same row numbers
        // as "Plug-ins", so a drag that lived on would report "12 10" there as well and be caught.
        face->setPage (draggableListPage (another ? "Sends" : "Plug-ins"));
        list.mouseUp (listMouseAt (list, top));
        EXPECT_EQ (controller.calls.contains ("onListRowMoved 12 10"), !another)
            << controller.calls.joinIntoString (",");
    }
}
// The keys move the source switch: Tab goes on from the segment the switch shows while the pick
// waits, and from the segment it returns to when nothing answers the pick.
TEST_F (ShownFaceTest, FaceObjectTheKeysFocusFollowsTheSourceSwitch)
{
    face->showState (faceStateFile ("chain.json"));
    // Puts the keys' focus on the zone, presses Tab and returns the key of the zone it lands on.
    const auto tabFrom = [this] (const char* key)
    {
        EXPECT_TRUE (face->focusZoneNamed (key));
        face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
        return face->currentZoneKey();
    };
    const auto afterSwitch = tabFrom ("source:0");
    // Tab from the first segment lands on a row and not on source:1, so the whole switch is one
    // stop for Tab; the arrow keys move within it.
    ASSERT_TRUE (afterSwitch.startsWith ("switch:") || afterSwitch.startsWith ("name:")) << afterSwitch;

    ASSERT_TRUE (face->focusZoneNamed ("source:0"));
    ASSERT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    ASSERT_EQ (face->pendingSourcePick(), 1);
    EXPECT_EQ (face->currentZoneKey(), "source:1");
    // The rows do not answer the pointer while the pick waits, but the keys' order must not
    // change: Tab from source:1 reaches the same zone as from source:0 before.
    face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (face->currentZoneKey(), afterSwitch) << "Tab while the pick waits";

    // A click on another segment while the keys' ring stands on the switch takes the ring along.
    ASSERT_TRUE (face->focusZoneNamed ("source:1"));
    fire ("source:2");
    EXPECT_EQ (face->currentZoneKey(), "source:2");

    // Nothing answers: the switch goes back to the track's own plug-ins, and the ring with it.
    clock.advance (3200);
    // The clock has not moved since the picks, so the 3200 ms above are the whole wait, past the
    // limit of three seconds.
    ASSERT_EQ (face->pendingSourcePick(), -1);
    EXPECT_EQ (face->currentZoneKey(), "source:0");
    face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (face->currentZoneKey(), afterSwitch) << "Tab after the pick went";

    // The state moves the switch (another track plays a preset): the ring on it follows.
    ASSERT_TRUE (face->focusZoneNamed ("source:0"));
    auto preset = faceStateFile ("chain.json");
    preset.sourceKind = 2;
    // No pick is pending here: it is the new state alone that moves the switch from 0 to 2, and
    // the focus must follow it or the keys would act from a segment no longer chosen.
    face->showState (preset);
    EXPECT_EQ (face->currentZoneKey(), "source:2");
}

} // namespace quorlin::tolven::test
