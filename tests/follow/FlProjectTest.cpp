/*
 * Plays the part of FL Studio's script over in-process MIDI ports and checks which project file
 * the follower settles on. A test's script message goes out as SysEx parts and is taken by the
 * link before the helper returns; the finder then looks on a thread of its own, so a test waits
 * with lookEnds() before it reads projectFile(). Holds and delays of the follower run on a fake
 * clock that the test advances, while the finder's thread and the message loop run in real time.
 * Log lines that begin with the project text serve as the count of picks announced so far.
 */
#include "follow/TolvenFollow.h"

#include "app/base/JsonParser.h"
#include "links/scripts/FlScriptSysEx.h"
#include "readers/FlProjectReader.h"
#include "session/TolvenSession.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/session/SessionRig.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/InProcessMidiPorts.h"
#include "tests/support/MessageLoop.h"

#include <atomic>

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** FL Studio followed through its script on in-process ports, the script played by the test; two
    copies of one real project, "My Song" and "Copy", are what the finder's name search finds. */
struct FlProject : ::testing::Test
{
    test::SessionRig rig;
    test::FakeFollowClock clock{50000};
    test::InProcessMidiPorts midi;
    test::CapturedLog log;
    // The folder is built from rig and the two files from the folder, so these members have to
    // stay declared in this order.
    juce::File folder = rig.home.home().getChildFile ("Songs");
    juce::File mySong = folder.getChildFile ("My Song.flp"), copy = folder.getChildFile ("Copy.flp");
    juce::String named, nameOf19;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    // Raised before each message is packed, so all SysEx parts of one message share an id and the
    // next message gets another.
    int scriptIds = 0;
    // The first name searches, up to this many, wait on the finder's thread until the test
    // lets each go.
    std::atomic<int> searchesHeld{0}, searchesMade{0};
    // One event for each search that can be held, so a test may set searchesHeld to 2 at most. A
    // signal given before the search waits is kept, and the wait then returns at once.
    juce::WaitableEvent searchGoes[2];

    void SetUp() override
    {
        const auto real = test::realDawFile ("fl/projects/FL-20.8.4.flp");
        ASSERT_TRUE (folder.createDirectory());
        // Both files are copies of the same project, so their mixers agree completely and FL's
        // title is what tells one from the other.
        ASSERT_TRUE (real.copyFileTo (mySong));
        ASSERT_TRUE (real.copyFileTo (copy));

        // The mixer's names as the project has them, as FL's script tells them.
        juce::StringArray pairs;
        for (const auto& track : FlProjectReader::readFile (mySong, {ReadOptions::listTracks}).project.tracks)
        {
            // Gives pairs such as [19,"Name"], joined below into one JSON array. The name goes
            // through JSON::toString, which quotes and escapes it, because the result is pasted
            // into a message as raw JSON.
            pairs.add ("[" + juce::String (track.index) + "," + juce::JSON::toString (track.name) + "]");

            // tracksSay() sends insert 19 under this name, so a mismatch in a test comes from the
            // effects and not from the name.
            if (track.index == 19)
                nameOf19 = track.name;
        }
        named = "[" + pairs.joinIntoString (",") + "]";

        midi.addPort ("HALVERIN link", {});
        midi.addOutput ("HALVERIN link");

        // No test here picks a DAW by hand: the stored dawLink together with useStoredDaw makes FL
        // Studio the followed DAW, so the settings have to be on disk before the session and the
        // follower are made.
        rig.folder.createDirectory();
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": "fl-studio", "followArmedTrack": true})");
        session = std::make_unique<TolvenSession> (rig.baseSetup());

        TolvenFollow::Options o;
        o.useStoredDaw = true;
        o.flFinderOn = true;
        // Both clocks and the scheduler come from the same fake, so one clock.advance() moves the
        // time that is read and the delayed calls that are due.
        o.clockMs = clock.clock();
        o.linkClock = clock.clock();
        o.scheduleAfter = clock.scheduler();
        o.stripReviewMs = 0;
        o.portMaker = [this] { return makeVirtualPorts (midi.makeEndpoints()); };
        o.projectFoldersHook = [f = folder] (const juce::String&) { return juce::Array<juce::File>{f}; };
        o.flStoredTextsHook = [] { return std::vector<FlStoredText>(); };
        o.flSearchByNamesHook = [this] (const juce::StringArray&)
        {
            // Runs on the finder's thread, hence the atomics. The counter is read before it is
            // raised: with searchesHeld at 1, search 0 waits on searchGoes[0] and search 1 passes
            // straight through. The timeout lets a failed test end.
            if (const int search = searchesMade++; search < searchesHeld)
                searchGoes[search].wait (20000);

            // Both files come back whatever names were asked for, so the choice between them is
            // left to the finder.
            return juce::Array<juce::File>{mySong, copy};
        };
        o.flWindowTitle = [] { return juce::String(); };
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->appStarted();
        ASSERT_NE (follow->flProjectFinder(), nullptr);
    }

    void TearDown() override
    {
        // A test that failed early may have left a search waiting; it is let go first so that
        // taking the follower down need not wait for its timeout. The follower was given a
        // reference to the session, so it goes before the session.
        for (auto& goes : searchGoes)
            goes.signal();
        follow.reset();
        session.reset();
    }

    ControllerDawLink& link() { return *follow->controllerDawLink(); }

    void scriptSays (const juce::String& json)
    {
        // Addresses the message to the script run the link knows: {"t":"hello"} becomes
        // {"to":"<run id>","t":"hello"}. The replacement finds "t" only as the first key of an
        // object, so each message has to begin with it.
        const auto run = link().scriptState()->runId;
        const auto message = parseJson (json.replace ("{\"t\"", "{\"to\":\"" + run + "\",\"t\""));
        ASSERT_TRUE (message.isObject()) << json;

        // The first and last byte of a part are left out because createSysExMessage puts the SysEx
        // start and end bytes around the data itself.
        for (const auto& part : packJsonSysEx (message, ++scriptIds, flSysExUnit))
            ASSERT_TRUE (midi.send ("HALVERIN link",
                                    juce::MidiMessage::createSysExMessage (part.data() + 1, (int)part.size() - 2)));

        link().takeQueuedMessages();
    }

    void projectSays (const juce::String& title, int changed = 0, int loads = 1)
    {
        // The title is pasted between quotes without escaping, so it must hold no quote or
        // backslash. The mixer names are the same in each message; title, changed and loads are
        // what a test can vary.
        scriptSays (R"({"t":"project","prog":")" + title + R"(","changed":)" + juce::String (changed) +
                    R"(,"count":127,"loads":)" + juce::String (loads) + R"(,"named":)" + named + "}");
    }

    /** The armed Vocal and, when effects are given, insert 19 with those effects. */
    void tracksSay (const juce::String& vocalName, const juce::StringArray& effects = {})
    {
        juce::String more;

        if (!effects.isEmpty())
        {
            juce::StringArray slots;
            // The position in the list is the slot number, so the first effect "Fruity Balance"
            // gives {"s":0,"n":"Fruity Balance","u":""}.
            for (int i = 0; i < effects.size(); ++i)
                slots.add ("{\"s\":" + juce::String (i) + ",\"n\":" + juce::JSON::toString (effects[i]) +
                           ",\"u\":\"\"}");
            more = ",{\"i\":19,\"name\":" + juce::JSON::toString (nameOf19) + ",\"sel\":true,\"slots\":[" +
                   slots.joinIntoString (",") + "]}";
        }

        // Vocal is insert 3 and armed in both forms. Without effects it is also the selected one;
        // with effects the selection moves to insert 19, whose object follows Vocal's in the same
        // array.
        scriptSays (R"({"t":"tracks","serial":1,"count":6,"sel":)" + juce::String (effects.isEmpty() ? 3 : 19) +
                    R"(,"tracks":[{"i":3,"name":")" + vocalName + R"(","arm":true,"sel":)" +
                    (effects.isEmpty() ? "true" : "false") + R"(,"vol":0.7,"db":"-3.1","pan":0})" + more + "]}");
    }

    bool lookEnds()
    {
        // Both the finder and the follower have to be idle. The 30 s limit is longer than the 20 s
        // a held search waits at most, so a forgotten hold shows as a slow test and not as a hang.
        return test::runMessageLoopUntil (
            [this] { return !follow->flProjectFinder()->isLooking() && !follow->isLookingForFlProject(); }, 30000);
    }

    void connectWithMySong()
    {
        scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
        projectSays ("My Song.flp - FL Studio 2024");
        tracksSay ("Vocal");
        ASSERT_TRUE (lookEnds());
        ASSERT_EQ (link().projectFile(), mySong);
    }
};
} // namespace

TEST_F (FlProject, ThePickOfTheFinderBecomesTheProjectInUse)
{
    connectWithMySong();
    EXPECT_EQ (follow->flProjectPick().verdict, 1);
    // Compared with a list of one line, so a second announcement of the same pick would fail here
    // too.
    EXPECT_EQ (log.starting ("HALVERIN: FL Studio's project is "),
               juce::StringArray ("HALVERIN: FL Studio's project is " + mySong.getFullPathName()));
    EXPECT_EQ (session->projectFileFor ("fl-studio"), mySong.getFullPathName());
    EXPECT_EQ (session->projectHowFor ("fl-studio"), ProjectPick::open);

    // The same facts again bring no look.
    projectSays ("My Song.flp - FL Studio 2024");
    // The message has been taken by the time projectSays() returns, so a look it set off would
    // already show.
    EXPECT_FALSE (follow->flProjectFinder()->isLooking());
}

TEST_F (FlProject, APickOfFactsFlHasLeftWhileItsLookRanIsNotTaken)
{
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    // Holds the look for My Song alone; the later look for the copy is not held.
    searchesHeld = 1;
    projectSays ("My Song.flp - FL Studio 2024");
    tracksSay ("Vocal");
    ASSERT_TRUE (follow->flProjectFinder()->isLooking());

    // FL opens the copy while the look for My Song still reads.
    projectSays ("Copy.flp - FL Studio 2024", 0, 2);
    searchGoes[0].signal();
    ASSERT_TRUE (lookEnds());

    EXPECT_EQ (link().projectFile(), copy);
    EXPECT_EQ (log.starting ("HALVERIN: FL Studio's project is "),
               juce::StringArray ("HALVERIN: FL Studio's project is " + copy.getFullPathName()))
        << "My Song's chains never played for the copy's tracks";
    EXPECT_EQ (follow->flProjectPick().file, copy);
}

TEST_F (FlProject, APickOfFactsAskedAgainWhileItsLookRanIsTaken)
{
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    // Told before the searches are held, so that no script message alters the facts while the
    // first look runs.
    tracksSay ("Vocal");
    searchesHeld = 2;
    projectSays ("My Song.flp - FL Studio 2024");
    ASSERT_TRUE (follow->flProjectFinder()->isLooking());

    // The watch's look asks FL's look again, for the same facts, while the first still reads.
    follow->lookForProjectNow();
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return follow->flProjectFinder()->hasAskWaiting(); }, 20000));
    searchGoes[0].signal();

    // The second search is still held on searchGoes[1], so a project that appears now can have
    // come from the first look alone.
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return link().projectFile() == mySong; }, 20000))
        << "the first look's pick is taken, not held back until the second ends";
    EXPECT_TRUE (follow->flProjectFinder()->isLooking());
    searchGoes[1].signal();
    ASSERT_TRUE (lookEnds());
    EXPECT_EQ (link().projectFile(), mySong);
}

TEST_F (FlProject, AnUntitledTitleWithTheSameMixerHoldsTheProjectForThreeSeconds)
{
    connectWithMySong();
    const auto looksBefore = log.starting ("HALVERIN: FL Studio's project is ").size();

    projectSays ("Untitled - FL Studio 2024");
    projectSays ("Untitled - FL Studio 2024", 1);
    // Two untitled messages with different changed values give one line: the second message joins
    // the hold that already runs.
    EXPECT_EQ (log.starting ("HALVERIN: FL Studio's title says untitled; "),
               juce::StringArray ("HALVERIN: FL Studio's title says untitled; My Song.flp plays on while FL saves (at "
                                  "most 3 s)"));
    EXPECT_FALSE (follow->flProjectFinder()->isLooking()) << "no look while the hold runs";
    EXPECT_EQ (link().projectFile(), mySong);

    // FL names the project again within the hold: the held project was right.
    clock.advance (1000);
    projectSays ("My Song.flp - FL Studio 2024");
    ASSERT_TRUE (lookEnds());
    EXPECT_EQ (link().projectFile(), mySong);
    EXPECT_EQ (log.starting ("HALVERIN: FL Studio's project is ").size(), looksBefore);

    // When the hold ends with the title still untitled, the look is made again.
    projectSays ("Untitled - FL Studio 2024");
    EXPECT_EQ (log.starting ("HALVERIN: FL Studio's title says untitled; ").size(), 2);
    // 3020 ms is just past the 3000 ms of this second hold, which began with the untitled message
    // above.
    clock.advance (3020);
    ASSERT_TRUE (lookEnds());
    EXPECT_EQ (follow->flProjectPick().untitled, true);
    EXPECT_EQ (link().projectFile(), juce::File());
    EXPECT_TRUE (
        log.starting ("HALVERIN: FL Studio's project is ")
            .contains ("HALVERIN: FL Studio's project is not saved yet (FL Studio's title says it is untitled)"));
}

TEST_F (FlProject, AProjectChosenByHandHoldsUntilTheTitleOrTheMixerChanges)
{
    connectWithMySong();
    follow->pickProject (copy);
    ASSERT_EQ (link().projectFile(), copy);

    // The same facts: the choice holds, no look.
    tracksSay ("Vocal");
    projectSays ("My Song.flp - FL Studio 2024");
    EXPECT_FALSE (follow->flProjectFinder()->isLooking());
    EXPECT_EQ (link().projectFile(), copy);

    // A track renamed in FL's mixer: a new look, and the finder's pick comes back.
    tracksSay ("Lead Vocal");
    ASSERT_TRUE (lookEnds());
    EXPECT_EQ (link().projectFile(), mySong);
}

TEST_F (FlProject, AProjectChosenByHandGoesWhenAnEffectOfTheMixerChanges)
{
    // Insert 19's effects as the project has them.
    const juce::StringArray saved{"Fruity Balance",         "Fruity Fast Dist", "Fruity Send", "Fruity Soft Clipper",
                                  "Fruity Stereo Enhancer", "Soundgoodizer",    "OTT"};
    auto another = saved;
    // Index 6 is the last slot, so "OTT" becomes "Fruity Limiter" and the other six effects stay
    // as saved.
    another.set (6, "Fruity Limiter");

    connectWithMySong();
    // Brings insert 19 into the facts before the choice by hand, so that the later message differs
    // from this one in a single effect.
    tracksSay ("Vocal", saved);
    ASSERT_TRUE (lookEnds());
    ASSERT_EQ (link().projectFile(), mySong);
    follow->pickProject (copy);
    ASSERT_EQ (link().projectFile(), copy);
    const auto looks = log.starting ("HALVERIN: FL Studio's project is ").size();

    // The same effects again: the choice holds, no look.
    tracksSay ("Vocal", saved);
    EXPECT_FALSE (follow->flProjectFinder()->isLooking());
    EXPECT_EQ (link().projectFile(), copy);

    // Another plug-in in a slot of FL's mixer: the choice no longer holds, and the finder looks
    // again; neither saved file has that mixer.
    tracksSay ("Vocal", another);
    ASSERT_TRUE (lookEnds());
    EXPECT_EQ (log.starting ("HALVERIN: FL Studio's project is ").size(), looks + 1);
    // The count taken earlier is also the index of the first line added since.
    EXPECT_EQ (log.starting ("HALVERIN: FL Studio's project is ").getReference (looks),
               "HALVERIN: FL Studio's project is not found among 2 files read");
    EXPECT_EQ (link().projectFile(), juce::File());
}
