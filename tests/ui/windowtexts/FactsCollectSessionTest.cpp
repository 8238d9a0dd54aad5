#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "tests/session/SessionRig.h"
#include "tests/ui/windowtexts/HandFollow.h"
#include "ui/windowtexts/LaneSlotHold.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
juce::StringArray filesOf (const juce::File& folder)
{
    juce::StringArray files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        files.add (entry.getFile().getFullPathName() + " " + juce::String (entry.getFile().getSize()) + " " +
                   juce::String (entry.getFile().getLastModificationTime().toMilliseconds()));
    files.sort (false);
    return files;
}

/** A session on a simulated two-input interface, followed with no DAW: Input 1 armed by hand
    plays dry. */
struct NoDawSession : ::testing::Test
{
    test::SessionRig rig;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;

    void SetUp() override
    {
        SimulatedDeviceType::Interface duo;
        duo.name = "Duo";
        duo.inputs = 2;
        auto listed = test::device ("Duo");
        listed.inputNames = {"In 1", "In 2"};
        listed.outputNames = {"Out 1", "Out 2"};
        *rig.list = {listed};

        session = std::make_unique<TolvenSession> (rig.deviceSetup ({duo}));
        rig.chains.attach (*session);
        rig.chains.load ("Input 1");
        follow = test::followByHand (*session);
        ASSERT_NE (follow->manualDawLink(), nullptr);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }));
        follow->manualDawLink()->setArmed (true);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                const auto rows = session->laneRows();
                return rows.size() == 1 && rows[0].playing != nullptr;
            },
            10000))
            << follow->followPlan().message;
    }

    void TearDown() override
    {
        follow.reset();
        session.reset();
    }
};
using FactsCollectSession = NoDawSession;
using LaneSlotHoldSession = NoDawSession;
} // namespace

TEST_F (FactsCollectSession, OnlyReads)
{
    test::runMessageLoopFor (200);

    int changes = 0;
    session->onSessionChange = [&] { ++changes; };
    session->onFollowChange = [&] { ++changes; };
    const auto before = filesOf (rig.folder);

    const auto facts = collectTolvenWindowFacts (*session, *follow, {});

    EXPECT_EQ (changes, 0) << "collecting only reads";
    EXPECT_EQ (filesOf (rig.folder), before) << "collecting writes nothing";

    EXPECT_TRUE (facts.noDaw);
    EXPECT_EQ (facts.dawId, "none");
    EXPECT_EQ (facts.projectWord, "project");
    EXPECT_EQ (facts.linkState, 2);
    EXPECT_TRUE (facts.manualFlag);
    EXPECT_TRUE (facts.engineRunning);
    EXPECT_EQ (facts.interfaceName, session->settings().audio.interface);
    ASSERT_EQ (facts.lanes.size(), 1u);
    EXPECT_EQ (facts.lanes[0].label, "Input 1");
    EXPECT_EQ (facts.lanes[0].laneValue1, 0);
    EXPECT_EQ (facts.lanes[0].laneValue2, 0);
}

TEST_F (LaneSlotHoldSession, ALaneThatLeftIsFreedAtTheNextUpdate)
{
    LaneSlotHold hold (*session);
    hold.update();
    ASSERT_EQ (hold.held().size(), 1u);
    std::weak_ptr<MonitorLane> slot = hold.held()[0];
    ASSERT_FALSE (slot.expired());

    follow->manualDawLink()->setArmed (false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->laneRows().empty(); }, 10000));
    test::runMessageLoopFor (300);
    EXPECT_FALSE (slot.expired()) << "kept until the next update";
    ASSERT_EQ (hold.held().size(), 1u);

    hold.update();
    EXPECT_TRUE (hold.held().empty());
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return slot.expired(); }, 5000)) << "freed once the hold let go";
}

namespace
{
using PeersNoticesFromSession = NoDawSession;
} // namespace

// The notice list of a real session's facts: the files that failed to save or were set aside
// reach it only through the collected facts.
TEST_F (PeersNoticesFromSession, FileListsReachTheNoticesThroughTheFacts)
{
    auto facts = collectTolvenWindowFacts (*session, *follow, {});
    for (const auto& notice : windowNotice (facts))
        EXPECT_TRUE (notice.id != 43 && notice.id != 44 && notice.action != 4) << notice.id << ": " << notice.text;

    // A settings file that can't be written: its folder is a file.
    const auto blocker = rig.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    const auto unwritable = blocker.getChildFile ("tolven-presets.json");
    EXPECT_FALSE (saveSettingsFile (unwritable, "{}", "your presets", true));

    // A damaged settings file, set aside when it is read.
    const auto damaged = rig.folder.getChildFile ("tolven-window.json");
    ASSERT_TRUE (damaged.replaceWithText ("{ not json"));
    EXPECT_TRUE (readSettingsFile (damaged, 1 << 20, true).isVoid());

    facts = collectTolvenWindowFacts (*session, *follow, {});
    const auto list = windowNotice (facts);
    const Notice* unsaved = nullptr;
    const Notice* unread = nullptr;
    for (const auto& notice : list)
    {
        unsaved = notice.id == 44 ? &notice : unsaved;
        unread = notice.id == 43 ? &notice : unread;
    }

    ASSERT_NE (unsaved, nullptr);
    EXPECT_TRUE (unsaved->text.startsWith ("HALVERIN couldn't save your presets. They work until you quit"))
        << unsaved->text;
    ASSERT_NE (unread, nullptr);
    EXPECT_TRUE (unread->text.startsWith ("HALVERIN couldn't read one of HALVERIN's own files")) << unread->text;

    // The builder itself never reads the process-wide lists.
    facts.unsavedWhat.clear();
    facts.unreadableFiles.clear();
    for (const auto& notice : windowNotice (facts))
        EXPECT_TRUE (notice.id != 43 && notice.id != 44) << notice.text;

    clearSaveFailure (unwritable);
    clearSetAsideFiles();
}
