// The face shown on a desktop window of its own, as a screen reader reaches and leaves its zones.

#include "tests/support/Canvas.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/SetupWalk.h"
#include "ui/sharedwords/ChainRowWords.h"
#include "ui/sharedwords/SettingsPageRows.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/SpokenText.h"
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/windowtexts/SettingRows.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
/** A face on a desktop window of its own, shown, as the screen reader reaches it. */
struct ShownAccessibleFace : FaceFixture
{
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        face->addToDesktop (0);
        face->setVisible (true);
        face->setOnScreen (true);
    }

    ui::AccessibleZone* standIn (const juce::String& key) const
    {
        for (const auto& zone : face->accessibleZones())
            if (zone->descriptor().key == key)
                return zone.get();
        return nullptr;
    }

    /** A screen reader's press on the zone's stand-in; false when there is none. */
    bool pressStandIn (const juce::String& key) const
    {
        if (auto* zone = standIn (key))
            if (auto* handler = zone->getAccessibilityHandler())
                return handler->getActions().invoke (juce::AccessibilityActionType::press);
        return false;
    }
};
} // namespace

// A screen reader's press on a button under the list's visible rows scrolls the list to it and
// presses it: the add rows of the plug-ins and of the sends, below ten rows.
TEST_F (ShownAccessibleFace, AReaderPressOnAnAddRowBelowTheVisibleRowsScrollsToItAndPressesIt)
{
    const struct
    {
        const char* key;
        int tab;
        const char* call;
    } cases[] = {{"add", 0, "onAddPlugin"}, {"addsend", 1, "onAddSend"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        auto state = faceStateFile ("many.json");
        state.canAddPlugin = state.canAddSend = true;
        for (size_t i = 0; i < state.rows.size(); ++i)
        {
            auto send = state.rows[i];
            send.ownSendIndex = (int)i;
            state.sendRows.push_back (send);
        }
        face->showState (state);
        if (c.tab != 0)
            fire ("tab:" + juce::String (c.tab));
        ASSERT_NE (standIn (c.key), nullptr);
        ASSERT_TRUE (zone (c.key).offView) << "the list shows its end already";
        controller.calls.clear();

        EXPECT_TRUE (pressStandIn (c.key));
        EXPECT_TRUE (controller.last().startsWith (c.call)) << controller.calls.joinIntoString ("|");
        EXPECT_FALSE (zone (c.key).offView) << "the list left the row out of view";
        fire ("tab:0");
    }
}

TEST_F (ShownAccessibleFace, ScreenReadersReachTheZonesAndTheFocusRequestWaitsForTheLoop)
{
    face->showState (faceStateFile ("chain.json"));

    auto* settings = standIn ("settings");
    ASSERT_NE (settings, nullptr);
    auto* handler = settings->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (controller.last(), "onSettings");

    auto* gate = standIn ("switch:0");
    ASSERT_NE (gate, nullptr);
    EXPECT_TRUE (gate->descriptor().checkable);
    EXPECT_TRUE (gate->descriptor().checked);
    EXPECT_EQ (standIn ("switch:1")->descriptor().checked, false);

    ASSERT_TRUE (face->focusZoneNamed ("mute"));
    EXPECT_EQ (face->currentZoneKey(), "mute");
    face->askScreenReaderFocus();
    face->askScreenReaderFocus();
    EXPECT_TRUE (face->screenReaderFocusPending());
    runMessageLoopFor (50);
    EXPECT_FALSE (face->screenReaderFocusPending());

    // A request that outlives its face does nothing.
    face->askScreenReaderFocus();
    face.reset();
    runMessageLoopFor (50);
}

// What the reader meets between layouts: nothing told when nothing changed, its focus on the
// stand-in of the zone the keys hold, a readout live only while it is on it, and nothing from a
// press on the level, which is set, not pressed.
TEST_F (ShownAccessibleFace, ALayoutWithNothingNewTellsNothingAndTheFocusLandsOnTheKeysZone)
{
    const auto state = faceStateFile ("chain.json");
    face->showState (state);
    const auto handlerOf = [&] (const juce::String& key) -> juce::AccessibilityHandler*
    {
        for (const auto& zone : face->accessibleZones())
            if (zone->descriptor().key == key)
                return zone->getAccessibilityHandler();
        return nullptr;
    };
    for (const auto& zone : face->accessibleZones())
        ASSERT_NE (zone->getAccessibilityHandler(), nullptr) << zone->descriptor().key;
    const auto before = face->accessibleZones().size();

    std::vector<ui::AccessibilityPost> posts;
    ui::setAccessibilityRecorder ([&posts] (const ui::AccessibilityPost& post) { posts.push_back (post); });
    face->showState (state);
    face->showState (state);
    EXPECT_EQ (face->accessibleZones().size(), before);
    for (const auto& post : posts)
        ADD_FAILURE() << "told " << (post.event ? (int)*post.event : -1) << " " << post.announcement;

    posts.clear();
    ASSERT_TRUE (face->focusZoneNamed ("mute"));
    face->askScreenReaderFocus();
    runMessageLoopFor (50);
    auto* mute = handlerOf ("mute");
    ASSERT_NE (mute, nullptr);
    const auto focused =
        std::count_if (posts.begin(), posts.end(),
                       [mute] (const ui::AccessibilityPost& post) { return post.focus && post.handler == mute; });
    EXPECT_EQ (focused, 1);

    // The peak is live while the reader is on it, and no longer once the reader moves on.
    ASSERT_NE (handlerOf ("peak"), nullptr);
    ASSERT_TRUE (handlerOf ("peak")->getActions().invoke (juce::AccessibilityActionType::focus));
    EXPECT_EQ (face->pointedReadout(), 2);
    ASSERT_TRUE (handlerOf ("mute")->getActions().invoke (juce::AccessibilityActionType::focus));
    EXPECT_EQ (face->currentZoneKey(), "mute");
    EXPECT_EQ (face->pointedReadout(), 0) << "the peak stays live after the reader left it";
    // The keys take the reader along: the readout it was on is no longer live either.
    ASSERT_TRUE (handlerOf ("peak")->getActions().invoke (juce::AccessibilityActionType::focus));
    ASSERT_EQ (face->pointedReadout(), 2);
    face->askScreenReaderFocus();
    EXPECT_EQ (face->pointedReadout(), 0) << "the peak stays live while the keys hold the mute";

    controller.calls.clear();
    auto* level = handlerOf ("level");
    ASSERT_NE (level, nullptr);
    level->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString ("|");
    ui::setAccessibilityRecorder ({});
}

// A reader that moves from a readout to a text (no focus action there) or out of the window says
// nothing to the face: the readout stays live only while the reader's focus is on its stand-in.
TEST_F (ShownAccessibleFace, AReadoutTheReaderLeftForATextOrAnotherWindowIsNoLongerPointedOut)
{
    face->showState (faceStateFile ("chain.json"));
    const auto handlerOf = [&] (const juce::String& key) -> juce::AccessibilityHandler*
    {
        for (const auto& zone : face->accessibleZones())
            if (zone->descriptor().key == key)
                return zone->getAccessibilityHandler();
        return nullptr;
    };
    // What a reader's move to a stand-in does: its focus action, then the focus.
    const auto readerMovesTo = [&] (const juce::String& key)
    {
        auto* handler = handlerOf (key);
        ASSERT_NE (handler, nullptr) << key;
        handler->getActions().invoke (juce::AccessibilityActionType::focus);
        handler->grabFocus();
    };
    const struct
    {
        const char* to;
        bool leavesWindow;
    } cases[] = {{"title", false}, {"ring", false}, {"peak", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.to);
        readerMovesTo ("peak");
        clock.advance (1000.0 / 30.0);
        ASSERT_EQ (face->pointedReadout(), 2) << "the reader is on the peak";

        if (c.leavesWindow)
            handlerOf ("peak")->giveAwayFocus();
        else
            readerMovesTo (c.to);
        clock.advance (1000.0 / 30.0);
        EXPECT_EQ (face->pointedReadout(), 0) << "the peak stays pointed out after the reader left it";
    }

    // A layout looks too, for a face whose frames have stopped.
    readerMovesTo ("peak");
    face->setOnScreen (false);
    readerMovesTo ("title");
    face->showState (faceStateFile ("chain.json"));
    EXPECT_EQ (face->pointedReadout(), 0);
}

// The same for a row's buttons: shown while the reader is on the row's second button, as they are
// under the pointer, and put away once it moves on to a text.
TEST_F (ShownAccessibleFace, ARowsButtonsShowForTheReaderOnlyWhileItIsOnThem)
{
    auto state = faceStateFile ("chain.json");
    ListRow listed;
    listed.title = listed.pill.dawDeviceName = "Pro-Q 3";
    listed.pill.row = 0;
    listed.hasSwitch = listed.switchOn = true;
    RowFacts device;
    device.name = device.dawDeviceName = "Pro-Q 3";
    device.row = 0;
    device.editedHere = true;
    LaneFacts track;
    track.rows.push_back (device);
    state.rows = {chainDeviceFaceRow (listed, track, "Live", "Live")};
    face->showState (state);
    const auto& layouts = face->rowLayoutList();
    const auto laid = std::find_if (layouts.begin(), layouts.end(), [] (const auto& l) { return l.kind == 0; });
    ASSERT_NE (laid, layouts.end());
    const auto box = laid->secondBox.getSmallestIntegerContainer();
    ASSERT_FALSE (box.isEmpty()) << "the row has no second button";
    const auto key = "second:" + juce::String (laid->index);
    const auto buttonInk = [&]
    {
        Canvas canvas (face->getWidth(), face->getHeight());
        canvas.paintComponent (*face, 1.0f);
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += distance (canvas.image.getPixelAt (x, y), face->faceColours().background) > 60 ? 1 : 0;
        return count;
    };
    const auto handlerOf = [&] (const juce::String& k) -> juce::AccessibilityHandler*
    {
        for (const auto& zone : face->accessibleZones())
            if (zone->descriptor().key == k)
                return zone->getAccessibilityHandler();
        return nullptr;
    };
    ASSERT_EQ (buttonInk(), 0) << "the button shows with nobody on the row";

    auto* second = handlerOf (key);
    ASSERT_NE (second, nullptr);
    second->getActions().invoke (juce::AccessibilityActionType::focus);
    second->grabFocus();
    clock.advance (1000.0 / 30.0);
    EXPECT_GT (buttonInk(), 0) << "the reader is on the button, which doesn't show";

    auto* title = handlerOf ("title");
    ASSERT_NE (title, nullptr);
    title->grabFocus();
    clock.advance (1000.0 / 30.0);
    EXPECT_EQ (buttonInk(), 0) << "the button stays after the reader left it";
}

// The settings page opened three ways: the reader's focus follows it to the page's back button
// only when the keys lead or a screen reader pressed, never after a click.
TEST_F (ShownAccessibleFace, AChangeOfViewMovesTheReadersFocusOnlyForTheKeysOrAScreenReader)
{
    face->showState (faceStateFile ("chain.json"));
    face->onSettings = [this] { face->setSettingsOpen (!face->isSettingsOpen()); };

    const struct
    {
        const char* how;
        std::function<void()> open;
        bool readerAsked;
    } cases[] = {
        {"a click", [&] { fire ("settings"); }, false},
        {"a screen reader's press", [&] { ASSERT_TRUE (pressStandIn ("settings")); }, true},
        {"the keys",
         [&]
         {
             ASSERT_TRUE (face->focusZoneNamed ("settings"));
             runMessageLoopFor (50);
             ASSERT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        runMessageLoopFor (50);
        ASSERT_FALSE (face->screenReaderFocusPending());
        c.open();
        ASSERT_TRUE (face->isSettingsOpen());
        EXPECT_EQ (face->currentZoneKey(), "back");
        EXPECT_EQ (face->screenReaderFocusPending(), c.readerAsked);
        face->setSettingsOpen (false);
    }
}

// A screen reader's press leaves its zone as the place the keyboard comes back to: Back from the
// settings page opened by the reader's press on Settings lands on Settings again. A row scrolled
// out of the list comes into view before it is pressed.
TEST_F (ShownAccessibleFace, AReadersPressIsWhereTheFocusComesBackAndBringsItsRowIntoView)
{
    face->showState (faceStateFile ("chain.json"));
    face->onSettings = [this] { face->setSettingsOpen (!face->isSettingsOpen()); };
    ASSERT_TRUE (pressStandIn ("settings"));
    ASSERT_TRUE (face->isSettingsOpen());
    ASSERT_TRUE (pressStandIn ("back"));
    ASSERT_FALSE (face->isSettingsOpen());
    EXPECT_EQ (face->currentZoneKey(), "settings");

    auto state = faceStateFile ("chain.json");
    for (int i = 0; i < 30; ++i)
    {
        auto row = state.rows[0];
        row.name = "Gate " + juce::String (i);
        state.rows.push_back (row);
    }
    face->showState (state);
    const auto far = "switch:" + juce::String ((int)state.rows.size() - 1);
    ASSERT_TRUE (hasZone (far));
    ASSERT_TRUE (zone (far).offView) << "the last row shows without a scroll";
    controller.calls.clear();
    ASSERT_TRUE (pressStandIn (far));
    EXPECT_GT (face->listScrollPosition(), 0.0f);
    EXPECT_FALSE (zone (far).offView);
    EXPECT_TRUE (controller.last().startsWith ("onRowSwitch Gate 29")) << controller.calls.joinIntoString ("|");
}
