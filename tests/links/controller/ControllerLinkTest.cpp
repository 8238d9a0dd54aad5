/*
 * Tests the control-surface link from opening its ports to the messages it exchanges with the DAW:
 * unit counts, handshake, input queue, restarts, the order of units and the trace file. The tests
 * feed bytes in through fake ports and compare what the link sends, logs or reports. Starting a
 * link already sends a query, so tests that count replies clear the record first. Those that check
 * the trace destroy the link before they read the file.
 */
#include "links/controller/MidiTrace.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/support/TemporaryHome.h"

using namespace quorlin::tolven;

namespace
{
struct ControllerLink : test::ControllerLinkFixture
{
    test::TemporaryHome home;

    /** Logic Pro on two units, tracing into the home's data folder; the trace file. */
    juce::File startTracedLogic()
    {
        home.dataFolder().createDirectory();
        auto o = defaults (2);
        // The callers get this path back and read the file themselves, after destroying the link
        // so that nothing more is written to it meanwhile.
        o.traceFile = home.dataFolder().getChildFile ("midi-trace.log");
        make ("logic", o);
        link->start();
        return o.traceFile;
    }
};

const MidiBytes deviceQuery{0xf0, 0x00, 0x00, 0x66, 0x14, 0x00, 0xf7};
} // namespace

TEST_F (ControllerLink, UnitCounts)
{
    struct Case
    {
        const char* daw;
        int asked, built;
    };

    // Counts below 1 become 1 and counts above 4 become 4. FL Studio stays at one unit whatever is
    // asked, both when the link is built and through setUnitCount later.
    const Case cases[] = {
        {"mackie", 0, 1}, {"mackie", -2, 1}, {"mackie", 9, 4}, {"studio-one", 3, 3}, {"fl-studio", 3, 1}};

    for (const auto& c : cases)
    {
        make (c.daw, defaults (c.asked));
        EXPECT_EQ (link->builtUnitCount(), c.built) << c.daw << " " << c.asked;
        link->setUnitCount (3);
        EXPECT_EQ (link->unitCount(), juce::String (c.daw) == "fl-studio" ? 1 : 3) << c.daw;
    }
}

TEST_F (ControllerLink, OpensFewerUnitsWhenThePortsRefuse)
{
    record->mostUnits = 2;
    make ("mackie", defaults (4));
    link->start();
    EXPECT_EQ (link->builtUnitCount(), 2);
    // The reason in brackets belongs to the last count that was refused: three units didn't fit,
    // two did.
    EXPECT_EQ (log.starting ("TOLVEN: made").joinIntoString ("\n"),
               "TOLVEN: made 2 of 4 controller units' MIDI ports (no room for 3 units)");

    // Each unit's Host Connection Query goes out at once.
    ASSERT_EQ (record->sentTo (0).size(), 1u);
    // Behind the bytes F0 00 00 66, byte 4 is the model and byte 5 the command. The first unit
    // speaks as model 0x14, the second as 0x15.
    EXPECT_EQ (record->sentTo (0)[0][5], 0x01);
    EXPECT_EQ (record->sentTo (1)[0][4], 0x15);
}

TEST_F (ControllerLink, NoPortsAtAll)
{
    auto o = defaults();
    o.makePorts = [] { return std::unique_ptr<ControllerPorts>(); };
    make ("mackie", o);
    link->start();
    // Without ports the link still counts as running, so the error text is what shows the trouble.
    EXPECT_TRUE (link->isRunning());
    EXPECT_EQ (link->portError(), "HALVERIN may not make MIDI ports here.");

    // Here there are ports, but they refuse even one unit, so the error is their own text instead
    // of the link's.
    record->mostUnits = 0;
    make ("mackie", defaults());
    link->start();
    EXPECT_EQ (link->portError(), "no room for 1 units");
}

TEST_F (ControllerLink, AnswersTheHandshakeOnItsUnits)
{
    make ("mackie", defaults (2));
    link->start();
    // Drops the queries sent at the start, so the sizes below count replies only.
    record->clearSent();
    dawSends (0, {deviceQuery, {0xf0, 0x00, 0x00, 0x66, 0x14, 0x02, 1, 2, 3, 4, 5, 6, 7, 0xf7}});
    dawSends (1, {{0xf0, 0x00, 0x00, 0x66, 0x15, 0x13, 0xf7}});

    const auto first = record->sentTo (0);
    ASSERT_EQ (first.size(), 2u);
    EXPECT_EQ (first[0][5], 0x01);
    EXPECT_EQ (first[1][5], 0x03);
    ASSERT_EQ (record->sentTo (1).size(), 1u);
    // In this reply 0x15 is the model and the 0x14 behind it the command, not the first unit's
    // model number. A unit has to answer with its own model.
    EXPECT_EQ (record->sentTo (1)[0], (MidiBytes{0xf0, 0, 0, 0x66, 0x15, 0x14, 0x56, 0x33, 0x2e, 0x30, 0x30, 0xf7}));
}

TEST_F (ControllerLink, QueueIsBounded)
{
    make ("mackie", defaults());
    link->start();
    const uint8_t meter[] = {0xd0, 0x10};
    std::vector<uint8_t> big (5000, 0x10);
    big[0] = 0xf0;
    // Neither the message of length 0 nor the one of 5000 bytes is queued, which is why the count
    // after the loop is exactly 4096.
    link->queueIncoming (0, meter, 0);
    link->queueIncoming (0, big.data(), (int)big.size());

    for (int i = 0; i < 4096; ++i)
        link->queueIncoming (0, meter, 2);

    // 4096 queued: the next is appended; with 4097 the next drops the oldest 2048 first.
    const uint8_t last[] = {0x90, 0x00, 0x7f};
    link->queueIncoming (0, last, 3);
    // This call finds 4097 messages, drops 2048 and appends, which leaves 2050. Dropping from the
    // old end keeps the newest lamp state, and the lamp check below depends on that.
    link->queueIncoming (0, last, 3);
    record->clearSent();
    link->takeQueuedMessages();
    EXPECT_TRUE (link->unitAt (0)->online);
    EXPECT_EQ (link->unitAt (0)->lamps[0], 1);
}

TEST_F (ControllerLink, StartAndStopTwice)
{
    make ("mackie", defaults());
    link->stop();
    link->start();
    link->start();
    // The second start opens nothing, and the stop before the first start did no harm.
    EXPECT_EQ (record->openings.size(), 1u);
    link->stop();
    link->stop();
    EXPECT_FALSE (link->isRunning());
    EXPECT_EQ (link->linkState(), LiveLinkState::off);
    EXPECT_TRUE (states.empty()) << "stop reports nothing";
}

TEST_F (ControllerLink, SetUnitCountWhileRunningRestartsOnce)
{
    make ("mackie", defaults (1));
    link->start();
    link->setUnitCount (1);
    // Asking for the count already in use doesn't restart the link, so no state is reported.
    EXPECT_TRUE (states.empty());
    link->setUnitCount (2);
    EXPECT_EQ (link->builtUnitCount(), 2);
    // The restart shows up as a single waiting state, with no off in between. The two openings are
    // the first start and this restart.
    EXPECT_EQ (states, std::vector<LiveLinkState> ({LiveLinkState::waiting}));
    EXPECT_EQ (record->openings.size(), 2u);
}

// Logic Pro showed its first tracks on the second unit, and then one unit is asked for: the order
// of the two goes with them. The one unit left stands at the first place, its strips are the
// ones counted, and a MUTE press on the first strip goes to it.
TEST_F (ControllerLink, FewerUnitsLeaveNoOrderOfTheUnitsBefore)
{
    const juce::StringArray eight{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};
    make ("logic", defaults (2));
    link->start();
    dawSends (1, {names (eight)});
    dawSends (0, {names ({"Aux", "Bus"})});
    // The list gives the unit at each place: unit 1 showed names first and stands at the front.
    ASSERT_EQ (link->unitOrderFacts().first, (std::vector<int>{1, 0}));

    link->setUnitCount (1);
    ASSERT_EQ (link->builtUnitCount(), 1);
    EXPECT_EQ (link->unitOrderFacts().first, std::vector<int>{0});
    record->clearSent();
    link->pressMute (0, "Kick", true);
    // A press is sent as two messages, down with 0x7f and up with 0x00. An order kept from before
    // would have sent them to unit 1, which is gone.
    EXPECT_EQ (record->sentTo (0), (std::vector<MidiBytes>{{0x90, 0x10, 0x7f}, {0x90, 0x10, 0x00}}));
    EXPECT_TRUE (record->sentTo (1).empty());

    const auto strips = link->stripsSnapshot();
    EXPECT_EQ (strips.slots, 8);
    // The restart also forgets the names the strips showed, so there are eight slots and none is
    // named until the DAW sends names again.
    EXPECT_EQ (strips.named, 0);
    EXPECT_EQ (link->trackNames().size(), 8);
}

TEST_F (ControllerLink, TraceOpensWithTheUnitNames)
{
    const auto traceFile = startTracedLogic();
    dawSends (0, {deviceQuery});
    link.reset();

    juce::StringArray lines;
    lines.addLines (traceFile.loadFileAsString());
    ASSERT_GE (lines.size(), 3);
    EXPECT_TRUE (lines[0].endsWith ("  --  HALVERIN opens its ports for Logic Pro: HALVERIN, HALVERIN 2")) << lines[0];
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("out HALVERIN    F0 00 00 66 14 01"));
    EXPECT_TRUE (lines.joinIntoString ("\n").contains (
        "in  HALVERIN    F0 00 00 66 14 00 F7   Device Query (as Mackie Control)"));
}

TEST_F (ControllerLink, TheTraceTellsEachRecRdyLampThatGoesOnOrOffInLogicPro)
{
    const auto traceFile = startTracedLogic();
    dawSends (0, {{0x90, 0x00, 0x01}}); // strip 1 flashing
    dawSends (1, {{0x90, 0x02, 0x01}}); // strip 3 of the second unit flashing
    // Four lamp messages give three trace lines, because a lamp that keeps its state isn't written
    // again.
    dawSends (0, {{0x90, 0x00, 0x01}}); // no change
    dawSends (0, {{0x90, 0x00, 0x00}}); // strip 1 off
    link.reset();

    juce::StringArray lines;
    // Keeps the lamp lines alone and cuts off what stands before the text, so the comparison
    // doesn't depend on times or on the other traffic in the trace.
    for (const auto& line : juce::StringArray::fromLines (traceFile.loadFileAsString()))
        if (line.contains ("--  REC/RDY"))
            lines.add (line.fromFirstOccurrenceOf ("--  ", false, false));

    EXPECT_EQ (lines, juce::StringArray ({"REC/RDY strip 1 of HALVERIN flashes: armed in Logic Pro",
                                          "REC/RDY strip 3 of HALVERIN 2 flashes: armed in Logic Pro",
                                          "REC/RDY strip 1 of HALVERIN doesn't blink: not armed in Logic Pro (only "
                                          "selected, or disarmed)"}))
        << lines.joinIntoString ("\n");
}

TEST_F (ControllerLink, HelloRetriesForLogicPro)
{
    make ("logic", defaults (1));
    link->start();
    record->clearSent();
    // The fake DAW never answers, so each firing finds the link still waiting. The first two send
    // the query again and the third sends nothing.
    link->timerCallback (ControllerDawLink::helloRetryTimer);
    link->timerCallback (ControllerDawLink::helloRetryTimer);
    link->timerCallback (ControllerDawLink::helloRetryTimer);
    EXPECT_EQ (record->sentTo (0).size(), 2u) << "two retries at most";
}
