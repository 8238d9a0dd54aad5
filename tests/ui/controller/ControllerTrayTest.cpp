/*
 * Checks what the tray hands to its status item: the state, the tooltip, the menu rows and the
 * indicator's accent colours. The tray reads the facts, texts, notices, updates and look anew at
 * each call, so a test changes a field of the fixture and then calls updateStatusItem() or
 * colourStatusItem(). The fake item counts what it is given, which is how a needless second
 * hand-over shows. The look also calls back into the tray, so an accent chosen there reaches the
 * item without a call from the test.
 */
#include "ui/controller/ControllerTray.h"

#include "ui/controller/ControllerLook.h"
#include "ui/controller/ControllerNotices.h"
#include "ui/controller/ControllerUpdates.h"
#include "ui/controller/ControllerWindow.h"
#include "ui/controller/FactsCollector.h"
#include "ui/controller/QuitGuard.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/windowtexts/Notices.h"

#include "tests/support/FakeStatusItem.h"
#include "tests/ui/controller/SessionInHome.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // Separators are passed over and the whole text must match, so "Mute" isn't found in a row
    // that says "Unmute".
    bool hasRow (const test::FakeStatusItem& item, const std::string& text)
    {
        return std::any_of (item.items.begin(), item.items.end(),
                            [&] (const auto& row) { return !row.separator && row.text == text; });
    }

    /** The tray over the real collaborators it reads (the notices, the updates, the look) on a
        real session and follower; the facts and words are the test's. */
    struct ControllerTrayTest : test::SessionInHome
    {
        // The order of these members matters: C++ makes them from top to bottom and destroys them
        // in reverse. The quit guard, notices, updates and look are handed members declared above
        // them, and the tray comes last because it takes the updates, the notices and the look.
        ControllerSetup setup;
        FactsCollector collector;
        WindowSettings settings;
        TolvenWindowFacts facts;
        WindowTexts texts;
        QuitGuard quitGuard{{*session, follow, collector.extras(), collector, {}, [] { return false; }, [] {}, [] {},
                             [] {}, [] (bool) { return true; }, [] {}}};
        // The callback that takes a delay drops the call it is given, so nothing the notices put
        // off runs by itself here.
        ControllerNotices notices{{settings, quitGuard, facts, texts, [] (double, std::function<void()>) {}, 0.0, [] {},
                                   [] {}}};
        // The clock stands at 0.0 and delayed calls are dropped, so no timed step of the updates
        // can change the tray during a test.
        ControllerUpdates updates{{setup, follow, [] { return 0.0; }, [] (double, std::function<void()>) {},
                                   [] { return false; }, [] { return false; }, [] { return nullptr; }, [] {}, [] {},
                                   [] {}, 9, 10}};
        TolvenFace face, dropDownFace;
        ControllerWindow window{ControllerWindow::Hooks{}};
        // The tray is declared further down and doesn't exist yet when the look is made. Capturing
        // this is fine as long as the look calls the hook that colours the status item only after
        // the whole fixture is built.
        ControllerLook look{{settings, [this]() -> TolvenFace& { return face; },
                             [this]() -> TolvenFace& { return dropDownFace; },
                             [this]() -> ControllerWindow& { return window; }, [this] { tray.colourStatusItem(); },
                             [] {}, [] {}, [] {}}};
        test::FakeStatusItem item{[] (int) {}};
        // Read through the tray's callbacks at each call, so a test can change them at any time;
        // with hasItem false the tray gets a null item.
        bool hasItem = true, shown = false, comparing = false;
        ControllerTray tray{{follow, updates, notices, look, facts, texts,
                             [this]() -> quorlin::platform::TolvenStatusItem* { return hasItem ? &item : nullptr; },
                             [this] { return comparing; }, [this] { return shown; }}};

        void SetUp() override
        {
            texts.page = 1;
            texts.header.title = "Waiting for Live";
        }

        static Notice notice (const juce::String& text)
        {
            Notice n;
            n.id = 8;
            n.text = text;
            n.canPutAway = true;
            return n;
        }
    };

    TEST_F (ControllerTrayTest, TheItemIsHandedTheMenuOnlyWhenItChanges)
    {
        tray.updateStatusItem();
        ASSERT_EQ (item.updates, 1);
        EXPECT_EQ (item.state, (int)StatusItemState::idle);
        EXPECT_TRUE (hasRow (item, "Show HALVERIN"));
        EXPECT_TRUE (hasRow (item, "Mute"));
        EXPECT_NE (item.tooltip.find ("Waiting for Live"), std::string::npos) << item.tooltip;

        tray.updateStatusItem();
        EXPECT_EQ (item.updates, 1) << "nothing changed";

        // Each of these is something the tray shows, and each is handed over once.
        const std::function<void()> changes[] = {[this] { facts.muted = true; }, [this] { shown = true; },
                                                  [this] { texts.header.title = "Vocal plays"; }};
        for (const auto& change : changes)
        {
            // Two updates follow each change: the first must hand over and the second must not, so
            // the count grows by exactly one. The changes pile up, so after the loop the item
            // shows all three together: muted, window shown and the new title.
            const int before = item.updates;
            change();
            tray.updateStatusItem();
            tray.updateStatusItem();
            EXPECT_EQ (item.updates, before + 1);
        }
        EXPECT_EQ (item.state, (int)StatusItemState::quiet);
        EXPECT_TRUE (hasRow (item, "Unmute"));
        EXPECT_TRUE (hasRow (item, "Hide HALVERIN"));
    }

    TEST_F (ControllerTrayTest, ANoticePutAwayNoLongerCallsForAttention)
    {
        const auto standing = notice ("The input is silent.");
        texts.notices = {standing};
        tray.updateStatusItem();
        EXPECT_EQ (item.state, (int)StatusItemState::attention);
        EXPECT_TRUE (hasRow (item, "The input is silent."));

        // The test leaves the notice in texts.notices. What changes is the set of put-away keys,
        // and the tray must leave out a notice whose key is in it, both from the state and from
        // the rows.
        notices.putNoticeAway (standing);
        ASSERT_TRUE (notices.putAwayKeys().contains (noticeKey (standing)));
        tray.updateStatusItem();
        EXPECT_EQ (item.state, (int)StatusItemState::idle);
        EXPECT_FALSE (hasRow (item, "The input is silent."));
    }

    TEST_F (ControllerTrayTest, WithoutAnItemNothingIsHandedOver)
    {
        // Both calls now get a null item and must do nothing with it; the fake still exists, so
        // its counters can be read.
        hasItem = false;
        tray.updateStatusItem();
        tray.colourStatusItem();
        EXPECT_EQ (item.updates, 0);
        EXPECT_EQ (item.indicators, 0);
    }

    TEST_F (ControllerTrayTest, TheIndicatorTakesTheAccentTheFacesShowOnBothTaskbars)
    {
        struct Case
        {
            // The word as the settings keep it, and beside it the accent the faces must show for
            // it: "cyan" is stored, violet is shown.
            const char* stored;
            FaceAccent shown;
        };
        // A retired or unknown accent shows violet on the faces, and so in the tray.
        const Case cases[] = {{"blue", FaceAccent::blue},
                              {"cyan", FaceAccent::violet},
                              {"pink", FaceAccent::violet},
                              {"white", FaceAccent::white}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.stored);
            settings.accent = c.stored;
            look.chooseAccent();
            // Asserted on the face first, because the tray's colours are then worked out from this
            // same accent.
            ASSERT_EQ (face.currentAccent(), c.shown);
            tray.colourStatusItem();
            // Only fills the argument: none of the four cases shows the custom accent.
            const auto custom = juce::Colour (defaultCustomAccent);
            EXPECT_EQ (item.colourOnDark, accentColour ({Appearance::dark, {}, false}, c.shown, custom).accent.getARGB());
            EXPECT_EQ (item.colourOnLight, accentColour ({Appearance::light, {}, false}, c.shown, custom).accent.getARGB());
        }

        // The accent chosen in the window reaches the tray by itself, the user's own colour too.
        settings.customAccent = "#12AB9F";
        // No colourStatusItem() is called from here on, so the one extra indicator can only come
        // through the look's hook.
        const int before = item.indicators;
        look.chooseAccentByIndex ((int)FaceAccent::custom);
        EXPECT_EQ (item.indicators, before + 1);
        const auto own = accentColour ({Appearance::dark, {}, false}, FaceAccent::custom, juce::Colour (0xff12ab9f));
        EXPECT_EQ (item.colourOnDark, own.accent.getARGB());
        EXPECT_NE (item.colourOnDark, item.colourOnLight) << "the light taskbar's accent is made readable on it";
    }
} // namespace
} // namespace quorlin::tolven::ui
