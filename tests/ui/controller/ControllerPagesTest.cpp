#include "ui/controller/ControllerPages.h"

#include "tests/ui/controller/FakeHostController.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    /** The pages of a controller whose window is folded to the strip before each case. */
    struct ControllerPagesTest : test::FakeHostController
    {
        void SetUp() override
        {
            start();
            controller->foldToStrip (true);
            ASSERT_TRUE (controller->mainWindow().strip());
        }

        ControllerPages& pages() { return controller->pages(); }
        const std::optional<FacePage>& shown() { return controller->windowFace().shownPage(); }
    };

    TEST_F (ControllerPagesTest, ASettingsListPageOpensOnTheUnfoldedWindowAndBackReturnsToTheSettings)
    {
        struct Case
        {
            const char* what;
            std::function<void (ControllerPages&)> open;
            int page;
        };
        // The presets and the headphones are lists reached from the settings page.
        const Case cases[] = {{"presets", [] (ControllerPages& p) { p.openPresetsPage(); }, 1},
                              {"headphones", [] (ControllerPages& p) { p.openHeadphonesPage(); }, 4}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            controller->foldToStrip (true);
            c.open (pages());
            EXPECT_EQ (pages().openPageNumber(), c.page);
            EXPECT_FALSE (controller->mainWindow().strip()) << "a page needs the whole window";
            ASSERT_TRUE (shown().has_value());
            EXPECT_TRUE (shown()->title.isNotEmpty());

            pages().pageBack();
            EXPECT_EQ (pages().openPageNumber(), 0);
            EXPECT_FALSE (shown().has_value());
            EXPECT_TRUE (controller->settingsOpen());
            controller->windowFace().onSettings(); // the settings' own close
            ASSERT_FALSE (controller->settingsOpen());
        }

        // Back with no page open goes to the settings too.
        pages().pageBack();
        EXPECT_TRUE (controller->settingsOpen());
    }

    // The new window plays the built-in reverb as a send row and switches the tuner in the strip
    // and the settings: its headphones page has the level, the limiter and the tuner's pitch, and
    // the settings row says so.
    TEST_F (ControllerPagesTest, TheNewWindowsHeadphonesPageHasThreeSettings)
    {
        ASSERT_TRUE (controller->newWindowOn());
        pages().openHeadphonesPage();
        ASSERT_TRUE (shown().has_value());
        juce::StringArray settings;
        for (const auto& row : shown()->rows)
            if (row.kind == 5)
                settings.add (row.title);
        EXPECT_EQ (settings, juce::StringArray ({"Level", "Limiter", "Tuner pitch"}));

        const FaceSettingRow* headphones = nullptr;
        for (const auto& row : controller->windowFace().shownSettings())
            if (row.setting.id == 11)
                headphones = &row;
        ASSERT_NE (headphones, nullptr);
        EXPECT_EQ (headphones->more[0], "Level, the limiter and the tuner's pitch.");
        EXPECT_TRUE (headphones->text.contains ("Tuner")) << headphones->text;
        EXPECT_FALSE (headphones->text.contains ("Reverb")) << headphones->text;
    }

    TEST_F (ControllerPagesTest, APresetTheLibraryLacksOpensTheListInstead)
    {
        pages().openPresetPage ("Not in the library");
        EXPECT_EQ (pages().openPageNumber(), 1);
        EXPECT_TRUE (pages().pagePreset().isEmpty());
        EXPECT_TRUE (shown().has_value());
    }

    TEST_F (ControllerPagesTest, ADawTheTableLacksOpensTheSettingsPageInItsPlace)
    {
        pages().openPresetsPage();
        ASSERT_EQ (pages().openPageNumber(), 1);
        pages().openDawPage ("no-such-daw");
        EXPECT_EQ (pages().openPageNumber(), 0) << "the open page closes";
        EXPECT_FALSE (shown().has_value());
        EXPECT_TRUE (controller->settingsOpen());
    }

    TEST_F (ControllerPagesTest, ClosingThePageForgetsIt)
    {
        pages().openPresetsPage();
        pages().closePage();
        EXPECT_EQ (pages().openPageNumber(), 0);
        EXPECT_FALSE (shown().has_value());
        // A refresh doesn't bring it back.
        controller->refresh();
        EXPECT_FALSE (shown().has_value());
    }

    // Folded to the strip, the window shows no page: an open preset's page goes with its edit,
    // and the settings page with it.
    TEST_F (ControllerPagesTest, FoldingClosesTheOpenPageAndEndsItsPresetEdit)
    {
        const auto stem = session->presets().add ("Lead", {}, {});
        pages().openPresetPage (stem);
        ASSERT_EQ (pages().openPageNumber(), 2);
        ASSERT_EQ (session->editedPresetKey(), stem);
        ASSERT_FALSE (controller->mainWindow().strip());

        controller->foldToStrip (true);
        EXPECT_EQ (pages().openPageNumber(), 0);
        EXPECT_TRUE (session->editedPresetKey().isEmpty());
        EXPECT_FALSE (shown().has_value());

        controller->openSettings();
        ASSERT_TRUE (controller->settingsOpen());
        controller->foldToStrip (true);
        EXPECT_FALSE (controller->settingsOpen());
        EXPECT_FALSE (controller->windowFace().isSettingsOpen());
    }

    // The settings button on an open page closes the page, with a preset's edit; only with no page
    // open does it open or close the settings.
    TEST_F (ControllerPagesTest, TheSettingsButtonOnAnOpenPageClosesThePage)
    {
        const auto stem = session->presets().add ("Lead", {}, {});
        auto& face = controller->windowFace();
        pages().openPresetPage (stem);
        ASSERT_EQ (pages().openPageNumber(), 2);
        ASSERT_TRUE (shown().has_value());

        face.onSettings();
        EXPECT_EQ (pages().openPageNumber(), 0);
        EXPECT_FALSE (shown().has_value());
        EXPECT_TRUE (session->editedPresetKey().isEmpty()) << "the preset's edit goes with its page";
        EXPECT_FALSE (controller->settingsOpen()) << "the press only closed the page";
        EXPECT_FALSE (face.isSettingsOpen());

        // A list page reached from the settings closes the same way.
        controller->openSettings();
        ASSERT_TRUE (controller->settingsOpen());
        pages().openPresetsPage();
        ASSERT_EQ (pages().openPageNumber(), 1);
        face.onSettings();
        EXPECT_EQ (pages().openPageNumber(), 0);
        EXPECT_FALSE (shown().has_value());

        // With no page open the button switches the settings.
        const bool settingsBefore = face.isSettingsOpen();
        face.onSettings();
        EXPECT_NE (face.isSettingsOpen(), settingsBefore);
        EXPECT_EQ (controller->settingsOpen(), face.isSettingsOpen());
    }

    // The chain drop-down belongs under the strip: whatever unfolds the window, the next refresh
    // closes it; while the strip stays, it follows the strip where it moved.
    TEST_F (ControllerPagesTest, TheChainDropdownGoesWithTheStripAndFollowsItWhileItStays)
    {
        struct Case
        {
            const char* what;
            std::function<void (TolvenController&)> unfold;
        };
        const Case cases[] = {
            {"the driver's settings request", [] (TolvenController& c) { c.openSettings(); }},
            {"the update's details", [] (TolvenController& c) { c.controllerCommand (TolvenController::updateDetailsCommand); }},
            {"the strip's own unfold", [] (TolvenController& c) { c.foldToStrip (false); }},
            {"an unfold the refresh finds", [] (TolvenController& c)
             {
                 c.mainWindow().setStrip (false);
                 c.refresh();
             }}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            controller->foldToStrip (true);
            controller->chainPanel().open();
            ASSERT_TRUE (controller->chainPanel().isOpen());
            c.unfold (*controller);
            EXPECT_FALSE (controller->mainWindow().strip());
            EXPECT_FALSE (controller->chainPanel().isOpen()) << "it hangs over the tall window";
        }

        controller->foldToStrip (true);
        controller->chainPanel().open();
        ASSERT_TRUE (controller->chainPanel().isOpen());
        auto* main = controller->mainWindow().nativeHost();
        double x = 0.0, y = 0.0, panelX = 0.0, panelY = 0.0;
        main->position (x, y);
        controller->chainPanel().windowHost()->position (panelX, panelY);
        main->moveTo (x + 100.0, y + 60.0);
        controller->refresh();
        ASSERT_TRUE (controller->chainPanel().isOpen());
        double movedX = 0.0, movedY = 0.0;
        controller->chainPanel().windowHost()->position (movedX, movedY);
        EXPECT_EQ (movedX, panelX + 100.0);
        EXPECT_EQ (movedY, panelY + 60.0);
    }

    // A row's name or the reverb's clicked in the chain drop-down opens its page: the drop-down
    // goes, so no page stands set behind a folded window.
    TEST_F (ControllerPagesTest, ARowsOrTheReverbsPageFromTheDropdownClosesIt)
    {
        FaceRow plugin;
        plugin.name = "Pro-Q 3";
        plugin.pill.row = 0;
        FaceRow reverb;
        reverb.name = "Reverb";
        reverb.isReverb = true;
        for (const auto* row : {&plugin, &reverb})
        {
            SCOPED_TRACE (row->name);
            // The page asked before unfolded the window: the drop-down opens from the strip.
            controller->foldToStrip (true);
            controller->chainPanel().open();
            ASSERT_TRUE (controller->chainPanel().isOpen());
            controller->dropDownFace().onRowName (*row);
            EXPECT_FALSE (controller->chainPanel().isOpen());
        }
    }

    // The driver's panel asks for the settings page of a program that runs with it scrolled
    // down: it opens again at its top, the DAW buffer row in view and lit.
    TEST_F (ControllerPagesTest, TheSettingsRequestOpensThePageAtItsTopWithTheDawBufferRowLit)
    {
        auto& face = controller->windowFace();
        controller->openSettings();
        ASSERT_TRUE (face.isSettingsOpen());
        int index = -1;
        for (size_t i = 0; i < face.shownSettings().size(); ++i)
            if (face.shownSettings()[i].setting.id == 18)
                index = (int)i;
        ASSERT_GE (index, 0) << "no DAW buffer row";
        const auto fresh = face.settingsScrollPosition();
        EXPECT_EQ (face.highlightedSetting(), index);

        face.scrollSettingsBy (10000.0f);
        ASSERT_GT (face.settingsScrollPosition(), fresh + 100.0f) << "the page is too short to scroll away";
        const auto scrolled = face.settingsScrollPosition();
        // The light of the first request has gone out meanwhile.
        face.onSettings();
        face.onSettings();
        face.scrollSettingsBy (scrolled);
        ASSERT_EQ (face.highlightedSetting(), -1);

        controller->openSettings();
        EXPECT_TRUE (face.isSettingsOpen());
        EXPECT_EQ (face.settingsScrollPosition(), fresh) << "not where it was scrolled";
        EXPECT_EQ (face.highlightedSetting(), index);
        EXPECT_GT (face.settingHighlight(), 0.9f);
        const auto area = face.settingRowArea (index);
        EXPECT_GE (area.getY(), 0.0f);
        EXPECT_LE (area.getBottom(), face.contentHeight());
    }
} // namespace
} // namespace quorlin::tolven::ui
