/*
 * Checks the words, titles and buttons of the driver's notices against facts built by hand, with
 * no driver or DAW running. A test starts from quiet facts, changes the few fields its case turns
 * on, and reads the result from windowNotice or from the text functions for a single sentence.
 * Notice 31 tells of a driver that refused or stopped, 30 of a DAW that doesn't play through the
 * driver, and 69 of moved outputs. Since the strings are compared nearly whole, a change of
 * wording has to be made here too.
 */
#include "tests/ui/windowtexts/NoticeFixtures.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{

// The followed DAW is REAPER and a lane exists. The driver's own DAW isn't set here; the tests
// that need one different from the followed DAW set it themselves.
TolvenWindowFacts driverFacts (int problem)
{
    auto f = quietFacts();
    f.lanes = {laneNamed ("Vocal")};
    f.viaDriver = true;
    f.driverProblem = problem;
    f.interfaceName = "Scarlett";
    f.dawName = "REAPER";
    f.dawId = "reaper";
    f.isLive = false;
    return f;
}

} // namespace

// Code 1 has two outcomes: with an interface name known by now, REAPER can simply try again, and
// without one the user is sent to Settings. Code 7 is the one row that lands on notice 2 instead
// of 31. Codes 5 and 8, and code 4 before a start, have tests of their own below.
TEST (DriverNotices, ProblemTable)
{
    struct Case
    {
        int problem;
        bool started;
        juce::String iface;
        int id, action;
        juce::String text;
    };

    const Case cases[] = {
        {1, false, "Scarlett", 31, 0,
         "REAPER can open HALVERIN now. Press Retry in REAPER, or switch to another window and back."},
        {1, false, "", 31, 4,
         "REAPER opened HALVERIN's driver before HALVERIN knew your interface, so nothing plays. Choose your interface "
         "in Settings, then choose HALVERIN again in REAPER's audio settings."},
        {2, false, "Scarlett", 31, 4,
         "REAPER opened HALVERIN's driver before HALVERIN knew your interface, so nothing plays. Choose your interface "
         "in Settings, then choose HALVERIN again in REAPER's audio settings."},
        {3, false, "Scarlett", 31, 4,
         "HALVERIN can't find Scarlett on this PC, so REAPER couldn't open HALVERIN and nothing plays. Install the "
         "interface's driver from its maker's website, or choose another interface in Settings, then choose HALVERIN "
         "again in REAPER's audio settings."},
        {4, true, "Scarlett", 31, 0,
         "Your interface (Scarlett) stopped or was unplugged, so nothing plays. When it's back, click Retry in REAPER, "
         "or choose HALVERIN again in REAPER's audio settings."},
        {6, false, "", 31, 0,
         "Your interface runs only at buffer sizes HALVERIN's driver can't use, so nothing plays. Set its buffer to a "
         "size from 16 to 256 samples in its own control panel, then choose HALVERIN again in REAPER's audio "
         "settings."},
        {7, false, "", 2, 0,
         "Your interface stopped or was unplugged, so nothing plays here. HALVERIN plays again when it's back."},
    };

    for (const auto& c : cases)
    {
        auto f = driverFacts (c.problem);
        f.driverHadStarted = c.started;
        // Replaces the fixture's Scarlett, so a row with an empty name checks the fallback "Your
        // interface".
        f.interfaceName = c.iface;
        const auto n = onlyNotice (f, c.id);
        EXPECT_EQ (n.text, c.text) << c.problem;
        EXPECT_EQ (n.action, c.action) << c.problem;
        // The label hangs on the action: 4 brings the Open Settings button, and a row with action
        // 0 must have no label.
        EXPECT_EQ (n.button, c.action == 4 ? "Open Settings" : "") << c.problem;
    }
}

// Code 4 means two things, told apart by driverHadStarted: a driver that never started, or an
// interface that stopped later. Codes 8 and -1 share the words of the first, so a code without
// words of its own still gives a notice.
TEST (DriverNotices, DidNotStartForFourWithoutItsConditionEightAndNegative)
{
    const juce::String expected =
        "Scarlett didn't start when REAPER opened HALVERIN, so nothing plays. Check that the interface is plugged in "
        "and that no other app uses it, then choose HALVERIN again in REAPER's audio settings. If it still doesn't "
        "start, install its driver again from the maker's website.";

    for (int problem : {4, 8, -1})
    {
        const auto n = onlyNotice (driverFacts (problem), 31);
        EXPECT_EQ (n.text, expected) << problem;
        EXPECT_EQ (n.title, "The driver didn't start") << problem;
    }

    // The same code after a start changes the title as well. The way back follows the DAW:
    // REAPER's row in the table above offers Retry, while Live's text has just the audio settings.
    auto stopped = driverFacts (4);
    stopped.driverHadStarted = true;
    stopped.dawId = "live";
    stopped.dawName = "Live";
    const auto n = onlyNotice (stopped, 31);
    EXPECT_TRUE (n.text.endsWith ("When it's back, choose HALVERIN again in Live's audio settings.")) << n.text;
    EXPECT_EQ (n.title, "Your interface stopped");
}

// A known id decides both the steps and the name, so "x" given with fl-studio is ignored. For an
// id without steps of its own the given name is used, and an empty name becomes "Your DAW", in
// lower case inside the sentence.
TEST (DriverNotices, CanOpenAgainTable)
{
    // The separator isn't ASCII, so it has to go through CharPointer_UTF8; juce::String doesn't
    // read a plain char literal as UTF-8.
    const auto path = juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba "));
    EXPECT_EQ (canOpenAgainText ("fl-studio", "x"),
               "FL Studio can open HALVERIN now. In FL Studio, open Options" + path +
                   "Audio Settings, choose another device and then HALVERIN again.");
    EXPECT_EQ (canOpenAgainText ("bitwig", ""),
               "Bitwig Studio can open HALVERIN now. In Bitwig Studio, open Settings" + path +
                   "Audio, rescan the devices in the device list and choose HALVERIN.");
    EXPECT_EQ (canOpenAgainText ("live", ""), "Live can open HALVERIN now. In Live, open Settings" + path +
                                                  "Audio and choose HALVERIN as the Audio "
                                                  "Device again.");
    EXPECT_EQ (canOpenAgainText ("pro-tools", "Pro Tools"),
               "Pro Tools can open HALVERIN now. Choose HALVERIN again in Pro Tools' audio settings.");
    EXPECT_EQ (canOpenAgainText ("x", "BANDS"), "BANDS can open HALVERIN now. Choose HALVERIN again in BANDS's audio "
                                                "settings.");
    EXPECT_EQ (canOpenAgainText ("x", ""),
               "Your DAW can open HALVERIN now. Choose HALVERIN again in your DAW's audio settings.");
    EXPECT_EQ (canOpenAgainText ("Reaper", ""),
               "Your DAW can open HALVERIN now. Choose HALVERIN again in your DAW's audio settings.")
        << "ids compare exactly";
}

// The name of the driver's DAW wins over the followed REAPER. A final lower-case s takes a bare
// apostrophe, while a capital S, as in STUDIOS, takes 's.
TEST (DriverNotices, PossessiveOfTheDriverDaw)
{
    auto f = driverFacts (6);
    f.driverDawName = "Pro Tools";
    f.driverDawId = "pro-tools";
    EXPECT_TRUE (onlyNotice (f, 31).text.endsWith ("choose HALVERIN again in Pro Tools' audio settings."));

    f.driverDawName = "STUDIOS";
    EXPECT_TRUE (onlyNotice (f, 31).text.endsWith ("choose HALVERIN again in STUDIOS's audio settings."));
}

TEST (DriverNotices, DriverTakenWithAndWithoutATaker)
{
    auto f = driverFacts (5);
    f.dawId = "bitwig";
    f.dawName = "Bitwig Studio";
    f.driverTakerName = "Zoom";
    f.driverTakerHolds = false;
    // Once the taker has let go, the text ends with the same advice as canOpenAgainText; while it
    // still holds the driver, closing it comes first and the steps follow in the same sentence.
    EXPECT_EQ (driverTakenText (f),
               "Bitwig Studio couldn't use HALVERIN while Zoom had it, so it moved to another audio "
               "device. " +
                   canOpenAgainText ("bitwig", "Bitwig Studio"));

    f.driverTakerHolds = true;
    EXPECT_EQ (driverTakenText (f),
               juce::String (juce::CharPointer_UTF8 (
                   "Bitwig Studio couldn't use HALVERIN while Zoom had it, so it moved to another audio device. Close "
                   "Zoom, then in Bitwig Studio, open Settings \xe2\x80\xba Audio, rescan the devices in the device "
                   "list and choose HALVERIN.")));

    // With no name for the taker the text still asks to close the other program, even though
    // driverTakerHolds is false. Live is said to have no audio device now, where Bitwig Studio
    // moved to another.
    f.driverTakerName = {};
    f.driverTakerHolds = false;
    f.dawId = "live";
    f.dawName = "Live";
    EXPECT_EQ (driverTakenText (f),
               juce::String (juce::CharPointer_UTF8 (
                   "Live couldn't use HALVERIN while another program had it, so it has no audio device now. Close the "
                   "other program, then in Live, open Settings \xe2\x80\xba Audio and choose HALVERIN as the Audio "
                   "Device again.")));

    // noDaw overrides the name: dawName is still Live, yet the text says "Your DAW".
    f.noDaw = true;
    f.dawId = "cubase";
    EXPECT_TRUE (driverTakenText (f).startsWith ("Your DAW couldn't use HALVERIN while another program had it, so "
                                                 "nothing plays here. Close the other program, then choose HALVERIN "
                                                 "again in your DAW's audio settings."));
    // The window must show exactly what driverTakenText returns, so the checks above hold for the
    // notice too.
    EXPECT_EQ (onlyNotice (f, 31).text, driverTakenText (f));
}

// With no lanes, a refusal from a DAW other than the followed one gives no notice 31. It returns
// when the ids match, and an empty followed id matches "live".
TEST (DriverNotices, AnotherDawsDriverLeavesItToBlockFive)
{
    auto f = driverFacts (6);
    f.lanes.clear();
    f.driverDawId = "bitwig";
    f.driverDawName = {};
    EXPECT_EQ (countId (windowNotice (f), 31), 0);

    f.driverDawId = "reaper";
    EXPECT_EQ (countId (windowNotice (f), 31), 1);

    f.dawId = {};
    f.driverDawId = "live";
    EXPECT_EQ (countId (windowNotice (f), 31), 1) << "no followed id counts as Live";
}

TEST (DriverNotices, NotPlayingThroughTheDriver)
{
    auto f = quietFacts();
    f.lanes = {laneNamed ("Vocal")};
    f.viaDriver = true;
    f.dawName = "Bitwig Studio";
    EXPECT_EQ (onlyNotice (f, 30).text, "Bitwig Studio isn't playing through HALVERIN's driver, so nothing plays here. "
                                        "In Bitwig Studio's audio settings, choose HALVERIN as the audio device.");
    EXPECT_EQ (onlyNotice (f, 30).title, "Choose HALVERIN's driver");

    f.dawName = "Pro Tools";
    EXPECT_TRUE (onlyNotice (f, 30).text.contains ("In Pro Tools' audio settings"));

    f.noDaw = true;
    EXPECT_TRUE (onlyNotice (f, 30).text.startsWith ("Your DAW isn't playing"));

    // The facts copied into g gave notice 30 just above, so a count of 0 comes from the one flag
    // set in this turn.
    for (int which = 0; which < 4; ++which)
    {
        // The conditional yields the field itself, not a copy of its value, so the assignment sets
        // the chosen flag in g.
        auto g = f;
        (which == 0   ? g.dawUsedDriverLately
         : which == 1 ? g.dawNotRunning
         : which == 2 ? g.dawClosing
                      : g.dawMayBeClosing) = true;
        EXPECT_EQ (countId (windowNotice (g), 30), 0) << which;
    }
}

TEST (DriverNotices, OutputsMoved)
{
    auto f = quietFacts();
    f.driverLinkFlag = true;
    // The channel counts from 0 and the text from 1: channel 2 is the pair 3 + 4, and the fallback
    // pair is 1 + 2.
    f.outputChannel = 2;
    const auto n = onlyNotice (f, 69);
    EXPECT_EQ (n.text, "Outputs 3 + 4 aren't on the interface Live uses now, so HALVERIN plays on outputs 1 + 2. If "
                       "those are your speakers, turn them down. Then choose your headphone outputs in Settings.");
    EXPECT_EQ (n.action, 4);
    EXPECT_EQ (n.button, "Open Settings");
    EXPECT_EQ (n.title, "Outputs moved");

    f.oneOutputChannel = true;
    EXPECT_EQ (countId (windowNotice (f), 69), 0);
}
