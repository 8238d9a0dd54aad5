/*
 * Plays the DAW's side of a controller link: the tests feed it display texts, lamps and fader
 * moves as MIDI bytes, then check the tracks it reports, the bytes it sends back and the lines it
 * logs. A link is made and started first, and the DAW's first messages bring it from waiting to
 * connected. Time is the test's own: now is moved forward by hand, and where a timer should act
 * the test calls timerCallback itself or runs the message loop. What a report says depends on
 * names, lamps and the state of the port sharing together, so a lamp received early can count as
 * an arm much later.
 */
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/links/controller/LogicPrefsWriter.h"
#include "tests/support/PropertyListWriters.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryHome.h"

using namespace quorlin::tolven;

namespace
{
// The two aliases below it name the same fixture, so they share connect and differ only in the
// group the tests are listed under.
struct ArmReport : test::ControllerLinkFixture
{
    // Starting the link doesn't connect it; the first dawSends after this does. Options passed in
    // given replace the defaults completely, so units has no effect then: connect ("studio-one",
    // 1, &o) takes its unit count from o.
    void connect (const juce::String& daw, int units = 1, ControllerDawLink::Options* given = nullptr)
    {
        make (daw, given != nullptr ? *given : defaults (units));
        link->start();
    }
};

using SurfaceStrips = ArmReport;
using StripReview = ArmReport;

// A lamp's or fader's strip number is the index in this list: strip 2 is "Vocal", whose key is the
// lower-case "mc:vocal".
const juce::StringArray eight{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};
} // namespace

TEST_F (ArmReport, ArmedStripOfAStudioOneStyleHost)
{
    connect ("studio-one");
    dawSends (0, {names (eight)});
    EXPECT_EQ (states, std::vector<LiveLinkState> ({LiveLinkState::connected}));
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].armedCount, 0);

    // The lamps of a strip are notes in groups of eight: REC/RDY from 0x00, SOLO from 0x08, MUTE
    // from 0x10 and SELECT from 0x18. 0x02 is therefore REC/RDY of strip 2, and 0x7f lights it.
    dawSends (0, {lamp (0x02, 0x7f)});
    ASSERT_EQ (reports.size(), 2u);
    const auto& report = reports.back();
    ASSERT_EQ (report.tracks.size(), 1u);
    EXPECT_EQ (report.tracks[0].name, "Vocal");
    EXPECT_EQ (report.tracks[0].id, "mc:vocal");
    EXPECT_TRUE (report.tracks[0].armed);
    // The index counts from 0, unlike the "Track 11" names given to unnamed strips, which count
    // from 1.
    EXPECT_EQ (report.tracks[0].index, 2);
    EXPECT_EQ (report.tracks[0].inputChannel, "1");
    // The names made the first report and the lamp the second, so the serial follows the number of
    // reports.
    EXPECT_EQ (report.serial, 2);

    // A fader move of the reported track is a mix change, not a new report.
    dawSends (0, {{0xe2, 0x7f, 0x7f}});
    EXPECT_EQ (reports.size(), 3u) << "the first known level changes the report's letters";
    // A fader value is 14 bits with the low seven first: 0x00 + 0x40 * 128 = 8192, out of 16383 at
    // the top. The level is already known by now, so the move goes to mixes and the count of
    // reports stays at 3.
    dawSends (0, {{0xe2, 0x00, 0x40}});
    EXPECT_EQ (reports.size(), 3u);
    ASSERT_EQ (mixes.size(), 1u);
    ASSERT_EQ (mixes[0].size(), 1u);
    EXPECT_EQ (mixes[0][0].id, "mc:vocal");
    EXPECT_DOUBLE_EQ (mixes[0][0].volume, 8192 / 16383.0);
    EXPECT_EQ (mixes[0][0].volumeText, "-10.0 dB");

    EXPECT_EQ (link->describe()[1], "armed since Studio Pro connected: yes");

    // Units that reset go silent.
    dawSends (0, {{0xf0, 0x00, 0x00, 0x66, 0x14, 0x63, 0xf7}});
    EXPECT_EQ (states.back(), LiveLinkState::silent);
}

TEST_F (ArmReport, KeysOfRepeatedAndUnnamedStrips)
{
    connect ("mackie", 2);
    // Keys ignore case, so "Vox" and "vox" would collide; the second strip gets "#2" to keep the
    // two apart.
    dawSends (0, {names ({"Vox", "vox", "", "", "", "", "", ""}), lamp (0x00, 0x7f), lamp (0x01, 0x7f)});
    // The second unit's strips follow the first unit's eight. Its strip 2 is index 8 + 2 = 10, and
    // an unnamed strip is named by its position counted from 1, hence "Track 11".
    dawSends (1, {names ({"", "", "", "", "", "", "", ""}, 0, 0x15), lamp (0x02, 0x7f)});

    const auto& report = reports.back();
    ASSERT_EQ (report.tracks.size(), 3u);
    EXPECT_EQ (report.tracks[0].id, "mc:vox");
    EXPECT_EQ (report.tracks[1].id, "mc:vox#2");
    EXPECT_EQ (report.tracks[2].name, "Track 11");
    EXPECT_EQ (report.tracks[2].id, "mc:track 11");
    EXPECT_EQ (report.armedCount, 3);
}

TEST_F (ArmReport, UnnamedKeysCarryTheNamesEpoch)
{
    connect ("mackie", 2);
    dawSends (0, {names (eight)});
    // Another set of tracks: the merged names differ, so the epoch grows.
    dawSends (0, {names ({"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"})});
    // An unnamed strip has nothing but its position for a key, and after a bank move that position
    // can stand for another track. The epoch in the key tells the two apart: the names changed
    // twice after the first set, which gives "@2", while a first set gives no suffix.
    dawSends (0, {names ({"A2", "B2", "C2", "D2", "E2", "F2", "G2", "H2"})});
    dawSends (1, {lamp (0x02, 0x7f)});
    const auto& report = reports.back();
    ASSERT_EQ (report.tracks.size(), 1u);
    EXPECT_EQ (report.tracks[0].id, "mc:track 11@2");
}

TEST_F (ArmReport, SelectedButUnarmedAndSoloMuteVolume)
{
    connect ("mackie");
    // Strips 3 and 6 are both selected and neither is armed, and both are still reported. Strip 3
    // also gets SOLO, MUTE and a fader at 16383, so its volume is 16383 / 16383 = 1.0.
    dawSends (0, {names (eight),
                  lamp (0x18 + 3, 0x7f),
                  lamp (0x18 + 6, 0x7f),
                  lamp (0x08 + 3, 0x7f),
                  lamp (0x10 + 3, 0x7f),
                  {0xe3, 0x7f, 0x7f}});
    const auto& report = reports.back();
    ASSERT_EQ (report.tracks.size(), 2u);
    EXPECT_FALSE (report.tracks[0].armed);
    EXPECT_TRUE (report.tracks[0].selected);
    EXPECT_TRUE (report.tracks[0].solo);
    EXPECT_TRUE (report.tracks[0].muted);
    EXPECT_FALSE (report.tracks[0].muteApplies) << "a strip's mute doesn't silence the program's copy";
    EXPECT_TRUE (report.tracks[0].volumeKnown);
    EXPECT_DOUBLE_EQ (report.tracks[0].volume, 1.0);
    EXPECT_EQ (report.tracks[0].volumeText, "10.0 dB");
    EXPECT_FALSE (report.tracks[1].volumeKnown);
    EXPECT_DOUBLE_EQ (report.tracks[1].volume, 0.85);
    // With two SELECT lamps lit the first strip in order is the selected one.
    EXPECT_EQ (report.selectedIndex, 3);
}

TEST_F (ArmReport, AnotherHostOnThePortsArmsNothing)
{
    std::vector<OtherControllerHost> others{{"pro-tools", "Pro Tools", true, false}};
    auto o = defaults();
    // The list is captured by reference, so clearing it later is what the link finds at its next
    // look.
    o.otherHosts = [&others] { return others; };
    o.sharingSettleMs = 2000;
    connect ("studio-one", 1, &o);
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});

    // The REC/RDY lamp of strip 2 is lit, but while another host shares the ports the link can't
    // tell whose lamp it is, so it counts no arm.
    EXPECT_EQ (reports.back().armedCount, 0);
    EXPECT_EQ (log.starting ("HALVERIN: Studio Pro: Pro Tools talks on HALVERIN's ports too").size(), 1);
    EXPECT_EQ (link->portSharingText(), "shared with Pro Tools (Pro Tools runs)");

    // It quits: the sharing settles, then the names stood still long enough.
    others.clear();
    // The look that finds the other host gone only starts the settling; the arm still waits for
    // the 2000 ms to pass.
    link->timerCallback (ControllerDawLink::hostLookTimer);
    EXPECT_EQ (link->portSharing().state, PortSharing::settling);
    EXPECT_EQ (reports.back().armedCount, 0);
    now += 2000;
    link->timerCallback (ControllerDawLink::sharingTimer);
    EXPECT_EQ (link->portSharing().state, PortSharing::confirmed);
    // The lamp isn't sent again: the link kept its state while the ports were shared and counts it
    // as soon as the sharing is confirmed.
    EXPECT_EQ (reports.back().armedCount, 1);
    EXPECT_EQ (log.starting ("HALVERIN: Studio Pro: only Studio Pro talks on HALVERIN's ports").size(), 1);
}

// Logic Pro runs beside the followed Studio One: it talks on HALVERIN's ports only when its own
// control-surface set-up lists one of HALVERIN's units.
TEST_F (ArmReport, ARunningLogicProSharesThePortsOnlyWhenItsSetUpListsTheUnits)
{
    test::TemporaryHome home;
    test::RunningProgram logic (home.home(), "Logic Pro", 120);
    ASSERT_TRUE (logic.started());
    const auto prefs = home.home().getChildFile ("com.apple.logic.pro.cs");

    // Logic Pro runs in both rounds and only its preferences differ, so a different outcome comes
    // from the listed units and not from the running program.
    for (const bool lists : {false, true})
    {
        SCOPED_TRACE (lists ? "its set-up lists HALVERIN" : "its set-up lists another controller");
        test::writeLogicPrefs (prefs, {lists ? "Mackie Control:XYZTVN1" : "Mackie Control:MCU001"});
        // The checks read reports.back(), which would otherwise still hold the round before if
        // this one reported nothing.
        reports.clear();
        auto o = defaults();
        o.otherHosts = otherControllerHostsWatch ("studio-one", [prefs] { return prefs; });
        o.sharingSettleMs = 2000;
        connect ("studio-one", 1, &o);
        dawSends (0, {names (eight), lamp (0x02, 0x7f)});
        now += 2000;
        link->timerCallback (ControllerDawLink::sharingTimer);
        // Tells the link that the app has the track of strip 2. With the ports confirmed this
        // leads to one press of that strip's MUTE, note 0x10 + 2 = 0x12; with shared ports nothing
        // may be pressed, as the other host would get the press too.
        link->tellAppState ({{2, "Vocal", "mc:vocal", false}}, {}, {});

        int presses = 0;
        // Only the press with value 0x7f counts; the release of the same button has another value
        // and would double the number.
        for (const auto& bytes : record->sentTo (0))
            presses += bytes.size() == 3 && bytes[0] == 0x90 && bytes[1] == 0x12 && bytes[2] == 0x7f ? 1 : 0;

        const auto sharing = link->portSharing();
        EXPECT_EQ (sharing.state, lists ? PortSharing::shared : PortSharing::confirmed);
        EXPECT_EQ (sharing.listsUnits, lists);
        EXPECT_EQ (reports.back().armedCount, lists ? 0 : 1);
        EXPECT_EQ (presses, lists ? 0 : 1);

        if (lists)
            EXPECT_EQ (link->portSharingText(), "shared with Logic Pro (Logic Pro runs, its set-up lists HALVERIN)");
        link->stop();
        // The record outlives the link of a round, so the press of the first round would be
        // counted in the second, which expects none. Clearing after the stop also drops anything
        // the stop itself sends.
        record->clearSent();
    }
}

// Cubase's names and arms come from its script: until the sharing of the ports is confirmed the
// strips give no tracks at all, not even a selected one.
TEST_F (ArmReport, AnUnconfirmedCubaseLinkReportsNoTracks)
{
    auto o = defaults();
    o.sharingSettleMs = 2000;
    connect ("cubase", 1, &o);
    // Offset 56 is the start of the display's lower row, the one Cubase's names are read from.
    // Strip 2 is both selected and armed, and once confirmed the two lamps still give one track,
    // not two.
    dawSends (0, {names (eight, 56), lamp (0x18 + 2, 0x7f), lamp (0x02, 0x7f)});
    ASSERT_EQ (link->portSharing().state, PortSharing::settling);
    ASSERT_FALSE (reports.empty());
    EXPECT_TRUE (reports.back().tracks.empty());

    now += 2000;
    link->timerCallback (ControllerDawLink::sharingTimer);
    ASSERT_EQ (link->portSharing().state, PortSharing::confirmed);
    ASSERT_EQ (reports.back().tracks.size(), 1u);
    EXPECT_EQ (reports.back().tracks[0].id, "mc:vocal");
}

// The link's clock is a 32-bit millisecond count that wraps: names that change just after the
// wrap are later than a connect just before it, and the sharing waits for them to stand still.
TEST_F (ArmReport, TheSharingWaitsForNamesChangedAcrossTheClocksWrap)
{
    auto o = defaults();
    o.sharingSettleMs = 2000;
    // This is 1024 ms before the count wraps to 0, so the connect falls before the wrap and the
    // change of names after it.
    now = 0xfffffc00u;
    connect ("studio-one", 1, &o);
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});
    ASSERT_EQ (link->portSharing().state, PortSharing::settling);

    // The clock is now at 1500 - 1024 = 476. Compared as plain numbers that is earlier than the
    // connect, and the change of names would be lost; only the wrapped difference, 1500, gives the
    // right order.
    now += 1500;
    dawSends (0, {names ({"Kick", "Snare", "Lead", "Bass", "Keys", "Gtr", "Pad", "FX"})});
    // 2500 ms have passed since the connect but 1000 since strip 2 became "Lead", so the sharing
    // has to go on settling. Counting from the connect would confirm it here.
    now += 1000;
    link->timerCallback (ControllerDawLink::sharingTimer);
    EXPECT_EQ (link->portSharing().state, PortSharing::settling);
    EXPECT_EQ (link->portSharingText(), "settling: names still 1.0 s of 2.0 s");
    EXPECT_EQ (reports.back().armedCount, 0);

    now += 1000;
    link->timerCallback (ControllerDawLink::sharingTimer);
    EXPECT_EQ (link->portSharing().state, PortSharing::confirmed);
    EXPECT_EQ (link->portSharingText(), "confirmed: only Studio Pro answers, names still 2.0 s");
    EXPECT_EQ (reports.back().armedCount, 1);
}

TEST_F (ArmReport, DescribeOfAStoppedLink)
{
    // The link is made but not started, so describe has to give its lines without any port or
    // connect to tell of.
    make ("studio-one", defaults());
    const auto lines = link->describe();
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines[0], "ports: not answered yet");
    EXPECT_EQ (lines[1], "armed since Studio Pro connected: (not connected now)");
}

TEST_F (SurfaceStrips, NameRowByDawAndSetting)
{
    connect ("cubase");
    dawSends (0, {names ({"Vol", "", "", "", "", "", "", ""}), names ({"Lead", "", "", "", "", "", "", ""}, 56)});
    EXPECT_EQ (link->trackNames()[0], "Lead") << "Cubase reads the lower row";

    // No new text is sent: the link keeps both rows, so changing the setting is enough to read the
    // names from the upper one.
    link->setNameRows (false);
    EXPECT_EQ (link->trackNames()[0], "Vol");
}

TEST_F (SurfaceStrips, ValuesOnTheNameRowSwitchRowsOnce)
{
    connect ("mackie");
    // No cell of the upper row passes for a name: two are numbers, "Volume" is a control word and
    // the rest are blank. The link therefore turns to the lower row, which does hold names.
    dawSends (0, {names ({"-6.0dB", "+2.5", "Volume", "", "", "", "", ""}),
                  names ({"Kick", "Snare", "", "", "", "", "", ""}, 56)});
    EXPECT_EQ (link->trackNames()[0], "Kick");
    EXPECT_EQ (log.starting ("HALVERIN: your DAW shows no track name on the display row set for it").size(), 1);
    dawSends (0, {names (eight)});
    // "Kick" stands in the first cell of both rows, so it is the log line below that tells the set
    // row is in use again.
    EXPECT_EQ (link->trackNames()[0], "Kick");
    EXPECT_EQ (log.starting ("HALVERIN: your DAW shows names on the row set for it again").size(), 1);
}

TEST_F (SurfaceStrips, CellClasses)
{
    // The two classes can overlap, as "-6.0" is both a control word and a number cell, while "12
    // dB" is a number cell alone.
    const std::tuple<const char*, bool, bool> cases[] = {
        // text, control word, number cell
        {"Volume", true, false}, {"-6.0", true, true},     {"+inf", true, false}, {"12 dB", false, true},
        {"1,5kHz", false, true}, {"Mute On", true, false}, {"Vox", false, false}, {"-", false, false},
        {"Bass -", true, false}, {"100%", false, true},
    };

    for (const auto& [text, control, number] : cases)
    {
        EXPECT_EQ (isControlWord (text), control) << text;
        EXPECT_EQ (isNumberCell (text), number) << text;
        // A name is what is left over: neither control word nor number cell, and not blank. By
        // that rule a lone "-" passes for a name, but "Bass -" doesn't, being a control word.
        EXPECT_EQ (looksLikeName (text), !control && !number && juce::String (text).trim().isNotEmpty()) << text;
    }
}

TEST_F (SurfaceStrips, LogicMessageAcrossCellsKeepsTheNames)
{
    connect ("logic");
    dawSends (0, {names (eight)});
    const auto before = link->trackNames();
    // A display write at offset 0x00 with 56 characters covers the whole upper row, eight cells of
    // seven. The sentence runs over the cell borders, so the third cell reads ", pleas": taken
    // cell by cell, such pieces would replace the track names.
    MidiBytes message{0xf0, 0x00, 0x00, 0x66, 0x14, 0x12, 0x00};
    for (auto c : juce::String ("Saving project, please wait while Logic Pro writes it...").paddedRight (' ', 56))
        message.push_back ((uint8_t)c);
    message.push_back (0xf7);
    dawSends (0, {message});
    EXPECT_EQ (link->trackNames(), before);
}

TEST_F (SurfaceStrips, LogicArmsOnlyABlinkingRecRdy)
{
    connect ("logic");
    dawSends (0, {names (eight)});
    dawSends (0, {lamp (0x02, 0x7f)});
    EXPECT_EQ (reports.back().armedCount, 0) << "steady: not armed";

    // The lamp goes off, on, off, on at 500 ms steps and ends lit. It is the changes that count as
    // armed, since the same lit lamp meant nothing before them.
    for (int i = 0; i < 4; ++i)
    {
        now += 500;
        dawSends (0, {lamp (0x02, i % 2 == 0 ? 0x00 : 0x7f)});
    }

    EXPECT_EQ (reports.back().armedCount, 1) << "blinking: armed";
    // No lamp message comes here. The lamp is still lit as last sent, so only the time without a
    // change can end the arm.
    now += 3000;
    link->timerCallback (ControllerDawLink::blinkTimer);
    EXPECT_EQ (reports.back().armedCount, 0) << "the blink stopped";
}

TEST_F (StripReview, ABurstIsReviewedOnce)
{
    auto o = defaults();
    // With a delay the messages are taken in at once but looked at later, so the twenty changes
    // make one report with the last name, "T19", and none for the names in between.
    o.reviewDelayMs = 40;
    connect ("mackie", 1, &o);

    for (int i = 0; i < 20; ++i)
        dawSends (0, {names ({"T" + juce::String (i), "", "", "", "", "", "", ""})});

    EXPECT_TRUE (reports.empty()) << "waits for the debounce";
    link->timerCallback (ControllerDawLink::reviewTimer);
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (link->trackNames()[0], "T19");
}

TEST_F (StripReview, HostGoneTwiceGoesSilent)
{
    bool runs = true;
    auto o = defaults();
    // The link asks this at every look; changing runs is how the tests let the DAW go or come
    // back.
    o.hostRuns = [&runs] { return runs; };
    o.hostLookAgainMs = 0;
    connect ("studio-one", 1, &o);
    dawSends (0, {names (eight)});
    ASSERT_EQ (link->linkState(), LiveLinkState::connected);

    runs = false;
    link->timerCallback (ControllerDawLink::hostLookTimer);
    EXPECT_EQ (link->linkState(), LiveLinkState::connected) << "one look is not believed";
    // The second look is put off to the message loop even with a wait of 0 ms, so the loop must
    // run before the link can go silent. It takes two misses in a row, counted as one departure.
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return link->linkState() == LiveLinkState::silent; }));
    EXPECT_EQ (link->hostGoneCount(), 1);
}

TEST_F (StripReview, AStopWhileALookAgainWaitsLeavesTheNextRunItsOwnTwoLooks)
{
    bool runs = true;
    auto o = defaults();
    o.hostRuns = [&runs] { return runs; };
    o.hostLookAgainMs = 0;
    connect ("studio-one", 1, &o);
    dawSends (0, {names (eight)});

    // A look misses the DAW, and the link restarts (a new unit count) before its second look.
    runs = false;
    link->timerCallback (ControllerDawLink::hostLookTimer);
    runs = true;
    // The restart drops the connection, so the names have to be sent again before the new run is
    // connected.
    link->setUnitCount (2);
    dawSends (0, {names (eight)});
    ASSERT_EQ (link->linkState(), LiveLinkState::connected);

    // One miss of the new run is only a miss; the old run's look again is gone with its run.
    runs = false;
    link->timerCallback (ControllerDawLink::hostLookTimer);
    EXPECT_EQ (link->linkState(), LiveLinkState::connected) << "one look is not believed";
    // If the old run's miss still counted, or its second look were still pending, this single miss
    // would already be the second and the count would be 1.
    EXPECT_EQ (link->hostGoneCount(), 0);
    runs = true;
    // Gives the new run's own second look time to come; it finds runs true again and the miss is
    // forgotten.
    test::runMessageLoopFor (50);
    EXPECT_EQ (link->linkState(), LiveLinkState::connected) << "the second look found the DAW";
    EXPECT_EQ (link->hostGoneCount(), 0);
}

TEST_F (StripReview, TheProcessWatchSeeingTheHostMakesTheLinkLookAgain)
{
    bool runs = false;
    int looks = 0;
    auto o = defaults();
    o.hostRuns = [&]
    {
        ++looks;
        return runs;
    };
    o.hostLookAgainMs = 0;
    connect ("studio-one", 1, &o);
    // The DAW's messages alone connect the link, although hostRuns says that no host runs.
    dawSends (0, {names (eight)});
    // The checks below compare with this number, so they don't depend on how many looks the start
    // itself makes.
    const int looksAtStart = looks;

    // The link last saw no host; the watch sees it: the link looks now and believes it.
    runs = true;
    link->lookAtHostWhenGone();
    EXPECT_EQ (looks, looksAtStart + 1);
    link->lookAtHostWhenGone();
    EXPECT_EQ (looks, looksAtStart + 1) << "a host seen running isn't looked at again";

    // So that its going is noticed by the link's own looks.
    runs = false;
    link->timerCallback (ControllerDawLink::hostLookTimer);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return link->hostGoneCount() == 1; }));
    EXPECT_EQ (link->linkState(), LiveLinkState::silent);

    // The link last saw no host, the very state in which lookAtHostWhenGone looks, so it can only
    // be the stop that keeps looks unchanged.
    link->stop();
    const int looksWhenStopped = looks;
    runs = true;
    link->lookAtHostWhenGone();
    EXPECT_EQ (looks, looksWhenStopped) << "a stopped link doesn't look";
}

TEST_F (ArmReport, ProToolsStripsComeFromHuiUnits)
{
    connect ("pro-tools");
    // The first message is the ping and the second names strip 2. The third picks strip 2 and
    // switches on two of its lamps, REC/RDY (0x47) and then MUTE (0x42), and the fourth moves its
    // fader. Of these states only the arm reaches the report: muted and volumeKnown stay false.
    dawSends (0, {{0x90, 0x00, 0x00},
                  {0xf0, 0, 0, 0x66, 0x05, 0x00, 0x10, 0x02, 'V', 'o', 'x', ' ', 0xf7},
                  {0xb0, 0x0c, 0x02, 0x2c, 0x47, 0x2c, 0x42},
                  {0xb0, 0x02, 0x7f, 0x22, 0x7f}});
    EXPECT_EQ (link->builtUnitCount(), 1);
    ASSERT_FALSE (reports.empty());
    const auto& report = reports.back();
    ASSERT_EQ (report.tracks.size(), 1u);
    EXPECT_EQ (report.tracks[0].id, "mc:vox");
    EXPECT_TRUE (report.tracks[0].armed);
    EXPECT_FALSE (report.tracks[0].muted) << "HUI mutes are not read";
    EXPECT_FALSE (report.tracks[0].volumeKnown);
    EXPECT_EQ (record->sentTo (0).back(), (MidiBytes{0x90, 0x00, 0x7f})) << "the ping is answered";

    // No ping for the silence time: offline, silent.
    now += 3000;
    link->timerCallback (ControllerDawLink::huiTimer);
    EXPECT_EQ (link->linkState(), LiveLinkState::silent);
}

TEST_F (SurfaceStrips, LogicUnitsInTheOrderOfItsTracks)
{
    connect ("logic", 2);
    // The second unit holds tracks 1-8, the first tracks 9-12.
    dawSends (1, {names ({"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"}, 0, 0x15)});
    dawSends (0, {names ({"T9", "T10", "T11", "T12", "", "", "", ""})});
    const auto facts = link->unitOrderFacts();
    // The order lists units by the tracks they show: unit 1 first with T1 to T8, then unit 0.
    // trackNames follows it, so T9, the first strip of unit 0, stands at 8.
    EXPECT_EQ (facts.first, (std::vector<int>{1, 0}));
    EXPECT_EQ (facts.second, "Logic Pro shows its first tracks on HALVERIN 2, not on HALVERIN");
    EXPECT_EQ (link->trackNames()[0], "T1");
    EXPECT_EQ (link->trackNames()[8], "T9");
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro shows its first tracks on HALVERIN 2").size(), 1);
    EXPECT_TRUE (link->describe().contains (
        "Logic Pro's layout: Logic Pro shows its first tracks on HALVERIN 2, not on HALVERIN"));

    // An armed strip counts its position in the order of the tracks.
    for (int i = 0; i < 3; ++i)
    {
        now += 500;
        dawSends (0, {lamp (0x01, i % 2 == 0 ? 0x7f : 0x00)});
    }
    ASSERT_FALSE (reports.empty());
    ASSERT_EQ (reports.back().tracks.size(), 1u);
    EXPECT_EQ (reports.back().tracks[0].name, "T10");
    EXPECT_EQ (reports.back().tracks[0].index, 9);
}

TEST_F (SurfaceStrips, LogicMasterStripsAtTheEndAreNoTracks)
{
    connect ("logic");
    // Of the eight strips the last two are outputs and three are blank, which leaves 3 audio
    // tracks.
    dawSends (0, {names ({"Kick", "Snare", "Vox", "", "", "", "St Out", "Master"})});
    EXPECT_EQ (link->masterAtEnd(), 2);
    EXPECT_EQ (reports.back().audioTrackCount, 3);
}

TEST_F (SurfaceStrips, LogicBelievesANewNameOnlyAfterItStood)
{
    connect ("logic");
    dawSends (0, {names (eight)});
    // "Lead" is on no other strip, so it could be a passing text; the old name stays until the new
    // one has stood for the settle time.
    now += 100;
    dawSends (0, {names ({"Kick", "Snare", "Lead", "Bass", "Keys", "Gtr", "Pad", "FX"})});
    EXPECT_EQ (link->trackNames()[2], "Vocal") << "waits for the settle time";
    now += 1200;
    link->timerCallback (ControllerDawLink::nameSettleTimer);
    EXPECT_EQ (link->trackNames()[2], "Lead");

    // A bank move: the old name shows on another strip, so the new one is taken at once.
    dawSends (0, {names ({"Snare", "Lead", "Bass", "Keys", "Gtr", "Pad", "FX", "Kick"})});
    EXPECT_EQ (link->trackNames()[0], "Snare");
    EXPECT_EQ (link->trackNames()[7], "Kick");
}

TEST_F (SurfaceStrips, LogicPressesNameValueOnceWhenItShowsValues)
{
    connect ("logic");
    // Drops what the start sent, so the list compared below holds the button's press and release
    // and nothing else.
    record->clearSent();
    const juce::StringArray values{"-6.0", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"};
    // Both rows show values, so reading the other row can't help and the button is the only way
    // left to get names.
    dawSends (0, {names (values), names (values, 56)});
    ASSERT_EQ (link->linkState(), LiveLinkState::connected);
    EXPECT_EQ (record->sentTo (0), (std::vector<MidiBytes>{{0x90, 0x34, 0x7f}, {0x90, 0x34, 0x00}}));
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro shows values instead of track names on HALVERIN's displays: pressed "
                             "NAME/VALUE on HALVERIN once")
                   .size(),
               1);

    // A changed value brings a new review that finds values again. A second press would switch the
    // displays back, so the link presses once a run and from then on only logs.
    dawSends (0, {names ({"-6.2", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"})});
    EXPECT_EQ (record->sentTo (0).size(), 2u) << "once a run";

    now += 4000;
    link->timerCallback (ControllerDawLink::nameValueTimer);
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro still shows values instead of track names after NAME/VALUE").size(),
               1);

    dawSends (0, {names (eight)});
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro shows track names on HALVERIN's displays again").size(), 1);
}

TEST_F (SurfaceStrips, LogicShowingNamesAfterNameValueIsToldUntilPutAway)
{
    connect ("logic");
    const juce::StringArray values{"-6.0", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"};
    dawSends (0, {names (values), names (values, 56)});
    // Fresh values after the press aren't an answer to it; the fact waits until real names show.
    dawSends (0, {names ({"-6.1", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"})});
    EXPECT_FALSE (link->namesShownAfterNameValue()) << "values still";

    dawSends (0, {names (eight)});
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro shows track names after NAME/VALUE").size(), 1);
    EXPECT_TRUE (link->namesShownAfterNameValue());

    link->putAwayNamesShown();
    EXPECT_FALSE (link->namesShownAfterNameValue());
    // Values and then names again look just like the first success, but the fact was already told
    // in this run and stays away.
    dawSends (0, {names (values)});
    dawSends (0, {names (eight)});
    EXPECT_FALSE (link->namesShownAfterNameValue()) << "told once a run";
}

TEST_F (SurfaceStrips, LogicKeepsTheArmedTrackThroughAnInterfaceSwap)
{
    // What ends the keep: the link's stop, another project file, or the end of Logic Pro's process.
    for (const juce::String end : {"stop", "project file", "the DAW's end"})
    {
        SCOPED_TRACE (end);
        // Every round expects the same lines exactly once, so the lines of the round before have
        // to go first.
        log.take();
        connect ("logic");
        dawSends (0, {names (eight), lamp (0x18 + 2, 0x7f)});

        for (int i = 0; i < 4; ++i)
        {
            now += 500;
            dawSends (0, {lamp (0x02, i % 2 == 0 ? 0x7f : 0x00)});
        }
        ASSERT_EQ (reports.back().armedCount, 1);

        // The blink stops while the interface is swapped: no strip shows armed, then the session
        // reports its interruption.
        now += 2000;
        link->timerCallback (ControllerDawLink::blinkTimer);
        EXPECT_EQ (reports.back().armedCount, 0);
        // By now no strip shows armed, so the link must still know which track was armed before
        // the blink stopped. It reports that track as armed again and marks it heldThroughSwap,
        // since no lamp backs it.
        link->interruption (0.0);

        ASSERT_EQ (reports.back().armedCount, 1);
        EXPECT_EQ (reports.back().tracks[0].name, "Vocal");
        EXPECT_TRUE (reports.back().tracks[0].heldThroughSwap);
        EXPECT_EQ (link->keptArmedName(), "Vocal");
        EXPECT_EQ (log.starting ("HALVERIN: Logic Pro swapped its interface: Vocal is kept as armed").size(), 1);

        const auto ended = "HALVERIN: Logic Pro: Vocal is no longer kept as armed (1.1 2a)";
        if (end == "stop")
            link->stop();
        else if (end == "project file")
            link->setProjectFile (juce::File ("/songs/Other.logicx"));
        else
            link->dawProgramEnded();
        EXPECT_EQ (link->keptArmedName(), "");
        EXPECT_EQ (log.starting (ended).size(), 1);
        // In the "stop" round this is a second stop; in the others it is the first, after the keep
        // has already ended. Neither may say the line again.
        link->stop();
        EXPECT_EQ (log.starting (ended).size(), 1) << "said once";
    }
}

// Logic Pro opened another alternative of the same package, or its information list names one
// only now: the reports name that one's file, so its tracks' chains are read from it.
TEST_F (ArmReport, TheAlternativeLogicProHasOpenNowIsTheFileRead)
{
    test::TemporaryHome home;
    const auto package = home.home().getChildFile ("Music/Song.logicx");
    const auto information = package.getChildFile ("Resources/ProjectInformation.plist");
    // Alternatives live in folders with three digits, so number 1 is
    // "Alternatives/001/ProjectData".
    const auto data = [&package] (int number)
    {
        return package.getChildFile ("Alternatives")
            .getChildFile (juce::String (number).paddedLeft ('0', 3))
            .getChildFile ("ProjectData");
    };
    ASSERT_TRUE (data (0).create().wasOk());
    ASSERT_TRUE (data (1).create().wasOk());

    connect ("logic");
    link->setProjectFile (package);
    dawSends (0, {names (eight)});
    ASSERT_FALSE (reports.empty());
    // With nothing to choose between the two alternatives by, the report names the package itself
    // rather than guess one.
    EXPECT_EQ (reports.back().project, package.getFullPathName()) << "two alternatives, none named open";

    const struct
    {
        const char* information;
        // The number of the alternative expected in the report. There is no folder for 7, so the
        // last step stays with 1, the one read before.
        int read;
    } steps[] = {{"{'ActiveVariant': 0}", 0}, {"{'ActiveVariant': 1}", 1}, {"{'ActiveVariant': 7}", 1}};
    int seconds = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.information);
        ASSERT_TRUE (test::writePlistlibFile (information, step.information, true));
        // The steps follow each other so fast that the file's time might not differ between them.
        // Setting it 10, 20 and 30 seconds ahead makes each version newer than the last.
        seconds += 10;
        ASSERT_TRUE (
            information.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (seconds)));
        const auto before = reports.size();
        // The SELECT lamp goes on, off and on over the three steps, so each one is a real change
        // that makes the link report again.
        dawSends (0, {lamp (0x18, seconds % 20 == 10 ? 0x7f : 0x00)});
        ASSERT_GT (reports.size(), before);
        EXPECT_EQ (reports.back().project, data (step.read).getFullPathName());
    }
}

TEST_F (ArmReport, StripsSnapshotAndStudioOneBlank)
{
    connect ("studio-one", 2);
    dawSends (0, {names ({"Kick", "", "Vocal", "", "", "", "", ""})});
    auto snapshot = link->stripsSnapshot();
    // Two units of eight strips make 16 slots, though the second unit hasn't sent any names.
    EXPECT_EQ (snapshot.slots, 16);
    EXPECT_EQ (snapshot.named, 2);
    EXPECT_FALSE (snapshot.allNamed);
    EXPECT_EQ (snapshot.firstName, "Kick");
    EXPECT_EQ (snapshot.lastName, "Vocal");

    // Every strip blank: said only once the link has been connected a while.
    dawSends (0, {names ({"", "", "", "", "", "", "", ""})});
    EXPECT_FALSE (link->studioOneShowsNoStrips()) << "just connected";
    // No timer is called here: the answer is worked out from the clock at the moment of asking.
    now += 5000;
    EXPECT_TRUE (link->studioOneShowsNoStrips());
    dawSends (1, {lamp (0x18, 0x7f)});
    EXPECT_FALSE (link->studioOneShowsNoStrips()) << "a SELECT lamp shows";

    make ("mackie", defaults());
    link->start();
    dawSends (0, {names ({"", "", "", "", "", "", "", ""})});
    now += 10000;
    EXPECT_FALSE (link->studioOneShowsNoStrips()) << "Studio One only";
}

// The person mutes the armed track: Logic Pro stops the blink and leaves the lamp lit. No message
// tells of that, only the lamp's own timing does, and the lit lamp is still watched from there.
TEST_F (SurfaceStrips, LogicRecRdyLeftLitAfterItsBlinkIsWatched)
{
    connect ("logic");
    // 0x1a is 0x18 + 2, SELECT of strip 2; the loop below then blinks REC/RDY of the same strip
    // and leaves it lit.
    dawSends (0, {names (eight), lamp (0x1a, 0x7f)});

    for (int i = 0; i < 4; ++i)
    {
        now += 500;
        dawSends (0, {lamp (0x02, i % 2 == 0 ? 0x00 : 0x7f)});
    }
    ASSERT_EQ (reports.back().armedCount, 1) << "blinking: armed";
    dawSends (0, {lamp (0x12, 0x7f)});

    now += 2000;
    link->timerCallback (ControllerDawLink::blinkTimer);
    EXPECT_EQ (reports.back().armedCount, 0) << "the blink stopped";

    now += 3000;
    const auto said = "HALVERIN: Logic Pro shows Vocal's REC/RDY lit without blinking, muted, and no track armed: "
                      "said in the window, nothing played";
    // The test doesn't call the lit timer here. The end of the blink must have set it going by
    // itself, so the message loop runs, for up to 3000 ms, until the line is said.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return log.starting (said).size() == 1; }, 3000));
    EXPECT_EQ (link->litWithoutBlinkFact(), std::make_pair (juce::String ("Vocal"), true));
}

TEST_F (SurfaceStrips, LogicRecRdyLitWithoutBlinking)
{
    struct Case
    {
        bool muted, meter;
        juce::uint32 after;
        const char* said; // empty: nothing
    };
    // How long the lamp must stay lit depends on the strip: 3000 ms when it is muted, 5000 ms when
    // its meter moves. With neither sign nothing is said, not even after 20000 ms.
    const Case cases[] = {
        {true, false, 3000,
         "HALVERIN: Logic Pro shows Vocal's REC/RDY lit without blinking, muted, and no track armed: "
         "said in the window, nothing played"},
        {false, true, 5000,
         "HALVERIN: Logic Pro shows Vocal's REC/RDY lit without blinking and no track armed: said "
         "in the window, nothing played"},
        {false, false, 20000, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.said);
        log.take();
        connect ("logic");
        dawSends (0, {names (eight), lamp (0x1a, 0x7f), lamp (0x02, 0x7f)});
        if (c.muted)
            dawSends (0, {lamp (0x12, 0x7f)});

        // Stops 100 ms short of the time, so the first call of the timer has to stay quiet and the
        // step after it lands exactly on the limit.
        now += c.after - 100;
        if (c.meter)
            dawSends (0, {{0xd2, 0x05}});
        link->timerCallback (ControllerDawLink::litTimer);
        EXPECT_TRUE (link->litWithoutBlinkFact().first.isEmpty()) << "not before its time";

        now += 100;
        link->timerCallback (ControllerDawLink::litTimer);
        // A second call at the same moment must not repeat the line.
        link->timerCallback (ControllerDawLink::litTimer);
        const auto lines = log.starting ("HALVERIN: Logic Pro shows ");
        // The quiet case ends here, as it has no line for the checks below to read.
        if (juce::String (c.said).isEmpty())
        {
            EXPECT_TRUE (lines.isEmpty());
            continue;
        }
        ASSERT_EQ (lines.size(), 1) << "said once";
        EXPECT_EQ (lines[0], c.said);
        EXPECT_EQ (link->litWithoutBlinkFact(), std::make_pair (juce::String ("Vocal"), c.muted));
        EXPECT_EQ (reports.back().armedCount, 0);
    }
}

// Logic Pro connects showing values, and its displays then stand still: the port sharing is
// confirmed by the names' settle time alone, with no display change after it. NAME/VALUE is
// pressed at that confirmation, not only at a later change that may never come.
TEST_F (SurfaceStrips, LogicPressesNameValueWhenTheSharingIsConfirmedOverStillValues)
{
    auto o = defaults();
    o.sharingSettleMs = 1000;
    connect ("logic", 1, &o);
    const juce::StringArray values{"-6.0", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"};
    dawSends (0, {names (values), names (values, 56)});
    ASSERT_EQ (link->linkState(), LiveLinkState::connected);
    ASSERT_EQ (link->portSharing().state, PortSharing::settling);
    // Cleared while the sharing still settles, so the press found below can only have come with
    // the confirmation.
    record->clearSent();

    now += 1000;
    link->timerCallback (ControllerDawLink::sharingTimer);
    ASSERT_EQ (link->portSharing().state, PortSharing::confirmed);
    EXPECT_EQ (record->sentTo (0), (std::vector<MidiBytes>{{0x90, 0x34, 0x7f}, {0x90, 0x34, 0x00}}));
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro shows values instead of track names on HALVERIN's displays: pressed "
                             "NAME/VALUE on HALVERIN once")
                   .size(),
               1);

    // The displays still show values, so this review meets the same reason to press as before and
    // must hold back.
    link->recheckStrips();
    EXPECT_EQ (record->sentTo (0).size(), 2u) << "once a run";
}

// The follower's answer to the connect may run plug-in code whose own loop stops the link, or
// stops it and starts it again: the review that connected then tells nothing more, and the run
// started since waits for its own connect.
TEST_F (StripReview, AConnectWhoseCallbackStopsOrRestartsTheLinkReportsNothingMore)
{
    const std::vector<MidiBytes> hui{{0x90, 0x00, 0x00},
                                     {0xf0, 0, 0, 0x66, 0x05, 0x00, 0x10, 0x02, 'V', 'o', 'x', ' ', 0xf7},
                                     {0xb0, 0x0c, 0x02, 0x2c, 0x47, 0x2c, 0x42},
                                     {0xb0, 0x02, 0x7f, 0x22, 0x7f}};
    const std::vector<MidiBytes> mackie{names (eight), lamp (0x02, 0x7f)};

    const struct
    {
        const char* daw;
        // Refers to one of the two lists above, which therefore have to outlive the cases.
        const std::vector<MidiBytes>& messages;
        bool startsAgain;
    } cases[] = {{"pro-tools", hui, false},
                 {"pro-tools", hui, true},
                 {"studio-one", mackie, false},
                 {"studio-one", mackie, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.daw) + (c.startsAgain ? ", started again" : ", stopped"));
        reports.clear();
        connect (c.daw);
        bool stopped = false;
        link->state = [&] (LiveLinkState s)
        {
            // Stopping and starting can bring further state changes into this same callback. They
            // are let through, so the link is stopped once and a run started again isn't stopped
            // in its turn.
            if (s != LiveLinkState::connected || stopped)
                return;

            stopped = true;
            link->stop();
            if (c.startsAgain)
                link->start();
        };

        for (const auto& m : c.messages)
            EXPECT_TRUE (record->receive (0, m));
        link->takeQueuedMessages();

        ASSERT_TRUE (stopped);
        EXPECT_TRUE (reports.empty()) << "the ended run's review went on";
        EXPECT_EQ (link->isRunning(), c.startsAgain);
        // The new run must not take over the connect of the old one: it is running, but waits for
        // messages of its own.
        EXPECT_EQ (link->linkState(), c.startsAgain ? LiveLinkState::waiting : LiveLinkState::off);
        // The callback holds references to stopped and to the case, which end with the round, so
        // the link has to go before them.
        link.reset();
    }
}
