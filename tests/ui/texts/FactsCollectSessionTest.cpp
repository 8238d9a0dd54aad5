/*
 * Runs a session and its follower on a simulated two-input interface with the DAW link set to
 * "none", so that arming is done by hand through manualDawLink. Connecting and arming take effect
 * while the message loop runs, so each step is waited for before the next. On that base it checks
 * that collecting the window's facts changes nothing, and that LaneSlotHold keeps a departed lane
 * alive until its next update.
 */
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "tests/session/SessionRig.h"
#include "ui/texts/LaneSlotHold.h"
#include "ui/texts/WindowFactsCollect.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Takes a snapshot of path, size and modification time, so a file rewritten at the same length
// still shows up. Sorting makes two snapshots comparable whatever order the folder is walked in.
juce::StringArray filesOf (const juce::File& folder)
{
    juce::StringArray files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        files.add (entry.getFile().getFullPathName() + " " + juce::String (entry.getFile().getSize()) + " " +
                   juce::String (entry.getFile().getLastModificationTime().toMilliseconds()));
    files.sort (false);
    return files;
}
} // namespace

TEST (FactsCollect, ARealSessionAndFollowerWithNoDaw)
{
    test::SessionRig rig;

    // The interface is described twice under the same name, as the simulated device and as an
    // entry in the rig's list.
    SimulatedDeviceType::Interface duo;
    duo.name = "Duo";
    duo.inputs = 2;
    auto listed = test::device ("Duo");
    listed.inputNames = {"In 1", "In 2"};
    listed.outputNames = {"Out 1", "Out 2"};
    *rig.list = {listed};

    TolvenSession session (rig.deviceSetup ({duo}));
    rig.chains.attach (session);
    rig.chains.load ("Input 1");
    session.setInput (0, false);
    session.setDawLink ("none");
    session.setFollowArmedTrack (true);

    TolvenFollow::Options options;
    options.useStoredDaw = true;
    TolvenFollow follow (session, options);
    ASSERT_NE (follow.manualDawLink(), nullptr);
    follow.appStarted();
    // Arming waits for the connected state, and the lane row is then waited for separately because
    // it appears some time after the arming.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.linkState() == LiveLinkState::connected; }));
    follow.manualDawLink()->setArmed (true);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session.laneRows().size() == 1; }, 10000))
        << follow.followPlan().message;
    // Lets late notifications run out before the counters are attached and the files listed. One
    // that arrived afterwards would be blamed on the collecting.
    test::runMessageLoopFor (200);

    int changes = 0;
    session.onSessionChange = [&] { ++changes; };
    session.onFollowChange = [&] { ++changes; };
    const auto before = filesOf (rig.folder);

    WindowExtras extras;
    const auto facts = collectTolvenWindowFacts (session, follow, extras);

    EXPECT_EQ (changes, 0) << "collecting only reads";
    EXPECT_EQ (filesOf (rig.folder), before) << "collecting writes nothing";

    EXPECT_TRUE (facts.noDaw);
    EXPECT_EQ (facts.dawId, "none");
    EXPECT_EQ (facts.projectWord, "project");
    // The facts carry the link state as a plain number, and 2 goes with the connected state waited
    // for above.
    EXPECT_EQ (facts.linkState, 2);
    EXPECT_TRUE (facts.manualFlag);
    EXPECT_EQ (facts.interfaceName, session.settings().audio.interface);
    ASSERT_EQ (facts.lanes.size(), 1u);
    EXPECT_EQ (facts.lanes[0].label, "Input 1");
    EXPECT_EQ (facts.lanes[0].laneValue1, 0);
    EXPECT_EQ (facts.lanes[0].laneValue2, 0);
}

TEST (LaneSlotHold, ALaneThatLeftIsFreedAtTheNextUpdate)
{
    test::SessionRig rig;

    SimulatedDeviceType::Interface duo;
    duo.name = "Duo";
    duo.inputs = 2;
    auto listed = test::device ("Duo");
    listed.inputNames = {"In 1", "In 2"};
    listed.outputNames = {"Out 1", "Out 2"};
    *rig.list = {listed};

    TolvenSession session (rig.deviceSetup ({duo}));
    rig.chains.attach (session);
    rig.chains.load ("Input 1");
    session.setInput (0, false);
    session.setDawLink ("none");
    session.setFollowArmedTrack (true);

    TolvenFollow::Options options;
    options.useStoredDaw = true;
    TolvenFollow follow (session, options);
    follow.appStarted();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.linkState() == LiveLinkState::connected; }));
    follow.manualDawLink()->setArmed (true);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            // Both checks use one copy of the rows, so the size and the first row belong to the
            // same moment. A row alone isn't enough: its lane must be playing before the hold is
            // updated.
            const auto rows = session.laneRows();
            return rows.size() == 1 && rows[0].playing != nullptr;
        },
        10000));

    LaneSlotHold hold (session);
    hold.update();
    ASSERT_EQ (hold.held().size(), 1u);
    // A weak pointer watches the lane without owning it. A shared one would keep the lane alive
    // and the final wait could not succeed.
    std::weak_ptr<MonitorLane> slot = hold.held()[0];
    ASSERT_FALSE (slot.expired());

    follow.manualDawLink()->setArmed (false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session.laneRows().empty(); }, 10000));
    // The extra time lets other owners drop the lane after its row is gone, so that its survival
    // points to the hold.
    test::runMessageLoopFor (300);
    EXPECT_FALSE (slot.expired()) << "kept until the next update";
    ASSERT_EQ (hold.held().size(), 1u);

    hold.update();
    EXPECT_TRUE (hold.held().empty());
    // The hold is empty at once, but the lane's end is waited for because it may only come as the
    // message loop runs.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return slot.expired(); }, 5000)) << "freed once the hold let go";
}
