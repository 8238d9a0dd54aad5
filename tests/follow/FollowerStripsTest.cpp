#include "follow/TolvenFollow.h"

#include "session/TolvenSession.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/StudioSongBuilder.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
using Strips = test::ControllerLinkFixture;

juce::String mediaTrack (const juce::String& name, int nth, bool instrument)
{
    const auto uid = "{" + name + juce::String (nth) + "}";
    return "<MediaTrack name=\"" + name + "\" trackID=\"t" + juce::String (nth) + "\" mediaType=\"" +
           (instrument ? "Music" : "Audio") + "\"><UID x:id=\"channelID\" uid=\"" + uid + "\"/></MediaTrack>";
}

/** A DAW followed as a control surface on fake ports, under a clock the test moves: the test
    draws the strips as the DAW does. */
struct StripFollower : ::testing::Test
{
    test::SessionRig rig;
    test::FakeFollowClock clock{50000};
    std::shared_ptr<test::FakePorts::Record> ports = std::make_shared<test::FakePorts::Record>();
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;

    /** The follower of that DAW on the session; the options the test's clock and ports. */
    void makeFollow (const juce::String& dawId, TolvenSession::Setup setup, TolvenFollow::Options o = {})
    {
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": ")" + dawId + R"(", "followArmedTrack": true})");
        session = std::make_unique<TolvenSession> (std::move (setup));
        rig.chains.attach (*session);
        session->refreshInterfaces();

        o.useStoredDaw = true;
        o.clockMs = clock.clock();
        o.linkClock = clock.clock();
        o.scheduleAfter = clock.scheduler();
        o.stripReviewMs = 0;
        o.portMaker = test::FakePorts::maker (ports);
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->appStarted();
        ASSERT_NE (follow->controllerDawLink(), nullptr);
    }

    void TearDown() override
    {
        follow.reset();
        session.reset();
    }

    ControllerDawLink& link() { return *follow->controllerDawLink(); }

    void dawSends (std::initializer_list<MidiBytes> messages)
    {
        for (const auto& m : messages)
            ASSERT_TRUE (ports->receive (0, m));
        link().takeQueuedMessages();
    }
};

/** Studio One: the link reads the test's saved song with its own chain reader. */
struct FollowerEventsOfStrips : StripFollower
{
    juce::File song = rig.home.home().getChildFile ("Songs/Take.song");

    void SetUp() override
    {
        ASSERT_TRUE (song.getParentDirectory().createDirectory());
        makeFollow ("studio-one", rig.baseSetup());
    }

    /** Saves the song with these tracks, in this order. */
    void save (const std::vector<std::pair<juce::String, bool>>& tracks)
    {
        juce::String channels, mediaTracks;
        int nth = 0;
        for (const auto& [name, instrument] : tracks)
        {
            const auto uid = "{" + name + juce::String (nth) + "}";
            channels << "<AudioTrackChannel label=\"" << name << "\"><UID x:id=\"uniqueID\" uid=\"" << uid
                     << "\"/></AudioTrackChannel>";
            mediaTracks << mediaTrack (name, nth++, instrument);
        }

        ASSERT_TRUE (test::writeSongZip (
            song, {test::textEntry ("Devices/audiomixer.xml",
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AudioMixer><Attributes "
                                    "x:id=\"channels\">" +
                                        channels + "</Attributes></AudioMixer>"),
                   test::textEntry ("Song/song.xml",
                                    "<Song><Attributes x:id=\"Root\"><List x:id=\"Tracks\">" + mediaTracks +
                                        "</List></Attributes></Song>",
                                    false)}));
    }

    /** The DAW draws the strips' names, then lights the REC lamps of these strips only. */
    void dawShows (const juce::StringArray& names, std::initializer_list<int> armed)
    {
        ASSERT_TRUE (ports->receive (0, Strips::names (names)));
        for (int strip = 0; strip < 8; ++strip)
            ASSERT_TRUE (ports->receive (0, Strips::lamp (strip, 0)));
        for (const auto strip : armed)
            ASSERT_TRUE (ports->receive (0, Strips::lamp (strip, 0x7f)));
        link().takeQueuedMessages();
    }

    /** The link's chain reader reads the song for a track, as the chain model has it do, and
        the notice it posts is taken. */
    void readSongFor (const juce::String& name, int index)
    {
        TrackRef ref;
        ref.projectFile = song;
        ref.name = name;
        ref.index = index;
        const auto read = link().chainReader();
        ASSERT_TRUE ((bool)read);
        read (ref);
    }

    const LiveTrack* reported (const juce::String& id) const
    {
        for (const auto& track : follow->lastArmReport().tracks)
            if (track.id == id)
                return &track;
        return nullptr;
    }

    int unknownTypeLines() const { return rig.linesContaining (": type unknown: "); }
};
} // namespace

TEST_F (FollowerEventsOfStrips, ASavedInstrumentTrackIsMarkedOnceTheSongIsReadAndPlaysNothing)
{
    save ({{"Kick", false}, {"Synth", true}, {"Vocal", false}});
    follow->pickProject (song);
    dawShows ({"Kick", "Synth", "Vocal"}, {1});
    ASSERT_NE (reported ("mc:synth"), nullptr);
    EXPECT_FALSE (reported ("mc:synth")->instrument) << "nothing is read of the song yet";
    EXPECT_EQ (unknownTypeLines(), 0);

    readSongFor ("Synth", 1);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return reported ("mc:synth")->instrument; }, 30000));
    EXPECT_EQ (follow->followPlan().instrumentNames, juce::StringArray ("Synth"));
    EXPECT_EQ (follow->followPlan().armedCount, 0);
    EXPECT_TRUE (follow->skipsInstrumentTrack (*reported ("mc:synth")));
    EXPECT_TRUE (session->laneRows().empty());

    // The kept tracks carry the mark too, and the next report is marked as it comes.
    ASSERT_FALSE (follow->keptTrackList().empty());
    EXPECT_TRUE (follow->keptTrackList().back().instrument);
    dawShows ({"Kick", "Synth", "Vocal"}, {1, 2});
    EXPECT_TRUE (reported ("mc:synth")->instrument);
    EXPECT_FALSE (reported ("mc:vocal")->instrument);
    EXPECT_EQ (follow->followPlan().armedNames, juce::StringArray ("Vocal"));
}

TEST_F (FollowerEventsOfStrips, TheDawsOtherNamesSettleANameThatSeveralSavedTracksShare)
{
    // Two strips called Pad: the second stands for the saved instrument track, as the order shows.
    save ({{"Pad", false}, {"Kick", false}, {"Pad", true}});
    follow->pickProject (song);
    dawShows ({"Pad", "Kick", "Pad"}, {2});
    readSongFor ("Pad", 2);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return reported ("mc:pad#2")->instrument; }, 30000));

    dawShows ({"Pad", "Kick", "Pad"}, {0});
    EXPECT_FALSE (reported ("mc:pad")->instrument);
    EXPECT_EQ (unknownTypeLines(), 0);
}

TEST_F (FollowerEventsOfStrips, AnArmedTrackOfUnknownTypeIsLoggedOnceEachReadingAndFollowedAsAudio)
{
    struct Case
    {
        const char* what;
        juce::StringArray strips;
        std::vector<std::pair<juce::String, bool>> saved;
        juce::String line;
    };
    const Case cases[] = {
        {"a new track",
         {"Kick", "Lead"},
         {{"Kick", false}},
         "HALVERIN: Lead: type unknown: not in the saved project yet, so it is followed as an audio track"},
        // No saved order puts a Pad after Kick, so the DAW's names settle nothing.
        {"a name two saved tracks fit",
         {"Kick", "Pad"},
         {{"Pad", false}, {"Pad", true}, {"Kick", false}},
         "HALVERIN: Pad: type unknown: its name fits more than one track in the saved project, so it is followed as "
         "an audio track"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        SetUp();
        save (c.saved);
        follow->pickProject (song);
        const int before = unknownTypeLines();
        dawShows (c.strips, {1});
        readSongFor (c.strips[1], 1);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return unknownTypeLines() > before; }, 30000));
        EXPECT_EQ (rig.linesContaining (c.line), 1);
        EXPECT_EQ (follow->followPlan().armedNames, juce::StringArray (c.strips[1])) << "followed as an audio track";

        // The same reading logs it no more; a new reading of the song does.
        dawShows (c.strips, {0, 1});
        EXPECT_EQ (rig.linesContaining (c.line), 1);
        auto more = c.saved;
        more.push_back ({"Bass", false});
        save (more);
        readSongFor (c.strips[1], 1);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rig.linesContaining (c.line) == 2; }, 30000));
    }
}

TEST_F (FollowerEventsOfStrips, AReadingOfAnotherSongMarksNothing)
{
    save ({{"Synth", true}, {"Kick", false}});
    const auto other = song.getSiblingFile ("Other.song");
    ASSERT_TRUE (song.copyFileTo (other));
    follow->pickProject (other);
    dawShows ({"Synth", "Kick"}, {0});

    // The link read Take.song last, while the project in use is Other.song.
    readSongFor ("Synth", 0);
    ASSERT_EQ (link().savedProjectTracks().projectText, song.getFullPathName());
    dawShows ({"Synth", "Kick"}, {0, 1});
    EXPECT_FALSE (reported ("mc:synth")->instrument);
    EXPECT_EQ (unknownTypeLines(), 0);
}

TEST_F (FollowerEventsOfStrips, AMutePressNamesTheTrackAsTheSavedSongHasItWhenTheStripCutsItShort)
{
    save ({{"Kick", false}, {"Snare", false}, {"Lead Vocal Take", false}});
    follow->pickProject (song);
    dawShows ({"Kick", "Snare", "Lead Vo"}, {});

    TrackRef lead;
    lead.projectFile = song;
    lead.name = "Lead Vo";
    lead.index = 2;
    TrackChain chain;
    chain.name = "Lead Vocal Take";
    session->trackChains().putReadChain (lead, chain, {}, true);
    EXPECT_EQ (link().fullTrackName ("Lead Vo"), "Lead Vocal Take");

    link().pressMute (2, "Lead Vo", true);
    link().pressMute (0, "Kick", true);
    EXPECT_EQ (rig.linesContaining ("HALVERIN: pressed MUTE on strip 3 of HALVERIN (Lead Vocal Take, Lead Vo on the "
                                    "strip) to mute it in Studio Pro"),
               1);
    // No loaded chain tells Kick's saved name: the strip's name is all there is.
    EXPECT_EQ (rig.linesContaining ("HALVERIN: pressed MUTE on strip 1 of HALVERIN (Kick) to mute it in Studio Pro"), 1);

    // A chain read from another song says nothing of this one's tracks.
    follow->pickProject (song.getSiblingFile ("Other.song"));
    link().pressMute (2, "Lead Vo", false);
    EXPECT_EQ (rig.linesContaining ("HALVERIN: pressed MUTE on strip 3 of HALVERIN (Lead Vo) to unmute it"), 1);
}

TEST_F (FollowerEventsOfStrips, OnlyLogicAndStudioOneLookUpTheSavedNamesOfTheirStrips)
{
    EXPECT_TRUE ((bool)link().fullTrackName);

    for (const auto* id : {"logic", "cubase", "fl-studio", "studio-one"})
    {
        SCOPED_TRACE (id);
        follow->useDaw (id);
        ASSERT_NE (follow->controllerDawLink(), nullptr);
        const bool looksUp = juce::String (id) == "logic" || juce::String (id) == "studio-one";
        EXPECT_EQ ((bool)link().fullTrackName, looksUp);
    }
}

namespace
{
/** Logic Pro while the session plays through the simulated source, which the test makes fail. */
struct FollowerEventsOfLogic : StripFollower
{
    void SetUp() override
    {
        auto duo = test::device ("Duo");
        duo.inputNames = {"In 1", "In 2"};
        *rig.list = {duo};
        TolvenFollow::Options o;
        o.maxTracks = 4;
        // The plan that empties the lanes waits longer than the test runs: the session plays on.
        o.emptyPlanWaitMs = 600000;
        makeFollow ("logic", rig.sourceSetup(), o);
    }

    /** Vocal armed and selected, its REC lamp blinking as Logic Pro blinks it; then the blink
        stops, as while Logic Pro swaps its interface. */
    void vocalArmedThenDark()
    {
        dawSends ({Strips::names ({"Kick", "Snare", "Vocal"}), Strips::lamp (0x18 + 2, 0x7f)});
        for (int i = 0; i < 4; ++i)
        {
            clock.advance (500);
            dawSends ({Strips::lamp (0x02, i % 2 == 0 ? 0x7f : 0x00)});
        }
        ASSERT_EQ (follow->lastArmReport().armedCount, 1);
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return session->engine().isPlaying(); }, 30000))
            << session->lastError();

        clock.advance (2000);
        link().timerCallback (ControllerDawLink::blinkTimer);
        ASSERT_EQ (follow->lastArmReport().armedCount, 0);
    }
};
} // namespace

TEST_F (FollowerEventsOfLogic, TheSessionsInterruptionKeepsTheArmedTrackThroughTheSwap)
{
    vocalArmedThenDark();
    ASSERT_EQ (session->interruptionTimes().later(), 0.0);

    rig.source->raiseError ("the interface went away");
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return follow->lastArmReport().armedCount == 1; }, 30000));
    const auto& vocal = follow->lastArmReport().tracks.front();
    EXPECT_EQ (vocal.name, "Vocal");
    EXPECT_TRUE (vocal.heldThroughSwap);
    EXPECT_GT (session->interruptionTimes().stoppedAt, 0.0);
    EXPECT_EQ (link().keptArmedName(), "Vocal");
}

TEST_F (FollowerEventsOfLogic, AnotherInterfaceChosenKeepsTheArmedTrackThroughTheSwap)
{
    auto pair = test::device ("Pair");
    pair.inputNames = {"In 1", "In 2"};
    rig.list->push_back (pair);
    session->refreshInterfaces();
    vocalArmedThenDark();

    // The person picks the interface Logic Pro swaps to: no failure of the session's audio tells it.
    session->chooseInterface ("Pair", "Pair");
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });
    ASSERT_TRUE (test::runMessageLoopUntil ([done] { return *done; }, 30000));

    ASSERT_EQ (follow->lastArmReport().armedCount, 1);
    EXPECT_TRUE (follow->lastArmReport().tracks.front().heldThroughSwap);
    EXPECT_EQ (link().keptArmedName(), "Vocal");
    EXPECT_EQ (session->interruptionTimes().later(), 0.0);
}

TEST_F (FollowerEventsOfLogic, AStripsSavedNameComesFromTheProjectOfThePlayingTracksFirst)
{
    const auto project = rig.home.home().getChildFile ("Songs/Take.logic");
    ASSERT_TRUE (project.create());
    link().setProjectFile (project);
    dawSends ({Strips::names ({"Kick", "Snare", "Vocal"}), Strips::lamp (0x18 + 2, 0x7f)});
    for (int i = 0; i < 4; ++i)
    {
        clock.advance (500);
        dawSends ({Strips::lamp (0x02, i % 2 == 0 ? 0x7f : 0x00)});
    }
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !session->laneRows().empty(); }, 30000));
    const auto vocal = session->laneRows().front().track;
    ASSERT_EQ (vocal.projectFile, project);

    // The chain model is done with the track before the test puts its saved chain there.
    auto& chains = session->trackChains();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = chains.findEntry (vocal);
            return chains.currentJob() == nullptr && entry != nullptr && entry->state != TrackChainEntry::toRead &&
                   entry->state != TrackChainEntry::reading;
        },
        30000));
    TrackChain chain;
    chain.name = "Vocal Double";
    chains.putReadChain (vocal, chain, {}, true);

    // The link names another project now, but the tracks that play were read from this one.
    link().setProjectFile (project.getSiblingFile ("Other.logic"));
    EXPECT_EQ (link().fullTrackName ("Vocal"), "Vocal Double");
}

TEST_F (FollowerEventsOfLogic, AnInterruptionTooLateKeepsNothingAndANewDawClearsTheTimes)
{
    vocalArmedThenDark();
    clock.advance (3001);

    rig.source->raiseError ("the interface went away");
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return session->interruptionTimes().later() > 0.0; }, 30000));
    // The follower's update was posted before this call, so it has run once this one has.
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });
    ASSERT_TRUE (test::runMessageLoopUntil ([done] { return *done; }, 30000));
    EXPECT_EQ (follow->lastArmReport().armedCount, 0);
    EXPECT_TRUE (link().keptArmedName().isEmpty());

    // A failure noted while following one DAW says nothing of the next one's swaps.
    follow->useDaw ("studio-one");
    EXPECT_EQ (session->interruptionTimes().later(), 0.0);
}

TEST_F (StripFollower, HeldPressesSurviveADawPickedWhileTheirDawsLinkIsMade)
{
    // Storing the DAW and rechecking the chains run plug-in code, whose own loop picks Studio
    // One: at the first change (the stored DAW) or the second (the chains' new reader).
    for (const int nth : {1, 2})
    {
        makeFollow ("cubase", rig.baseSetup());
        const juce::StringArray presses{"Vocal's press"};
        link().takeHeldPresses (presses);
        follow->useDaw ("none");
        ASSERT_EQ (follow->heldMuteSummary().presses, presses);

        int changes = 0;
        session->onSessionChange = [&]
        {
            if (session->dawLink() == "cubase" && ++changes == nth)
                follow->useDaw ("studio-one");
        };
        follow->useDaw ("cubase");
        session->onSessionChange = nullptr;
        ASSERT_GE (changes, nth);
        ASSERT_NE (follow->controllerDawLink(), nullptr) << nth;
        EXPECT_EQ (follow->activeLink().dawId(), "studio-one") << nth;
        EXPECT_TRUE (link().heldPresses().isEmpty()) << "Cubase's presses reach no other DAW: " << nth;
        EXPECT_EQ (follow->heldMuteSummary().presses, presses) << nth;

        follow->useDaw ("cubase");
        EXPECT_EQ (link().heldPresses(), presses) << nth;
        EXPECT_TRUE (follow->heldMuteSummary().presses.isEmpty()) << nth;
        TearDown();
    }
}

TEST_F (FollowerEventsOfLogic, ADawPickedWhileTheEndedProgramsStripsAreLetGoIsNotTakenAsSilent)
{
    vocalArmedThenDark();
    rig.source->raiseError ("the interface went away");
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return follow->lastArmReport().armedCount == 1; }, 30000));
    ASSERT_EQ (link().keptArmedName(), "Vocal");

    // Logic Pro's program ends: the link lets the kept strip go and reports again. What that
    // changes runs plug-in code whose own loop picks no DAW, and that link answers there.
    bool picked = false;
    session->onSessionChange = [&]
    {
        if (picked || follow->activeLink().dawId() != "logic")
            return;

        picked = true;
        follow->useDaw ("none");
        test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }, 30000);
    };
    follow->dawProgramEnded();
    session->onSessionChange = nullptr;

    ASSERT_TRUE (picked);
    EXPECT_EQ (follow->activeLink().dawId(), "none");
    EXPECT_EQ (follow->linkState(), LiveLinkState::connected) << "Logic's end says nothing of the DAW picked since";
    EXPECT_EQ (rig.linesContaining ("'s program ended; taken as silent now"), 0);
}

TEST_F (FollowerEventsOfLogic, ADawPickedWhileTheInterruptionIsToldLeavesTheGoneLinkAlone)
{
    auto pair = test::device ("Pair");
    pair.inputNames = {"In 1", "In 2"};
    rig.list->push_back (pair);
    session->refreshInterfaces();
    vocalArmedThenDark();

    // The interface goes away, and the person picks the one Logic Pro swaps to before the
    // follower looks: the interruption keeps Vocal at once, and the window's refresh after it runs
    // plug-in code whose own loop picks no DAW, which lets Logic Pro's link go. The other
    // interface is then no news to anyone (it was told to the gone link).
    bool chosen = false, picked = false;
    session->onSessionChange = [&]
    {
        if (!chosen && session->interruptionTimes().later() > 0.0)
        {
            chosen = true;
            session->chooseInterface ("Pair", "Pair");
        }
    };
    follow->changeHook = [&]
    {
        if (picked || follow->activeLink().dawId() != "logic" || follow->lastArmReport().armedCount != 1)
            return;

        picked = true;
        follow->useDaw ("none");
    };
    rig.source->raiseError ("the interface went away");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return picked; }, 30000));
    session->onSessionChange = nullptr;
    follow->changeHook = nullptr;

    ASSERT_TRUE (chosen);
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });
    ASSERT_TRUE (test::runMessageLoopUntil ([done] { return *done; }, 30000));
    EXPECT_EQ (follow->activeLink().dawId(), "none");
    EXPECT_EQ (follow->controllerDawLink(), nullptr);
    EXPECT_EQ (session->audioSetup().interface, "Pair");
}
