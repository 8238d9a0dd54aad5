/*
 * Checks what a click on a settings row, or the request to show the update details, does to a
 * running controller on a fake host. SetUp fills the controller's setup and only then starts it;
 * each test acts through settingsActions() and reads the outcome from the controller's window,
 * face or pages. The two input-effect switches are replaced by recorders, so their test reads the
 * values asked for and not an effect on the sound.
 */
#include "ui/controller/ControllerSettingsActions.h"

#include "tests/support/MessageLoop.h"
#include "updates/UpdateConfig.h"
#include "tests/ui/controller/FakeHostController.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // Only the id is filled in, since these tests tell the rows apart by it alone.
    SettingRow rowOfKind (int kind)
    {
        SettingRow row;
        row.id = kind;
        return row;
    }

    /** The settings actions of a controller whose input effects' switches are the test's. */
    struct ControllerSettingsActionsTest : test::FakeHostController
    {
        // One entry per call, in call order: comparing with a one-element list also catches a
        // switch that asks twice or a click that reaches the other row's callback.
        std::vector<bool> printsSet, effectsSet;

        void SetUp() override
        {
            setup.setPrintsIntoTakes = [this] (bool on) { printsSet.push_back (on); };
            setup.setInputEffects = [this] (bool on) { effectsSet.push_back (on); };
            // The update row shows once the updater is on; a test copy with its switch off asks
            // no server.
            setup.updatesEnabled = true;
            setup.updateConfig = quorlin::updates::makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", true);
            setup.currentVersion = "1.1.0";
            setup.dataFolder = home.dataFolder();
            start();
        }

        ControllerSettingsActions& actions() { return controller->settingsActions(); }
    };

    TEST_F (ControllerSettingsActionsTest, TheUpdateDetailsShowTheUpdateRowOnTheWholeWindowFromAHiddenStrip)
    {
        // Folded and then closed, so that one call has both the strip and the hidden window to
        // undo.
        controller->foldToStrip (true);
        controller->windowClosed();
        ASSERT_FALSE (controller->windowVisible());

        actions().showUpdateDetails();
        EXPECT_TRUE (controller->windowVisible());
        EXPECT_FALSE (controller->mainWindow().strip());
        EXPECT_TRUE (controller->settingsOpen());
        auto& face = controller->windowFace();
        const int highlighted = face.highlightedSetting();
        juce::StringArray ids;
        for (const auto& shownRow : face.shownSettings())
            ids.add (juce::String (shownRow.setting.id) + "/" + juce::String (shownRow.look));
        // Asserted before the index is used: a negative one cast to size_t would read far outside
        // the list. On failure the rows are printed as id/look.
        ASSERT_GE (highlighted, 0) << ids.joinIntoString (" ");
        // The highlight is a place in shownSettings(), not a row id; the row at that place must
        // have id 14.
        EXPECT_EQ (face.shownSettings()[(size_t)highlighted].setting.id, 14);
        EXPECT_FALSE (face.settingRowArea (highlighted).isEmpty()) << "the row is in view";
    }

    TEST_F (ControllerSettingsActionsTest, TheListRowsOpenTheirPages)
    {
        const std::pair<int, int> cases[] = {{10, 1}, {11, 4}}; // presets, headphones
        for (const auto& [kind, page] : cases)
        {
            actions().settingClicked (rowOfKind (kind), {});
            EXPECT_EQ (controller->pages().openPageNumber(), page) << kind;
            // Closed between the cases, so the next page number read comes from the next click.
            controller->pages().closePage();
        }
    }

    TEST_F (ControllerSettingsActionsTest, KeepOnTopSwitchesOnceThePressIsOver)
    {
        ASSERT_FALSE (controller->mainWindow().keepOnTop());
        actions().settingClicked (rowOfKind (6), {});
        EXPECT_FALSE (controller->mainWindow().keepOnTop()) << "not while the press that asked is still handled";
        // The switch happens in a later turn of the message loop, so the loop has to run before
        // the change can be seen.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return controller->mainWindow().keepOnTop(); }));

        actions().settingClicked (rowOfKind (6), {});
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !controller->mainWindow().keepOnTop(); }));
    }

    TEST_F (ControllerSettingsActionsTest, TheInputEffectsSwitchesAskForTheOtherWayFromWhatTheWindowShows)
    {
        // The recorders apply nothing, so these facts stay the base of the comparison: if
        // printAfterStop shows false, the click on row 15 must ask for true.
        const auto& shown = controller->windowFacts().inputEffects;
        actions().settingClicked (rowOfKind (15), {});
        actions().settingClicked (rowOfKind (16), {});
        EXPECT_EQ (printsSet, std::vector<bool> ({!shown.printAfterStop}));
        EXPECT_EQ (effectsSet, std::vector<bool> ({!shown.switchOn}));
    }
} // namespace
} // namespace quorlin::tolven::ui
