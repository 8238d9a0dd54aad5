#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/NearlyEqual.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <limits>

namespace quorlin::tolven::test
{
namespace
{
    /** Presses, drags and releases on the face as JUCE would deliver them, in window coordinates. */
    struct FacePointer : FaceFixture
    {
        void SetUp() override
        {
            face->showState (faceStateFile ("chain.json"));
            controller.calls.clear();
        }

        juce::MouseEvent at (juce::Point<float> p) { return mouseEventAt (p, down); }

        void press (juce::Point<float> p)
        {
            down = p;
            face->mouseDown (at (p));
        }
        void drag (juce::Point<float> p) { face->mouseDrag (at (p)); }
        void release (juce::Point<float> p) { face->mouseUp (at (p)); }

        juce::Point<float> down;
    };
} // namespace

TEST_F (FacePointer, AReleaseOutsideMuteFiresNothingAndOneInsideFiresIt)
{
    const auto mute = zone ("mute").bounds;
    press (mute.getCentre());
    release (mute.getCentre().translated (0.0f, -20.0f - mute.getHeight()));
    EXPECT_FALSE (controller.calls.contains ("onMute 1")) << controller.calls.joinIntoString (",");

    press (mute.getCentre());
    drag (mute.getCentre().translated (5.0f, 5.0f));
    release (mute.getCentre().translated (5.0f, 5.0f));
    EXPECT_EQ (controller.calls.joinIntoString (","), "onMute 1");
}

TEST_F (FacePointer, TheLevelSlidersEndsGiveTheirLevelsAndTheReleaseRepeatsTheLast)
{
    const auto level = zone ("level").bounds;
    press ({level.getX(), level.getCentreY()});
    drag ({level.getRight() + 40.0f, level.getCentreY()});
    release ({level.getRight() + 40.0f, level.getCentreY()});
    EXPECT_EQ (controller.calls.joinIntoString (","), "onLevel -24 0,onLevel 12 0,onLevel 12 1");
    EXPECT_EQ (face->shownState().levelPosition, 1.0);
}

// A right-click on a row opens its menu where the user clicked, in the main face as in the
// drop-down's panel, whose window starts below the face's hidden header. The panel's right-click
// reaches the face as its holder's host hands it on (showRowMenuAt); its own press opens nothing,
// so the menu opens once. A row that can only be moved has no menu: the keys move it.
TEST_F (FacePointer, ARightClickOnARowGivesTheMenuThePointInTheWindow)
{
    for (const bool panel : {false, true})
    {
        SCOPED_TRACE (panel ? "the panel" : "the main face");
        face->setPanelMode (panel);
        auto state = faceStateFile ("chain.json");
        state.rows[0].look = 1;
        face->showState (state);
        const auto rightClick = [&] (int row)
        {
            controller.calls.clear();
            const auto bounds = zone ("name:" + juce::String (row)).bounds;
            const auto inWindow = juce::Point<float> (bounds.getX() + 60.0f, bounds.getBottom() - 4.0f)
                                      .translated (0.0f, -face->panelHeaderHeight());
            const auto now = juce::Time::getCurrentTime();
            face->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), inWindow,
                                               juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                               juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                               face.get(), face.get(), now, inWindow, now, 1, false));
            if (panel)
            {
                EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString (",");
                face->showRowMenuAt (inWindow);
            }
            return inWindow.roundToInt();
        };

        const auto at = rightClick (0);
        ASSERT_EQ (controller.calls.size(), 1) << controller.calls.joinIntoString (",");
        EXPECT_TRUE (controller.calls[0].endsWith (" " + juce::String (at.x) + "," + juce::String (at.y)))
            << controller.calls[0];

        rightClick (1);
        EXPECT_TRUE (controller.calls.isEmpty())
            << "a row that only moves opened a menu: " << controller.calls.joinIntoString (",");
    }
}

TEST_F (FacePointer, AResizeFromTheCornerIsNoClick)
{
    juce::Point<float> corner;
    for (const auto& z : face->zones())
        if (z.kind == ui::zoneKind::resizeEdge && z.index == 0)
            corner = z.bounds.getCentre();
    ASSERT_GT (corner.x, 0.0f);
    press (corner);
    drag (corner.translated (10.0f, 10.0f));
    release (corner.translated (10.0f, 10.0f));
    EXPECT_EQ (controller.calls.joinIntoString (","), "onResize 0,onWindowMoved,onResizeEnd");
}

TEST (FacePointerSlider, AReverbAtLessThanOnePercentIsOff)
{
    const juce::Rectangle<float> zone (100.0f, 0.0f, 224.0f, 28.0f); // a track of 200 px from x 112
    EXPECT_EQ (ui::sliderPercentAt (zone, 112.8f), 0);
    EXPECT_EQ (ui::reverbValueText (ui::sliderPercentAt (zone, 112.8f)), "off");
    EXPECT_EQ (ui::reverbValueText (ui::sliderPercentAt (zone, 212.0f)), "50 %");
    EXPECT_EQ (ui::sliderPercentAt (zone, 1000.0f), 100);
    EXPECT_EQ (ui::levelDbAt (zone, -10.0f), -24);
    EXPECT_EQ (ui::levelDbAt (zone, 312.0f), 12);
    EXPECT_EQ (ui::levelDbAt (zone, std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST (FacePointerSlider, TheWindowDragWaitsForMoreThanThreePixels)
{
    ui::PointerPress press;
    press.point = {100.0f, 100.0f};
    EXPECT_FALSE (press.movedBeyond ({103.0f, 100.0f}, ui::PointerPress::windowDragDistance));
    EXPECT_TRUE (press.movedBeyond ({103.5f, 100.0f}, ui::PointerPress::windowDragDistance));
    EXPECT_FALSE (press.movedBeyond ({100.0f, 104.0f}, ui::PointerPress::settingsDragDistance));
    EXPECT_TRUE (press.movedBeyond ({100.0f, 105.0f}, ui::PointerPress::settingsDragDistance));
}

TEST (FaceScroll, NearlyEqualUsesTheFloatTolerance)
{
    EXPECT_TRUE (ui::nearlyEqual (0.0f, 1.0e-39f));
    EXPECT_TRUE (ui::nearlyEqual (120.0f, 120.0f + 1.0e-5f));
    EXPECT_FALSE (ui::nearlyEqual (120.0f, 120.001f));
    EXPECT_FALSE (ui::nearlyEqual (0.0f, 1.0e-30f));
}

TEST_F (FacePointer, FaceScrollTheWheelMovesTheListByRowEdgesAndShowsItsIndicator)
{
    face->showState (faceStateFile ("many.json"));
    const auto most = face->alignedScroll();
    ASSERT_GT (most, 40.0f);
    const auto list = face->listViewportArea();
    const auto turn = [&] (float amount)
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = -amount / 120.0f;
        face->mouseWheelMove (at (list.getCentre()), wheel);
    };

    // Two turns of 30 over 40 px rows: raw 30 shows 40, raw 60 still 40.
    const auto firstTop = face->rowLayoutList().front().top;
    turn (30.0f);
    EXPECT_EQ (face->listScrollPosition(), 40.0f);
    EXPECT_TRUE (face->scrollIndicatorShown());
    EXPECT_EQ (face->rowLayoutList().front().top, firstTop - 40.0f);
    turn (30.0f);
    EXPECT_EQ (face->listScrollPosition(), 40.0f);
    turn (100000.0f);
    EXPECT_EQ (face->listScrollPosition(), most);
    turn (-100000.0f);
    EXPECT_EQ (face->listScrollPosition(), 0.0f);

    // The controller's scroll over the header moves nothing; over the list it does.
    EXPECT_FALSE (face->scrollAt ({200.0f, 25.0f}, 40.0f));
    EXPECT_TRUE (face->scrollAt (list.getCentre(), 40.0f));
    EXPECT_EQ (face->listScrollPosition(), 40.0f);
}

TEST_F (FacePointer, FaceScrollOverAnOpenPageOnlyThePageScrolls)
{
    face->showState (faceStateFile ("many.json"));
    face->setPage (ui::FacePage{});
    EXPECT_EQ (face->scrollRegionAt ({200.0f, 300.0f}), "page");
    face->scrollList (200.0f, true);
    EXPECT_EQ (face->listScrollPosition(), 0.0f);
}

// A wheel over the open page's header scrolls the page's list under it.
TEST_F (FacePointer, FaceScrollAWheelOverAPagesHeaderScrollsItsList)
{
    ui::FacePage page;
    page.title = "Presets";
    page.identity = "presets";
    page.effect = ui::FacePage::Effect::none;
    for (int i = 0; i < 40; ++i)
    {
        ListRow row;
        row.title = "Preset " + juce::String (i);
        row.canOpen = true;
        page.rows.push_back (row);
    }
    face->setPage (page);
    auto& list = face->chainListChild();
    ASSERT_GT (list.getContentHeight(), (float)list.getHeight());
    const auto header = juce::Point<float> (200.0f, 75.0f);
    ASSERT_LT (header.y, (float)list.getY());
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.5f;
    face->mouseWheelMove (at (header), wheel);
    EXPECT_GT (list.getScroll(), 0.0f);
}

// The open page comes again with every refresh: the tip of the setting under a pointer that
// stays follows its value, goes with its row, and comes back at the first move after the page
// closed and opened again (which cleared it).
TEST_F (FacePointer, APageRefreshedUnderAStillPointerKeepsTheTipOfTheSettingUnderIt)
{
    const auto pageWith = [] (const juce::String& value)
    {
        ui::FacePage page;
        page.title = "Headphones";
        page.identity = "headphones";
        page.effect = ui::FacePage::Effect::none;
        ListRow setting;
        setting.kind = 5;
        setting.title = "Level";
        setting.value = value;
        page.rows.push_back (setting);
        ListRow rule;
        rule.kind = 2;
        page.rows.push_back (rule);
        return page;
    };
    face->setPage (pageWith ("-6 dB"));
    auto& list = face->chainListChild();
    ASSERT_TRUE (list.isVisible());
    const auto moveTo = [&list] (juce::Point<float> p)
    {
        list.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &list, &list, juce::Time::getCurrentTime(), p,
                                          juce::Time::getCurrentTime(), 0, false));
    };
    const juce::Point<float> over (30.0f, 20.0f);
    moveTo (over);
    ASSERT_EQ (face->tipText(), "-6 dB");

    face->setPage (pageWith ("-6 dB"));
    EXPECT_EQ (face->tipText(), "-6 dB");
    face->setPage (pageWith ("-3 dB"));
    EXPECT_EQ (face->tipText(), "-3 dB") << "the tip kept the value the row no longer shows";

    auto gone = pageWith ("-3 dB");
    gone.rows.erase (gone.rows.begin());
    face->setPage (gone);
    EXPECT_TRUE (face->tipText().isEmpty()) << "the gone row's tip stayed: " << face->tipText();

    face->setPage (pageWith ("-3 dB"));
    moveTo (over);
    ASSERT_EQ (face->tipText(), "-3 dB");
    face->setPage (std::nullopt);
    face->setPage (pageWith ("-3 dB"));
    moveTo (over.translated (1.0f, 0.0f));
    EXPECT_EQ (face->tipText(), "-3 dB") << "the tip stayed away after the page came back";
}

// A press on the face takes the keys from the effect page and closes its explainer; one on the
// explainer's own button leaves it open for its release.
TEST_F (FacePointer, APressClearsTheEffectPagesFocusAndClosesItsExplainer)
{
    ui::FacePage page;
    page.title = "Gate";
    page.identity = "Gate1";
    page.effect = ui::FacePage::Effect::ofChain;
    face->setPage (page);
    auto& effect = face->effectPageChild();
    ASSERT_TRUE (effect.hasExplanation());
    ASSERT_TRUE (hasZone ("pageexplainer"));

    effect.toggleExplainer();
    effect.focusFirst();
    ASSERT_TRUE (effect.explanationOpen());
    ASSERT_TRUE (effect.hasZoneFocus());
    const auto mute = zone ("mute").bounds.getCentre();
    press (mute);
    EXPECT_FALSE (effect.explanationOpen()) << "the press left the explainer open";
    EXPECT_FALSE (effect.hasZoneFocus()) << "the press left the page's keyboard focus";
    release (mute);

    effect.toggleExplainer();
    ASSERT_TRUE (effect.explanationOpen());
    press (zone ("pageexplainer").bounds.getCentre());
    EXPECT_TRUE (effect.explanationOpen()) << "a press on the explainer's button closed it before its release";
}

// With an effect's page open the wheel goes to the page, even over a notice card that can
// scroll, and the card stays where it was.
TEST_F (FacePointer, FaceScrollAnOpenPageTakesTheWheelBeforeTheNoticeCard)
{
    auto state = faceStateFile ("chain.json");
    state.noticeShown = true;
    state.notice.id = 5;
    state.notice.title = "Your plug-in moved";
    for (int i = 0; i < 30; ++i)
        state.notice.text << " Line " << i << " of what HALVERIN noticed about this plug-in and its folder.";
    face->showState (state);
    ui::FacePage page;
    page.title = "Gate";
    page.identity = "Gate1";
    page.effect = ui::FacePage::Effect::ofChain;
    face->setPage (page);
    const auto card = face->noticeCardArea();
    ASSERT_FALSE (card.isEmpty());
    ASSERT_FALSE (face->noticeScrollStops().empty());
    ASSERT_GT (face->noticeScrollStops().back(), 0.5f);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.5f;
    face->mouseWheelMove (at (card.getCentre()), wheel);
    EXPECT_EQ (face->noticeScrollPosition(), 0.0f) << "the card took the wheel from the open page";
}

TEST_F (FacePointer, FaceScrollTheListsScrollBarShowsOnlyWhenItCanScroll)
{
    const auto paintAt = [&] (int x, int y)
    {
        juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
        juce::Graphics g (image);
        face->paint (g);
        return image.getPixelAt (x, y);
    };
    const auto list = face->listViewportArea();
    const auto barX = (int)face->metrics().textRight + 10;
    EXPECT_EQ (paintAt (barX, (int)list.getY() + 2), face->faceColours().background);
    face->showState (faceStateFile ("many.json"));
    EXPECT_EQ (paintAt (barX, (int)face->listViewportArea().getY() + 2), face->faceColours().lineStrong);
}

using RowDragOnFace = FacePointer;

TEST_F (RowDragOnFace, DraggingTheFirstRowBelowTheSecondReportsTheMoveOnce)
{
    const auto name = zone ("name:0").bounds;
    const auto second = face->rowLayoutList()[1];
    press (name.getCentre());
    drag (name.getCentre().translated (0.0f, 2.0f));
    EXPECT_FALSE (face->rowDragState().moved) << "not beyond 3 px";
    const auto below = name.getCentre().translated (0.0f, second.height + 4.0f);
    drag (below);
    EXPECT_TRUE (face->rowDragState().moved);
    EXPECT_EQ (face->rowDragState().target, 1);
    {
        // The lifted row's card is pressed, shifted with the pointer.
        juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
        juce::Graphics g (image);
        face->paint (g);
        const auto card = face->rowLayoutList()[0].rowBox.translated (0.0f, face->rowDragOffset (0));
        EXPECT_EQ (image.getPixelAt ((int)card.getCentreX() + 60, (int)card.getY() + 3),
                   face->faceColours().surfacePressed);
    }
    release (below);
    EXPECT_EQ (controller.calls.joinIntoString (","), "onRowMoved Gate 1");
    EXPECT_TRUE (face->rowDragState().dropped) << "it settles";

    // The same rows coming back leave the settle; a press elsewhere ends it.
    face->showState (faceStateFile ("chain.json"));
    EXPECT_TRUE (face->rowDragState().active());
    press ({200.0f, 25.0f});
    EXPECT_FALSE (face->rowDragState().active());
}

TEST_F (RowDragOnFace, EscapeOrARenamedRowEndsADragAndAPressWithoutMoveIsAClick)
{
    const auto name = zone ("name:0").bounds;
    press (name.getCentre());
    drag (name.getCentre().translated (0.0f, 50.0f));
    ASSERT_TRUE (face->rowDragState().moved);
    EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (face->rowDragState().active());
    release (name.getCentre().translated (0.0f, 50.0f));
    EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString (",");

    press (name.getCentre());
    drag (name.getCentre().translated (0.0f, 50.0f));
    auto renamed = faceStateFile ("chain.json");
    renamed.rows[1].name = "Another";
    face->showState (renamed);
    EXPECT_FALSE (face->rowDragState().active());

    controller.calls.clear();
    press (name.getCentre());
    release (name.getCentre());
    EXPECT_FALSE (face->rowDragState().active());
    EXPECT_FALSE (controller.calls.joinIntoString (",").contains ("onRowMoved"));
    EXPECT_FALSE (controller.calls.isEmpty()) << "the name's click";
}

TEST_F (RowDragOnFace, OnlyEscapeEndsADragAndKeysAfterTheDropLeaveTheSettle)
{
    const auto name = zone ("name:0").bounds;
    const auto below = name.getCentre().translated (0.0f, face->rowLayoutList()[1].height + 4.0f);
    press (name.getCentre());
    drag (below);
    ASSERT_TRUE (face->rowDragState().moved);
    // A key pressed while the row is held leaves it held.
    face->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    face->keyPressed (juce::KeyPress ('a'));
    EXPECT_TRUE (face->rowDragState().moved);
    release (below);
    EXPECT_EQ (controller.calls.joinIntoString (","), "onRowMoved Gate 1");
    ASSERT_TRUE (face->rowDragState().dropped);
    // Nor does a key cut the dropped row's settle short; Escape then means what it always means.
    face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_FALSE (face->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "no page to go back from";
    EXPECT_TRUE (face->rowDragState().active());
}

using FaceHover = FacePointer;

TEST_F (FaceHover, ThePeakTakesThePointerOnlyWhileLitAndAPendingPickBlocksRowsNotTheHeader)
{
    ASSERT_TRUE (hasZone ("peak"));
    const auto peak = zone ("peak").bounds.getCentre();
    EXPECT_EQ (face->zoneForPointer (peak), nullptr) << "not pointed out, no glow, no clip";

    const auto name = zone ("name:0").bounds.getCentre();
    const auto settings = zone ("settings").bounds.getCentre();
    ASSERT_NE (face->zoneForPointer (name), nullptr);
    if (!showOnDesktop())
        GTEST_SKIP() << "a source pick waits only on a shown face: needs an X display";
    fire ("source:1");
    ASSERT_GE (face->pendingSourcePick(), 0);
    EXPECT_EQ (face->zoneForPointer (name), nullptr);
    ASSERT_NE (face->zoneForPointer (settings), nullptr);
    EXPECT_EQ (face->zoneForPointer (settings)->kind, ui::zoneKind::settings);
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
TEST_F (RowDragOnFace, TheZonesOfSettlingRowsStandWhereTheRowsShowAndGoBackAfter)
{
    const auto first = zone ("name:0").bounds;
    const auto second = zone ("name:1").bounds;
    const auto h = face->rowLayoutList()[1].height;
    press (first.getCentre());
    drag (first.getCentre().translated (0.0f, 2.0f));
    drag (first.getCentre().translated (0.0f, h + 4.0f));
    release (first.getCentre().translated (0.0f, h + 4.0f));
    ASSERT_TRUE (face->rowDragState().dropped);

    // Off screen the glide snaps: the dropped row stands in the second place, the second in the first.
    EXPECT_EQ (zone ("name:0").bounds.getY(), second.getY());
    EXPECT_EQ (zone ("name:1").bounds.getY(), first.getY());
    ASSERT_NE (face->zoneForPointer (first.getCentre()), nullptr);
    EXPECT_EQ (face->zoneForPointer (first.getCentre())->index, 1) << "the row that shows there";
    EXPECT_EQ (face->listRowAt (first.getCentre()), 1);

    // The settle ends (a press elsewhere): the zones are the rows' own again on the next turn.
    press ({200.0f, 25.0f});
    EXPECT_FALSE (face->rowDragState().active());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (zone ("name:0").bounds, first);
    EXPECT_EQ (zone ("name:1").bounds, second);
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// The first row held below the second: the second slides up into the first place, and the drop
// mark stands under it where the held row will land, not on the list's top rule.
TEST_F (RowDragOnFace, TheDropMarkStandsWhereTheHeldRowLands)
{
    const auto rows = face->rowLayoutList();
    const auto first = zone ("name:0").bounds;
    press (first.getCentre());
    drag (first.getCentre().translated (0.0f, 2.0f));
    drag (first.getCentre().translated (0.0f, rows[1].height + 12.0f));
    ASSERT_EQ (face->rowDragState().target, 1);

    juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
    {
        juce::Graphics g (image);
        face->paint (g);
    }
    const auto x = (int)face->metrics().textRight - 60;
    const auto markAt = [&] (float y)
    {
        const auto row = juce::roundToInt (y - 1.0f);
        return image.getPixelAt (x, row) == face->faceColours().ink &&
               image.getPixelAt (x, row + 1) == face->faceColours().ink;
    };
    EXPECT_FALSE (markAt (rows[0].top)) << "the mark stands on the top of the row that slid up";
    EXPECT_TRUE (markAt (rows[0].top + rows[1].height)) << "no mark under the row that slid up";
    release (first.getCentre().translated (0.0f, rows[1].height + 12.0f));
}

TEST_F (FacePointer, TheHearPillTogglesWithinThreePixelsAndDragsTheWindowBeyond)
{
    auto state = faceStateFile ("tuner.json");
    face->showState (state);
    controller.calls.clear();
    ASSERT_TRUE (hasZone ("hear"));
    const auto pill = zone ("hear").bounds;
    EXPECT_EQ (pill.getY(), 10.0f);
    EXPECT_EQ (pill.getHeight(), 30.0f);
    const auto c = pill.getCentre();

    press (c);
    drag (c.translated (3.0f, 0.0f));
    release (c.translated (3.0f, 0.0f));
    EXPECT_EQ (controller.calls.joinIntoString (","), "onHear 1") << "3 px is still a click";

    controller.calls.clear();
    press (c);
    drag (c.translated (3.5f, 0.0f));
    drag (c.translated (6.0f, 0.0f));
    release (c.translated (6.0f, 0.0f));
    EXPECT_EQ (controller.calls.joinIntoString (","), "onWindowDrag 0,onWindowDrag 1,onWindowDrag 2");

    // While hearing, the click turns it back; where the switch isn't offered there is no pill.
    state.comparing = true;
    face->showState (state);
    controller.calls.clear();
    fire ("hear");
    EXPECT_EQ (controller.calls.joinIntoString (","), "onHear 0");
    state.canCompare = false;
    face->showState (state);
    EXPECT_FALSE (hasZone ("hear"));
}
// A state that comes while the button is down may put another row where the press was (another
// track armed): the release is no click on that row, and a slider ends on the send it moved.
TEST_F (FacePointer, APressOutlivedByItsRowActsOnNoOtherRow)
{
    auto other = faceStateFile ("chain.json");
    other.rows[0].name = "Other Gate";
    const auto button = zone ("switch:0").bounds.getCentre();
    press (button);
    face->showState (other);
    release (button);
    EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString (",");

    press (button);
    face->showState (other);
    release (button);
    EXPECT_EQ (controller.calls.joinIntoString (","), "onRowSwitch Other Gate") << "the same row is still a click";

    controller.calls.clear();
    face->setListTab (1);
    fire ("send:1");
    const auto slider = zone ("reverb").bounds;
    press ({slider.getX() + 12.0f, slider.getCentreY()});
    drag ({slider.getRight(), slider.getCentreY()});
    auto moved = faceStateFile ("chain.json");
    moved.sendRows[1].name = "Return B";
    moved.sendRows[1].ownSendIndex = 1;
    face->showState (moved);
    drag ({slider.getX() + 40.0f, slider.getCentreY()});
    release ({slider.getX() + 40.0f, slider.getCentreY()});
    EXPECT_EQ (controller.calls.joinIntoString (","), "onSendLevel 0 0 0,onSendLevel 0 100 0,onSendLevel 0 100 1");
}

TEST_F (RowDragOnFace, AWheelTurnWhileARowIsHeldKeepsItUnderThePointer)
{
    face->showState (faceStateFile ("many.json"));
    ASSERT_GT (face->alignedScroll(), 40.0f);
    const auto name = zone ("name:0").bounds;
    const auto rowTop = [this] (int index)
    {
        for (const auto& layout : face->rowLayoutList())
            if (layout.index == index)
                return layout.top + face->rowDragOffset (index);
        return -1.0f;
    };
    const auto heldTop = rowTop (0);
    const auto held = name.getCentre().translated (0.0f, 10.0f);
    press (name.getCentre());
    drag (held);
    ASSERT_TRUE (face->rowDragState().moved);
    ASSERT_EQ (rowTop (0), heldTop + 10.0f);

    // The list scrolls one row on under the held row: the row stays where the pointer holds it
    // and lands past the row that scrolled by.
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -40.0f / 120.0f;
    face->mouseWheelMove (at (held), wheel);
    ASSERT_EQ (face->listScrollPosition(), 40.0f);
    EXPECT_EQ (rowTop (0), heldTop + 10.0f);
    EXPECT_EQ (face->rowDragState().target, 1);
    release (held);
    EXPECT_EQ (controller.calls.joinIntoString (","), "onRowMoved One 1");
}

TEST_F (RowDragOnFace, ARowHeldWhileTheLinesAboveTheListGrowStaysUnderThePointer)
{
    auto state = faceStateFile ("chain.json");
    state.whyText = "Your track's own plug-ins.";
    face->showState (state);
    const auto name = zone ("name:0").bounds;
    const auto held = name.getCentre().translated (0.0f, 50.0f);
    press (name.getCentre());
    drag (held);
    ASSERT_TRUE (face->rowDragState().moved);
    const auto shownTop = face->rowLayoutList()[0].top + face->rowDragOffset (0);

    state.whyText = "Your track's own plug-ins, read from the Set you saved last, with every setting "
                    "the DAW told since, and the ones you changed here on top of them.";
    face->showState (state);
    ASSERT_TRUE (face->rowDragState().moved) << "the same rows";
    ASSERT_NE (face->rowLayoutList()[0].top, name.getY() - 1.0f) << "the list moved down";
    EXPECT_EQ (face->rowLayoutList()[0].top + face->rowDragOffset (0), shownTop);
}
TEST_F (RowDragOnFace, ARowHeldWhenThePageOrTheStripTakesTheListsPlaceMovesNothing)
{
    const std::vector<std::pair<const char*, std::function<void (ui::TolvenFace&)>>> takeovers{
        {"settings", [] (ui::TolvenFace& f) { f.setSettingsOpen (true); }},
        {"strip", [] (ui::TolvenFace& f) { f.setStrip (true); }},
        {"page", [] (ui::TolvenFace& f) { f.setPage (listPageOf ("Row", "id", 3)); }},
    };
    for (const auto& [what, takeOver] : takeovers)
    {
        SCOPED_TRACE (what);
        face->setSettingsOpen (false);
        face->setStrip (false);
        face->setPage (std::nullopt);
        const auto name = zone ("name:0").bounds;
        const auto below = name.getCentre().translated (0.0f, face->rowLayoutList()[1].height + 4.0f);
        press (name.getCentre());
        drag (below);
        ASSERT_TRUE (face->rowDragState().moved);
        controller.calls.clear();
        takeOver (*face);
        EXPECT_FALSE (face->rowDragState().active());
        drag (below.translated (0.0f, 1.0f));
        release (below);
        EXPECT_FALSE (controller.calls.joinIntoString (",").contains ("onRowMoved"))
            << controller.calls.joinIntoString (",");
    }
}

// The track goes (or a set-up walk takes the list's place) while a row is held: the rows are
// gone, so the drag is; the same rows coming back before the release move nothing.
TEST_F (RowDragOnFace, ARowHeldWhileItsRowsLeaveTheStateMovesNothingWhenTheyComeBack)
{
    const std::vector<std::pair<const char*, std::function<void (FaceState&)>>> departures{
        {"no track", [] (FaceState& s)
         {
             s.trackCount = 0;
             s.sourceStep = -1;
         }},
        {"set-up steps", [] (FaceState& s) { s.steps = faceStateFile ("walk.json").steps; }},
    };
    for (const auto& [what, depart] : departures)
    {
        SCOPED_TRACE (what);
        const auto rows = faceStateFile ("chain.json");
        face->showState (rows);
        const auto name = zone ("name:0").bounds;
        const auto below = name.getCentre().translated (0.0f, face->rowLayoutList()[1].height + 4.0f);
        press (name.getCentre());
        drag (below);
        ASSERT_TRUE (face->rowDragState().moved);

        auto gone = rows;
        depart (gone);
        face->showState (gone);
        ASSERT_TRUE (face->rowLayoutList().empty()) << "the rows must leave";
        EXPECT_FALSE (face->rowDragState().active()) << "the held row's list went";
        EXPECT_EQ (face->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

        controller.calls.clear();
        face->showState (rows);
        drag (below.translated (0.0f, 1.0f));
        release (below);
        EXPECT_FALSE (controller.calls.joinIntoString (",").contains ("onRowMoved"))
            << controller.calls.joinIntoString (",");
        EXPECT_FALSE (face->rowDragState().active());
    }
}

TEST_F (FacePointer, APressOnANoticeOrAStepActsOnlyOnTheOneItWentDownOn)
{
    auto first = faceStateFile ("chain.json");
    first.noticeShown = true;
    first.notice.id = 5;
    first.notice.canPutAway = true;
    first.notice.button = "Show me";
    first.notice.action = 5;
    first.notice.title = "Your plug-in moved";
    first.notice.text = "The Compressor moved to a new folder. HALVERIN plays it from there.";
    // The next notice lays out the same card: its buttons stand where the first one's stood.
    auto next = first;
    next.notice.id = 6;
    next.notice.title = "Your plug-in stayed";
    next.notice.text = "The Compressor stayed in its old folder. HALVERIN plays it from there.";

    // The same notice whose button now says another thing, as "Use 256 samples" turns to 512.
    auto otherWord = first;
    otherWord.notice.button = "Show them";

    auto walk = faceStateFile ("walk.json");
    walk.dawName = "REAPER";
    auto otherStep = walk;
    otherStep.steps[1].key = "other";
    otherStep.steps[1].id = SetUpStep::Id::Interface;
    // The same step whose button now says another thing, as "Try it" turns from "Done" to "Unmute".
    auto otherButton = walk;
    otherButton.steps[1].button = "Show where";
    // The same step and word in the walk of a DAW followed since, as HALVERIN follows the DAW that
    // holds its driver by itself: its install button would install that DAW's script.
    auto otherDaw = walk;
    otherDaw.dawName = "Bitwig Studio";
    // That DAW's walk starts at its own first step: a Next pressed on the last one's skips it.

    struct Case
    {
        const char* key;
        const FaceState* before;
        const FaceState* during;
    };
    for (const auto& c : {Case{"noticeclose", &first, &next}, Case{"notice", &first, &next},
                          Case{"notice", &first, &otherWord}, Case{"stepbutton:1", &walk, &otherStep},
                          Case{"stepbutton:1", &walk, &otherButton}, Case{"stepbutton:1", &walk, &otherDaw},
                          Case{"walknext", &walk, &otherDaw}})
    {
        SCOPED_TRACE (c.key);
        face->showState (*c.before);
        const auto at = zone (c.key).bounds.getCentre();
        controller.calls.clear();
        press (at);
        face->showState (*c.during);
        ASSERT_TRUE (zone (c.key).bounds.contains (at));
        release (at);
        EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString (",");

        // The same one shown again still takes the click.
        face->showState (*c.before);
        press (at);
        face->showState (*c.before);
        release (at);
        EXPECT_FALSE (controller.calls.isEmpty());
    }
}

// A page's walk answers Previous and Next for the page they went down on: another DAW's page that
// opened under the press starts on its own step.
TEST_F (FacePointer, APressOnAPageWalkMovesOnlyThePageItWentDownOn)
{
    const auto walk = faceStateFile ("walk.json");
    const auto pageFor = [&] (const char* daw)
    {
        ui::FacePage page;
        page.title = "Set up";
        page.identity = daw;
        page.hasList = true;
        page.listId = "daw";
        page.walkSteps = walk.steps;
        page.walkStep = 0;
        ListRow folder;
        folder.kind = 9;
        folder.title = "Script folder";
        page.rows = {folder};
        return page;
    };
    for (const bool otherPage : {true, false})
    {
        SCOPED_TRACE (otherPage ? "another page" : "the same page");
        face->setPage (pageFor ("Live"));
        ASSERT_TRUE (hasZone ("walknext"));
        const auto at = zone ("walknext").bounds.getCentre();
        controller.calls.clear();
        press (at);
        face->setPage (pageFor (otherPage ? "REAPER" : "Live"));
        ASSERT_TRUE (zone ("walknext").bounds.contains (at));
        release (at);
        EXPECT_EQ (controller.calls.joinIntoString (",").contains ("onWalk 1 "), !otherPage)
            << controller.calls.joinIntoString (",");
        face->setPage (std::nullopt);
    }
}

// A settings row's button does what its word says: "Check now" that turned into "Install now" as
// the download finished under the press is another button, and its release installs nothing.
TEST_F (FacePointer, APressOnASettingsButtonCountsOnlyWhileTheButtonKeepsItsWord)
{
    FaceSettingRow heading, updates;
    heading.look = 4;
    heading.title = "HALVERIN";
    updates.title = updates.setting.title = "Updates";
    updates.setting.id = 14;
    updates.text = updates.setting.text = "Up to date";
    updates.setting.button = updates.extraText = "Check now";
    auto ready = updates;
    ready.text = ready.setting.text = "Version 1.2.0 is ready";
    ready.setting.button = ready.extraText = "Install now";

    face->setSettingRows ({heading, updates});
    face->setSettingsOpen (true);
    clock.advance (1000.0 / 60.0);
    const auto at = zone ("setting:1").bounds.getCentre();

    controller.calls.clear();
    press (at);
    face->setSettingRows ({heading, ready});
    ASSERT_TRUE (zone ("setting:1").bounds.contains (at));
    release (at);
    EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString (",");

    // The row that keeps its button still takes the click, whatever its text says meanwhile.
    face->setSettingRows ({heading, updates});
    press (at);
    auto checking = updates;
    checking.text = checking.setting.text = "Checking";
    face->setSettingRows ({heading, checking});
    release (at);
    EXPECT_FALSE (controller.calls.isEmpty());
}

// A take's button follows the take while it keeps its word: the percent moves on under the press
// (the card's text, the row's detail) and the click still counts. When the print ends under the
// press, "Cancel" has become "Use dry take", and the release does nothing.
TEST_F (FacePointer, APressOnATakesButtonCountsWhileTheButtonKeepsItsWord)
{
    auto printing = faceStateFile ("chain.json");
    printing.noticeShown = true;
    printing.notice.id = 53;
    printing.notice.take = "take-3";
    printing.notice.minor = true;
    printing.notice.action = 11;
    printing.notice.button = "Cancel";
    printing.notice.title = "Printing";
    printing.notice.text = juce::String::fromUTF8 ("Printing Take 3 \u2026 40 %");
    FaceRow take;
    take.name = "Take 3";
    take.takeKey = "take-3";
    take.takeButton = "Cancel";
    take.takeCommand = 11;
    take.detail = "printing 40 %";
    take.look = 5;
    printing.rows.push_back (take);
    const auto button = "button:" + juce::String ((int)printing.rows.size() - 1);

    auto further = printing;
    further.notice.text = juce::String::fromUTF8 ("Printing Take 3 \u2026 41 %");
    further.rows.back().detail = "printing 41 %";
    auto printed = printing;
    printed.notice.action = 12;
    printed.notice.button = "Use dry take";
    printed.notice.canPutAway = true;
    printed.notice.text = "Take 3 is printed into the Set.";
    printed.rows.back().takeButton = "Use dry take";
    printed.rows.back().takeCommand = 12;
    printed.rows.back().detail = "printed";

    for (const auto* key : {"notice", button.toRawUTF8()})
    {
        SCOPED_TRACE (key);
        for (const auto& [during, counts] :
             {std::pair<const FaceState*, bool>{&further, true}, std::pair<const FaceState*, bool>{&printed, false}})
        {
            face->showState (printing);
            const auto at = zone (key).bounds.getCentre();
            controller.calls.clear();
            press (at);
            face->showState (*during);
            ASSERT_TRUE (zone (key).bounds.contains (at));
            release (at);
            EXPECT_EQ (!controller.calls.isEmpty(), counts) << controller.calls.joinIntoString (",");
        }
    }
}

// The level is kept only once its gesture ends. A state that takes the slider away while it is
// held (the set-up walk in the window, the strip's face for no track) still ends the gesture there,
// on the last level, once; the release then does nothing more.
TEST_F (FacePointer, ALevelSliderThatGoesWhileHeldEndsOnItsLastLevel)
{
    auto walk = faceStateFile ("walk.json");
    auto noTrack = faceStateFile ("chain.json");
    noTrack.trackCount = 0;
    noTrack.sourceStep = -1;
    const std::vector<std::tuple<const char*, bool, FaceState>> takeovers{
        {"the walk", false, walk},
        {"no track in the strip", true, noTrack},
    };
    for (const auto& [what, inStrip, takeover] : takeovers)
    {
        SCOPED_TRACE (what);
        face->setStrip (inStrip);
        face->showState (faceStateFile ("chain.json"));
        controller.calls.clear();
        const auto level = zone ("level").bounds;
        press ({level.getX(), level.getCentreY()});
        drag ({level.getRight() + 40.0f, level.getCentreY()});
        face->showState (takeover);
        ASSERT_FALSE (hasZone ("level"));
        drag ({level.getX() + 40.0f, level.getCentreY()});
        release ({level.getX() + 40.0f, level.getCentreY()});
        EXPECT_EQ (controller.calls.joinIntoString (","), "onLevel -24 0,onLevel 12 0,onLevel 12 1");
    }
    face->setStrip (false);
}

} // namespace quorlin::tolven::test
