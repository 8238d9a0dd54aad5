// What a plug-in window left open holds when the window's DAW changes: a knob turned there on a
// preset's copy goes into the preset before the switch lets the copy go, whether the user follows
// another DAW or the process watch follows the driver's new holder by itself.

#include "tests/ui/controller/OpenDawsRig.h"

#include "engine/MonitorSlot.h"
#include "model/PresetLibrary.h"
#include "tests/support/LoopingCopy.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
struct DawSwitchEdits : OpenDaws
{
    juce::String presetKey;

    /** "Vocal" armed in Live plays a preset of Test Gain at 0.5; its copy's window is open, and
        its knob turned to 0.25 there. */
    void playPresetAndTurnItsKnob()
    {
        start();
        presetKey = session->presets().add ("Warm", {gainEffect (0.5f)}, {});
        ASSERT_TRUE (presetKey.isNotEmpty());
        const auto vocal = armedTrack ("Vocal").track;
        session->setChainSource (vocal, {ChainSource::presetChoice, presetKey});
        link->reportArmed ("Vocal");

        std::shared_ptr<MonitorSlot> copy;
        ASSERT_TRUE (refreshWindowUntil (
            *controller, clockMs,
            [&]
            {
                const auto* entry = session->trackChains().findEntry (vocal);
                copy = entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 1
                           ? entry->rows[0].slot
                           : nullptr;
                return copy != nullptr && entry->origin.presetStem == presetKey;
            },
            30000));
        ASSERT_NEAR (gainOf (copy), 0.5f, 1e-6);

        controller->openEditor (copy, "Warm's Test Gain");
        copy->getProcessor().getParameters()[0]->setValueNotifyingHost (0.25f);
    }

    /** The gain the preset's stored state gives a fresh copy. */
    float gainInPreset()
    {
        const auto* preset = session->presets().find (presetKey);
        if (preset == nullptr || preset->plugins.size() != 1)
            return -1.0f;
        const auto fresh = SessionRig::testGainCopy (*session, 1.0f);
        auto* instance = fresh != nullptr ? dynamic_cast<juce::AudioPluginInstance*> (&fresh->getProcessor()) : nullptr;
        if (instance == nullptr)
            return -1.0f;
        ChainDevice device;
        device.kind = kindVst3;
        device.processorState = preset->plugins[0].state;
        device.controllerState = preset->plugins[0].controllerState;
        device.hasStates = true;
        return giveDeviceState (*instance, device) ? gainOf (fresh) : -1.0f;
    }
};
} // namespace

TEST_F (DawSwitchEdits, TheUsersSwitchOfDawKeepsAKnobTurnedInAnOpenWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    playPresetAndTurnItsKnob();
    ASSERT_NEAR (gainInPreset(), 0.5f, 1e-6) << "nothing stored before the switch";

    controller->followDaw ("reaper");
    ASSERT_EQ (follow->activeLink().dawId(), "reaper");
    EXPECT_NEAR (gainInPreset(), 0.25f, 1e-6);
}

TEST_F (DawSwitchEdits, TheWatchsOwnSwitchOfDawKeepsAKnobTurnedInAnOpenWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    playPresetAndTurnItsKnob();

    // Live's script stops answering and REAPER is the one DAW open: the watch follows it by itself.
    link->state (LiveLinkState::waiting);
    programs = {reaperPath};
    look();
    ASSERT_EQ (follow->activeLink().dawId(), "reaper");
    EXPECT_NEAR (gainInPreset(), 0.25f, 1e-6);
}

// REAPER opened HALVERIN's driver while Live is followed, and "Follow REAPER" is pressed. Before the
// switch the open window's copy tells its state and turns the message loop, in which a refresh
// finds Bitwig Studio holding the interface now: the DAW followed is still the one the button named.
TEST_F (DawSwitchEdits, FollowOnTheDriversNoticeOrStepFollowsTheDawItNamedWhenTheLoopFindsAnother)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    for (const bool byStep : {false, true})
    {
        SCOPED_TRACE (byStep ? "the set-up step" : "the notice");
        auto babyface = device ("Babyface");
        babyface.heldBy = "reaper.exe";
        *rig.list = {babyface};
        programs = {livePath, reaperPath, bitwigPath};
        playPresetAndTurnItsKnob();
        ASSERT_FALSE (HasFatalFailure());
        look();
        ASSERT_EQ (follow->activeLink().dawId(), "live");
        ASSERT_EQ (facts().processDawId, "reaper");
        const auto* other = notice (32);
        ASSERT_NE (other, nullptr) << noticeIds();
        ASSERT_EQ (other->button, "Follow REAPER");
        const Notice pressed (*other);
        juce::String holderInLoop;

        auto* entry = session->trackChains().entryFor (armedTrack ("Vocal").track);
        ASSERT_TRUE (entry != nullptr && entry->rows.size() == 1);
        auto& row = entry->rows[0];
        row.slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                      [&]
                                                      {
                                                          babyface.heldBy = "Bitwig Studio.exe";
                                                          *rig.list = {babyface};
                                                          session->refreshInterfaces();
                                                          controller->refresh();
                                                          holderInLoop = controller->windowFacts().processDawId;
                                                      }),
                                                  "Looping");
        row.settingsNotTaken = false;
        controller->openEditor (row.slot, "Looping");

        if (byStep)
            controller->windowFace().onStepButton (SetUpStep::Id::FollowDriverDaw, {});
        else
            controller->windowFace().onNotice (pressed);
        ASSERT_EQ (holderInLoop, juce::String ("bitwig")) << "the loop's refresh found the new holder";
        EXPECT_EQ (follow->activeLink().dawId(), juce::String ("reaper")) << "a refresh in the copy's loop changed the DAW followed";
        TearDown();
        SetUp();
    }
}

} // namespace quorlin::tolven::test
