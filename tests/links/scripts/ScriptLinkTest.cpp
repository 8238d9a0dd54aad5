/*
 * Drives ScriptDawLink through an in-memory channel and a hand-moved clock, so timing rules are
 * checked to the millisecond without sockets or waiting. A test calls make and start, puts JSON
 * messages into the shared Wire, moves the clock and ticks the link; what the link sends lands in
 * the same Wire, and what it tells its owner lands in the fixture's lists. Script states are built
 * to follow the run named in the latest hello, so a link has to be started before a message from
 * state() can follow it. The later tests let callbacks stop, restart or destroy the link during
 * its own tick and check what is still handed out.
 */
#include "app/base/JsonParser.h"
#include "links/scripts/ScriptDawLink.h"
#include "links/scripts/ScriptGuards.h"
#include "links/scripts/ScriptMessages.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** What passes through the in-memory channel; the test keeps it after the link let go. */
struct Wire
{
    // toLink is a queue that one receive empties; fromLink only grows, so tests compare its size
    // before and after to see whether anything was sent.
    std::vector<juce::var> toLink, fromLink;
    // The fields opens, error and taken are read anew at each call, so a test can change how the
    // channel behaves while the link is already running.
    bool opens = true;
    juce::String error = "not yet";
    bool taken = false;
    int openCalls = 0, closeCalls = 0;
};

// Holds no state of its own: everything is kept in the Wire, which the test shares. Counts and
// sent messages therefore stay readable after the link has closed or destroyed its channel.
class MemoryChannel final : public ScriptDawLink::Channel
{
public:
    explicit MemoryChannel (std::shared_ptr<Wire> w) : wire (std::move (w)) {}

    // The error text is written only when opening fails; the link logs it and uses a change in it
    // to decide whether to log again.
    bool open (juce::String& error) override
    {
        ++wire->openCalls;
        if (!wire->opens)
            error = wire->error;
        return wire->opens;
    }
    void close() override { ++wire->closeCalls; }
    // Turns the message into text and parses it back, so tests look at what survives as JSON and
    // not at the object the link built.
    void send (const juce::var& message) override { wire->fromLink.push_back (parseJson (messageText (message))); }
    // Appends in the order of arrival and then clears the queue, so a message is handed over once.
    // A tick run from inside a callback finds only what was queued after the outer tick's receive.
    void receive (std::vector<juce::var>& messages) override
    {
        for (auto& m : wire->toLink)
            messages.push_back (m);
        wire->toLink.clear();
    }
    bool portTaken() const override { return wire->taken; }

private:
    std::shared_ptr<Wire> wire;
};

// Kind 0 is REAPER, 1 is Bitwig Studio and every other value falls through to Cubase.
const char* versionOf (int kind)
{
    return kind == 0 ? scriptVersions::reaper : kind == 1 ? scriptVersions::bitwig : scriptVersions::cubase;
}

/** One script link of a kind on an in-memory channel and a driven clock. */
struct ScriptLinkTest : ::testing::Test
{
    // Builds a link but does not start it. Wire is captured by value as it stands now: a test that
    // wants a clean channel must replace wire before calling make. An earlier link still held is
    // destroyed once the new one exists, and talks to the Wire it was made with.
    void make (int kind, std::function<void (ScriptDawLink::Options&)> adjust = {})
    {
        linkKind = kind;
        ScriptDawLink::Options o;
        o.makeChannel = [w = wire] { return std::make_unique<MemoryChannel> (w); };
        o.clock = [this] { return now; };
        // Runs after the channel and the clock are set, so a test can override either as well as
        // add options.
        if (adjust)
            adjust (o);
        link = std::make_unique<ScriptDawLink> (kind, std::move (o));
        // These callbacks only record. Tests that need a callback to act replace it after make,
        // and the matching list then stays empty unless the replacement fills it.
        link->armReport = [this] (const LiveArmReport& r) { reports.push_back (r); };
        link->state = [this] (LiveLinkState s) { states.push_back ((int)s); };
        link->goodbye = [this] (DawGoodbye g) { goodbyes.push_back ((int)g); };
        link->scriptRestarted = [this] { ++restarts; };
    }

    /** A state message of the expected version that follows this run. */
    juce::var state (const juce::String& extra = {}, bool follows = true)
    {
        // The serial rises with each message built, not each one delivered, because a serial that
        // goes back reads as a restart of the script. A test that queues several states must build
        // them in the order the script would have told them.
        auto text = juce::String (R"({"event":"tolven_tracks","version":")") + versionOf (linkKind) + R"(","serial":)" +
                    juce::String (++serial) + R"(,"tracks":[{"index":0,"name":"Vocal","armed":true}])";
        // Taken from the latest hello at the time of building, so a message built before a restart
        // still follows the old run. Pass follows = false to leave the key out or to give another
        // one through extra.
        if (follows)
            text << R"(,"follows":")" << lastHello()["run"].toString() << "\"";
        if (extra.isNotEmpty())
            text << "," << extra;
        return parseJson (text + "}");
    }

    // Queues the message, moves the clock and then ticks, so the link hears it at the later time.
    // The default of 50 ms counts towards every limit the test measures.
    void deliver (const juce::var& message, juce::uint32 advanceMs = 50)
    {
        wire->toLink.push_back (message);
        now += advanceMs;
        link->tick();
    }

    void deliverText (const juce::String& json, juce::uint32 advanceMs = 50) { deliver (parseJson (json), advanceMs); }

    // Ticks after each step, as a timer would. Time moves in whole steps: 120 ms in steps of 50
    // would move the clock by 150, so exact limits need a multiple of the step.
    void passTime (juce::uint32 ms, juce::uint32 step = 50)
    {
        for (juce::uint32 passed = 0; passed < ms; passed += step)
        {
            now += step;
            link->tick();
        }
    }

    // Searches from the newest message back and skips other commands. The goodbye is a hello with
    // "bye" set, so after a stop this finds the bye. With no hello sent it gives a void var, whose
    // properties read as empty.
    juce::var lastHello() const
    {
        for (auto i = wire->fromLink.rbegin(); i != wire->fromLink.rend(); ++i)
            if ((*i)["cmd"].toString() == "tolven_hello")
                return *i;
        return {};
    }

    // Anything that is not an array gives an empty list, so a missing key and an empty one look
    // the same here.
    juce::StringArray names (const juce::var& list) const
    {
        juce::StringArray out;
        if (auto* items = list.getArray())
            for (auto& item : *items)
                out.add (item["name"].toString());
        return out;
    }

    test::CapturedLog log;
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    // Milliseconds of the driven clock. It moves only where a test or a helper adds to it.
    juce::uint32 now = 100000;
    int linkKind = 0;
    // Shared by all links of one test and not reset by make, so a second link's first state may
    // well carry a serial above 1.
    int serial = 0;
    std::unique_ptr<ScriptDawLink> link;
    std::vector<LiveArmReport> reports;
    // Kept as numbers. As the tests use them, states are 1 waiting, 2 connected, 3 another script
    // version, 4 silent and 5 another copy followed or the port taken; goodbyes are 0 for a
    // state's "bye" key, 1 for a bye event or the driver's text and 2 for a goodbye taken back.
    std::vector<int> states, goodbyes;
    int restarts = 0;
};
} // namespace

TEST_F (ScriptLinkTest, StartsWaitingAndSaysHelloWithEverythingTheScriptNeeds)
{
    for (int kind : {0, 1, 2})
    {
        // A new Wire for each kind keeps lastHello from finding the hello of the link before.
        wire = std::make_shared<Wire>();
        make (kind);
        link->start();
        ASSERT_TRUE (link->isRunning());
        EXPECT_EQ (states, std::vector<int> ({1}));
        states.clear();

        const auto hello = lastHello();
        EXPECT_EQ (hello["version"].toString(), versionOf (kind));
        EXPECT_TRUE (hello["run"].toString().isNotEmpty());
        EXPECT_TRUE (hello["app"].toString().isNotEmpty());
        // The key is left out altogether for Cubase, not sent empty.
        EXPECT_EQ (hello.getDynamicObject()->hasProperty ("app_file"), kind != 2);
        // The driven clock stands near 100000, so a value this large shows that the time comes
        // from elsewhere than Options::clock.
        EXPECT_GT ((double)hello["time"], 1.7e9);
        for (auto* key : {"monitoring", "ready", "know", "requests"})
            EXPECT_TRUE (hello[key].isArray()) << key;
        // Both keys appear only when they apply; the script sees no false value for them in a
        // first hello.
        EXPECT_FALSE (hello.getDynamicObject()->hasProperty ("compare"));
        EXPECT_FALSE (hello.getDynamicObject()->hasProperty ("bye"));
    }

    // The log is not emptied between kinds, so one comparison shows that each link logged its
    // waiting exactly once and in order.
    EXPECT_EQ (log.starting ("TOLVEN: TOLVEN's script in").joinIntoString ("|"),
               "TOLVEN: TOLVEN's script in REAPER: waiting|TOLVEN: TOLVEN's script in Bitwig Studio: waiting|"
               "TOLVEN: TOLVEN's script in Cubase: waiting");
}

TEST_F (ScriptLinkTest, HelloIdsGrowByOneAndTheHelloRepeatsEverySecond)
{
    make (1);
    link->start();
    const int first = (int)lastHello()["id"];
    // The first id may differ between runs, so only its range is checked. Starting at 2^30 or
    // below leaves about as many steps again before an int would overflow.
    EXPECT_GE (first, 1);
    EXPECT_LE (first, 1 << 30);
    // One-millisecond steps pin the limit down: nothing more is sent at 999 ms and the second
    // hello goes out at 1000.
    passTime (999, 1);
    EXPECT_EQ (wire->fromLink.size(), 1u);
    passTime (1, 1);
    ASSERT_EQ (wire->fromLink.size(), 2u);
    EXPECT_EQ ((int)lastHello()["id"], first + 1);
}

TEST_F (ScriptLinkTest, OnlyNewsIsReportedUnlessTheFollowerAsksForItAgain)
{
    make (0);
    link->start();
    deliver (state ("\"beat\":1"));
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (states.back(), 2);
    EXPECT_EQ (reports[0].tracks.at (0).name, "Vocal");
    EXPECT_EQ (reports[0].serial, 1);
    EXPECT_NE (reports[0].timeStamp, 0);

    // Both values change in every message a live script sends, so if they counted as news each
    // state would be reported.
    deliver (state ("\"beat\":2"));
    EXPECT_EQ (reports.size(), 1u) << "only beat and serial changed";

    // Each action makes the link forget that it has reported the current state, so the next
    // message is reported although its tracks are the same.
    struct Case
    {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"reset", [&] { link->reset(); }},
        {"new lists",
         [&] {
             link->tellAppState ({{0, "Vocal", {}, false}}, {}, {});
         }},
        {"new compare", [&] { link->setCompare (true); }},
    };

    for (const auto& c : cases)
    {
        const auto before = reports.size();
        c.action();
        deliver (state ("\"beat\":3"));
        EXPECT_EQ (reports.size(), before + 1) << c.what;
        // The report's serial is the link's own count of reports, not the script's. In the first
        // round the script's third state, serial 3, becomes report 2.
        EXPECT_EQ (reports.back().serial, (int)reports.size()) << c.what;
    }

    // The same lists again are no news.
    link->tellAppState ({{0, "Vocal", {}, false}}, {}, {});
    deliver (state ("\"beat\":4"));
    const auto before = reports.size();
    // Reports straight from the kept state: no message arrives and no tick runs between the call
    // and the check.
    link->rereadState();
    EXPECT_EQ (reports.size(), before + 1) << "reread";
    deliver (state ("\"beat\":5,\"set\":\"/p/a.rpp\""));
    // One of the two is the reread above, the other comes from the new project path.
    EXPECT_EQ (reports.size(), before + 2) << "a real change";
    EXPECT_EQ (reports.back().project, "/p/a.rpp");

    // A stopped link keeps its last state but doesn't report from it.
    link->stop();
    const auto stateCount = states.size();
    link->rereadState();
    EXPECT_EQ (reports.size(), before + 2);
    EXPECT_EQ (states.size(), stateCount);
}

TEST_F (ScriptLinkTest, TheVersionAndTheFollowedCopyDecideTheState)
{
    make (1);
    link->start();
    // The raw messages below need the run by hand, because state() would add the version the link
    // expects.
    const auto run = lastHello()["run"].toString();

    // No "version" at all is another version, and its state is not reported.
    deliverText (R"({"event":"tolven_tracks","serial":1,"tracks":[],"follows":")" + run + "\"}");
    EXPECT_EQ (states.back(), 3);
    deliverText (R"({"event":"tolven_tracks","version":"tolven-bitwig-1.13.0","serial":2,"tracks":[]})");
    EXPECT_EQ (states.back(), 3);
    EXPECT_TRUE (reports.empty());
    // Two versions were told in turn, none and then 1.13.0, but only the first mismatch makes a
    // line.
    EXPECT_TRUE (
        log.starting ("TOLVEN: TOLVEN's script in Bitwig Studio: another script version (tolven-bitwig-1.13.0)")
            .isEmpty())
        << "logged once, with the first version told";

    // Without "follows" it counts as following this copy.
    deliver (state ({}, false));
    EXPECT_EQ (states.back(), 2);
    EXPECT_EQ (reports.size(), 1u);

    // The "follows" key comes in through extra, hence false for the helper's own. Two keys of one
    // name would otherwise stand in the object.
    deliver (state (R"("follows":"other-run","follows_app":"Studio PC")", false));
    EXPECT_EQ (states.back(), 5);
    EXPECT_EQ (link->otherCopyName(), "Studio PC");
    // The line holds the script's version and the other copy's name. The version is written out
    // here while the message takes it from scriptVersions, so a new Bitwig script version means
    // changing this text too.
    EXPECT_EQ (
        log.starting ("TOLVEN: TOLVEN's script in Bitwig Studio: follows another copy of TOLVEN").joinIntoString ("|"),
        "TOLVEN: TOLVEN's script in Bitwig Studio: follows another copy of TOLVEN (tolven-bitwig-1.14.0) (Studio PC)");

    // While it follows the other copy, its other news is not heard.
    deliverText (R"({"event":"tolven_mix","tracks":[{"index":0,"volume":0.5}]})");
    deliver (state());
    // Following this copy again is enough to connect, and the other copy's name is dropped with
    // it.
    EXPECT_EQ (states.back(), 2);
    EXPECT_EQ (link->otherCopyName(), "");
}

// An empty "follows" differs from a missing one: missing counts as following this copy, empty
// means the script follows nobody and puts the link back to waiting.
TEST_F (ScriptLinkTest, AScriptThatFollowsNoCopyIsGreetedAgainAfterFiveSeconds)
{
    make (0);
    link->start();
    deliver (state());
    ASSERT_EQ (states.back(), 2);
    const auto hellosBefore = wire->fromLink.size();

    deliver (state (R"("follows":"")", false));
    EXPECT_EQ (states.back(), 1);
    EXPECT_GT (wire->fromLink.size(), hellosBefore) << "hello again at once";

    // Twelve states 500 ms apart cover 6000 ms, enough to pass the five seconds once. They also
    // keep the script from counting as silent, so the line logged is about following and nothing
    // else.
    for (int i = 0; i < 12; ++i)
        deliver (state (R"("follows":"")", false), 500);

    EXPECT_EQ (log.starting ("TOLVEN: REAPER's script answers but follows no copy of HALVERIN yet").size(), 1);
    EXPECT_EQ (states.back(), 1);
}

// Two separate signs count as a restart: a serial lower than the last one, and a changed "run" of
// the script. That "run" is the script's own name for its run; "follows" carries the link's.
TEST_F (ScriptLinkTest, ASerialThatGoesBackOrANewRunIsARestart)
{
    make (0);
    link->start();
    const auto run = lastHello()["run"].toString();
    const auto stateWith = [&] (const juce::String& keys)
    {
        // Built by hand so that the serial can be left out or go back, which state() never does.
        // The version is fixed text and has to be kept in step with scriptVersions::reaper.
        return parseJson (R"({"event":"tolven_tracks","version":"tolven-reaper-1.9.1","tracks":[],"follows":")" + run +
                          "\"," + keys + "}");
    };

    deliver (stateWith (R"("beat":10,"run":"a")"));
    deliver (stateWith (R"("beat":11,"run":"a")"));
    EXPECT_EQ (restarts, 0);
    // No serial is given, so beat 4 is compared with beat 11 and has gone back.
    deliver (stateWith (R"("beat":4,"run":"a")"));
    EXPECT_EQ (restarts, 1) << "the beat stands in for the serial";
    // Serial 5 is above the 4 before it, so only the new run name can make this a restart.
    deliver (stateWith (R"("serial":5,"run":"b")"));
    EXPECT_EQ (restarts, 2);
    EXPECT_EQ (log.starting ("TOLVEN: TOLVEN's script in REAPER started again: what it told before is dropped").size(),
               2);
}

TEST_F (ScriptLinkTest, SilenceAfterSixSecondsAndBackOnTheNextState)
{
    make (0);
    link->start();
    deliver (state());
    // Exactly 6000 ms after the last state still counts as connected; the next step makes 6050 and
    // the link turns silent. The limit must be passed, not just reached.
    passTime (6000);
    EXPECT_EQ (states.back(), 2);
    passTime (50);
    EXPECT_EQ (states.back(), 4);
    const auto before = reports.size();
    deliver (state());
    EXPECT_EQ (states.back(), 2);
    EXPECT_EQ (reports.size(), before + 1) << "the next state is news whatever it says";
}

// The follower asks for the state again after settings or a project change; a kept state from
// before the script stopped answering this copy is old news and connects nothing.
TEST_F (ScriptLinkTest, AKeptStateIsReadAgainOnlyWhileConnected)
{
    // The ways out of the connected state. Each leave starts from a connected link that holds a
    // reported state, and must end in expectedState.
    struct Case
    {
        const char* what;
        int expectedState;
        std::function<void (ScriptLinkTest&)> leave;
    } cases[] = {
        {"silent", 4, [] (ScriptLinkTest& t) { t.passTime (6100); }},
        {"follows another copy", 5,
         [] (ScriptLinkTest& t) { t.deliver (t.state (R"("follows":"x","follows_app":"Other")", false)); }},
        {"follows no copy", 1, [] (ScriptLinkTest& t) { t.deliver (t.state (R"("follows":"")", false)); }},
        {"another version", 3,
         [] (ScriptLinkTest& t)
         { t.deliverText (R"({"event":"tolven_tracks","version":"tolven-reaper-1.0.0","serial":1,"tracks":[]})"); }},
    };

    for (const auto& c : cases)
    {
        // A fresh Wire and empty lists keep the rounds apart, so the counts below belong to this
        // case alone.
        wire = std::make_shared<Wire>();
        reports.clear();
        states.clear();
        make (0);
        link->start();
        deliver (state());
        ASSERT_EQ (states.back(), 2) << c.what;
        c.leave (*this);
        ASSERT_EQ (states.back(), c.expectedState) << c.what;
        const auto reportsBefore = reports.size();

        // Neither a report nor a change of state may come of this. If the kept state were read
        // here, a silent or foreign script would look connected again without having said a word.
        link->rereadState();
        EXPECT_EQ (states.back(), c.expectedState) << c.what;
        EXPECT_EQ (reports.size(), reportsBefore) << c.what;

        // The script's next word is still news.
        deliver (state());
        EXPECT_EQ (states.back(), 2) << c.what;
        EXPECT_EQ (reports.size(), reportsBefore + 1) << c.what;
    }
}

// Follows a request through its life: it is repeated in each hello until its answer comes or it
// grows too old. Asking sends a hello at once, which is why lastHello shows it with no tick
// between.
TEST_F (ScriptLinkTest, RequestsRideInTheHelloUntilAnsweredOrFiveSecondsOld)
{
    make (0);
    link->start();
    // The negative nth and from are raised to 0 in the message checked below, and the empty track
    // id is left out of it.
    link->askParams ({2, "Bass", {}, false}, "ReaEQ", -1, -3, false);
    auto requests = lastHello()["requests"];
    ASSERT_EQ (requests.size(), 1);
    // The id is not known beforehand, so it is swapped for a fixed word before the texts are
    // compared.
    EXPECT_EQ (
        messageText (requests[0]).replace (requests[0]["id"].toString(), "ID"),
        R"({"cmd":"tolven_params","track":{"index":2,"name":"Bass"},"device":"ReaEQ","nth":0,"from":0,"id":ID})");

    // The last argument marks a device as native. None of these three calls may add a request.
    link->askParams ({2, "Bass", {}, false}, "EQ Eight", 0, 0, true);
    link->askParams ({2, "Bass", {}, false}, "", 0, 0, false);
    link->showDevice ({2, "Bass", "g1", false}, "", 0);
    EXPECT_EQ (lastHello()["requests"].size(), 1) << "native devices and empty names are not asked for";

    link->askChunk ({2, "Bass", "{GUID}", false}, "ReaComp", 1);
    requests = lastHello()["requests"];
    ASSERT_EQ (requests.size(), 2);
    EXPECT_EQ (requests[1]["cmd"].toString(), "tolven_chunk");
    EXPECT_EQ (requests[1]["track"]["id"].toString(), "{GUID}");

    // Answered: gone from the next hello.
    juce::String answeredDevice;
    link->chunkAnswer = [&] (const LinkTrack& t, const juce::String& d, int nth, const juce::String& chunk)
    { answeredDevice = t.id + "/" + d + "/" + juce::String (nth) + "/" + chunk; };
    // The answer is matched by the request's id, read from the hello. It names track, device and
    // nth itself, and the callback gets them along with the chunk.
    deliverText (
        R"({"cmd":"tolven_chunk","id":)" + requests[1]["id"].toString() +
        R"(,"ok":true,"track":{"index":2,"name":"Bass","id":"{GUID}"},"device":"ReaComp","nth":1,"chunk":"abcd"})");
    EXPECT_EQ (answeredDevice, "{GUID}/ReaComp/1/abcd");
    EXPECT_EQ (log.starting ("HALVERIN: REAPER tells ReaComp's state: 4 characters").size(), 1);
    // Setting compare sends a hello at once, which shows that the answered request is gone while
    // the unanswered one for ReaEQ still rides along.
    link->setCompare (true);
    EXPECT_EQ (lastHello()["requests"].size(), 1);
    EXPECT_TRUE ((bool)lastHello()["compare"]);

    // The answer above already moved the clock by 50 ms: 50 + 4950 = 5000, which still counts as
    // in time. The next step makes 5050 and the request is dropped.
    passTime (4950); // 5000 ms after the request
    EXPECT_EQ (lastHello()["requests"].size(), 1);
    passTime (50);
    EXPECT_EQ (lastHello()["requests"].size(), 0) << "older than 5000 ms";

    // Bitwig Studio gives no plug-in states.
    wire = std::make_shared<Wire>();
    make (1);
    link->start();
    link->askChunk ({2, "Bass", {}, false}, "Pro-Q 3", 0);
    EXPECT_EQ (lastHello()["requests"].size(), 0);
}

// REAPER keeps a plug-in's state in its own chunk frame, in Base64 lines of their own: the link
// hands on the state inside the frame, the form the plug-in takes.
TEST_F (ScriptLinkTest, AStateInReapersChunkFrameIsHandedOnAsThePlugInsOwn)
{
    make (0);
    link->start();
    link->askChunk ({0, "Vocal", "{GUID}", false}, "Halverin Test Gain", 0);
    const auto request = lastHello()["requests"][0];

    // The plug-in's own state: three values of 4 bytes, 12 in all. This is the part that must come
    // out at the end.
    juce::MemoryOutputStream states;
    states.writeInt (4);
    states.writeFloat (0.5f);
    states.writeInt (0);

    juce::MemoryOutputStream frame;
    frame.writeInt (0x48616c76);
    frame.writeInt ((int)0xFEED5EEEu);
    // Two blocks, each a count of 2 followed by two 64-bit masks with one bit set, 1 and then 2.
    // The frame's length thus depends on the counts, and the state's start can't be taken from a
    // fixed offset.
    for (int pins = 0; pins < 2; ++pins)
    {
        frame.writeInt (2);
        for (int pin = 0; pin < 2; ++pin)
            frame.writeInt64 ((juce::int64)1 << pin);
    }
    // With the two values before the blocks, the blocks themselves (2 x 20 bytes), this size and
    // the 8 bytes after it, 60 bytes stand before the state. The size written is 12.
    frame.writeInt ((int)states.getDataSize());
    frame.writeInt64 (0x100000);
    frame.write (states.getData(), states.getDataSize());
    // REAPER writes the preset's name after the frame, Base64 of its own.
    const char program[] = "\0Program 1\0\x10\0\0\0";
    // Each part is encoded by itself and the two are joined by a line break, so the text is not
    // one Base64 run. sizeof less one drops the zero that ends the literal but keeps the zeros
    // inside it, which a string length would stop at.
    const auto lines = juce::Base64::toBase64 (frame.getData(), frame.getDataSize()) + "\n" +
                       juce::Base64::toBase64 (program, sizeof (program) - 1);

    juce::String told;
    link->chunkAnswer = [&] (const LinkTrack&, const juce::String&, int, const juce::String& chunk) { told = chunk; };
    // A raw line break is not allowed inside a JSON string, so it is escaped here and comes back
    // when the message is parsed.
    deliverText (R"({"cmd":"tolven_chunk","id":)" + request["id"].toString() +
                 R"(,"ok":true,"track":{"index":0,"name":"Vocal","id":"{GUID}"},"device":"Halverin Test Gain",)"
                 R"("nth":0,"chunk":")" +
                 lines.replace ("\n", "\\n") + "\"}");

    // Only the 12 bytes of state are left, encoded anew: neither the frame's 60 bytes nor the
    // preset line may reach the callback.
    EXPECT_EQ (told, juce::Base64::toBase64 (states.getData(), states.getDataSize()));
}

TEST_F (ScriptLinkTest, GoodbyesOfOneKindAtMostOnceInTwoSeconds)
{
    make (1);
    link->start();
    deliverText (R"({"event":"tolven_bye"})");
    // 1500 ms after the first bye, inside the two seconds, so it is not told.
    deliverText (R"({"event":"tolven_bye"})", 1500);
    EXPECT_EQ (goodbyes, std::vector<int> ({1}));
    deliverText (R"({"event":"tolven_back"})");
    EXPECT_EQ (goodbyes, std::vector<int> ({1, 2}));
    deliverText (R"({"event":"tolven_bye"})", 600);
    EXPECT_EQ (goodbyes, std::vector<int> ({1, 2, 1})) << "another kind came between";

    goodbyes.clear();
    // A state's "bye" key is a goodbye of its own kind, 0. Turned false again it is told as 2, the
    // same as a tolven_back event.
    deliver (state ("\"bye\":true"));
    deliver (state ("\"bye\":false"));
    EXPECT_EQ (goodbyes, std::vector<int> ({0, 2}));
}

TEST_F (ScriptLinkTest, ARunStartedAgainHearsItsDawsGoodbyesAfresh)
{
    make (1);
    link->start();
    deliver (state ("\"bye\":true"));
    deliverText (R"({"event":"tolven_bye"})");
    ASSERT_EQ (goodbyes, std::vector<int> ({0, 1}));

    link->stop();
    link->start();
    goodbyes.clear();
    // Only 500 ms after the last bye, which within one run would be too soon. It is told because
    // start forgets what the run before had heard.
    deliverText (R"({"event":"tolven_bye"})", 500);
    deliver (state ("\"bye\":true"));
    EXPECT_EQ (goodbyes, std::vector<int> ({1, 0})) << "the DAW closing again is told again";

    link->stop();
    link->start();
    goodbyes.clear();
    // There is nothing to take back: "bye":false is news only after the same run has seen it true.
    deliver (state ("\"bye\":false"));
    EXPECT_TRUE (goodbyes.empty()) << "a new run's first state cancels nothing";
}

TEST_F (ScriptLinkTest, DebugTextIsCutCountedAndMayCarryTheDriversGoodbye)
{
    make (2);
    link->start();
    // The logged text is at most 200 characters: 197 of the 250 plus three dots.
    deliverText (R"({"event":"tolven_debug","text":")" + juce::String::repeatedString ("a", 250) + "\"}");
    EXPECT_EQ (log.starting ("TOLVEN: Cubase script says: ").joinIntoString ("|"),
               "TOLVEN: Cubase script says: " + juce::String::repeatedString ("a", 197) + "...");

    // The driver's goodbye is found although other words stand before and after it, and the tab is
    // logged as a space.
    deliverText (R"({"event":"tolven_debug","text":"(3 left out) driver deactivated\tnow"})");
    EXPECT_EQ (goodbyes, std::vector<int> ({1}));
    deliverText (R"({"event":"tolven_debug","text":"follows HALVERIN again"})");
    EXPECT_EQ (goodbyes, std::vector<int> ({1, 2}));
    EXPECT_EQ (log.starting ("TOLVEN: Cubase script says: (3 left out) driver deactivated now").size(), 1);
    deliverText (R"({"event":"tolven_debug","text":" \r\n "})");

    log.take();
    // Moves on to the next full second so that the lines above don't use up this second's share:
    // 100200 becomes 101000.
    now = (now / 1000 + 1) * 1000;
    for (int i = 0; i < 25; ++i)
        wire->toLink.push_back (parseJson (R"({"event":"tolven_debug","text":"line )" + juce::String (i) + "\"}"));
    link->tick();
    // All 25 lines come in one tick, 20 are logged and 5 only counted. The count is told with the
    // next line that gets through, below.
    EXPECT_EQ (log.starting ("TOLVEN: Cubase script says: line").size(), 20);
    now += 1000;
    // No further advance, since the clock was already moved by a second.
    deliverText (R"({"event":"tolven_debug","text":"later"})", 0);
    EXPECT_EQ (log.starting ("TOLVEN: Cubase script says: later").joinIntoString ("|"),
               "TOLVEN: Cubase script says: later (5 lines left out before)");
}

TEST_F (ScriptLinkTest, AReaperScriptThatFollowsAnotherCopyHearsNothingFromUs)
{
    make (0);
    link->start();
    deliver (state (R"("follows":"x","follows_app":"Other")", false));
    ASSERT_EQ (states.back(), 5);
    const auto sent = wire->fromLink.size();
    // Long enough for three hellos at the usual pace. New lists and a stop would normally send one
    // as well; here all three stay quiet, yet the channel is still closed.
    passTime (3000);
    link->tellAppState ({{0, "Vocal", {}, false}}, {}, {});
    link->stop();
    EXPECT_EQ (wire->fromLink.size(), sent) << "no hello and no bye";
    EXPECT_EQ (wire->closeCalls, 1);
    EXPECT_FALSE (link->isRunning());
}

TEST_F (ScriptLinkTest, StopSaysByeWithEmptyListsButKeepsTheKnowList)
{
    make (1);
    link->start();
    // The lists are monitoring, ready and know, in that order; the hello with them goes out at
    // once.
    link->tellAppState ({{0, "Vocal", {}, false}}, {{1, "Gtr", {}, false}}, {"Preset A"});
    link->setCompare (true);
    EXPECT_EQ (names (lastHello()["monitoring"]), juce::StringArray ("Vocal"));
    EXPECT_EQ (names (lastHello()["ready"]), juce::StringArray ("Gtr"));
    link->stop();
    const auto bye = lastHello();
    // The bye carries empty lists so that the script lets go of the tracks, and leaves out the
    // compare key that was set before.
    EXPECT_TRUE ((bool)bye["bye"]);
    EXPECT_EQ (bye["monitoring"].size(), 0);
    EXPECT_EQ (bye["ready"].size(), 0);
    EXPECT_EQ (bye["know"][0].toString(), "Preset A");
    EXPECT_FALSE (bye.getDynamicObject()->hasProperty ("compare"));
    const auto stateCount = states.size();
    link->stop();
    EXPECT_EQ (states.size(), stateCount) << "stopping is neither logged nor reported";
}

TEST_F (ScriptLinkTest, LinksWithoutAWayToTheScriptNeverRun)
{
    // The Cubase kind has no channel of its own.
    ScriptDawLink cubase (2, {});
    // Empty options leave the choice of channel to the link's kind.
    cubase.start();
    EXPECT_FALSE (cubase.isRunning());

    // A flag shared by the whole process, so it has to be put back below or later tests would
    // inherit it. The checks between are EXPECT, which go on after a failure and so always reach
    // the reset.
    scriptEndpointsBlocked.store (true);
    for (int kind : {0, 1})
    {
        ScriptDawLink blocked (kind, {});
        blocked.start();
        EXPECT_FALSE (blocked.isRunning()) << kind;
    }
    scriptEndpointsBlocked.store (false);
    EXPECT_TRUE (log.starting ("TOLVEN: no way").isEmpty()) << "nothing is logged for these";

    ScriptDawLink::Options o;
    // A factory that gives no channel is treated differently from the cases above: the link
    // doesn't run either, but this is logged.
    o.makeChannel = [] { return std::unique_ptr<ScriptDawLink::Channel>(); };
    ScriptDawLink empty (0, std::move (o));
    empty.start();
    EXPECT_FALSE (empty.isRunning());
    EXPECT_EQ (log.starting ("TOLVEN: no way").joinIntoString ("|"),
               "TOLVEN: no way to reach TOLVEN's script in REAPER");
}

TEST_F (ScriptLinkTest, AChannelThatWontOpenIsTriedEveryTwoSecondsAndLoggedOncePerText)
{
    wire->opens = false;
    make (1);
    link->start();
    EXPECT_EQ (wire->openCalls, 1);
    // The first try is made by start itself, and the next falls due exactly 2000 ms later.
    passTime (1950);
    EXPECT_EQ (wire->openCalls, 1);
    passTime (50);
    EXPECT_EQ (wire->openCalls, 2);
    EXPECT_EQ (log.starting ("TOLVEN: TOLVEN's script in Bitwig Studio can't be reached yet: not yet").size(), 1);

    // The new text gets a line of its own, and portTaken turns the state from waiting into 5.
    wire->error = "port 47258 is taken";
    wire->taken = true;
    passTime (2000);
    EXPECT_EQ (states.back(), 5);
    EXPECT_EQ (
        log.starting ("TOLVEN: TOLVEN's script in Bitwig Studio can't be reached yet: port 47258 is taken").size(), 1);

    // Bitwig Studio's port comes free: waiting again, and the hello goes out.
    wire->opens = true;
    passTime (2000);
    EXPECT_EQ (states.back(), 1);
    // One message in all: while the channel was closed no hello was sent or saved up.
    EXPECT_EQ (wire->fromLink.size(), 1u);
}

TEST_F (ScriptLinkTest, ATrippedGuardEmptiesMonitoringAndReadyForGood)
{
    // With a limit of 1, putting Vocal into monitoring and taking it out again is enough to trip
    // the guard.
    make (0, [] (ScriptDawLink::Options& o) { o.guardMostChanges = 1; });
    link->start();
    const LinkTrack vocal{0, "Vocal", {}, false};
    link->tellAppState ({vocal}, {{1, "Gtr", {}, false}}, {});
    EXPECT_EQ (names (lastHello()["monitoring"]), juce::StringArray ("Vocal"));
    EXPECT_TRUE (link->abilities().followsSeveralTracks);

    link->tellAppState ({}, {{1, "Gtr", {}, false}}, {});
    EXPECT_EQ (
        log.starting ("HALVERIN: REAPER kept changing Vocal while HALVERIN switched its monitoring; nothing more is "
                      "switched there this run")
            .size(),
        1);
    // Vocal is asked for again, but the guard doesn't let go even after 40 seconds: both lists go
    // out empty, not just the track that tripped it.
    link->tellAppState ({vocal}, {{1, "Gtr", {}, false}}, {});
    passTime (40000);
    EXPECT_EQ (lastHello()["monitoring"].size(), 0);
    EXPECT_EQ (lastHello()["ready"].size(), 0);
    // The abilities follow the guard, so callers can see that switching has ended. Telling which
    // tracks are armed needs no switching and stays.
    EXPECT_FALSE (link->abilities().followsSeveralTracks);
    EXPECT_FALSE (link->abilities().reportsCompare);
    EXPECT_TRUE (link->abilities().tellsArmedTracks);
    EXPECT_EQ (log.starting ("HALVERIN: REAPER kept changing").size(), 1);
}

TEST_F (ScriptLinkTest, TheAbilitiesFollowTheKindAndTheBitwigProject)
{
    make (1);
    // For Bitwig Studio both abilities depend on a project file being set from outside, so they
    // change while the link exists and shouldn't be remembered by a caller.
    EXPECT_FALSE (link->abilities().knowsProjectFile);
    EXPECT_FALSE (link->abilities().readsChains);
    link->setBitwigProjectFile (juce::File ("/p/song.bwproject"));
    EXPECT_TRUE (link->abilities().knowsProjectFile);
    EXPECT_TRUE (link->abilities().readsChains);
    EXPECT_EQ (link->projectKind(), 7);
    // The values are given by position, so a field added to or moved within LinkAbilities means
    // going over this list. Comparing text() shows the difference in words when it fails.
    const LinkAbilities bitwig{true,  true,  false, true, true, true, true,  true,
                               false, false, false, 0,    true, true, false, false};
    EXPECT_EQ (link->abilities().text(), bitwig.text());

    make (0);
    EXPECT_EQ (link->projectKind(), 0);
    // Only the Bitwig kind takes the file; a REAPER link ignores it and keeps an empty one.
    link->setBitwigProjectFile (juce::File ("/p/song.bwproject"));
    EXPECT_EQ (link->bitwigProjectFile(), juce::File());
    EXPECT_TRUE (link->abilities().givesPluginStates);
    EXPECT_TRUE (link->abilities().switchesInputMonitoring);
    EXPECT_TRUE (link->abilities().tellsReturnTracks);
    EXPECT_TRUE ((bool)link->chainReader());

    make (2);
    EXPECT_FALSE ((bool)link->chainReader());
    EXPECT_TRUE (link->abilities().tellsStoredDeviceValues);
    EXPECT_FALSE (link->abilities().showsDevices);
}

TEST_F (ScriptLinkTest, BitwigAndCubaseTracksGetTheirInputsFilledIn)
{
    for (int kind : {1, 2})
    {
        reports.clear();
        wire = std::make_shared<Wire>();
        make (kind,
              [] (ScriptDawLink::Options& o)
              {
                  o.inputOf = [] (const juce::String& name) {
                      // Channels count from 0 here and from 1 in the report: 2 in stereo becomes
                      // "3/4", 4 in mono becomes "5".
                      return name == "Vocal" ? ControllerInput{2, true} : ControllerInput{4, false};
                  };
              });
        link->setBitwigProjectFile (juce::File ("/p/song.bwproject"));
        link->start();
        // The helper has already written a "tracks" key, and this later one must win: the checks
        // expect its three tracks, not the helper's one.
        deliver (state (
            R"("project":"song","main_tracks":3,"tracks":[{"index":0,"name":"Vocal","armed":true},{"index":1,"name":"Bass"},)"
            R"({"index":2,"name":"Keys","kind":"midi","in_type":"Keystep"}])"));
        ASSERT_EQ (reports.size(), 1u) << kind;
        const auto& t = reports[0].tracks;
        ASSERT_EQ (t.size(), 3u);
        EXPECT_EQ (t[0].inputChannel, "3/4");
        EXPECT_EQ (t[0].inputType, "Ext. In");
        EXPECT_EQ (t[0].inputCategory, "external");
        EXPECT_TRUE (t[0].stereo);
        EXPECT_EQ (t[1].inputChannel, "5");
        EXPECT_FALSE (t[1].stereo);
        // The script named this track's input itself, so inputOf isn't used for it; being a MIDI
        // track it gets "All Channels" in place of a number.
        EXPECT_EQ (t[2].inputType, "Keystep");
        EXPECT_EQ (t[2].inputCategory, "midi");
        EXPECT_EQ (t[2].inputChannel, "All Channels");
        // The file is set for both kinds, but only the Bitwig link puts it into its report.
        EXPECT_EQ (reports[0].project, kind == 1 ? "/p/song.bwproject" : "");
    }
}

TEST_F (ScriptLinkTest, BitwigParameterValuesAreSummedUpPerDeviceAndSecond)
{
    make (1);
    link->paramChanges = [] (const std::vector<LiveParamChange>&) {};
    link->start();
    deliver (state());
    // Builds a message with rows named P0, P1 and so on, all at 0.25. The count stays 4 whatever
    // the number of rows, so the "4 of 4" below is rows against count.
    const auto change = [] (bool first, int rows)
    {
        juce::StringArray params;
        for (int i = 0; i < rows; ++i)
            params.add (R"(["P)" + juce::String (i) + R"(",0.25,0,1,""])");
        return R"({"event":"tolven_params","tracks":[{"index":0,"devices":[{"name":"Pro-Q 3","first":)" +
               juce::String (first ? "true" : "false") + R"(,"count":4,"params":[)" + params.joinIntoString (",") +
               "]}]}]}";
    };

    // First values are logged at once. They also start the second during which later changes are
    // gathered.
    deliverText (change (true, 4));
    EXPECT_EQ (log.starting ("Bitwig: ").joinIntoString ("|"), "Bitwig: first values on Pro-Q 3, 4 of 4");
    log.take();
    deliverText (change (false, 6));
    EXPECT_TRUE (log.starting ("Bitwig: ").isEmpty()) << "one line a second";
    // The gathered line comes from the passing of time alone, with no new message. Six values were
    // followed, but only the first four are named before the dots.
    passTime (1000);
    EXPECT_EQ (log.starting ("Bitwig: ").joinIntoString ("|"),
               juce::String::fromUTF8 (
                   "Bitwig: followed 6 values on Pro-Q 3 (P0=0.25, P1=0.25, P2=0.25, P3=0.25, \xe2\x80\xa6)"));
    log.take();
    deliverText (change (false, 1));
    EXPECT_TRUE (log.starting ("Bitwig: ").isEmpty());
    passTime (1000);
    EXPECT_EQ (log.starting ("Bitwig: ").joinIntoString ("|"), "Bitwig: followed 1 value on Pro-Q 3 (P0=0.25)");
}

TEST_F (ScriptLinkTest, ACallbackThatDestroysTheLinkEndsTheTick)
{
    make (0);
    link->start();
    // Destroys the link while its own tick is still on the stack, so tick must not touch a member
    // after this callback returns. The bye queued behind the state shows whether it went on.
    link->armReport = [this] (const LiveArmReport&) { link.reset(); };
    wire->toLink.push_back (state());
    wire->toLink.push_back (parseJson (R"({"event":"tolven_bye"})"));
    now += 50;
    link->tick();
    EXPECT_EQ (link, nullptr);
    EXPECT_TRUE (goodbyes.empty());
    EXPECT_EQ (wire->closeCalls, 1);

    // Destroyed by the state callback of a channel that opened at last.
    wire = std::make_shared<Wire>();
    wire->opens = false;
    wire->taken = true;
    make (1);
    link->start();
    ASSERT_EQ (states.back(), 5);
    link->state = [this] (LiveLinkState) { link.reset(); };
    wire->opens = true;
    // The next try to open is due now. It succeeds, the state changes, and the callback destroys
    // the link before the hello that would follow.
    now += 2000;
    link->tick();
    EXPECT_EQ (link, nullptr);
    ASSERT_EQ (wire->fromLink.size(), 1u) << "only the bye of its destruction, no hello after";
    EXPECT_TRUE ((bool)wire->fromLink[0]["bye"]);

    // Stopped by a state callback in the middle: the rest waits.
    make (0);
    link->start();
    link->state = [this] (LiveLinkState s)
    {
        if (s == LiveLinkState::connected)
            link->stop();
    };
    // The state callback runs before the report is handed out, so stopping there holds back both
    // this state's own report and the bye behind it.
    wire->toLink.push_back (state());
    wire->toLink.push_back (parseJson (R"({"event":"tolven_bye"})"));
    now += 50;
    link->tick();
    EXPECT_FALSE (link->isRunning());
    EXPECT_TRUE (reports.empty());
    EXPECT_TRUE (goodbyes.empty());
}

// A callback's plug-in code may run a loop of its own in which following goes off and on again:
// the message being read belonged to the stopped run and tells the new one nothing.
TEST_F (ScriptLinkTest, ACallbackThatRestartsTheLinkEndsTheMessageItCameFrom)
{
    // The callbacks run in the order restart, state, report, goodbye. Restarting the link in any
    // of the first three must cut off the ones after it.
    struct Case
    {
        const char* what;
        int restartIn; // 0 the restart callback, 1 the state callback, 2 the report callback
        const char* extra;
    };

    for (const auto& c : {Case{"a restart told by the script", 0, R"("run":"b")"},
                          Case{"the connect's state callback", 1, ""},
                          Case{"the report of a state that says bye", 2, R"("bye":true)"}})
    {
        SCOPED_TRACE (c.what);
        wire = std::make_shared<Wire>();
        reports.clear();
        states.clear();
        goodbyes.clear();
        make (0);
        link->start();

        if (c.restartIn == 0)
        {
            // The link must know run "a" first, or the "b" below would be the first run told and
            // no restart.
            deliver (state (R"("run":"a")"));
            ASSERT_EQ (reports.size(), 1u);
        }

        bool restarted = false;
        const auto restart = [&]
        {
            // Restarts once only, so a callback that comes again can't start a chain of restarts.
            if (!std::exchange (restarted, true))
            {
                link->stop();
                link->start();
            }
        };

        if (c.restartIn == 0)
            link->scriptRestarted = restart;
        else if (c.restartIn == 1)
            link->state = [&] (LiveLinkState s)
            {
                states.push_back ((int)s);
                if (s == LiveLinkState::connected)
                    restart();
            };
        else
            link->armReport = [&] (const LiveArmReport& r)
            {
                reports.push_back (r);
                restart();
            };

        const auto reportsBefore = reports.size();
        const auto oldRun = lastHello()["run"].toString();
        // The message is built before the tick and therefore follows the old run, even though the
        // link has a new one by the time the callback returns.
        deliver (state (c.extra));

        ASSERT_TRUE (restarted);
        EXPECT_NE (lastHello()["run"].toString(), oldRun);
        EXPECT_EQ (states.back(), 1) << "the new run waits for its own script's state";
        // In the third case the report had already been handed out when the restart came, so it
        // counts; in the other two the restart comes before it.
        EXPECT_EQ (reports.size(), reportsBefore + (c.restartIn == 2 ? 1u : 0u));
        EXPECT_TRUE (goodbyes.empty()) << "the bye belonged to the stopped run";
    }
}

// A copy's code that takes a told value may run a message loop of its own, in which the link's
// timer ticks again. What came first is still handed out first.
TEST_F (ScriptLinkTest, ATickInsideACallbackHandsOutNothingBeforeWhatCameFirst)
{
    const auto paramsEvent = parseJson (
        R"({"event":"tolven_params","tracks":[{"index":0,"devices":[{"name":"EQ","params":[["Gain",0.5,0,1]]}]}]})");

    struct Case
    {
        const char* what;
        bool restartsLink;
    };

    for (const auto& c : {Case{"a later state waits for the one before it", false},
                          Case{"a restarted link hears nothing of the stopped run", true}})
    {
        SCOPED_TRACE (c.what);
        wire = std::make_shared<Wire>();
        reports.clear();
        goodbyes.clear();
        restarts = 0;
        make (1);
        link->start();
        deliver (state());
        ASSERT_EQ (reports.size(), 1u);

        bool ranLoop = false;
        link->paramChanges = [&] (const std::vector<LiveParamChange>&)
        {
            // A second call, from the inner tick or later, must not run the loop again.
            if (std::exchange (ranLoop, true))
                return;

            if (c.restartsLink)
            {
                link->stop();
                link->start();
            }

            // The loop of the copy's code: the script tells its next state, and the timer ticks.
            wire->toLink.push_back (state (R"("selected":0)"));
            now += 50;
            link->tick();
        };

        // All three are taken by one receive, so the state and the bye are already out of the
        // channel while the first message's callback runs.
        wire->toLink.push_back (paramsEvent);
        wire->toLink.push_back (state (R"("tempo":120)"));
        wire->toLink.push_back (parseJson (R"({"event":"tolven_bye"})"));
        now += 50;
        link->tick();

        EXPECT_TRUE (ranLoop);
        EXPECT_EQ (restarts, 0) << "an earlier serial handed out last reads as a restart";
        ASSERT_FALSE (reports.empty());
        EXPECT_EQ (reports.back().selectedIndex, 0) << "the latest state is the one that stands";

        if (c.restartsLink)
        {
            EXPECT_TRUE (goodbyes.empty()) << "the bye belonged to the stopped run";
            EXPECT_EQ (states.back(), 2) << "the stopped run's state follows another run";
        }
        else
        {
            // The first state, the tempo state and the one queued in the loop, in the order the
            // script told them.
            ASSERT_EQ (reports.size(), 3u);
            EXPECT_EQ (reports[1].tempo, 120.0);
            EXPECT_EQ (goodbyes, std::vector<int> ({1}));
        }
    }
}

// A long loop of a copy's code (a licence prompt, say): the messages that wait were heard, so the
// link doesn't go silent, and its hellos keep the script following.
TEST_F (ScriptLinkTest, MessagesWaitingBehindALongCallbackAreNoSilence)
{
    make (1);
    link->start();
    deliver (state());
    ASSERT_EQ (states.back(), 2);

    size_t hellosDuringLoop = 0;
    link->paramChanges = [&] (const std::vector<LiveParamChange>&)
    {
        link->paramChanges = nullptr;
        const auto before = wire->fromLink.size();
        // Taken in by an inner tick but held back until the outer message is done, which is what
        // keeps the later report in order.
        wire->toLink.push_back (state (R"("selected":0)"));
        // Longer than the six seconds that make a link silent, with a tick every 50 ms as the
        // timer would give inside the callback.
        passTime (7000);
        hellosDuringLoop = wire->fromLink.size() - before;
    };

    wire->toLink.push_back (parseJson (
        R"({"event":"tolven_params","tracks":[{"index":0,"devices":[{"name":"EQ","params":[["Gain",0.5,0,1]]}]}]})"));
    now += 50;
    link->tick();

    EXPECT_EQ (std::count (states.begin(), states.end(), 4), 0);
    // Seven seconds at one hello a second give about seven; six leaves room for where in its
    // second the loop began.
    EXPECT_GE (hellosDuringLoop, 6u);
    ASSERT_FALSE (reports.empty());
    EXPECT_EQ (reports.back().selectedIndex, 0);
}
