#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/support/TemporaryHome.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
const juce::StringArray eight{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};
using Bytes = std::vector<uint8_t>;

struct MutePress : ControllerLinkFixture
{
    TemporaryHome home;
    juce::File heldFile = home.dataFolder().getChildFile ("studio-one-held.json");

    void connect (const juce::String& daw, int units = 1)
    {
        auto o = defaults (units);
        o.heldMutesFile = heldFile;
        make (daw, o);
        link->start();
    }

    void monitor (std::vector<LinkTrack> tracks) { link->tellAppState (std::move (tracks), {}, {}); }

    /** Vocal is monitored, pressed and held muted: its MUTE lamp answered the press. */
    void holdVocalMuted()
    {
        connect ("studio-one");
        dawSends (0, {names (eight), lamp (0x02, 0x7f)});
        monitor ({{2, "Vocal", "mc:vocal", false}});
        dawSends (0, {lamp (0x12, 0x7f)});
    }

    /** Vocal is pressed and held muted; the stop's give-back lamp never answers. */
    void stopLeavingVocalMuted()
    {
        holdVocalMuted();
        link->stop();
    }

    std::vector<Bytes> mutePresses (int unit) const
    {
        std::vector<Bytes> found;

        for (auto& bytes : record->sentTo (unit))
            if (bytes.size() == 3 && bytes[0] == 0x90 && bytes[1] >= 0x10 && bytes[1] < 0x18)
                found.push_back (bytes);

        return found;
    }
};
} // namespace

TEST_F (MutePress, OnlyLogicAndStudioOneKeepALedger)
{
    const std::pair<const char*, bool> cases[] = {
        {"logic", true}, {"studio-one", true}, {"mackie", false}, {"fl-studio", false}, {"pro-tools", false}};

    for (auto& [daw, has] : cases)
    {
        if (findControllerDaw (daw) == nullptr)
            continue;

        make (daw, defaults());
        EXPECT_EQ (link->muteLedger() != nullptr, has) << daw;
    }
}

TEST_F (MutePress, ArmedMonitoredStripIsPressedHeldAndGivenBack)
{
    connect ("studio-one");
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});
    record->clearSent();

    monitor ({{2, "Vocal", "mc:vocal", false}});
    EXPECT_EQ (mutePresses (0), (std::vector<Bytes>{{0x90, 0x12, 0x7f}, {0x90, 0x12, 0x00}}));
    EXPECT_EQ (log.starting ("HALVERIN: pressed MUTE on strip 3 of HALVERIN (Vocal) to mute it in Studio Pro").size(),
               1);

    dawSends (0, {lamp (0x12, 0x7f)});
    EXPECT_EQ (link->muteFacts().heldNames, juce::StringArray{"Vocal"});
    ASSERT_TRUE (heldFile.existsAsFile());
    EXPECT_TRUE (heldFile.loadFileAsString().contains ("\"id\": \"mc:vocal\""));

    // Played again: nothing is pressed a second time.
    monitor ({{2, "Vocal", "mc:vocal", false}});
    EXPECT_EQ (mutePresses (0).size(), 2u);

    now += 3000; // past the guard's hold
    monitor ({});
    EXPECT_EQ (mutePresses (0).size(), 4u);
    dawSends (0, {lamp (0x12, 0x00)});
    EXPECT_TRUE (link->muteFacts().heldNames.isEmpty());
    EXPECT_FALSE (heldFile.exists());
}

TEST_F (MutePress, AStripReviewFollowsTheLooksAndShowsTheTrackAsItWasBeforeThePress)
{
    connect ("studio-one");
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});
    ASSERT_FALSE (reports.empty());
    reports.clear();

    // The press is made at once; the review that tells of it comes after the call returned.
    monitor ({{2, "Vocal", "mc:vocal", false}});
    ASSERT_EQ (mutePresses (0).size(), 2u);
    EXPECT_TRUE (reports.empty());
    link->timerCallback (ControllerDawLink::reviewTimer);
    ASSERT_EQ (reports.size(), 1u);

    auto vocalOf = [] (const LiveArmReport& report)
    {
        for (const auto& track : report.tracks)
            if (track.id == "mc:vocal")
                return track;
        return LiveTrack();
    };
    const auto& held = reports.back();
    EXPECT_TRUE (held.held);
    ASSERT_EQ (held.heldTracks.size(), 1u);
    EXPECT_EQ (held.heldTracks[0].index, 2);
    EXPECT_EQ (held.heldTracks[0].name, "Vocal");
    EXPECT_EQ (held.heldTracks[0].former, "unmuted");
    EXPECT_EQ (held.heldIndex, 2);
    EXPECT_EQ (held.heldFormer, "unmuted");

    // The lamp that answers the program's own press is no mute of the person's: nothing new to tell.
    dawSends (0, {lamp (0x12, 0x7f)});
    EXPECT_EQ (reports.size(), 1u);
    EXPECT_FALSE (vocalOf (held).muted);

    // A MUTE the person presses on another strip is told.
    dawSends (0, {lamp (0x03, 0x7f), lamp (0x13, 0x7f)});
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_FALSE (vocalOf (reports.back()).muted);
    for (const auto& track : reports.back().tracks)
        if (track.name == "Bass")
        {
            EXPECT_TRUE (track.muted);
        }

    // Compare mode and the mutes setting are looks of their own, each followed by a review.
    for (auto step :
         std::vector<std::function<void()>>{[&] { link->setCompare (true); }, [&] { link->setMutesTracks (false); }})
    {
        link->reset();
        const auto before = reports.size();
        step();
        link->timerCallback (ControllerDawLink::reviewTimer);
        EXPECT_EQ (reports.size(), before + 1);
    }
}

TEST_F (MutePress, PositionFollowsTheUnitOrder)
{
    connect ("logic", 2);
    dawSends (1, {names (eight)});
    dawSends (0, {names ({"Aux", "Bus"})});
    ASSERT_EQ (link->unitOrderFacts().first, (std::vector<int>{1, 0}));
    record->clearSent();
    link->pressMute (9, "Bus", true);
    EXPECT_EQ (mutePresses (0), (std::vector<Bytes>{{0x90, 0x11, 0x7f}, {0x90, 0x11, 0x00}}));
    EXPECT_TRUE (mutePresses (1).empty());

    link->pressMute (16, "none", true);
    link->pressMute (-1, "none", true);
    EXPECT_EQ (mutePresses (0).size() + mutePresses (1).size(), 2u);
}

TEST_F (MutePress, StripKeysOfTheLook)
{
    connect ("studio-one", 2);
    dawSends (0, {names ({"Vox", "Vox", "", "Bass"})});
    dawSends (1, {lamp (0x02, 0x7f)});
    const auto look = link->stripsLook();
    EXPECT_EQ (look.keys[0], "mc:vox");
    EXPECT_EQ (look.keys[1], "mc:vox#2");
    EXPECT_EQ (look.keys[2], "");
    EXPECT_EQ (look.keys[10], "mc:track 11");
}

// Two strips whose names differ only in case: the track the report names is pressed on its own strip.
TEST_F (MutePress, ARepeatedNameInAnotherCaseIsPressedOnItsOwnStrip)
{
    connect ("studio-one");
    dawSends (0, {names ({"Vox", "vox", "Bass"}), lamp (0x01, 0x7f)});
    ASSERT_FALSE (reports.empty());
    const auto& armed = reports.back().tracks;
    ASSERT_EQ (armed.size(), 1u);
    ASSERT_EQ (armed[0].id, "mc:vox#2");
    record->clearSent();

    monitor ({{armed[0].index, armed[0].name, armed[0].id, false}});
    EXPECT_EQ (mutePresses (0), (std::vector<Bytes>{{0x90, 0x11, 0x7f}, {0x90, 0x11, 0x00}}));
    EXPECT_TRUE (link->muteFacts().unplacedNames.isEmpty());
    dawSends (0, {lamp (0x11, 0x7f)});
    EXPECT_EQ (link->muteFacts().heldNames, juce::StringArray{"vox"});
}

// A track armed on a strip that shows no name is reported as "Track 3". Once the project was
// chosen after the DAW had shown its names, the report's key carries the names epoch; the
// follower monitors it by that key, and the MUTE press still finds its strip by it.
TEST_F (MutePress, AnArmedStripWithoutANameIsPressedByTheKeyTheReportGivesIt)
{
    const struct
    {
        const char* what;
        bool projectAfterNames;
        const char* key;
    } cases[] = {{"the project chosen first", false, "mc:track 3"},
                 {"the project chosen after the names", true, "mc:track 3@1"}};
    const auto song = home.home().getChildFile ("Songs/Take.song");
    ASSERT_TRUE (song.getParentDirectory().createDirectory());
    ASSERT_TRUE (song.replaceWithText ("song"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        heldFile.deleteFile();
        reports.clear();
        connect ("studio-one");

        if (!c.projectAfterNames)
            link->setProjectFile (song);

        dawSends (0, {names ({"Kick", "Snare", "", "Bass"})});

        if (c.projectAfterNames)
            link->setProjectFile (song);

        dawSends (0, {lamp (0x02, 0x7f)});
        ASSERT_FALSE (reports.empty());
        const auto& tracks = reports.back().tracks;
        ASSERT_EQ (tracks.size(), 1u);
        const auto armed = tracks[0];
        ASSERT_EQ (armed.id, c.key);
        record->clearSent();

        monitor ({{armed.index, armed.name, armed.id, false}});
        EXPECT_EQ (mutePresses (0), (std::vector<Bytes>{{0x90, 0x12, 0x7f}, {0x90, 0x12, 0x00}}));
        EXPECT_TRUE (link->muteFacts().unplacedNames.isEmpty())
            << link->muteFacts().unplacedNames.joinIntoString (", ");
        dawSends (0, {lamp (0x12, 0x7f)});
        EXPECT_EQ (link->muteFacts().heldNames, juce::StringArray{"Track 3"});

        // The report shows the track as it was before the press, the press as the program's.
        const auto report = link->stripsReport();
        ASSERT_EQ (report.tracks.size(), 1u);
        EXPECT_FALSE (report.tracks[0].muted);
        ASSERT_EQ (report.heldTracks.size(), 1u);
        EXPECT_EQ (report.heldTracks[0].name, "Track 3");
    }
}

TEST_F (MutePress, StopGivesBackBeforeTheTimeRunsOut)
{
    holdVocalMuted();
    ASSERT_EQ (link->muteFacts().heldNames, juce::StringArray{"Vocal"});
    record->clearSent();

    link->stop();
    EXPECT_EQ (mutePresses (0), (std::vector<Bytes>{{0x90, 0x12, 0x7f}, {0x90, 0x12, 0x00}}));
    EXPECT_EQ (log.starting ("HALVERIN: Studio Pro's MUTE LED didn't answer the press that gives back Vocal within 500 "
                             "ms, before HALVERIN closed its ports")
                   .size(),
               1);
    EXPECT_EQ (link->namesLeftMuted(), juce::StringArray{"Vocal"});
    ASSERT_TRUE (heldFile.existsAsFile()) << "the unanswered give-back is kept for the next run";
}

// Compare unmutes the held track and the DAW hasn't taken that press when the link stops: the
// stop waits for its lamp with the give-backs, presses nothing that would toggle it back, and a
// DAW that never answers leaves it named and kept for the next run.
TEST_F (MutePress, AStopWhileCompareUnmutesAHeldTrackKeepsItUntilTheLampAnswers)
{
    for (const bool answers : {false, true})
    {
        SCOPED_TRACE (answers ? "the DAW takes the unmute during the stop" : "the DAW never answers");
        heldFile.deleteFile();
        log.take();
        record = std::make_shared<FakePorts::Record>();
        holdVocalMuted();
        ASSERT_EQ (link->muteFacts().heldNames, juce::StringArray{"Vocal"});
        record->clearSent();

        // The DAW takes the press only a moment later, while the stop waits.
        record->muteLamps[2] = true;
        record->muteAnswerMs = answers ? 30 : -1;
        link->setCompare (true);
        ASSERT_EQ (mutePresses (0), (std::vector<Bytes>{{0x90, 0x12, 0x7f}, {0x90, 0x12, 0x00}}));

        link->stop();
        EXPECT_EQ (mutePresses (0).size(), 2u) << "no second press toggles it back";
        const auto unanswered =
            log.starting ("HALVERIN: Studio Pro's MUTE LED didn't answer the press that gives back Vocal within 500 "
                          "ms, before HALVERIN closed its ports");
        EXPECT_EQ (unanswered.size(), answers ? 0 : 1);
        EXPECT_EQ (link->namesLeftMuted(), answers ? juce::StringArray() : juce::StringArray{"Vocal"});
        EXPECT_EQ (heldFile.existsAsFile() && heldFile.loadFileAsString().contains ("\"id\": \"mc:vocal\""), !answers)
            << "the unmute the DAW never took is kept for the next run";
        link.reset();
    }
}

TEST_F (MutePress, UnansweredPressesTripOnceWithOneRePress)
{
    connect ("studio-one");
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});
    monitor ({{2, "Vocal", "mc:vocal", false}});
    ASSERT_EQ (mutePresses (0).size(), 2u);

    for (int step = 0; step < 40; ++step)
    {
        now += 250;
        link->timerCallback (ControllerDawLink::muteTimer);
    }

    EXPECT_EQ (mutePresses (0).size(), 4u) << "one press more, then none";
    EXPECT_EQ (
        log.starting ("HALVERIN: Studio Pro didn't take the MUTE press on Vocal; no more presses this run").size(), 1);
}

// The units as they stood follow the reason of a trip, one line each.
TEST_F (MutePress, TheTripTellsEveryUnitInUnitOrder)
{
    connect ("studio-one", 2);
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});
    dawSends (1, {names ({"Str", "Horns"}, 0, 0x15)});
    monitor ({{2, "Vocal", "mc:vocal", false}});

    for (int step = 0; step < 40 && !link->muteLedger()->isTripped(); ++step)
    {
        now += 250;
        link->timerCallback (ControllerDawLink::muteTimer);
    }

    const auto lines = log.starting ("HALVERIN: ");
    const int reason =
        lines.indexOf ("HALVERIN: Studio Pro didn't take the MUTE press on Vocal; no more presses this run");
    ASSERT_GE (reason, 0);
    EXPECT_EQ (lines[reason + 1],
               "HALVERIN: HALVERIN, written as a Mackie Control: Kick|Snare|Vocal*|Bass|Keys|Gtr|Pad|FX");
    EXPECT_EQ (lines[reason + 2], "HALVERIN: HALVERIN 2, written as an Extender: Str|Horns||||||");
}

// Right after the press Studio One shows the strip's mute on its display for a moment: the strip
// keeps its name and key while the press is held, so the track stays the one pressed.
TEST_F (MutePress, AStripRedrawnAfterThePressKeepsItsNameAndKey)
{
    connect ("studio-one");
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});
    monitor ({{2, "Vocal", "mc:vocal", false}});
    ASSERT_EQ (mutePresses (0).size(), 2u);

    MidiBytes muteOn{0xf0, 0x00, 0x00, 0x66, 0x14, 0x12, 14};
    for (auto c : juce::String ("Mute On"))
        muteOn.push_back ((uint8_t)c);
    muteOn.push_back (0xf7);
    now += 50;
    dawSends (0, {lamp (0x12, 0x7f), muteOn});

    EXPECT_EQ (link->trackNames()[2], "Vocal");
    EXPECT_EQ (link->stripsLook().keys[2], "mc:vocal");
    ASSERT_FALSE (reports.empty());
    ASSERT_EQ (reports.back().tracks.size(), 1u);
    EXPECT_EQ (reports.back().tracks[0].id, "mc:vocal");
    EXPECT_EQ (link->muteFacts().heldNames, juce::StringArray{"Vocal"});

    // The names are read again while held; the hold lasts the guard's hold after the press.
    now += 1000;
    link->timerCallback (ControllerDawLink::nameSettleTimer);
    link->timerCallback (ControllerDawLink::muteTimer);
    EXPECT_EQ (link->trackNames()[2], "Vocal");
    EXPECT_EQ (mutePresses (0).size(), 2u) << "no give-back for a redrawn strip";

    now += 2000;
    link->timerCallback (ControllerDawLink::nameSettleTimer);
    EXPECT_EQ (link->trackNames()[2], "Mute On") << "after the hold the display is believed again";
}

// A stop that couldn't give back names what it left muted; the next stop, on ports never
// confirmed, names nothing of it again for the next DAW.
TEST_F (MutePress, AStopNamesOnlyWhatItLeftMuted)
{
    stopLeavingVocalMuted();
    ASSERT_EQ (link->namesLeftMuted(), juce::StringArray{"Vocal"});

    link->start();
    link->stop();
    EXPECT_TRUE (link->namesLeftMuted().isEmpty());
}

TEST_F (MutePress, AHeldFileTakenAwayWhileVocalIsHeldIsThereAgainForTheNextRun)
{
    holdVocalMuted();
    ASSERT_TRUE (heldFile.existsAsFile());
    ASSERT_TRUE (heldFile.deleteFile());

    // The stop's give-back lamp never answers: Vocal stays muted in Studio Pro.
    link->stop();
    ASSERT_EQ (link->namesLeftMuted(), juce::StringArray{"Vocal"});
    ASSERT_TRUE (heldFile.existsAsFile()) << "what the next run must know is on disk again";

    // The next run reads it and knows the mute it left.
    auto o = defaults();
    o.heldMutesFile = heldFile;
    make ("studio-one", o);
    link->start();
    const auto& kept = link->muteLedger()->keptMap();
    ASSERT_EQ (kept.count ("mc:vocal"), 1u);
    EXPECT_EQ (kept.at ("mc:vocal").name, "Vocal");
}

TEST_F (MutePress, LeftMutedTracksSurviveASwitchOfDaw)
{
    stopLeavingVocalMuted();
    const auto carried = link->heldPresses();
    ASSERT_EQ (carried.size(), 1);

    make ("studio-one", defaults());
    link->takeHeldPresses (carried);
    ASSERT_EQ (link->muteLedger()->leftMutedList().size(), 1u);
    EXPECT_EQ (link->muteLedger()->leftMutedList()[0].name, "Vocal");
    EXPECT_EQ (link->muteLedger()->leftMutedList()[0].strip, 2);

    make ("studio-one", defaults());
    link->takeHeldPresses ({"not json", "{\"name\":\"no key\"}"});
    EXPECT_TRUE (link->muteLedger()->leftMutedList().empty());
}

// The tracks a stop left muted are named until the DAW's program ends; the link's own look at
// the program sees that too, while its units say nothing.
TEST_F (MutePress, TheLinksOwnLookSeeingTheDawEndForgetsTheTracksLeftMuted)
{
    stopLeavingVocalMuted();
    const auto carried = link->heldPresses();
    ASSERT_EQ (carried.size(), 1);

    bool runs = true;
    auto o = defaults();
    o.hostRuns = [&runs] { return runs; };
    o.hostLookAgainMs = 0;
    make ("studio-one", o);
    int told = 0;
    link->muteFactsChanged = [&told] { ++told; };
    link->takeHeldPresses (carried);
    link->start();
    ASSERT_EQ (link->muteFacts().nameAtDisarm, juce::StringArray{"Vocal"});

    // Studio Pro closes before its units ever answered this run.
    runs = false;
    link->timerCallback (ControllerDawLink::hostLookTimer);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return link->hostGoneCount() == 1; }));
    EXPECT_EQ (link->linkState(), LiveLinkState::waiting);
    EXPECT_TRUE (link->muteFacts().nameAtDisarm.isEmpty());
    EXPECT_TRUE (link->heldPresses().isEmpty()) << "nothing left muted to carry to the next link";
    EXPECT_EQ (told, 1) << "the window is told";
}

TEST_F (MutePress, StopWaitsForLampsThatAnswer)
{
    record->muteAnswerMs = 30;
    connect ("studio-one");
    dawSends (0, {names (eight), lamp (0x02, 0x7f), lamp (0x03, 0x7f)});
    monitor ({{2, "Vocal", "mc:vocal", false}, {3, "Bass", "mc:bass", false}});

    for (int i = 0; i < 400 && link->muteFacts().heldNames.size() < 2; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        link->takeQueuedMessages();
        link->recheckStrips();
    }

    ASSERT_EQ (link->muteFacts().heldNames, (juce::StringArray{"Bass", "Vocal"}));
    link->stop();
    EXPECT_EQ (mutePresses (0).size(), 8u);
    EXPECT_TRUE (log.starting ("HALVERIN: Studio Pro's MUTE LED didn't answer").isEmpty());
    EXPECT_TRUE (link->namesLeftMuted().isEmpty());
    EXPECT_FALSE (heldFile.exists());
}

TEST_F (MutePress, TheLinksGuardStandsBeforeTheLedger)
{
    connect ("studio-one");
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});
    const LinkTrack vocal{2, "Vocal", "mc:vocal", false};
    monitor ({vocal});
    dawSends (0, {lamp (0x12, 0x7f)});
    ASSERT_EQ (mutePresses (0).size(), 2u);

    // Let go at once: the guard holds the give-back until its hold ran out.
    monitor ({});
    EXPECT_EQ (mutePresses (0).size(), 2u);
    EXPECT_EQ (link->muteFacts().heldNames, juce::StringArray{"Vocal"});
    now += 3000;
    link->timerCallback (ControllerDawLink::appStateTimer);
    EXPECT_EQ (mutePresses (0).size(), 4u);
    dawSends (0, {lamp (0x12, 0x00)});

    // Switched on and off too often: the guard trips, and the ledger with it.
    const juce::String tripLine =
        "HALVERIN: Studio Pro kept changing Vocal while HALVERIN muted it; nothing more is muted there this run";
    bool on = false;
    for (int step = 0; step < 6 && log.starting (tripLine).isEmpty(); ++step)
    {
        now += 3000;
        on = !on;
        monitor (on ? std::vector<LinkTrack>{vocal} : std::vector<LinkTrack>{});
        dawSends (0, {lamp (0x12, on ? 0x7f : 0x00)});
    }
    ASSERT_EQ (log.starting (tripLine).size(), 1);
    EXPECT_TRUE (link->muteLedger()->isTripped());
    const auto pressesAtTrip = mutePresses (0).size();

    now += 3000;
    monitor ({vocal});
    now += 3000;
    monitor ({});
    EXPECT_EQ (mutePresses (0).size(), pressesAtTrip) << "nothing more is pressed this run";
    EXPECT_EQ (log.starting (tripLine).size(), 1);
}

// The switch that trips the guard may be one it held back and lets through on its own timer, with
// no follower update behind it: the window must still hear that the mute facts changed.
TEST_F (MutePress, AGuardTripOnItsOwnTimerTellsTheWindow)
{
    connect ("studio-one");
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});
    const LinkTrack vocal{2, "Vocal", "mc:vocal", false};
    int told = 0;
    link->muteFactsChanged = [&told] { ++told; };

    // Six switches, each after the hold: all let through, the lamp answering each press.
    for (int step = 0; step < 6; ++step)
    {
        const bool on = step % 2 == 0;
        monitor (on ? std::vector<LinkTrack>{vocal} : std::vector<LinkTrack>{});
        dawSends (0, {lamp (0x12, on ? 0x7f : 0x00)});
        now += 3000;
    }

    // The seventh comes within the hold: held back until the guard's own timer lets it try again.
    now -= 2000;
    monitor ({vocal});
    ASSERT_TRUE (link->muteFacts().tripTrack.isEmpty());
    told = 0;
    now += 2000;
    link->timerCallback (ControllerDawLink::appStateTimer);

    ASSERT_EQ (link->muteFacts().tripTrack, "Vocal");
    EXPECT_GE (told, 1) << "the window never heard of the trip";
}

// The DAW redraws its names and the link stops (or the quit asks) before the review that would
// note it, while a MUTE press is still on its way: the DAW may be busy with the change and take
// the press or not, so the stop presses nothing more on it, keeps it as left muted, and the
// quit's question names it first.
TEST_F (MutePress, APressOnItsWayWhenTheNamesJustChangedIsNamedNotPressedBack)
{
    auto o = defaults();
    o.heldMutesFile = heldFile;
    o.sharingSettleMs = 1000;
    o.reviewDelayMs = 40; // a change waits for its review
    make ("studio-one", o);
    link->start();
    dawSends (0, {names (eight), lamp (0x02, 0x7f)});
    link->timerCallback (ControllerDawLink::reviewTimer);
    now += 1000;
    link->recheckStrips();
    ASSERT_EQ (link->portSharing().state, PortSharing::confirmed);

    monitor ({{2, "Vocal", "mc:vocal", false}});
    ASSERT_EQ (mutePresses (0).size(), 2u) << "Vocal's press went out; its lamp hasn't answered";
    link->timerCallback (ControllerDawLink::reviewTimer);

    auto renamed = eight;
    renamed.set (7, "Drums");
    dawSends (0, {names (renamed)});
    now += 10;

    juce::StringArray asked;
    link->muteLines (asked);
    EXPECT_EQ (asked, juce::StringArray{"Vocal"}) << "the quit's question names the press no stop can give back";

    link->stop();
    EXPECT_EQ (mutePresses (0).size(), 2u) << "the stop pressed Vocal again right after the names changed";
    const auto left = link->muteLedger()->leftMutedList();
    ASSERT_EQ (left.size(), 1u);
    EXPECT_EQ (left[0].name, "Vocal");
    ASSERT_TRUE (heldFile.existsAsFile());
    EXPECT_TRUE (heldFile.loadFileAsString().contains ("\"id\": \"mc:vocal\"")) << "kept for the next run";
}
