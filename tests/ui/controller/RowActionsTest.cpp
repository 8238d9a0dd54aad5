#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/MessageLoop.h"
#include "ui/TolvenController.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** A controller over a real session that plays "Vocal" through a Test Gain copy; the test counts
    the controller's refreshes (it asks for the microphone on every one). */
struct RowActions : test::TestGainSession
{
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    std::shared_ptr<MonitorSlot> copy;
    int refreshes = 0;

    void SetUp() override
    {
        test::TestGainSession::SetUp();
        make();
        session->setDawLink ("live");
        copy = test::SessionRig::testGainCopy (*session, 0.25f);
        ASSERT_NE (copy, nullptr);
        loadVocal ({copy});
        rig.arm (*session, {test::audioLane ("Vocal")});
        ASSERT_TRUE (waitUntilPlaying ("Vocal"));

        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
        // No DAW is linked: the follower's plan would have no armed track, so it isn't asked
        // again when the session changes and the rig's armed track stays.
        session->onFollowChange = nullptr;
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
        setup.microphoneAccess = [this]
        {
            ++refreshes;
            return MicrophoneAccess{};
        };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
        controller->refresh();
    }

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        test::TestGainSession::TearDown();
    }

    /** Puts the chain in as its loading would, every row counted loaded. */
    void loadVocal (std::vector<std::shared_ptr<MonitorSlot>> copies)
    {
        rig.chains.load ("Vocal", std::move (copies));
        if (auto* entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track))
            entry->loadedCount = (int)entry->rows.size();
    }

    ui::TolvenFace& face() { return controller->windowFace(); }

    /** The face's row of that name on its main list, after a refresh. */
    std::optional<FaceRow> rowNamed (const juce::String& name)
    {
        controller->refresh();
        for (const auto& row : face().shownState().rows)
            if (row.name == name)
                return row;
        return std::nullopt;
    }

    /** The face's row of the chain's device at that place, after a refresh. */
    std::optional<FaceRow> deviceRow (int device)
    {
        controller->refresh();
        for (const auto& row : face().shownState().rows)
            if (!row.isHeading && !row.isReverb && row.ownSendIndex < 0 && !row.pill.isSend && row.pill.row == device)
                return row;
        return std::nullopt;
    }

    const ChainRow* vocalRow (size_t index)
    {
        const auto* entry = session->trackChains().findEntry (test::armedTrack ("Vocal").track);
        return entry != nullptr && index < entry->rows.size() ? &entry->rows[index] : nullptr;
    }
};
} // namespace

TEST_F (RowActions, ARowsSwitchTurnsTheCopyOffSoTheTrackIsHeardDryAndOnAgain)
{
    std::optional<FaceRow> row;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            row = rowNamed (gain.name);
            return row.has_value() && row->hasSwitch;
        },
        10000));
    ASSERT_TRUE (row->on);

    const auto wet = settledOutput();
    EXPECT_LT (std::abs (wet.first), 0.5f * test::testGainInputLevel) << "the copy turns the input down";

    // The switch as the face hands it over: the copy is off and the input is heard as it comes.
    face().onRowSwitch (*row);
    ASSERT_NE (vocalRow (0), nullptr);
    EXPECT_TRUE (vocalRow (0)->switchedOff);
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&] { return std::abs (settledOutput().first - test::testGainInputLevel) < 1.0e-4f; }, 30000))
        << settledOutput().first;

    // The face shows it off, and its switch puts the copy back.
    row = deviceRow (0);
    ASSERT_TRUE (row.has_value());
    EXPECT_FALSE (row->on);
    face().onRowSwitch (*row);
    EXPECT_FALSE (vocalRow (0)->switchedOff);
    EXPECT_TRUE (
        test::runMessageLoopUntil ([&] { return std::abs (settledOutput().first - wet.first) < 1.0e-4f; }, 30000))
        << settledOutput().first;
}

TEST_F (RowActions, TheReverbSwitchKeepsItsAmountToComeBackTo)
{
    FaceRow reverb;
    reverb.isReverb = true;
    reverb.hasSwitch = true;

    struct Step
    {
        int before; // the amount set before the switch; -1 leaves it
        int after;
    };
    // Off with nothing set gives 30; off keeps the amount; on restores it.
    const Step steps[] = {{0, 30}, {-1, 0}, {-1, 30}, {45, 0}, {-1, 45}};

    for (const auto& step : steps)
    {
        if (step.before >= 0)
            session->setReverbPercent (step.before, true);
        controller->refresh();
        face().onRowSwitch (reverb);
        EXPECT_EQ (session->settings().reverbPercent, step.after) << step.before;
    }
}

TEST_F (RowActions, AFaceRowsPageOpensStepsAndClosesWhenItsRowGoes)
{
    auto row = rowNamed (gain.name);
    ASSERT_TRUE (row.has_value());

    // A name that shows the device in the DAW opens the row's page first.
    row->nameAction = (int)PillCommand::showInDaw;
    face().onRowName (*row);
    ASSERT_EQ (controller->openPageNumber(), 6);
    ASSERT_TRUE (face().isPageOpen());
    EXPECT_EQ (face().shownPage()->title, gain.name);
    EXPECT_EQ (face().shownPage()->pageIndex, 0);

    // A step past the last row does nothing; a refresh keeps the page while its row is there.
    face().onPageStep (100);
    controller->refresh();
    EXPECT_EQ (controller->openPageNumber(), 6);

    // The reverb's page is a page of its own.
    FaceRow reverb;
    reverb.isReverb = true;
    const auto& rows = face().shownState().rows;
    const bool hasReverbRow = std::any_of (rows.begin(), rows.end(), [] (const auto& r) { return r.isReverb; });
    face().onRowName (reverb);
    if (hasReverbRow)
    {
        EXPECT_EQ (controller->openPageNumber(), 7);
        EXPECT_EQ (face().shownPage()->title, "Built-in reverb");
        face().onPageBack();
        face().onRowName (*row);
    }
    else
    {
        EXPECT_EQ (controller->openPageNumber(), 0) << "a page without its row closes";
        face().onRowName (*row);
    }
    ASSERT_EQ (controller->openPageNumber(), 6);

    // The chain goes: the page closes with the next refresh.
    loadVocal ({});
    controller->refresh();
    EXPECT_EQ (controller->openPageNumber(), 0);
    EXPECT_FALSE (face().isPageOpen());
}

TEST_F (RowActions, ADragOnAnAddedOwnEffectSetsItsValueOnThePageOfItsRow)
{
    juce::String message;
    ASSERT_TRUE (session->trackChains().addOwnEffect (test::armedTrack ("Vocal").track, "compressor", message))
        << message;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* added = vocalRow (1);
            return added != nullptr && added->slot != nullptr && added->slot == added->ownEffect;
        },
        30000));

    const auto* added = vocalRow (1);
    const auto name = added->text;
    auto row = rowNamed (name);
    ASSERT_TRUE (row.has_value()) << name;

    // Its page is the next one after the plug-in's.
    auto first = deviceRow (0);
    ASSERT_TRUE (first.has_value());
    first->nameAction = (int)PillCommand::showInDaw;
    face().onRowName (*first);
    ASSERT_EQ (controller->openPageNumber(), 6);
    face().onPageStep (1);
    ASSERT_EQ (controller->openPageNumber(), 5);
    EXPECT_TRUE (face().shownPage()->showsEffect());

    auto& page = face().effectPageChild();
    ASSERT_TRUE (page.onValueChanged);
    // An effect the user added follows no DAW knobs: each step shows.
    const int before = refreshes;
    page.onValueChanged ("ratio", 4.0, false);
    page.onValueChanged ("ratio", 6.0, false);
    EXPECT_EQ (refreshes, before + 2);
    page.onValueChanged ("ratio", 6.0, true);
    EXPECT_EQ (refreshes, before + 3);

    added = vocalRow (1);
    ASSERT_NE (added, nullptr);
    const auto* own = TolvenSession::ownProcessorOf (*added);
    ASSERT_NE (own, nullptr);
    EXPECT_DOUBLE_EQ (own->currentSettings().compressor.ratio, 6.0);
}

TEST_F (RowActions, ADragOnAnOwnSendRefreshesAtEveryStep)
{
    juce::String message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message)) << message;
    ASSERT_NE (session->ownSendProcessor (0), nullptr);

    FaceRow send;
    send.ownSendIndex = 0;
    send.look = 1;
    face().onRowName (send);
    ASSERT_EQ (controller->openPageNumber(), 5);

    auto& page = face().effectPageChild();
    const int before = refreshes;
    page.onValueChanged ("mix", 0.4, false);
    page.onValueChanged ("mix", 0.5, false);
    EXPECT_EQ (refreshes, before + 2);
    page.onValueChanged ("mix", 0.5, true);
    EXPECT_EQ (refreshes, before + 3);
    EXPECT_NEAR (session->ownSendProcessor (0)->currentSettings().reverb.mix, 0.5, 1.0e-9);

    // Back goes to the main face.
    face().onPageBack();
    EXPECT_EQ (controller->openPageNumber(), 0);
    EXPECT_FALSE (face().isPageOpen());
}
