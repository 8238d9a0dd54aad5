#include "ui/controller/TolvenController.h"
#include "app/base/OwnStoreWriter.h"
#include "app/platform/PlatformServices.h"
#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/FakeStatusItem.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"
#include "tests/ui/controller/ArmingLiveLink.h"
#include "ui/motion/Tween.h"
#include "ui/widgets/TolvenColourPicker.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorlin::tolven;

namespace
{
using TolvenControllerOfCopiesTest = test::TestGainSession;

juce::DocumentWindow* windowNamed (const juce::String& name)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::DocumentWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == name)
                return window;

    return nullptr;
}

// A DAW that reports the test's armed track and hands its chain to the test: the follower then
// plays what the test armed, as the program's follower plays what the DAW arms.
struct ArmingLink : test::ArmingLiveLink
{
    /** The DAW stops answering, as it does while it closes. */
    void fallSilent() { stopAnswering (LiveLinkState::waiting); }
};
} // namespace

// A link that answered and then fell silent was answering a moment ago, which the window reads
// as its DAW closing; a link that never answered wasn't.
TEST_F (TolvenControllerOfCopiesTest, ALinkThatAnsweredAndFellSilentWasAnswering)
{
    make();
    session->setDawLink ("live");
    rig.chains.load ("Vocal", {test::SessionRig::testGainCopy (*session, 0.5f)});
    auto link = std::make_shared<ArmingLink>();
    TolvenFollow::Options options;
    options.givenLink = link;
    TolvenFollow follow (*session, options);
    follow.setFollowing (true);

    double clockMs = 0.0;
    ui::TolvenController::Setup setup;
    setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
    setup.clock = [&clockMs] { return clockMs; };
    ui::TolvenController controller (*session, follow, setup);
    const auto refreshed = [&] (LiveLinkState state)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                clockMs += 200.0;
                controller.refresh();
                return controller.windowFacts().linkState == (int)state;
            },
            10000);
    };

    link->fallSilent();
    ASSERT_TRUE (refreshed (LiveLinkState::waiting));
    EXPECT_FALSE (controller.windowFacts().linkWasAnswering) << "it never answered";

    link->reportArmed ("Vocal");
    ASSERT_TRUE (refreshed (LiveLinkState::connected));
    link->fallSilent();
    ASSERT_TRUE (refreshed (LiveLinkState::waiting));
    EXPECT_TRUE (controller.windowFacts().linkWasAnswering);
}

TEST_F (TolvenControllerOfCopiesTest, ClosingAnInputEffectsWindowKeepsWhatTheUserSetInIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    make();
    session->setDawLink ("live");
    session->setTakeMode (1);
    session->setInputEffects (true);
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));

    juce::String name;
    std::shared_ptr<MonitorSlot> slot;
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return (slot = session->inputEffectSlot (0, name)) != nullptr; }, 30000));

    TolvenFollow follow (*session, {});
    ui::TolvenController::Setup setup;
    setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
    ui::TolvenController controller (*session, follow, setup);
    controller.setup().openInputEffectEditor (0);
    auto* window = windowNamed (name);
    ASSERT_NE (window, nullptr);

    const auto& stored = session->inputEffects().store().inputs();
    ASSERT_EQ (stored.size(), 1u);
    const auto before = stored.front().plugins.front().plugin.state;

    // The user turns the knob in the window and closes it: the input keeps the new state.
    slot->getProcessor().getParameters()[0]->setValueNotifyingHost (0.75f);
    window->closeButtonPressed();
    juce::MemoryBlock now, controllerNow;
    auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&slot->getProcessor());
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (readPluginStates (*instance, kindVst3, now, controllerNow));
    ASSERT_NE (now, before);
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&] { return session->inputEffects().store().inputs().front().plugins.front().plugin.state == now; }, 30000));
}

TEST_F (TolvenControllerOfCopiesTest, AnOwnSendsWindowLeftOpenAtQuitKeepsWhatTheUserSetInIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    make();
    juce::String message;
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    float setValue = 0.0f;
    {
        TolvenFollow follow (*session, {});
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
        ui::TolvenController controller (*session, follow, setup);
        juce::String name;
        const auto slot = session->ownSendEditor (0, name);
        ASSERT_NE (slot, nullptr);
        controller.openEditor (slot, name);
        ASSERT_NE (windowNamed (name), nullptr);

        // The user turns the knob in the send's window and quits with the window open.
        auto* knob = slot->getProcessor().getParameters()[0];
        knob->setValueNotifyingHost (knob->getValue() < 0.5f ? 0.8f : 0.2f);
        setValue = knob->getValue();
    }

    // The next start plays the send as it was left.
    session.reset();
    make();
    juce::String name;
    const auto slot = session->ownSendEditor (0, name);
    ASSERT_NE (slot, nullptr);
    EXPECT_NEAR (slot->getProcessor().getParameters()[0]->getValue(), setValue, 1e-3);
}

TEST_F (TolvenControllerOfCopiesTest, APlayingChainReachesTheFaceAndItsNoticesTheLogOnce)
{
    make();
    session->setDawLink ("live");
    const auto copy = test::SessionRig::testGainCopy (*session, 0.5f);
    ASSERT_NE (copy, nullptr);
    rig.chains.load ("Vocal", {copy});

    // The follower decides what the session plays: the DAW arms the track.
    auto link = std::make_shared<ArmingLink>();
    TolvenFollow::Options options;
    options.givenLink = link;
    TolvenFollow follow (*session, options);
    follow.setFollowing (true);
    link->reportArmed ("Vocal");
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));

    double clockMs = 0.0;
    ui::TolvenController::Setup setup;
    setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
    setup.clock = [&clockMs] { return clockMs; };
    test::FakeStatusItem* tray = nullptr;
    setup.makeStatusItem = [&tray] (std::function<void (int)> command)
    {
        auto made = std::make_unique<test::FakeStatusItem> (std::move (command));
        tray = made.get();
        return std::unique_ptr<quorlin::platform::TolvenStatusItem> (std::move (made));
    };
    ui::TolvenController controller (*session, follow, setup);
    const auto& face = controller.windowFace();

    // The model's changes reach the face through the limited refresh.
    session->setReverbPercent (20, false);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            clockMs += 10.0;
            return face.shownState().statusWord == "On" && controller.windowFacts().reverbPercent == 20;
        },
        30000))
        << face.shownState().statusWord;

    // The playing chain is in the facts the face's state was made from.
    const auto& lanes = controller.windowFacts().lanes;
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].label, "Vocal");
    ASSERT_EQ (lanes[0].rows.size(), 1u);
    EXPECT_EQ (lanes[0].rows[0].name, "Halverin Test Gain");
    EXPECT_TRUE (face.shownState().playing);

    // The tray says so from the same words: monitoring, and the page's short status first.
    ASSERT_NE (tray, nullptr);
    EXPECT_EQ (tray->state, 1);
    const auto& header = controller.windowWords().header;
    EXPECT_EQ (juce::String (juce::CharPointer_UTF8 (tray->tooltip.c_str())),
               juce::String (juce::CharPointer_UTF8 ("HALVERIN \xc2\xb7 ")) + header.title +
                   juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + header.delayNumber + " " + header.delayUnit);
    EXPECT_TRUE (std::any_of (tray->items.begin(), tray->items.end(),
                              [] (const auto& item) { return item.text == "Mute" && item.id == 3; }));
    EXPECT_FALSE (face.shownSettings().empty()) << "the settings page gets its rows with the state";
    // The headphones row reads the limiter and the tuner's pitch; the reverb amount just set is
    // the built-in reverb's send row, which the new window shows in its place.
    const auto& settingRows = face.shownSettings();
    const auto headphones = std::find_if (settingRows.begin(), settingRows.end(),
                                          [] (const FaceSettingRow& row) { return row.setting.id == 11; });
    ASSERT_NE (headphones, settingRows.end());
    EXPECT_TRUE (headphones->text.startsWith ("Limiter ") && headphones->text.endsWith ("Tuner A = 440 Hz"))
        << headphones->text;
    ASSERT_FALSE (face.shownState().sendRows.empty());
    EXPECT_TRUE (face.shownState().sendRows.front().isReverb);
    EXPECT_EQ (face.shownState().sendRows.front().detail, "20 %");

    // The notices the window shows now reach the log once their second has passed, once.
    const auto line = ui::NoticeLog::lineOf (controller.windowWords().notices);
    EXPECT_EQ (rig.linesContaining (line), 0);
    clockMs += 1000.0;
    test::runMessageLoopFor (40);
    EXPECT_EQ (rig.linesContaining (line), 1) << rig.logLines().joinIntoString ("\n");
    controller.refresh();
    clockMs += 2000.0;
    test::runMessageLoopFor (40);
    EXPECT_EQ (rig.linesContaining (line), 1);
}
