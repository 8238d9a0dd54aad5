/*
 * Checks the DawLink base class and the small helpers around it. A link with just the required
 * overrides shows that the base's optional operations do nothing; the other tests cover copying a
 * track, the ability text, possessives, run ids and the program's file name. They share no state.
 */
#include "follow/DawLink.h"
#include "follow/LinkHelpers.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Only the pure operations; everything else is the base's.
struct BareLink : DawLink
{
    juce::String dawId() const override { return "bare"; }
    juce::String dawName() const override { return {}; }
    LinkAbilities abilities() const override { return {}; }
    void start() override {}
    void stop() override {}
    bool isRunning() const override { return false; }
};
} // namespace

TEST (DawLinkTest, BaseOperationsDoNothingAndCallNoEmptyCallback)
{
    BareLink link;
    const LinkTrack track{2, "Bass", "id-2", false};

    // Neither callback is set, so a base operation that called one without checking would fail
    // here. The calls have no result to compare; getting through them is the check.
    link.tellAppState ({track}, {track}, juce::StringArray ("id-2"));
    link.showDevice (track, "EQ Eight", 0);
    link.askParams (track, "EQ Eight", 0, 0, true);
    link.askChunk (track, "Pro-Q 3", 1);
    link.setParameterFollow (true);
    link.setCompare (true);
    link.reset();

    EXPECT_FALSE (static_cast<bool> (link.chainReader()));
    EXPECT_EQ (link.otherCopyName(), "");
    EXPECT_FALSE (static_cast<bool> (link.armReport));
    EXPECT_FALSE (static_cast<bool> (link.goodbye));

    // A link outside the family is none of its members.
    const auto member = link.member();
    EXPECT_EQ (member.manual, nullptr);
    EXPECT_EQ (member.controller, nullptr);
    EXPECT_EQ (member.script, nullptr);
    EXPECT_EQ (member.live, nullptr);
}

TEST (DawLinkTest, LinkTrackCopiesTheRef)
{
    TrackRef ref;
    ref.projectFile = juce::File ("/songs/a.als");
    ref.name = "Vox";
    ref.index = 3;
    ref.id = "7";
    ref.isReturn = true;

    // The ref's values differ from one another and from empty ones, so a field that is swapped or
    // left out shows.
    const auto track = LinkTrack::of (ref);
    EXPECT_EQ (track.index, 3);
    EXPECT_EQ (track.name, "Vox");
    EXPECT_EQ (track.id, "7");
    EXPECT_TRUE (track.isReturn);
}

TEST (DawLinkTest, AbilitiesTextChangesWithEachWatchedFlag)
{
    // The name length is written even when it is 0, so a link with no abilities still gives "0"
    // and not an empty text.
    EXPECT_EQ (LinkAbilities().text(), "0");

    LinkAbilities all;
    all.tellsArmedTracks = all.knowsProjectFile = all.switchesInputMonitoring = all.canMuteTracks = true;
    all.tellsMonitorSetting = all.readsChains = all.followsSeveralTracks = all.showsDevices = true;
    all.tellsReturnTracks = all.tellsAudioSettings = all.namesOnly = true;
    all.nameLength = 4;
    all.followsParameters = all.reportsCompare = all.tellsStoredDeviceValues = true;
    all.givesPluginStates = true;
    // Eleven letters, the name length 4, then three more letters. Each watched flag has its own
    // letter in a fixed place, so two sets that differ in one of them give different texts.
    EXPECT_EQ (all.text(), "tpimrcsdRon4fCF");

    LinkAbilities some;
    some.canMuteTracks = true;
    some.namesOnly = true;
    some.reportsCompare = true;
    some.givesPluginStates = true; // has no letter
    // Here the length was not set, so its 0 stands between the letters before it and the C after
    // it.
    EXPECT_EQ (some.text(), "mn0C");
}

TEST (DawLinkTest, Possessive)
{
    EXPECT_EQ (possessive ("Pro Tools"), "Pro Tools'");
    // A name ending in s takes the apostrophe alone, other names take 's. The empty name has no
    // last letter to look at and gets 's as well.
    EXPECT_EQ (possessive ("Cubase"), "Cubase's");
    EXPECT_EQ (possessive ("REAPER"), "REAPER's");
    EXPECT_EQ (possessive (""), "'s");
}

TEST (DawLinkTest, RunIdsAreFreshOddLowerCaseHex)
{
    juce::StringArray seen;

    for (int i = 0; i < 20; ++i)
    {
        const auto id = newRunId();
        ASSERT_TRUE (id.isNotEmpty());
        EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;
        EXPECT_NE (id[0], '0') << id;
        // Sixteen hex digits are 64 bits, so the id fits the 64-bit value read below. Being odd,
        // it can't be 0, and with no leading zero each number has one spelling.
        EXPECT_LE (id.length(), 16);
        EXPECT_EQ (id.getHexValue64() & 1, 1) << id;
        EXPECT_FALSE (seen.contains (id)) << id;
        seen.add (id);
    }
}

TEST (DawLinkTest, AppFileNameIsTheRunningProgramsName)
{
    // On Linux /proc/self/exe is a link to the running program, which gives the expected name
    // without writing the test program's name here.
    EXPECT_EQ (appFileName(), juce::File ("/proc/self/exe").getLinkedTarget().getFileName());
}
