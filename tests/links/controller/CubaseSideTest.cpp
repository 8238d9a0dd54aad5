/*
 * Drives a Cubase link over fake ports: the link's SysEx is unpacked to JSON, and JSON states are
 * packed and fed back in through the same record. A test connects, reads the run id from the
 * link's hello and sends it back as "follows", which is what makes the link count as connected to
 * this run. The link reads its time from the fixture's clock, so a silent script is made by moving
 * the clock on and pumping. Reports and mix changes are then read from the fixture's lists.
 */
#include "links/controller/CubaseSide.h"
#include "app/base/JsonParser.h"
#include "links/scripts/DawScriptCubase.h"
#include "tests/links/controller/ControllerLinkFixture.h"

using namespace quorlin::tolven;

namespace
{
/** A Cubase link on fake ports; the test plays the script's end of the SysEx conversation. */
struct CubaseSide : test::ControllerLinkFixture
{
    // Index of the first message to unit 0 not yet read. It belongs to the current record, so it
    // must go back to 0 whenever a test puts a new record in place.
    size_t seen = 0;
    // Kept between calls because a long message comes in several parts; its JSON is given once the
    // parts are together.
    SysExJsonAssembler fromLink{cubaseSysExUnit, {}, {}};
    int scriptId = 0, serial = 0;

    void connect()
    {
        auto o = defaults (2);
        // Reads the fixture's clock at each call, so a later change to it reaches the link without
        // making the link again. It has to be set before make() uses the options.
        o.cubaseClock = [this] { return now; };
        make ("cubase", o);
        link->start();
        // The first hello has gone out by the time this returns, and run() relies on that.
        link->pumpCubaseLink();
    }

    /** The link's script messages on unit 0 since the last call. */
    std::vector<juce::var> linkSent()
    {
        std::vector<juce::var> messages;
        EXPECT_TRUE (record->sentTo (1).empty() ||
                     !isScriptSysEx (record->sentTo (1)[0].data(), record->sentTo (1)[0].size(), cubaseSysExUnit));
        const auto sent = record->sentTo (0);
        for (; seen < sent.size(); ++seen)
            if (auto m = unpackJsonSysEx (fromLink, sent[seen].data(), sent[seen].size()))
                messages.push_back (*m);
        return messages;
    }

    // Uses up the unread messages, so a second call with no hello in between gives an empty
    // string. With several hellos the last one's run is returned.
    juce::String run()
    {
        juce::String found;
        for (const auto& m : linkSent())
            if (m["cmd"].toString() == "tolven_hello")
                found = m["run"].toString();
        return found;
    }

    void scriptSends (const juce::String& json, int unit = 0, uint8_t unitByte = cubaseSysExUnit)
    {
        // The id has 14 bits because it travels as two 7-bit SysEx bytes: after 16383 it wraps to
        // 0. The first message sent carries 1.
        scriptId = (scriptId + 1) & 0x3fff;
        for (const auto& part : packJsonSysEx (parseJson (json), scriptId, unitByte))
            EXPECT_TRUE (record->receive (unit, part));
        // Makes the link handle what the port received, so a test can check the outcome as soon as
        // this returns.
        link->takeQueuedMessages();
    }

    /** A state of the expected version that follows this run. */
    void state (const juce::String& followed, const juce::String& tracks)
    {
        // The serial rises with each call, so a state with unchanged tracks still goes out as a
        // new message. The names are fixed and don't follow a rename made in the tracks.
        scriptSends (R"({"event":"tolven_tracks","version":"tolven-cubase-0.3.11","serial":)" +
                     juce::String (++serial) + R"(,"follows":")" + followed +
                     R"(","names":["Vocal","Bass","Drums"],"tracks":)" + tracks + "}");
    }
};

const juce::String vocal =
    R"([{"index":0,"name":"Vocal","id":"cubase:7","armed":true,"vol":0.7,"vol_db":"-3.0 dB","pan":0}])";
} // namespace

TEST_F (CubaseSide, OnlyCubaseHasASide)
{
    for (const char* id : {"logic", "studio-one", "mackie", "fl-studio"})
    {
        make (id, defaults());
        EXPECT_EQ (link->cubaseLink(), nullptr) << id;
    }
    make ("cubase", defaults());
    ASSERT_NE (link->cubaseLink(), nullptr);
    EXPECT_EQ (link->cubaseLink()->kind(), ScriptDawLink::cubaseKind);
}

TEST_F (CubaseSide, TheScriptsStateLeadsOverTheStrips)
{
    connect();
    const auto id = run();
    ASSERT_TRUE (id.isNotEmpty()) << "the hello went out as SysEx on unit 0";

    state (id, vocal);
    EXPECT_TRUE (link->cubaseConnected());
    EXPECT_EQ (link->linkState(), LiveLinkState::connected);
    ASSERT_FALSE (reports.empty());
    ASSERT_EQ (reports.back().tracks.size(), 1u);
    EXPECT_EQ (reports.back().tracks[0].id, "cubase:7");
    EXPECT_TRUE (isCubaseTrackId (reports.back().tracks[0].id));
    EXPECT_EQ (link->cubaseTrackNames(), juce::StringArray ({"Vocal", "Bass", "Drums"}));
    {
        // The braces let go of the lock before the next state is fed in on this same thread, as a
        // std::mutex can't be taken twice by one thread.
        auto shared = link->sharedState();
        const std::lock_guard<std::mutex> hold (shared->lock);
        EXPECT_EQ (shared->cubaseNames, link->cubaseTrackNames());
    }
    // Later checks count from here, so they hold however many reports connecting has made.
    const auto reportsBefore = reports.size();
    const int serialBefore = reports.back().serial;

    // Only the volume moves: a mix change, no report.
    state (id, R"([{"index":0,"name":"Vocal","id":"cubase:7","armed":true,"vol":0.5,"vol_db":"-9.0 dB","pan":0}])");
    EXPECT_EQ (reports.size(), reportsBefore);
    ASSERT_FALSE (mixes.empty());
    ASSERT_EQ (mixes.back().size(), 1u);
    EXPECT_EQ (mixes.back()[0].id, "cubase:7");
    EXPECT_EQ (mixes.back()[0].volumeText, "-9.0 dB");

    // A rename is a new report with the next serial.
    state (id, R"([{"index":0,"name":"Lead","id":"cubase:7","armed":true,"vol":0.5,"vol_db":"-9.0 dB","pan":0}])");
    ASSERT_EQ (reports.size(), reportsBefore + 1);
    EXPECT_EQ (reports.back().serial, serialBefore + 1);

    // The units' strips don't count while the script answers.
    dawSends (0, {names ({"Kick", "", "", "", "", "", "", ""}), lamp (0x00, 0x7f)});
    EXPECT_EQ (reports.back().tracks[0].name, "Lead");

    // Silence: the units take over again.
    now += 7000;
    // The pump is what notices the silence. recheckStrips() then reports from the strips, and the
    // id's prefix tells the source: "mc:" for a strip, "cubase:" for a track the script named.
    link->pumpCubaseLink();
    EXPECT_FALSE (link->cubaseConnected());
    link->recheckStrips();
    EXPECT_TRUE (reports.back().tracks[0].id.startsWith ("mc:")) << reports.back().tracks[0].id;
}

TEST_F (CubaseSide, TheAnsweringScriptAddsItsAbilities)
{
    connect();
    const auto atRest = link->abilities();
    EXPECT_TRUE (atRest.namesOnly);
    EXPECT_FALSE (atRest.tellsMonitorSetting || atRest.followsSeveralTracks || atRest.followsParameters ||
                  atRest.reportsCompare || atRest.tellsStoredDeviceValues);

    state (run(), vocal);
    ASSERT_TRUE (link->cubaseConnected());
    const auto answering = link->abilities();
    EXPECT_FALSE (answering.namesOnly);
    EXPECT_TRUE (answering.tellsMonitorSetting && answering.followsSeveralTracks && answering.followsParameters &&
                 answering.reportsCompare && answering.tellsStoredDeviceValues);
    EXPECT_TRUE (answering.tellsArmedTracks && answering.canMuteTracks);
    // These two stay off even with the script answering, so the link doesn't simply turn on every
    // ability.
    EXPECT_FALSE (answering.showsDevices || answering.givesPluginStates);

    now += 7000;
    link->pumpCubaseLink();
    // Compared as text, so an ability that shows in the text and stayed on after the silence fails
    // here without being listed.
    EXPECT_EQ (link->abilities().text(), atRest.text()) << "silent: the strips' abilities again";
}

TEST_F (CubaseSide, CompareAndResetReachTheScript)
{
    connect();
    const auto id = run();
    state (id, vocal);
    const auto before = reports.size();
    state (id, vocal);
    EXPECT_EQ (reports.size(), before) << "the same state is no new report";

    // After a reset the next state is reported even when it reads as the last one did.
    link->reset();
    state (id, vocal);
    EXPECT_EQ (reports.size(), before + 1);

    // Compare goes to the script in its next hello.
    link->setCompare (true);
    link->pumpCubaseLink();
    // The unread messages may include hellos sent before compare was set. Each hello overwrites
    // the flag, so the last one decides.
    bool compareSent = false;
    for (const auto& m : linkSent())
        if (m["cmd"].toString() == "tolven_hello")
            compareSent = (bool)m["compare"];
    EXPECT_TRUE (compareSent);
}

TEST_F (CubaseSide, AVolumeNotKnownNeverMakesAMixChange)
{
    connect();
    const auto id = run();
    // Neither state carries "vol" or "vol_db". The second is needed because a change can only show
    // against an earlier state.
    state (id, R"([{"index":0,"name":"Vocal","id":"cubase:7","armed":true}])");
    state (id, R"([{"index":0,"name":"Vocal","id":"cubase:7","armed":true}])");
    EXPECT_TRUE (mixes.empty());
}

TEST_F (CubaseSide, PartsTheSideLeavesToTheUnits)
{
    struct Case
    {
        int unit;
        uint8_t unitByte;
        bool taken;
    };
    // The message is taken only when both the port and the unit byte are the script's: unit 0 with
    // FL's byte and unit 1 with Cubase's byte are each refused.
    const Case cases[] = {{0, cubaseSysExUnit, true}, {0, flSysExUnit, false}, {1, cubaseSysExUnit, false}};

    for (const auto& c : cases)
    {
        // A new link for each case, so a bye taken in one case can't affect the next.
        connect();
        const auto part = packJsonSysEx (parseJson (R"({"event":"tolven_bye"})"), 1, c.unitByte)[0];
        EXPECT_EQ (link->takeCubaseMessage (c.unit, part), c.taken) << c.unit << " " << (int)c.unitByte;
    }

    // Seven bytes in all: the closing F7 stands at byte 6, where a full part has the low half of
    // its message id, so this can't be read as a part.
    const MidiBytes shortPart{0xf0, 0x7d, 0x52, 0x43, 0x00, 0x01, 0xf7};
    EXPECT_FALSE (link->takeCubaseMessage (0, shortPart));
}

TEST_F (CubaseSide, MessageIdsCountUpOnEveryPartOfAMessage)
{
    connect();
    // The name is 400 characters long, which forces the hello that carries it into several parts.
    link->cubaseLink()->tellAppState ({{0, juce::String::repeatedString ("Long name ", 40), "cubase:1"}}, {}, {});
    const auto sent = record->sentTo (0);
    ASSERT_FALSE (sent.empty());

    std::vector<std::pair<int, int>> idsAndCounts;
    for (const auto& bytes : sent)
        if (isScriptSysEx (bytes.data(), bytes.size(), cubaseSysExUnit))
            idsAndCounts.push_back ({bytes[6] | (bytes[7] << 7), bytes[5]});

    // One part of the first hello and at least three of the long one.
    ASSERT_GE (idsAndCounts.size(), 4u);
    EXPECT_EQ (idsAndCounts[0], std::make_pair (1, 1)) << "the first message carries id 1";
    const int longId = idsAndCounts.back().first;
    EXPECT_EQ (longId, 2);
    const int parts = idsAndCounts.back().second;
    EXPECT_GE (parts, 3) << "a long hello goes as several parts";
    EXPECT_EQ (std::count_if (idsAndCounts.begin(), idsAndCounts.end(), [&] (auto& p) { return p.first == longId; }),
               parts)
        << "every part carries the message's id";
}

TEST_F (CubaseSide, FollowingAnotherCopyAndStopping)
{
    connect();
    run();
    state ("another-run", vocal);
    // The script is heard, but it follows another run. The two questions therefore differ: one
    // asks whether a script answers at all, the other whether it answers this link.
    EXPECT_TRUE (link->cubaseScriptConnected());
    EXPECT_FALSE (link->cubaseConnected());
    EXPECT_EQ (link->linkState(), LiveLinkState::followsOtherCopy);

    link->stop();
    EXPECT_FALSE (link->cubaseScriptConnected());
    EXPECT_FALSE (link->cubaseLink()->isRunning());
}

TEST_F (CubaseSide, ParameterQuestionsGoToTheScriptOnlyWhileItAnswers)
{
    struct Case
    {
        const char* followed; // "": no state from the script; "ours": this run
        bool native;
        bool asked;
    };
    // Only a script that follows this run gets the question. The last row is connected just as the
    // first is, so there the native flag alone keeps the question from the script.
    const Case cases[] = {
        {"ours", false, true}, {"", false, false}, {"another-run", false, false}, {"ours", true, false}};

    for (const auto& c : cases)
    {
        // A new record keeps the last case's messages out of this one's count, and the read index
        // must start over with it.
        record = std::make_shared<test::FakePorts::Record>();
        seen = 0;
        connect();
        const auto id = run();
        if (juce::String (c.followed).isNotEmpty())
            state (c.followed == juce::String ("ours") ? id : juce::String (c.followed), vocal);

        link->askParams ({0, "Vocal", "cubase:7"}, "Pro-Q 3", 1, 8, c.native);
        now += 1000;
        link->pumpCubaseLink();

        // Requests travel in a list inside the link's messages, and the same one may be repeated
        // in a later message. Counting by id makes two copies of one question count once.
        std::vector<juce::var> asked;
        for (const auto& m : linkSent())
            if (const auto* requests = m["requests"].getArray())
                for (const auto& r : *requests)
                    if (r["cmd"].toString() == "tolven_params" &&
                        std::none_of (asked.begin(), asked.end(), [&] (auto& a) { return a["id"] == r["id"]; }))
                        asked.push_back (r);

        ASSERT_EQ (asked.size(), c.asked ? 1u : 0u) << c.followed << " " << c.native;
        if (c.asked)
        {
            EXPECT_EQ (asked[0]["device"].toString(), "Pro-Q 3");
            EXPECT_EQ ((int)asked[0]["nth"], 1);
            EXPECT_EQ ((int)asked[0]["from"], 8);
            EXPECT_EQ (asked[0]["track"]["id"].toString(), "cubase:7");
        }
    }
}
