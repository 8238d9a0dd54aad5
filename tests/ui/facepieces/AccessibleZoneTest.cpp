/*
 * Drives a face's accessibility zones from the screen reader's side and records what comes back. A
 * test fills a ZoneDescriptor, hands it to syncAccessibleZones(), fetches the zone's JUCE handler
 * and invokes actions or sets values on it; the handler turns these into ZoneActions calls, which
 * the recording face keeps as strings in the order they came. The accessibility recorder and the
 * announcement answers are global hooks, so the tests that set them put empty functions back at
 * the end. textDescriptor() and announceText() need no face and are checked by what they return
 * and post.
 */
#include "ui/facepieces/AccessibleZone.h"

#include "ui/theme/AccessibilityPosts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorlin::tolven::ui
{
namespace
{
    // The face's side, recorded; a window on the desktop so that JUCE makes handlers.
    struct RecordingFace : juce::Component, ZoneActions
    {
        RecordingFace()
        {
            setBounds (0, 0, 404, 760);
            addToDesktop (juce::ComponentPeer::windowIsTemporary);
            setVisible (true);
        }
        // Clearing in the destructor body removes the child zones while the face is still a whole
        // RecordingFace, with its overrides and recording members alive.
        ~RecordingFace() override { zones.clear(); }

        void pressZone (const juce::String& key) override { calls.add ("press " + key); }
        void focusZone (const juce::String& key) override { calls.add ("focus " + key); }
        void showZoneMenu (const juce::String& key) override { calls.add ("menu " + key); }
        void setZoneValue (const juce::String& key, double value) override
        {
            // The key goes to calls and the number to values, so a test can compare the numbers
            // exactly without parsing them out of a string.
            calls.add ("value " + key);
            values.push_back (value);
        }
        void setReaderKey (const juce::String& key) override { calls.add ("reader " + key); }
        void updateAnimation() override { calls.add ("animation"); }
        void relayout() override { calls.add ("relayout"); }
        void repaintFace() override { calls.add ("repaint"); }
        bool explainerShown (int index) const override { return index == 1; }
        // opened has two slots, so an index above 1 has to be turned away before this is asked, as
        // explainerShown() allows.
        bool explainerOpen (int index) const override { return opened[index]; }
        void markExplainerOpen (int index) override
        {
            opened[index] = true;
            calls.add ("open " + juce::String (index));
        }

        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            return makeFaceAccessibilityHandler (*this);
        }

        // Makes d the face's whole list of zones and returns its single zone. Zones whose keys are
        // not in the new list are dropped, so a reference from an earlier call must not be used
        // after a call with another key.
        AccessibleZone& zoneFor (ZoneDescriptor d)
        {
            syncAccessibleZones (*this, *this, zones, {d});
            return *zones.front();
        }

        juce::StringArray calls;
        std::vector<double> values;
        bool opened[2] = {false, false};
        std::vector<std::unique_ptr<AccessibleZone>> zones;
    };

    ZoneDescriptor described (const juce::String& key, juce::AccessibilityRole role, bool focusable)
    {
        ZoneDescriptor d;
        d.key = key;
        d.role = role;
        d.title = key;
        d.focusable = focusable;
        // Fractional bounds let a test see how a zone rounds them to whole pixels.
        d.bounds = {20.5f, 30.2f, 40.0f, 20.0f};
        return d;
    }

    juce::StringArray runFocus (RecordingFace& face, AccessibleZone& zone)
    {
        // Starts from an empty record, so the result holds just the calls this focus made, in
        // order. A zone without a handler fails the test but still returns, with an empty list.
        face.calls.clear();
        auto* handler = zone.getAccessibilityHandler();
        EXPECT_NE (handler, nullptr);
        if (handler != nullptr)
        {
            // invoke() returns false when the handler has no such action, so this also proves that
            // the focus action exists, even where it goes on to call nothing on the face.
            EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::focus));
        }
        return face.calls;
    }

    TEST (AccessibleZoneTest, ActionsFollowRoleFocusMenuAndKey)
    {
        RecordingFace face;
        using Role = juce::AccessibilityRole;
        using Action = juce::AccessibilityActionType;

        auto& text = face.zoneFor (described ("hint", Role::staticText, true));
        // The zone takes the smallest whole-pixel box round its bounds: x runs from 20.5 to 60.5,
        // so 20 to 61 is 41 wide, and y from 30.2 to 50.2, so 30 to 51 is 21 high.
        EXPECT_EQ (text.getBounds(), juce::Rectangle<int> (20, 30, 41, 21));
        // Both start as true, so the check can't pass unless the zone switched them off. Mouse
        // clicks then fall through to the face beneath, and the zone doesn't take the keyboard.
        bool clicks = true, childClicks = true;
        text.getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks || childClicks || text.getWantsKeyboardFocus());
        auto* handler = text.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_FALSE (handler->getActions().contains (Action::press));
        EXPECT_EQ (runFocus (face, text), juce::StringArray ("focus hint"));

        auto menuRow = described ("name:2", Role::button, false);
        // hasMenu brings the showMenu action and focusable = false leaves out the focus action.
        // Press comes with the button role; the static text above had none.
        menuRow.hasMenu = true;
        auto& row = face.zoneFor (menuRow);
        handler = row.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        face.calls.clear();
        handler->getActions().invoke (Action::press);
        handler->getActions().invoke (Action::showMenu);
        EXPECT_FALSE (handler->getActions().contains (Action::focus));
        EXPECT_EQ (face.calls, juce::StringArray ({"press name:2", "menu name:2"}));

        // The readout focus replaces the plain one.
        EXPECT_EQ (runFocus (face, face.zoneFor (described ("tuner", Role::button, true))),
                   juce::StringArray ({"reader tuner", "animation", "repaint"}));
        // A key with an index after the colon takes the same path, and the face gets it whole,
        // index included.
        EXPECT_EQ (runFocus (face, face.zoneFor (described ("second:2", Role::button, true))),
                   juce::StringArray ({"reader second:2", "animation", "repaint"}));

        // The explainer focus opens a shown explainer once; 0 is not shown, 7 is no explainer.
        auto& explainer = face.zoneFor (described ("explainer:1", Role::button, true));
        // The face's answers decide here: explainerShown (1) is true and opened[1] is still false,
        // so the explainer is marked open before the layout and the repaint that follow from it.
        // On the second focus opened[1] is true and nothing is called.
        EXPECT_EQ (runFocus (face, explainer), juce::StringArray ({"open 1", "relayout", "repaint"}));
        EXPECT_TRUE (runFocus (face, explainer).isEmpty());
        EXPECT_TRUE (runFocus (face, face.zoneFor (described ("explainer:0", Role::button, true))).isEmpty());
        EXPECT_TRUE (runFocus (face, face.zoneFor (described ("explainer:7", Role::button, true))).isEmpty());
    }

    TEST (AccessibleZoneTest, ValueInterface)
    {
        RecordingFace face;
        auto plain = described ("settings", juce::AccessibilityRole::button, true);
        // With neither a valueText nor settable there is no value interface at all, so a caller
        // has to expect null here.
        EXPECT_EQ (face.zoneFor (plain).getAccessibilityHandler()->getValueInterface(), nullptr);

        auto reading = described ("peak", juce::AccessibilityRole::staticText, true);
        // A text alone gives a read-only value: the text is passed on as it stands, the range is
        // invalid because no numbers were described, and setValue() is dropped before it reaches
        // the face.
        reading.valueText = "-12.0 dB";
        auto* value = face.zoneFor (reading).getAccessibilityHandler()->getValueInterface();
        ASSERT_NE (value, nullptr);
        EXPECT_TRUE (value->isReadOnly());
        EXPECT_EQ (value->getCurrentValueAsString(), "-12.0 dB");
        EXPECT_FALSE (value->getRange().isValid());
        value->setValue (3.0);
        EXPECT_TRUE (face.values.empty());

        auto level = described ("level", juce::AccessibilityRole::slider, true);
        level.settable = true;
        level.value = -6.0;
        level.minimum = -24.0;
        level.maximum = 12.0;
        level.step = 1.0;
        // The earlier pointer belonged to the handler of the peak zone, which this sync drops, so
        // the interface is fetched anew.
        value = face.zoneFor (level).getAccessibilityHandler()->getValueInterface();
        ASSERT_NE (value, nullptr);
        EXPECT_FALSE (value->isReadOnly());
        const auto range = value->getRange();
        ASSERT_TRUE (range.isValid());
        EXPECT_EQ (range.getMinimumValue(), -24.0);
        EXPECT_EQ (range.getMaximumValue(), 12.0);
        EXPECT_EQ (range.getInterval(), 1.0);

        // Only finite numbers reach the face; the face clamps them to its range.
        value->setValueAsString ("3.5");
        // Text is trimmed and may carry a sign, so this arrives as 2.0.
        value->setValueAsString (" +2 ");
        value->setValue (1e12);
        value->setValue (std::numeric_limits<double>::quiet_NaN());
        value->setValue (std::numeric_limits<double>::infinity());
        value->setValueAsString ("nan");
        value->setValueAsString ("-inf");
        value->setValueAsString ("loud");
        // Too large for a double, so it doesn't parse to a finite number and is dropped. Of the
        // nine calls three arrive, 1e12 among them although the maximum is 12.
        value->setValueAsString ("1e999999999999");
        EXPECT_EQ (face.values, (std::vector<double>{3.5, 2.0, 1e12}));
    }

    TEST (AccessibleZoneTest, LayoutsPostChangesOrMakeNewHandlers)
    {
        RecordingFace face;
        std::vector<AccessibilityPost> posts;
        // The recorder keeps a reference to the local posts, so it has to be taken out before
        // posts goes out of scope.
        setAccessibilityRecorder ([&] (const AccessibilityPost& post) { posts.push_back (post); });

        auto mute = described ("mute", juce::AccessibilityRole::button, true);
        auto hear = described ("hear", juce::AccessibilityRole::button, true);
        syncAccessibleZones (face, face, face.zones, {mute, hear});
        auto* muteZone = face.zones[0].get();
        // Fetching the handler makes JUCE create it now, so the later steps can tell a kept
        // handler from a new one. Neither the new zones nor the new handler post a change.
        auto* handler = muteZone->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_TRUE (posts.empty());

        mute.title = "Unmute";
        // A new title and a new order in one go. The zone is found again by its key, so it moves
        // from slot 0 to slot 1 as the same object with the same handler. The one post is for the
        // title; moving posts nothing, and neither does the unchanged hear zone.
        syncAccessibleZones (face, face, face.zones, {hear, mute});
        ASSERT_EQ (posts.size(), 1u);
        EXPECT_EQ (posts[0].event, juce::AccessibilityEvent::titleChanged);
        EXPECT_EQ (face.zones[1].get(), muteZone);
        EXPECT_EQ (muteZone->getAccessibilityHandler(), handler);
        EXPECT_EQ (handler->getTitle(), "Unmute");

        posts.clear();
        mute.checkable = true;
        mute.checked = true;
        // checkable and checked change together but give a single valueChanged. The handler is
        // still the one fetched at the start, so it has to read its state afresh, not from a copy
        // made at creation.
        syncAccessibleZones (face, face, face.zones, {hear, mute});
        ASSERT_EQ (posts.size(), 1u);
        EXPECT_EQ (posts[0].event, juce::AccessibilityEvent::valueChanged);
        EXPECT_TRUE (handler->getCurrentState().isChecked());

        posts.clear();
        // A JUCE handler's role is fixed when it is built, so a new role needs a new handler, and
        // the old pointer must not be used after this sync. The zone itself is kept and no change
        // is posted.
        mute.role = juce::AccessibilityRole::toggleButton;
        syncAccessibleZones (face, face, face.zones, {mute});
        EXPECT_TRUE (posts.empty());
        ASSERT_EQ (face.zones.size(), 1u);
        EXPECT_EQ (face.zones[0].get(), muteZone);
        EXPECT_EQ (muteZone->getAccessibilityHandler()->getRole(), juce::AccessibilityRole::toggleButton);
        // Leaving hear out of the list also took it off the face as a child component, not just
        // out of the vector.
        EXPECT_EQ (face.getNumChildComponents(), 1);
        setAccessibilityRecorder ({});
    }

    TEST (AccessibleZoneTest, CheckedWithoutCheckableAddsNothing)
    {
        RecordingFace face;
        auto d = described ("look:0", juce::AccessibilityRole::radioButton, true);
        d.checked = true;
        // checked counts only together with checkable. On its own it must leave both flags off, or
        // a reader would be told of a checked state on something that can't be checked.
        EXPECT_FALSE (face.zoneFor (d).getAccessibilityHandler()->getCurrentState().isCheckable());
        EXPECT_FALSE (face.zones[0]->getAccessibilityHandler()->getCurrentState().isChecked());
    }

    TEST (AccessibleZoneTest, FaceIsAGroupCalledHalverin)
    {
        RecordingFace face;
        auto* handler = face.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        // The face itself is a titled group and carries no value of its own.
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::group);
        EXPECT_EQ (handler->getTitle(), "HALVERIN");
        EXPECT_EQ (handler->getValueInterface(), nullptr);
    }

    TEST (AccessibleZoneTest, TextDescriptors)
    {
        // Text with nothing left after trimming gives no descriptor, so blank text doesn't become
        // an empty stop for the reader.
        EXPECT_FALSE (textDescriptor ("why", " \n ", {0, 0, 10, 10}, false, 0).has_value());
        // The line break becomes a space in the title. The last argument is taken off y, 100 - 40
        // = 60, while x and the size stay as they are.
        const auto d = textDescriptor ("why", "Two\nlines", {0, 100, 10, 10}, true, 40);
        ASSERT_TRUE (d.has_value());
        EXPECT_EQ (d->title, "Two lines");
        EXPECT_EQ (d->role, juce::AccessibilityRole::staticText);
        EXPECT_TRUE (d->clipped);
        EXPECT_FALSE (d->focusable || d->settable || d->hasMenu);
        EXPECT_EQ (d->bounds, juce::Rectangle<float> (0, 60, 10, 10));
    }

    TEST (AccessibleZoneTest, AnnouncementsOnlyWhereWantedAndHeard)
    {
        std::vector<AccessibilityPost> posts;
        setAccessibilityRecorder ([&] (const AccessibilityPost& post) { posts.push_back (post); });
        const auto medium = juce::AccessibilityHandler::AnnouncementPriority::medium;

        EXPECT_FALSE (announceText ("Monitoring on", medium)); // this platform: neither
        // Where nothing would be posted, the screen reader isn't asked about at all.
        int readerAsked = 0;
        // The first answer says whether an announcement would be posted here, the second whether a
        // screen reader is there. The counter shows that a no from the first ends the matter.
        setAnnouncementAnswers ([] { return false; },
                                [&]
                                {
                                    ++readerAsked;
                                    return true;
                                });
        EXPECT_FALSE (announceText ("Monitoring on", medium));
        EXPECT_EQ (readerAsked, 0);
        setAnnouncementAnswers ([] { return true; }, [] { return false; });
        EXPECT_FALSE (announceText ("Monitoring on", medium));
        setAnnouncementAnswers ([] { return true; }, [] { return true; });
        // Empty text is turned down even when both answers are yes.
        EXPECT_FALSE (announceText ("", medium));
        EXPECT_TRUE (announceText ("Monitoring on", medium));
        // Both hooks are reset before the ASSERT below, because a failing ASSERT leaves the test
        // at once and would skip whatever came after it.
        setAnnouncementAnswers ({}, {});
        setAccessibilityRecorder ({});

        // Of the five calls to announceText(), the one that returned true is the one that posted.
        ASSERT_EQ (posts.size(), 1u);
        EXPECT_EQ (posts[0].announcement, "Monitoring on");
    }

} // namespace
} // namespace quorlin::tolven::ui
