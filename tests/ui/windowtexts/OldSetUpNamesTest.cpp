/*
 * Pins the full sentences of oldSetUpText, which tells a user that a DAW now lists HALVERIN under
 * a new name, and the notice that windowNotice builds from them. The first test compares literal
 * text for several DAWs. The second changes one set of facts step by step and expects the notice
 * to carry the same sentence.
 */
#include "ui/windowtexts/OldSetUpNames.h"
#include "tests/ui/windowtexts/NoticeFixtures.h"
#include "ui/sharedwords/SetUpGuides.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{
// The sign is outside ASCII, so the bytes must go through CharPointer_UTF8: juce::String takes a
// plain char pointer as ASCII.
const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x80\xba "));
}

TEST (OldSetUpNames, SentenceTable)
{
    // The two flags are Windows, then connected. Without a connection the text adds that nothing
    // plays here yet.
    EXPECT_EQ (oldSetUpText ("live", "Live", true, false, "FENWIX"),
               "Live lists HALVERIN's script as HALVERIN now, no longer Quorlin FENWIX, so nothing plays here yet. In "
               "Live, open Settings" +
                   arrow +
                   "Tempo & MIDI and choose HALVERIN as the Control Surface. Then, under Audio, set Audio Device "
                   "to HALVERIN.");
    // An old name that isn't known, here "other", is told as TOLVEN.
    EXPECT_EQ (oldSetUpText ("live", "Live", false, true, "other"),
               "Live lists HALVERIN's script as HALVERIN now, no longer Quorlin TOLVEN. In Live, open Settings" +
                   arrow + "Tempo & MIDI and choose HALVERIN as the Control Surface.");
    EXPECT_EQ (oldSetUpText ("reaper", "REAPER", true, true, "TOLVEN"),
               "REAPER lists HALVERIN's driver as HALVERIN now, no longer TOLVEN. " + audioDeviceStepsText ("reaper"));
    EXPECT_EQ (oldSetUpText ("bitwig", "Bitwig Studio", false, true, "TOLVEN"), "") << "off Windows";
    EXPECT_EQ (oldSetUpText ("fl-studio", "FL Studio", false, false, "TOLVEN"),
               "FL Studio lists HALVERIN's script and MIDI ports as HALVERIN now, no longer TOLVEN, so nothing plays "
               "here yet. Set up HALVERIN once more in FL Studio with the steps.");
    EXPECT_EQ (oldSetUpText ("cubase", "Cubase", true, true, "FENWIX"),
               "Cubase lists HALVERIN's driver and MIDI ports as HALVERIN now, no longer FENWIX. Set up HALVERIN once "
               "more in Cubase with the steps.");
    EXPECT_EQ (oldSetUpText ("unknown", "Thing", true, true, "TOLVEN"), "");
}

TEST (LinkNotices, DawHelpInTheLinkBlockOrLater)
{
    auto f = quietFacts();
    f.dawNameToTell = true;
    f.dawId = "cubase";
    f.dawName = "Cubase";
    f.isLive = false;
    f.hasControllerLink = true;
    // Link state 1 gives the sentence for a DAW that isn't connected, state 2 below the one for a
    // connected DAW. Both arrive as the single notice 56.
    f.linkState = 1;
    auto list = windowNotice (f);
    ASSERT_EQ (idsOf (list), std::vector<int> ({56})) << "the link block tells it, once";
    EXPECT_EQ (list[0].text, oldSetUpText ("cubase", "Cubase", true, false, "TOLVEN"));
    EXPECT_EQ (list[0].action, 7);
    EXPECT_EQ (list[0].title, "HALVERIN has a new name");

    f.linkState = 2;
    list = windowNotice (f);
    ASSERT_EQ (idsOf (list), std::vector<int> ({56})) << "connected: the later check tells it";
    EXPECT_EQ (list[0].text, oldSetUpText ("cubase", "Cubase", true, true, "TOLVEN"));

    // The name is still marked as one to tell, yet without a DAW no notice may appear.
    f.noDaw = true;
    EXPECT_TRUE (windowNotice (f).empty());
}
