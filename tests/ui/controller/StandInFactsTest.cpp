// What the window says about the plug-ins the musician puts in place of the DAW's devices, and
// about devices the DAW no longer has: a pick that won't open, a stand-in whose device left the
// saved Set by the next start, a device gone from the track that can't be shown in Live. A real
// controller over a real session on the simulated interface follows Live through a test link;
// the cases pick through the rows' menus and the plug-in prompt, and read the notices.

#include "model/records/InstalledVst3Index.h"
#include "tests/ui/controller/FollowedLiveWindow.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
/** Live's Vocal as its saved Set holds it, handed by the link; Live shows a device when asked. */
struct StandInFacts : FollowedLiveWindow
{
    const juce::Time savedAt = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0);

    StandInFacts()
    {
        link->given.showsDevices = true;
        link->given.tellsReturnTracks = false;
        testLoadsVocal = false;
        followOptions = [] (TolvenFollow::Options& options) { options.liveNative = true; };
    }

    ChainDevice vocoder() const
    {
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = "Vocoder";
        device.name = "Vocoder";
        return device;
    }

    ChainDevice savedGain (const juce::String& name)
    {
        auto device = gainDevice (1.0f);
        device.name = name;
        return device;
    }

    void handVocal (std::vector<ChainDevice> devices) { handSaved ("Vocal", std::move (devices), savedAt); }
    const LaneFacts* vocalLane() const { return laneOf ("Vocal"); }

    bool vocalPlays (size_t rows)
    {
        return refreshUntil (
            [&] { return vocalLane() != nullptr && vocalLane()->state == 3 && vocalLane()->rows.size() == rows; });
    }
};
using StandInGoneFacts = StandInFacts;
using ShowInLiveFacts = StandInFacts;

/** Lists a plug-in whose module is there but won't load, beside Test Gain. */
void installBrokenPlugIn (const juce::File& dataFolder, const juce::File& home)
{
    const auto module = home.getChildFile ("Broken Gain.vst3");
    module.getChildFile ("Contents").createDirectory();
    const auto indexFile = dataFolder.getChildFile (TolvenSession::installedIndexFileName);
    InstalledVst3Index index;
    index.load (indexFile);
    InstalledVst3Module broken;
    broken.path = module.getFullPathName();
    broken.modified = module.getLastModificationTime().toMilliseconds();
    broken.examined = true;
    InstalledVst3Class brokenClass;
    brokenClass.name = "Broken Gain";
    brokenClass.vendor = "Nobody";
    brokenClass.subCategories = "Fx|Dynamics";
    brokenClass.module = module.getFullPathName();
    brokenClass.classId.words = {0x42, 0x42, 0x42, 0x42};
    broken.classes = {brokenClass};
    index.put (broken);
    index.save (indexFile);
}
} // namespace

// Live's Vocoder can't be copied: the musician picks a plug-in for it that won't open, and the
// window says so for a while, and that Vocoder still isn't heard; then Test Gain, which plays in
// its place.
TEST_F (StandInFacts, APickThatWontOpenIsToldUntilItsTimeIsUp)
{
    installBrokenPlugIn (rig.folder, rig.home.home());
    start();
    handVocal ({vocoder(), savedGain ("Comp")});
    link->reportArmed ("Vocal");
    ASSERT_TRUE (vocalPlays (2)) << noticeList();

    pickOnRow ("Vocoder", "Use one of your plug-ins instead");
    pickInPrompt ("Broken Gain");
    ASSERT_TRUE (refreshUntil ([&] { return shownNotice (23) != nullptr; })) << noticeList();
    EXPECT_EQ (controller->windowFacts().standInProblemText,
               "Broken Gain didn't open in HALVERIN, so you still don't hear Vocoder here. Choose another plug-in.");
    EXPECT_EQ (shownNotice (23)->text, controller->windowFacts().standInProblemText);
    EXPECT_TRUE (vocalLane()->rows[0].userStandIn.isEmpty());

    // Its time up, the window says no more of it.
    ASSERT_TRUE (refreshUntil ([&] { return shownNotice (23) == nullptr; })) << noticeList();
    EXPECT_TRUE (controller->windowFacts().standInProblemText.isEmpty());

    pickOnRow ("Vocoder", "Use one of your plug-ins instead");
    pickInPrompt (gain.name);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->rows[0].standInShown; })) << noticeList();
    EXPECT_EQ (shownNotice (23), nullptr) << noticeList();

    // Comp, which plays, goes on playing when the plug-in picked for it won't open.
    pickOnRow ("Comp", "Use one of your plug-ins instead");
    pickInPrompt ("Broken Gain");
    ASSERT_TRUE (refreshUntil ([&] { return shownNotice (23) != nullptr; })) << noticeList();
    EXPECT_EQ (shownNotice (23)->text,
               "Broken Gain didn't open in HALVERIN, so Comp plays as it did. Choose another plug-in.");
    EXPECT_FALSE (vocalLane()->rows[1].standInShown);
}

// Test Gain plays for Vocoder; by the next start the Set was saved without Vocoder, so Test Gain
// no longer has a device to play for, and the window says so once.
TEST_F (StandInGoneFacts, AStandInWhoseDeviceLeftTheSavedSetIsToldOnce)
{
    start();
    handVocal ({vocoder(), savedGain ("Comp")});
    link->reportArmed ("Vocal");
    ASSERT_TRUE (vocalPlays (2)) << noticeList();
    pickOnRow ("Vocoder", "Use one of your plug-ins instead");
    pickInPrompt (gain.name);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->rows[0].standInShown; })) << noticeList();
    EXPECT_TRUE (controller->windowFacts().chainMessages.empty());

    // Saved without Vocoder while HALVERIN was closed.
    handVocal ({savedGain ("Comp")});
    stop();
    start();
    link->reportArmed ("Vocal");
    ASSERT_TRUE (vocalPlays (1)) << noticeList();
    ASSERT_TRUE (refreshUntil ([&] { return shownNotice (35) != nullptr; })) << noticeList();
    const auto& messages = controller->windowFacts().chainMessages;
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0][0], "Vocal");
    const auto gone = *shownNotice (35);
    EXPECT_EQ (gone.text, "Vocoder is gone from Vocal in the saved Set, so your " + gain.name +
                              " no longer plays in its place. To hear your " + gain.name +
                              " again, replace a row with it or add it.");
    EXPECT_EQ (gone.button, "Got it");

    controller->windowFace().onNotice (gone);
    controller->refresh();
    EXPECT_TRUE (controller->windowFacts().chainMessages.empty());
    EXPECT_EQ (shownNotice (35), nullptr) << noticeList();
}

// Two stand-ins lost their devices by the next start: the musician steps to the second notice
// and presses its Got it; that one goes, and the first, not read yet, shows.
TEST_F (StandInGoneFacts, GotItPutsAwayTheGoneDeviceItTells)
{
    auto corpus = vocoder();
    corpus.kindTag = "Corpus";
    corpus.name = "Corpus";
    start();
    handVocal ({vocoder(), corpus, savedGain ("Comp")});
    link->reportArmed ("Vocal");
    ASSERT_TRUE (vocalPlays (3)) << noticeList();
    for (const auto* device : {"Vocoder", "Corpus"})
    {
        pickOnRow (device, "Use one of your plug-ins instead");
        pickInPrompt (gain.name);
    }
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->rows[0].standInShown && vocalLane()->rows[1].standInShown; }))
        << noticeList();

    handVocal ({savedGain ("Comp")});
    stop();
    start();
    link->reportArmed ("Vocal");
    ASSERT_TRUE (vocalPlays (1)) << noticeList();
    ASSERT_TRUE (refreshUntil ([&] { return controller->windowFacts().chainMessages.size() == 2; })) << noticeList();
    const auto gone = [&] (const juce::String& device)
    { return device + " is gone from Vocal in the saved Set, so your " + gain.name; };

    const auto& notices = controller->windowWords().notices;
    for (size_t steps = 0; steps < 8 && !notices.front().text.startsWith (gone ("Corpus")); ++steps)
    {
        controller->windowFace().onMore();
        controller->refresh();
    }
    ASSERT_TRUE (notices.front().text.startsWith (gone ("Corpus"))) << noticeList();

    const auto read = notices.front();
    controller->windowFace().onNotice (read);
    controller->refresh();
    const auto& messages = controller->windowFacts().chainMessages;
    ASSERT_EQ (messages.size(), 1u) << noticeList();
    EXPECT_EQ (messages[0][1], "Vocoder");
    ASSERT_NE (shownNotice (35), nullptr) << noticeList();
    EXPECT_TRUE (shownNotice (35)->text.startsWith (gone ("Vocoder"))) << noticeList();
}

// Live no longer lists Comp on Vocal, whose copy still plays: asked to show it in Live, the window
// says Live can't and how to take it out; EQ, still there, is shown. Once Live lists Comp again
// the window says nothing of it.
TEST_F (ShowInLiveFacts, ADeviceGoneFromTheTrackCantBeShownInLive)
{
    start();
    handVocal ({savedGain ("Comp"), savedGain ("EQ")});
    auto vocal = ArmingLiveLink::armedOnInputOne ("Vocal");
    const auto project = armedTrack ("Vocal").track.projectFile.getFullPathName();
    link->reportTracks ({vocal}, project);
    ASSERT_TRUE (vocalPlays (2)) << noticeList();

    LiveDevice eq;
    eq.name = "EQ";
    eq.className = "PluginDevice";
    vocal.devicesTold = true;
    vocal.devices = {eq};
    link->reportTracks ({vocal}, project);
    ASSERT_TRUE (refreshUntil ([&] { return !vocalLane()->goneSinceSave.isEmpty(); })) << noticeList();

    pickOnRow ("Comp", "Show in Live");
    EXPECT_TRUE (link->shown.isEmpty());
    EXPECT_EQ (controller->windowFacts().pluginGoneName, "Comp");
    const auto* cant = shownNotice (22);
    ASSERT_NE (cant, nullptr) << noticeList();
    EXPECT_EQ (cant->text, "Live has no Comp on the track any more, so it can't show it, and you still hear it here. "
                           "Save the Set in Live to take it out here too.");

    pickOnRow ("EQ", "Show in Live");
    EXPECT_EQ (link->shown, juce::StringArray ("EQ"));

    LiveDevice comp = eq;
    comp.name = "Comp";
    vocal.devices = {comp, eq};
    link->reportTracks ({vocal}, project);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->goneSinceSave.isEmpty(); })) << noticeList();
    EXPECT_TRUE (controller->windowFacts().pluginGoneName.isEmpty());
    EXPECT_EQ (shownNotice (22), nullptr) << noticeList();
}
} // namespace quorlin::tolven::test
