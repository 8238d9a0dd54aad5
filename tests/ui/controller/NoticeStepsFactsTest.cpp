// How the window steps through its notices with More when two of them say the same: two armed
// tracks whose chains fail for one reason, each made by its cause in a controller over a real
// session that follows Live through a test link.

#include "app/base/SettingsFileStore.h"
#include "tests/ui/controller/FollowedLiveWindow.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
using NoticeStepsFacts = FollowedLiveWindow;

LiveTrack armedInLive (const juce::String& name, int index)
{
    auto track = ArmingLiveLink::armedOnInputOne (name);
    track.index = index;
    return track;
}
} // namespace

// Vocal and Guitar were read while Live saved the Set: the window has the same sentence for each,
// one after the other, and a file it couldn't read after them. More steps past the repeated
// sentence to the file's notice and round to the first again; it never stays where it was.
TEST_F (NoticeStepsFacts, MoreStepsPastANoticeThatSaysTheSameAsTheOneShown)
{
    testLoadsVocal = false;
    link->given.followsSeveralTracks = true;
    // As the program follows: up to four tracks at a time.
    followOptions = [] (TolvenFollow::Options& options) { options.maxTracks = 4; };
    start();
    const juce::String saving = "HALVERIN couldn't read Set.als while Live was saving it, and reads it again by "
                                "itself. Wait until Live has saved.";
    for (const auto* track : {"Vocal", "Guitar"})
    {
        ChainHandOver handOver;
        handOver.message = saving;
        link->hand (track, handOver);
    }
    const auto damaged = rig.folder.getChildFile ("damaged.json");
    ASSERT_TRUE (damaged.replaceWithText ("{"));
    ASSERT_TRUE (setAsideUnreadable (damaged, true));
    link->reportTracks ({armedInLive ("Vocal", 0), armedInLive ("Guitar", 1)}, rigProject().getFullPathName());

    const auto& notices = controller->windowWords().notices;
    const auto sameTwice = [&]
    {
        int count = 0;
        for (const auto& notice : notices)
            count += notice.text == saving ? 1 : 0;
        return count == 2;
    };
    ASSERT_TRUE (refreshUntil ([&] { return sameTwice() && shownNotice (43) != nullptr; })) << noticeList();
    ASSERT_EQ (notices.front().text, saving) << noticeList();

    // The card shows what the window's words put first.
    const auto shown = [&] { return controller->windowFace().shownState().notice.text; };
    juce::StringArray seen{shown()};
    for (size_t i = 0; i + 1 < notices.size(); ++i)
    {
        controller->windowFace().onMore();
        controller->refresh();
        EXPECT_NE (shown(), seen[seen.size() - 1]) << "More left the card as it was:\n" << noticeList();
        seen.add (shown());
    }
    EXPECT_TRUE (seen.contains (shownNotice (43)->text)) << seen.joinIntoString ("\n");

    // Round past the last notice to the first.
    while (shown() != saving && seen.size() < 10)
    {
        controller->windowFace().onMore();
        controller->refresh();
        seen.add (shown());
    }
    EXPECT_EQ (shown(), saving) << seen.joinIntoString ("\n");
}
} // namespace quorlin::tolven::test
