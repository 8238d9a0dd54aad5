/*
 * Checks which DAW link a TolvenFollow builds from the id stored in the session's settings, and
 * which options that link ends up with. Most tests take the same path: makeSession writes a
 * settings file into a temporary home, a follower is built on the session, and the link's options
 * are read back without a DAW. The options draw on four sources: the data folder, two environment
 * variables, the switch for MIDI ports, and the Options handed to the follower. The tests set
 * these before they build the follower. Further tests call the hooks found in the options against
 * started programs, and the last one carries a report from a fake script channel to the follower.
 */
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "links/controller/MidiPortSwitch.h"
#include "session/TolvenSession.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::tolven;

namespace
{
// Names the follower's link accessor that gives a link; kindOf turns a follower into one of these
// so that a table row can state what it expects.
enum class Kind
{
    controller,
    script,
    manual,
    live
};

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnvironment
{
    std::string name;
    // Empty when the variable was not set at all, which the destructor must tell apart from a
    // variable set to an empty text: the first is unset again, the second is set again.
    std::optional<std::string> old;

    ScopedEnvironment (const char* n, const char* value) : name (n)
    {
        // The text is copied here because the pointer getenv returns may no longer hold the old
        // value once setenv or unsetenv has run.
        if (const char* was = std::getenv (n))
            old = was;
        // A null value means that the test needs the variable absent, whatever the shell that runs
        // the tests has set.
        if (value != nullptr)
            setenv (n, value, 1);
        else
            unsetenv (n);
    }

    ~ScopedEnvironment()
    {
        if (old)
            setenv (name.c_str(), old->c_str(), 1);
        else
            unsetenv (name.c_str());
    }
};

struct MakeLinkTest : ::testing::Test
{
    test::TemporaryHome home;
    // Members are initialised in the order they are declared, so home has to stand above this
    // line.
    juce::File folder = home.dataFolder();
    // Taken before the test body runs. The switch outlives the fixture, so the destructor puts
    // this value back and a test that allows or forbids ports does not change the next one.
    bool portsWere = midiPortsAllowed();

    ~MakeLinkTest() override { allowMidiPorts (portsWere); }

    // The settings file is written even when withData is false, but the session then gets an empty
    // folder and so has no path to it. The id is pasted into the JSON text as it is, so it must
    // hold no quotes or backslashes.
    std::unique_ptr<TolvenSession> makeSession (const juce::String& dawLink, bool withData = true)
    {
        folder.createDirectory();
        folder.getChildFile (TolvenSession::settingsFileName).replaceWithText ("{\"dawLink\": \"" + dawLink + "\"}");
        TolvenSession::Setup setup;
        setup.dataFolder = withData ? folder : juce::File();
        // An empty list keeps the result independent of the audio interfaces of the machine that
        // runs the test.
        setup.listInterfaces = [] { return std::vector<DeviceInfo>(); };
        return std::make_unique<TolvenSession> (std::move (setup));
    }

    // Gives a fresh set of options on each call, so a test can change its own copy before it
    // builds a follower.
    static TolvenFollow::Options stored()
    {
        TolvenFollow::Options o;
        o.useStoredDaw = true;
        return o;
    }

    // The accessors are tried in turn, and live is what remains when the other three give null. A
    // result of live therefore says nothing about liveDawLink itself.
    static Kind kindOf (const TolvenFollow& follow)
    {
        if (follow.controllerDawLink() != nullptr)
            return Kind::controller;
        if (follow.scriptDawLink() != nullptr)
            return Kind::script;
        if (follow.manualDawLink() != nullptr)
            return Kind::manual;
        return Kind::live;
    }
};
} // namespace

TEST_F (MakeLinkTest, EveryIdGetsItsLinkWithItsOptions)
{
    allowMidiPorts (true);
    // Both guards need a name: an unnamed temporary would put the old value back at the end of its
    // own statement, before any link is made.
    const ScopedEnvironment trace ("HALVERIN_MIDI_TRACE", "1");
    const ScopedEnvironment quiet ("HALVERIN_PRO_TOOLS_QUIET", nullptr);

    struct Case
    {
        const char* id;
        Kind kind;
        // Can differ from the stored id: "Live" and "ableton" both lead to a link that calls
        // itself "live".
        const char* linkId;
        // Whether the link is given a function for the host check at all, not what that function
        // answers.
        bool hostCheck;
        const char* heldMutesFile; // empty: none
        // Stands for two options that come together: the setUpsFile path and the logicPrefsFile
        // function.
        bool logicSetUps;
    };
    const Case cases[] = {
        {"reaper", Kind::script, "reaper", false, "", false},
        {"bitwig", Kind::script, "bitwig", false, "", false},
        {"logic", Kind::controller, "logic", true, "logic-held.json", true},
        {"cubase", Kind::controller, "cubase", true, "", false},
        {"studio-one", Kind::controller, "studio-one", true, "studio-one-held.json", false},
        {"fl-studio", Kind::controller, "fl-studio", true, "fl-studio-held.json", false},
        {"pro-tools", Kind::controller, "pro-tools", true, "", false},
        {"mackie", Kind::controller, "mackie", false, "", false},
        {"none", Kind::manual, "none", false, "", false},
        {"live", Kind::live, "live", false, "", false},
        {"Live", Kind::live, "live", false, "", false},
        {"ableton", Kind::live, "live", false, "", false},
    };

    for (const auto& c : cases)
    {
        auto session = makeSession (c.id);
        TolvenFollow follow (*session, stored());
        EXPECT_EQ (kindOf (follow), c.kind) << c.id;
        EXPECT_EQ (follow.activeLink().dawId(), c.linkId) << c.id;
        EXPECT_FALSE (follow.activeLink().isRunning()) << c.id << ": made stopped";

        // Rows with a script, manual or live link skip this block, so their last three columns are
        // not compared with anything.
        if (auto* controller = follow.controllerDawLink())
        {
            const auto& o = controller->options();
            EXPECT_EQ ((bool)o.hostRuns, c.hostCheck) << c.id;
            EXPECT_EQ (o.heldMutesFile,
                       juce::String (c.heldMutesFile).isEmpty() ? juce::File() : folder.getChildFile (c.heldMutesFile))
                << c.id;
            EXPECT_EQ (o.setUpsFile != juce::File(), c.logicSetUps) << c.id;
            EXPECT_EQ ((bool)o.logicPrefsFile, c.logicSetUps) << c.id;
            // The name of this file does not depend on the DAW: a Cubase or Mackie link is
            // expected to get pro-tools-held.json as well.
            EXPECT_EQ (o.heldFile, folder.getChildFile ("pro-tools-held.json")) << c.id;
            EXPECT_EQ (o.traceFile, folder.getChildFile ("midi-trace.log")) << c.id;
            EXPECT_EQ (o.ptslQuietMode, 0) << c.id;
            EXPECT_EQ (o.sharingSettleMs, 2000) << c.id;
            EXPECT_TRUE ((bool)o.flWindowTitle) << c.id;
        }
    }
}

// A word with a space after it or with other capitals counts as not given: "Input-Monitoring"
// leaves the quiet mode at 0, and "1 " gives no trace file. The trace file needs three things at
// once, namely the exact "1", allowed ports and a data folder, while the quiet mode needs its word
// alone and stays 1 in the last two rows.
TEST_F (MakeLinkTest, EnvironmentWordsCountOnlyWhenExact)
{
    struct Case
    {
        const char* quiet;
        const char* trace;
        bool portsAllowed;
        bool withData;
        int quietMode;
        bool traceFile;
    };
    const Case cases[] = {
        {"input-monitoring", "1", true, true, 1, true},
        {"input-monitoring ", "1 ", true, true, 0, false},
        {"Input-Monitoring", "yes", true, true, 0, false},
        {"input-monitoring", "1", false, true, 1, false}, // the self-check allows no ports
        {"input-monitoring", "1", true, false, 1, false}, // no data folder, no files
    };

    for (const auto& c : cases)
    {
        allowMidiPorts (c.portsAllowed);
        const ScopedEnvironment quiet ("HALVERIN_PRO_TOOLS_QUIET", c.quiet);
        const ScopedEnvironment trace ("HALVERIN_MIDI_TRACE", c.trace);
        auto session = makeSession ("pro-tools", c.withData);
        TolvenFollow follow (*session, stored());
        follow.useDaw ("pro-tools"); // a session without files keeps no DAW
        ASSERT_NE (follow.controllerDawLink(), nullptr);
        const auto& o = follow.controllerDawLink()->options();
        EXPECT_EQ (o.ptslQuietMode, c.quietMode) << c.quiet;
        EXPECT_EQ (o.traceFile != juce::File(), c.traceFile) << c.trace << " " << c.portsAllowed;
        EXPECT_EQ (o.heldFile != juce::File(), c.withData);
        // The settle time follows the port switch alone, so the row without a data folder still
        // expects 2000.
        EXPECT_EQ (o.sharingSettleMs, c.portsAllowed ? 2000 : 0);
    }
}

TEST_F (MakeLinkTest, TheFollowersOptionsReachTheControllerLink)
{
    allowMidiPorts (false);
    auto session = makeSession ("logic");
    auto o = stored();
    o.hostCheck = [] { return true; };
    // The times and guard numbers set here are all different, so a value that lands in the wrong
    // option shows up as a mismatch.
    o.stripReviewMs = 7;
    // Index 0 ends up in logicNameSettleMs, index 1 in blinkOffMs and index 2 in logicTimingMs.
    // Index 1 is left untouched and gives the link's own 1500. The 0 at index 2 is a real time and
    // must arrive as 0, not be taken for a time that was left out.
    o.linkTimes[0] = 5;
    o.linkTimes[2] = 0;
    o.guardSet = true;
    o.guardHoldMs = 1;
    o.guardWindowMs = 2;
    o.guardMostChanges = 3;
    o.ptslPort = 31416;
    // A file given here takes the place of pro-tools-held.json in the data folder.
    o.ptslHeldFile = folder.getChildFile ("mine.json");
    o.otherHostsWatch = [] { return std::vector<OtherControllerHost>{{"other", "Other", true, false}}; };
    o.flWindowTitle = [] { return juce::String ("Song - FL Studio"); };
    TolvenFollow follow (*session, o);

    const auto& c = follow.controllerDawLink()->options();
    EXPECT_TRUE (c.hostRuns());
    EXPECT_EQ (c.reviewDelayMs, 7);
    EXPECT_EQ (c.logicNameSettleMs, 5);
    EXPECT_EQ (c.blinkOffMs, 1500) << "a negative time keeps the link's own";
    EXPECT_EQ (c.logicTimingMs, 0);
    EXPECT_EQ (c.guardHoldMs, 1);
    EXPECT_EQ (c.guardWindowMs, 2);
    EXPECT_EQ (c.guardMostChanges, 3);
    EXPECT_EQ (c.ptslPort, 31416);
    EXPECT_EQ (c.heldFile, folder.getChildFile ("mine.json"));
    EXPECT_EQ (c.setUpsFile, juce::File()) << "only while the program's MIDI ports are allowed";
    ASSERT_EQ (c.otherHosts().size(), 1u);
    EXPECT_EQ (c.otherHosts()[0].name, "Other");
    EXPECT_EQ (c.flWindowTitle(), "Song - FL Studio");
    EXPECT_EQ (c.unitCount, 2) << "the session's controllerUnits";

    // Without a given title look-up, a project folders hook leaves FL Studio's title alone.
    o.flWindowTitle = nullptr;
    o.projectFoldersHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
    TolvenFollow hooked (*session, o);
    EXPECT_FALSE ((bool)hooked.controllerDawLink()->options().flWindowTitle);
}

// The link's own look at the processes sees a copy the case starts.
TEST_F (MakeLinkTest, TheCubaseHostCheckSeesARunningCopy)
{
    auto session = makeSession ("cubase");
    auto o = stored();
    TolvenFollow follow (*session, o);
    const auto check = follow.controllerDawLink()->options().hostRuns;
    ASSERT_TRUE ((bool)check);
    // Holds only while no Cubase runs on the machine, because the function looks at the real
    // processes.
    EXPECT_FALSE (check());

    test::RunningProgram running (home.home(), "Cubase14.exe", 30);
    ASSERT_TRUE (running.started());
    // The process may show up in the list a little after it was started, so the check is repeated
    // for up to 10000 ms. The same goes for its end below.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return check(); }, 10000));

    running.stop();
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !check(); }, 10000));
}

TEST_F (MakeLinkTest, TheSharingWatchNamesAnotherDawOnThePortsWhileItsCopyRuns)
{
    allowMidiPorts (true);
    auto session = makeSession ("logic");
    auto o = stored();
    TolvenFollow follow (*session, o);
    const auto watch = follow.controllerDawLink()->options().otherHosts;
    ASSERT_TRUE ((bool)watch);
    // Calls the watch anew each time, so the three comparisons below each see the programs running
    // at that moment.
    const auto namesFound = [&watch]
    {
        juce::StringArray found;
        for (const auto& host : watch())
            found.add (host.name);
        return found;
    };
    EXPECT_EQ (namesFound(), juce::StringArray());

    {
        // Cubase talks on ports of its own; Studio One on the same as Logic Pro.
        test::RunningProgram cubase (home.home(), "Cubase14.exe", 30);
        test::RunningProgram studio (home.home(), "Studio Pro", 30);
        ASSERT_TRUE (cubase.started() && studio.started());
        EXPECT_EQ (namesFound(), juce::StringArray ("Studio Pro"));
    }

    // Both programs ended with the block above. This check does not wait, so the processes must be
    // gone when their destructors return, and the watch must not answer from an earlier look.
    EXPECT_EQ (namesFound(), juce::StringArray());
}

TEST_F (MakeLinkTest, TheLiveLinkTakesThePortOnlyWhenPositive)
{
    auto session = makeSession ("live");
    auto o = stored();

    TolvenFollow own (*session, o);
    ASSERT_NE (own.liveDawLink(), nullptr);
    // The link's own port is read from a follower without a given port, so the test does not
    // repeat the number.
    const int ownPort = own.liveDawLink()->scriptPort();

    // Zero and negative numbers both mean that no port was given.
    for (const int port : {0, -5})
    {
        o.livePort = port;
        TolvenFollow follow (*session, o);
        EXPECT_EQ (follow.liveDawLink()->scriptPort(), ownPort) << port;
    }

    o.livePort = 47999;
    TolvenFollow moved (*session, o);
    EXPECT_EQ (moved.liveDawLink()->scriptPort(), 47999);
}

TEST_F (MakeLinkTest, ScriptLinksTakeTheChannelMakerAndTheGuard)
{
    auto session = makeSession ("reaper");
    auto o = stored();
    juce::StringArray asked;
    o.scriptChannelMaker = [&asked] (const juce::String& id)
    {
        asked.add (id);
        // A null channel is enough here, because the link is not started and the test only wants
        // to know which id was asked for.
        return std::unique_ptr<ScriptDawLink::Channel>();
    };
    o.guardSet = true;
    o.guardHoldMs = 10;
    o.guardWindowMs = 20;
    o.guardMostChanges = 2;
    TolvenFollow follow (*session, o);

    auto* script = follow.scriptDawLink();
    ASSERT_NE (script, nullptr);
    EXPECT_EQ (script->kind(), 0);
    // Called by hand. The list below holds one "reaper", so building the follower must not have
    // asked for a channel by itself.
    script->options().makeChannel();
    EXPECT_EQ (asked, juce::StringArray ("reaper"));
    EXPECT_EQ (script->options().guardHoldMs, 10);
    EXPECT_EQ (script->options().guardWindowMs, 20);
    EXPECT_EQ (script->options().guardMostChanges, 2);

    // Set after the follower was built: inputOf has to look into the session when it is called,
    // not into a copy taken earlier.
    session->setTrackInput ("Vox", {3, true, true});
    const auto input = script->options().inputOf ("Vox");
    EXPECT_EQ (input.channel, 3);
    EXPECT_TRUE (input.stereo);

    // Without the guard the script link keeps its own.
    TolvenFollow plain (*session, stored());
    EXPECT_EQ (plain.scriptDawLink()->options().guardWindowMs, 30000);
}

namespace
{
/** Plays a Bitwig Studio script that answers every hello with one state following it. */
class AnsweringChannel final : public ScriptDawLink::Channel
{
public:
    bool open (juce::String&) override { return true; }
    void close() override {}
    void send (const juce::var& message) override
    {
        // Keeps the run id of a hello for the next receive. A hello with "bye" set is a farewell
        // and gets no answer.
        if (message["cmd"].toString() == "tolven_hello" && !(bool)message["bye"])
            run = message["run"].toString();
    }
    void receive (std::vector<juce::var>& messages) override
    {
        if (run.isEmpty())
            return;
        // The run id goes back in "follows", which ties this state to the hello it answers. The
        // state holds one armed track named "Vox", the name the test below gives an input to.
        messages.push_back (juce::JSON::parse (
            R"({"event":"tolven_tracks","version":"tolven-bitwig-1.14.0","serial":1,"armed_count":1,"follows":")" +
            run + R"(","tracks":[{"index":0,"name":"Vox","armed":true}]})"));
        // Without this, each later receive would repeat the same state.
        run = {};
    }
    bool portTaken() const override { return false; }

private:
    juce::String run;
};
} // namespace

TEST_F (MakeLinkTest, TheScriptLinksReportReachesTheFollowerWithTheSessionsInput)
{
    auto session = makeSession ("bitwig");
    session->setFollowArmedTrack (true);
    // Channels count from zero here and from one in the report: 2 with stereo covers channels 2
    // and 3, shown as "3/4" below.
    session->setTrackInput ("Vox", {2, true, true});
    auto o = stored();
    o.scriptChannelMaker = [] (const juce::String&) { return std::make_unique<AnsweringChannel>(); };
    TolvenFollow follow (*session, o);
    // Links are made stopped; this call is what gets the script link running, as the assertion
    // below requires.
    follow.appStarted();

    auto* script = follow.scriptDawLink();
    ASSERT_NE (script, nullptr);
    ASSERT_TRUE (script->isRunning());
    // The report is read straight after this call and no message loop runs in between, so the
    // state must pass from the channel through the link to the follower by the time tick returns.
    script->tick();

    const auto& report = follow.lastArmReport();
    ASSERT_EQ (report.tracks.size(), 1u);
    EXPECT_EQ (report.tracks[0].name, "Vox");
    EXPECT_EQ (report.tracks[0].inputChannel, "3/4");
    EXPECT_TRUE (report.tracks[0].stereo);
}
