#include "tests/support/TestProcessors.h"
#include "tests/ui/controller/RowActionsRig.h"

#include "effects/LiveDeviceStandIn.h"

#include <gtest/gtest.h>

#include <utility>

using namespace quorlin::tolven;
using quorlin::tolven::test::RowActions;
using quorlin::tolven::test::RowMenus;

// A plug-in's page stays with its device while the DAW changes the track's plug-ins: a device
// put before it moves it on, and the page follows it there and steps on from it; once the DAW has taken
// it away, the page closes.
TEST_F (RowActions, ARowsPageFollowsItsDeviceWhenTheDawPutsAnotherBeforeIt)
{
    auto row = switchableRow();
    ASSERT_TRUE (row.has_value());
    row->nameAction = (int)PillCommand::showInDaw;
    face().onRowName (*row);
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    ASSERT_EQ (face().shownPage()->title, gain.name);
    const auto identity = face().shownPage()->identity;

    const auto squash = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Squash");
    loadVocal ({squash, copy});
    controller->refresh();
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    EXPECT_EQ (face().shownPage()->title, gain.name) << "the page shows the device the DAW put before it";
    EXPECT_EQ (controller->pages().pill().row, 1);
    EXPECT_EQ (face().shownPage()->identity, identity) << "the same device's page counts as a new one";

    // A step up reaches the device put before it, and a step down comes back.
    face().onPageStep (-1);
    EXPECT_EQ (face().shownPage()->title, "Squash");
    EXPECT_EQ (controller->pages().pill().row, 0);
    face().onPageStep (1);
    ASSERT_EQ (face().shownPage()->title, gain.name);

    loadVocal ({squash});
    controller->refresh();
    EXPECT_EQ (controller->pages().openPageNumber(), 0) << "the page went on with Squash";
}

// A row's menu stays open while the DAW changes the track's plug-ins: answered after the DAW put
// another device before the row's, it acts on the row's own device; answered after the DAW took
// that device away, it does nothing.
TEST_F (RowMenus, ARowsMenuAnsweredAfterTheDawMovedItsDeviceActsOnThatDevice)
{
    const auto row = switchableRow();
    ASSERT_TRUE (row.has_value());
    face().onRowMenu (*row, {20, 20});
    const auto leaveOut = idOf ("Leave out while recording");
    ASSERT_GT (leaveOut, 0) << texts().joinIntoString (" | ");

    const auto squash = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Squash");
    loadVocal ({squash, copy});
    controller->refresh();
    choose (leaveOut);
    ASSERT_NE (vocalRow (1), nullptr);
    EXPECT_TRUE (vocalRow (1)->switchedOff);
    EXPECT_FALSE (vocalRow (0)->switchedOff) << "Test Gain's menu left Squash out";

    session->toggleRow (test::armedTrack ("Vocal").track, 1, true);
    const auto moved = deviceRow (1);
    ASSERT_TRUE (moved.has_value());
    ASSERT_EQ (moved->name, gain.name);
    face().onRowMenu (*moved, {20, 20});
    ASSERT_EQ (idOf ("Leave out while recording"), leaveOut);
    loadVocal ({squash});
    controller->refresh();
    choose (leaveOut);
    EXPECT_FALSE (vocalRow (0)->switchedOff) << "Test Gain's menu left Squash out once Test Gain was gone";
}

// The swap menu of a device that plays the program's compressor stays open while the DAW changes
// the track's plug-ins: a plug-in chosen after the DAW put another device before it replaces the
// menu's own device, one row on, and leaves the newcomer alone.
TEST_F (RowMenus, ASwapMenuAnsweredAfterTheDawMovedItsDeviceReplacesThatDevice)
{
    const auto track = test::armedTrack ("Vocal").track;
    const auto playCompressor = [&] (size_t row)
    {
        auto* entry = session->trackChains().entryFor (track);
        LiveDeviceStandIn compressor;
        compressor.kind = OwnEffectKind::compressor;
        compressor.name = "Compressor";
        entry->rows[row].playOwnEffect (entry->chain, entry->deviceOfRow ((int)row), "Live", compressor, false);
        return entry->canReplaceRow ((int)row);
    };
    ASSERT_TRUE (switchableRow().has_value());
    ASSERT_TRUE (playCompressor (0));
    const auto row = deviceRow (0);
    ASSERT_TRUE (row.has_value());
    face().onRowMenu (*row, {20, 20});
    ASSERT_EQ (menus, 1);

    const auto installed = session->installedPlugins (false);
    int place = -1;
    for (int i = 0; i < (int)installed.size(); ++i)
        if (installed[(size_t)i].name == gain.name)
            place = i;
    ASSERT_GE (place, 0);

    const auto squash = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Squash");
    loadVocal ({squash, copy});
    ASSERT_TRUE (playCompressor (1));
    controller->refresh();
    choose (200000 + place);

    const auto* entry = session->trackChains().findEntry (track);
    ASSERT_EQ (entry->rows.size(), 2u);
    EXPECT_TRUE (entry->rows[0].standInName.isEmpty()) << "the menu made for Test Gain replaced Squash";
    EXPECT_EQ (entry->rows[1].standInName, gain.name) << "Test Gain, one row on, was left as it was";
}

// An own effect's page stays with its device while the DAW changes the track's plug-ins: a device
// put before it moves it on, and the page follows it there, the same page with its values going
// to it; once the DAW has taken it away, the page closes.
TEST_F (RowActions, AnOwnEffectsPageFollowsItsDeviceWhenTheDawPutsAnotherBeforeIt)
{
    const auto track = test::armedTrack ("Vocal").track;
    const auto playCompressor = [&] (size_t row)
    {
        auto* entry = session->trackChains().entryFor (track);
        LiveDeviceStandIn compressor;
        compressor.kind = OwnEffectKind::compressor;
        compressor.name = "Compressor";
        entry->rows[row].playOwnEffect (entry->chain, entry->deviceOfRow ((int)row), "Live", compressor, false);
        return TolvenSession::ownProcessorOf (entry->rows[row]) != nullptr;
    };
    ASSERT_TRUE (switchableRow().has_value());
    ASSERT_TRUE (playCompressor (0));
    controller->pages().openDevicePage (track, 0);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);
    ASSERT_TRUE (face().shownPage()->showsEffect());
    const auto title = face().shownPage()->title;
    const auto identity = face().shownPage()->identity;

    const auto squash = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Squash");
    loadVocal ({squash, copy});
    ASSERT_TRUE (playCompressor (1));
    controller->refresh();
    ASSERT_EQ (controller->pages().openPageNumber(), 5) << "the page closed while its device plays on";
    EXPECT_EQ (controller->pages().row(), 1u);
    EXPECT_EQ (face().shownPage()->title, title);
    EXPECT_EQ (face().shownPage()->identity, identity) << "the same device's page counts as a new one";

    face().effectPageChild().onValueChanged ("ratio", 6.0, true);
    EXPECT_DOUBLE_EQ (TolvenSession::ownProcessorOf (*vocalRow (1))->currentSettings().compressor.ratio, 6.0);

    loadVocal ({squash});
    controller->refresh();
    EXPECT_EQ (controller->pages().openPageNumber(), 0) << "the page went on with Squash";
}

// Telling of a replacement runs plug-in code, in whose loop the window's posted calls may take a
// DAW change that puts another device before the replaced one, and the user may open that
// newcomer's page at the replaced device's old place: that page stays open.
TEST_F (RowMenus, APageOpenedMeanwhileAtAReplacedDevicesOldPlaceStays)
{
    const auto track = test::armedTrack ("Vocal").track;
    const auto playCompressor = [&] (size_t row)
    {
        auto* entry = session->trackChains().entryFor (track);
        LiveDeviceStandIn compressor;
        compressor.kind = OwnEffectKind::compressor;
        compressor.name = "Compressor";
        entry->rows[row].playOwnEffect (entry->chain, entry->deviceOfRow ((int)row), "Live", compressor, false);
        return entry->canReplaceRow ((int)row);
    };
    ASSERT_TRUE (switchableRow().has_value());
    ASSERT_TRUE (playCompressor (0));
    controller->pages().openDevicePage (track, 0);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);
    const auto row = deviceRow (0);
    ASSERT_TRUE (row.has_value());
    face().onRowMenu (*row, {20, 20});
    ASSERT_EQ (menus, 1);

    const auto installed = session->installedPlugins (false);
    int place = -1;
    for (int i = 0; i < (int)installed.size(); ++i)
        if (installed[(size_t)i].name == gain.name)
            place = i;
    ASSERT_GE (place, 0);

    const auto squash = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Squash");
    const auto told = session->onSessionChange;
    bool moved = false;
    session->onSessionChange = [&]
    {
        if (!std::exchange (moved, true))
        {
            loadVocal ({squash, copy});
            playCompressor (0);
            controller->refresh();
            controller->pages().openDevicePage (track, 0);
            EXPECT_EQ (controller->pages().openPageNumber(), 5);
        }
        if (told)
            told();
    };
    choose (200000 + place);
    session->onSessionChange = told;

    ASSERT_TRUE (moved);
    EXPECT_EQ (controller->pages().openPageNumber(), 5) << "the replacement closed the newcomer's page";
    EXPECT_EQ (controller->pages().row(), 0u);
}

// A replacement chosen from a row's swap menu runs plug-in code, in whose loop another choice may
// be refused: that refusal's sentence stays in the window after the replacement went through.
TEST_F (RowMenus, ARefusalToldWhileAReplacementRanStaysAfterIt)
{
    const auto track = test::armedTrack ("Vocal").track;
    ASSERT_TRUE (switchableRow().has_value());
    auto* entry = session->trackChains().entryFor (track);
    LiveDeviceStandIn compressor;
    compressor.kind = OwnEffectKind::compressor;
    compressor.name = "Compressor";
    entry->rows[0].playOwnEffect (entry->chain, entry->deviceOfRow (0), "Live", compressor, false);
    ASSERT_TRUE (entry->canReplaceRow (0));
    const auto row = deviceRow (0);
    ASSERT_TRUE (row.has_value());
    face().onRowMenu (*row, {20, 20});
    ASSERT_EQ (menus, 1);

    const auto installed = session->installedPlugins (false);
    int place = -1;
    for (int i = 0; i < (int)installed.size(); ++i)
        if (installed[(size_t)i].name == gain.name)
            place = i;
    ASSERT_GE (place, 0);

    const juce::String later ("Squash didn't open in HALVERIN, so Bass plays as it did. Choose another plug-in.");
    const auto told = session->onSessionChange;
    bool refused = false;
    session->onSessionChange = [&]
    {
        if (!std::exchange (refused, true))
            controller->standIns().tellStandInProblem (later);
        if (told)
            told();
    };
    choose (200000 + place);
    session->onSessionChange = told;

    ASSERT_TRUE (refused);
    EXPECT_EQ (vocalRow (0)->standInName, gain.name);
    EXPECT_EQ (controller->windowFacts().standInProblemText, later) << "the replacement wiped the later refusal";
}
