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
} // namespace
} // namespace quorlin::tolven::ui
