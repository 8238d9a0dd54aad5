#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/support/TemporaryHome.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
const juce::StringArray eight{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};

/** A Studio One link on which Vocal, armed on strip 3, is pressed and held muted. */
struct VocalHeld : ControllerLinkFixture
{
    TemporaryHome home;

    void TestBody() override {}

    void start (ControllerDawLink::Options o)
    {
        o.heldMutesFile = home.dataFolder().getChildFile ("held.json");
        make ("studio-one", o);
        link->start();
        dawSends (0, {names (eight), lamp (0x02, 0x7f)});
        link->tellAppState ({{2, "Vocal", "mc:vocal", false}}, {}, {});
        dawSends (0, {lamp (0x12, 0x7f)});
    }
};

struct RenameCase
{
    const char* what;
    juce::StringArray shownNext;
    bool renamed;
};
} // namespace

// Vocal is armed on strip 3 and held muted; then strip 3 shows another name, armed and muted as
// before. Only a change of that one strip's name is the same track renamed: when the surface
// banks to other tracks, the armed and muted track now on strip 3 is not HALVERIN's.
TEST (StudioOneStripRename, OneStripsNewNameIsARenameAndABankSwitchIsNot)
{
    const RenameCase cases[] = {
        {"the one track renamed", {"Kick", "Snare", "Lead", "Bass", "Keys", "Gtr", "Pad", "FX"}, true},
        {"a bank of eight others", {"Lead", "Choir", "Horns", "Str", "Perc", "Organ", "Synth", "Room"}, false},
        {"a bank of two others", {"Lead", "Choir", "Horns", "", "", "", "", ""}, false},
        {"two names changed", {"Kick", "Snare", "Horns", "Sub", "Keys", "Gtr", "Pad", "FX"}, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VocalHeld rig;
        rig.start (rig.defaults());
        ASSERT_EQ (rig.link->muteFacts().heldNames, juce::StringArray{"Vocal"});

        rig.now += 500;
        rig.dawSends (0, {ControllerLinkFixture::names (c.shownNext)});
        // Names shown within the hold after the press are read once it ran out.
        rig.now += 3000;
        rig.link->timerCallback (ControllerDawLink::nameSettleTimer);
        rig.link->timerCallback (ControllerDawLink::muteTimer);

        const auto newName = c.shownNext[2];
        const auto& entries = rig.link->muteLedger()->entryMap();
        EXPECT_EQ (entries.count ("mc:" + newName.toLowerCase()), c.renamed ? 1u : 0u);
        EXPECT_EQ (entries.count ("mc:vocal"), c.renamed ? 0u : 1u);
        EXPECT_EQ (rig.log.starting ("HALVERIN: ").joinIntoString ("\n").contains ("renamed the armed track on strip 3 to " + newName),
                   c.renamed)
            << rig.log.starting ("HALVERIN: ").joinIntoString ("\n");
    }
}

// The follower names the renamed track by its new key: the toggle guard moved its entry with the
// ledger's, so that is no switch at all, where a dropped key and a new one would be two (here the
// guard allows one switch a window, so those two would trip it).
TEST (StudioOneStripRename, ARenameMovesTheGuardsEntryWithTheLedgers)
{
    VocalHeld rig;
    auto o = rig.defaults();
    o.guardHoldMs = 1;
    o.guardMostChanges = 1;
    rig.start (o);
    ASSERT_EQ (rig.link->muteFacts().heldNames, juce::StringArray{"Vocal"});

    rig.now += 500;
    auto renamed = eight;
    renamed.set (2, "Lead");
    rig.dawSends (0, {ControllerLinkFixture::names (renamed)});
    rig.now += 500;
    rig.link->timerCallback (ControllerDawLink::muteTimer);
    rig.link->tellAppState ({{2, "Lead", "mc:lead", false}}, {}, {});
    rig.now += 500;
    rig.link->timerCallback (ControllerDawLink::muteTimer);

    const auto lines = rig.log.starting ("HALVERIN: ").joinIntoString ("\n");
    EXPECT_FALSE (lines.contains ("kept changing")) << lines;
    EXPECT_FALSE (rig.link->muteLedger()->isTripped());
    EXPECT_TRUE (rig.link->mayPressMutes());
    EXPECT_EQ (rig.link->muteLedger()->entryMap().count ("mc:lead"), 1u);
    EXPECT_EQ (rig.link->muteFacts().heldNames, juce::StringArray{"Lead"});
    EXPECT_EQ (rig.log.starting ("HALVERIN: Studio Pro renamed the armed track on strip 3 to Lead").size(), 1);

    int presses = 0;
    for (const auto& bytes : rig.record->sentTo (0))
        presses += bytes.size() == 3 && bytes[0] == 0x90 && bytes[1] == 0x12 && bytes[2] == 0x7f ? 1 : 0;
    EXPECT_EQ (presses, 1) << "the mute stays as it is";
}

// A name the DAW clears on the armed strip leaves the track as the look names it, "Track 3": the
// held mute and the log carry that name, not a text made from its key.
TEST (StudioOneStripRename, ATrackWhoseNameIsClearedKeepsItsMuteUnderTheNameShown)
{
    VocalHeld rig;
    rig.start (rig.defaults());
    ASSERT_EQ (rig.link->muteFacts().heldNames, juce::StringArray{"Vocal"});

    rig.now += 500;
    auto cleared = eight;
    cleared.set (2, "");
    rig.dawSends (0, {ControllerLinkFixture::names (cleared)});
    rig.now += 3000;
    rig.link->timerCallback (ControllerDawLink::nameSettleTimer);
    rig.link->timerCallback (ControllerDawLink::muteTimer);

    const auto lines = rig.log.starting ("HALVERIN: ").joinIntoString ("\n");
    EXPECT_EQ (rig.link->muteFacts().heldNames, juce::StringArray{"Track 3"}) << lines;
    EXPECT_EQ (rig.log.starting ("HALVERIN: Studio Pro renamed the armed track on strip 3 to Track 3").size(), 1)
        << lines;
}
