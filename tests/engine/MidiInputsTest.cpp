/*
 * Tests the path of a MIDI message from an input port to an instrument, one stage at a time. Text
 * and port names are parsed first, then held notes are tracked and released, then a tap queues
 * messages and places them in audio blocks. The port tests open, share and close inputs through
 * in-process or simulated ports, so no MIDI device is needed. The last tests join it all: a lane
 * takes its taps from an opened source, the engine runs blocks, and the instrument records the
 * events it gets. Time comes from explicit stamps or a fake clock, which makes the expected
 * offsets exact.
 */
#include "engine/HeldNotes.h"
#include "engine/MidiInputNames.h"
#include "engine/MidiInputTap.h"
#include "engine/MonitorEngine.h"
#include "engine/SystemMidiInputs.h"
#include "engine/TolvenMidiInputs.h"
#include "tests/engine/EngineTestBench.h"
#include "tests/support/AudioThreadAllocations.h"
#include "tests/support/FakeMonitorClock.h"
#include "tests/support/InProcessMidiPorts.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SimulatedAudioSource.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{

// Takes the message by value, so the caller's copy keeps its own stamp. The seconds must be on the
// same scale as the block time they are later compared with.
juce::MidiMessage stamped (juce::MidiMessage message, double seconds)
{
    message.setTimeStamp (seconds);
    return message;
}

/** Keeps the log lines written while it lives. */
class CapturedLog final : public juce::Logger
{
public:
    // The logger found here is put back by the destructor, so two of these have to end in the
    // reverse order of their creation.
    CapturedLog() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (previous); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;

private:
    juce::Logger* previous;
};

TEST (MidiInputNames, ReadTheChannelFromTheDigitsOfTheText)
{
    struct Case
    {
        const char* text;
        int channel;
    };
    // The digits are joined before the range is checked: "1 2" reads as 12, and "003" as 3. No
    // digits, or a number outside 1 to 16, gives 0, and so does one too large for an int.
    const Case cases[] = {{"Ch 3", 3}, {"Ch 17", 0}, {"none", 0}, {"0", 0},     {"16", 16},
                          {"003", 3},  {"", 0},      {"1 2", 12}, {"Ch. 1", 1}, {"99999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ (midiChannelInText (c.text), c.channel) << c.text;
}

TEST (MidiInputNames, KnowThePortsOfTheProgramItself)
{
    struct Case
    {
        const char* name;
        bool own;
    };
    // Outer spaces are ignored, but a number must follow after exactly one space with nothing
    // behind it. Case matters for the bare name, so "halverin" is a foreign port, while "LINK" at
    // the end and "quorlin" at the start match in either case. A keyboard that merely contains a
    // program name stays usable.
    const Case cases[] = {
        {"HALVERIN", true},       {"HALVERIN 2", true},   {"FENWIX 3 link", true},  {"TOLVEN [x]", true},
        {"  HALVERIN  ", true},   {"TOLVEN link", true},  {"Quorlin Bridge", true}, {"quorlin thing", true},
        {"HALVERIN Keys", false}, {"halverin", false},    {"HALVERIN  2", false},   {"HALVERIN 2a", false},
        {"HALVERIN[x]", false},   {"Keys 49 [1]", false}, {"FENWIX 12 LINK", true}, {"My HALVERIN", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (isOwnMidiPort (c.name), c.own) << c.name;
}

TEST (HeldNotes, FollowNotesSustainAndAllNotesOff)
{
    HeldNotes held;
    // Feeds one raw message. The low four bits of the first byte are the channel counted from 0,
    // so 0x92 is channel 2 here, though JUCE's messages call it 3.
    const auto feed = [&held] (juce::uint8 a, juce::uint8 b, juce::uint8 c, int length = 3)
    {
        const juce::uint8 bytes[3] = {a, b, c};
        trackHeldNote (held, bytes, length);
    };

    feed (0x90, 60, 100);
    feed (0x92, 127, 1);
    EXPECT_TRUE (held.isHeld (0, 60));
    EXPECT_TRUE (held.isHeld (2, 127));
    feed (0x90, 60, 0); // a note-on at velocity 0 ends the note
    EXPECT_FALSE (held.isHeld (0, 60));
    feed (0x90, 61, 90);
    feed (0x80, 61, 64);
    EXPECT_FALSE (held.isHeld (0, 61));

    // The pedal counts as down from value 64 and as up at 63, so both sides of the boundary are
    // tried.
    feed (0xB2, 64, 64);
    EXPECT_TRUE (held.sustainDown (2));
    feed (0xB2, 64, 63);
    EXPECT_FALSE (held.sustainDown (2));

    feed (0x95, 10, 80);
    feed (0x95, 100, 80);
    feed (0xB5, 7, 0); // other controllers change nothing
    EXPECT_TRUE (held.isHeld (5, 100));
    // Controller 123 (all notes off) has to clear both notes; 10 and 100 lie far apart in the note
    // range, so clearing just a part of it would show. Controller 120 (all sound off) does the
    // same below.
    feed (0xB5, 123, 0);
    EXPECT_FALSE (held.isHeld (5, 10));
    EXPECT_FALSE (held.isHeld (5, 100));
    feed (0x95, 20, 80);
    feed (0xB5, 120, 0);
    EXPECT_FALSE (held.isHeld (5, 20));

    feed (0x93, 40, 80, 2); // too short to count
    EXPECT_FALSE (held.isHeld (3, 40));
}

TEST (HeldNotes, ReleasingEndsEveryNoteAndEveryChannel)
{
    HeldNotes held;
    // Channel 0 gets its notes in falling order, 64 before 3, to show that the release goes by
    // note number and not by the order played. 0x9F is the last channel, and velocity 1 is the
    // smallest that still starts a note.
    const juce::uint8 noteA[3] = {0x90, 64, 100}, noteB[3] = {0x90, 3, 100}, noteC[3] = {0x9F, 90, 1};
    const juce::uint8 pedal[3] = {0xB1, 64, 127};
    for (const auto* bytes : {noteA, noteB, noteC, pedal})
        trackHeldNote (held, bytes, 3);

    juce::MidiBuffer buffer;
    releaseHeldNotes (held, buffer, 7);
    EXPECT_TRUE (held.isEmpty());

    std::vector<juce::MidiMessage> messages;
    for (const auto metadata : buffer)
    {
        EXPECT_EQ (metadata.samplePosition, 7);
        messages.push_back (metadata.getMessage());
    }
    // Three note-offs, then two controller messages for each of 16 channels. Channel 1 fills
    // places 0 to 3 with its two notes, channels 2 to 15 fill 4 to 31, and channel 16 starts at 32
    // with its note.
    ASSERT_EQ (messages.size(), 3u + 32u);
    EXPECT_TRUE (messages[0].isNoteOff() && messages[0].getNoteNumber() == 3 && messages[0].getChannel() == 1);
    EXPECT_TRUE (messages[1].isNoteOff() && messages[1].getNoteNumber() == 64);
    EXPECT_TRUE (messages[2].isSustainPedalOff() && messages[2].getChannel() == 1);
    EXPECT_TRUE (messages[3].isAllNotesOff() && messages[3].getChannel() == 1);
    EXPECT_TRUE (messages[4].isSustainPedalOff() && messages[4].getChannel() == 2);
    EXPECT_TRUE (messages[32].isNoteOff() && messages[32].getNoteNumber() == 90 && messages[32].getChannel() == 16);
    EXPECT_TRUE (messages[34].isAllNotesOff() && messages[34].getChannel() == 16);

    // With nothing held every channel still gets sustain off and all notes off.
    juce::MidiBuffer again;
    releaseHeldNotes (held, again, 0);
    EXPECT_EQ (again.getNumEvents(), 32);
}

TEST (MidiInputTap, TakesOnlyChannelMessagesThatAreWhole)
{
    MidiInputTap tap ("Keys", "keys-1");
    tap.push (stamped (juce::MidiMessage::noteOn (1, 60, (juce::uint8)90), 10.0));
    tap.push (stamped (juce::MidiMessage::midiClock(), 10.0));
    const juce::uint8 sysex[] = {0x7D, 0x01};
    tap.push (stamped (juce::MidiMessage::createSysExMessage (sysex, 2), 10.0));
    // A note-on needs three bytes; this one lacks its velocity and has to be refused, while the
    // program change below is whole with two.
    const juce::uint8 shortNote[2] = {0x90, 60};
    tap.push (stamped (juce::MidiMessage (shortNote, 2, 10.0), 10.0));
    tap.push (stamped (juce::MidiMessage::programChange (2, 5), 10.0));

    tap.prepareBlock (1, 10.0, 48000.0, 64);
    ASSERT_EQ (tap.blockCount(), 2);
    EXPECT_EQ (tap.blockEvent (0).bytes[0], 0x90);
    EXPECT_EQ (tap.blockEvent (0).length, 3);
    EXPECT_EQ (tap.blockEvent (1).bytes[0], 0xC1);
    EXPECT_EQ (tap.blockEvent (1).length, 2);
    // A two-byte message leaves the third byte at 0, not at what an earlier event had there.
    EXPECT_EQ (tap.blockEvent (1).bytes[2], 0);
}

TEST (MidiInputTap, PlacesMessagesByTheirAgeAndDropsStaleOnes)
{
    struct Case
    {
        const char* what;
        double age; // seconds before the block's time
        int offset; // -1: dropped
    };
    // Offsets count back from the block's end, which is the time given to prepareBlock, and are
    // held within 0 to 63. A message from the future therefore lands on the last sample, and one
    // 0.01 s old, 480 samples at 48 kHz, on the first.
    const Case cases[] = {
        {"at the block's time", 0.0, 63},  {"from the future", -0.01, 63}, {"one millisecond old", 0.001, 64 - 47},
        {"older than the block", 0.01, 0}, {"older than 0.25 s", 0.3, -1},
    };
    for (const auto& c : cases)
    {
        MidiInputTap tap ("Keys", {});
        tap.push (stamped (juce::MidiMessage::noteOn (1, 60, (juce::uint8)90), 100.0 - c.age));
        tap.prepareBlock (5, 100.0, 48000.0, 64);
        if (c.offset < 0)
        {
            EXPECT_EQ (tap.blockCount(), 0) << c.what;
        }
        else
        {
            ASSERT_EQ (tap.blockCount(), 1) << c.what;
            EXPECT_EQ (tap.blockEvent (0).offset, c.offset) << c.what;
        }
    }
}

TEST (MidiInputTap, WorksOncePerBlockAndLeavesTheRestForLater)
{
    MidiInputTap tap ("Keys", {});
    // The messages are built before the counting starts, so that any allocation counted is one
    // made by push itself.
    std::vector<juce::MidiMessage> messages;
    for (int k = 0; k < 1100; ++k)
        messages.push_back (stamped (juce::MidiMessage::noteOn (1, k % 128, (juce::uint8)90), 50.0));

    AudioThreadAllocations::reset();
    {
        const AudioThreadAllocations::Scope countingAsTheMidiThread;
        for (const auto& message : messages) // more than the ring holds: the newest are dropped
            tap.push (message);
    }
    EXPECT_EQ (AudioThreadAllocations::allocations(), 0);

    tap.prepareBlock (1, 50.0, 48000.0, 0); // no samples: nothing is taken
    EXPECT_EQ (tap.blockCount(), 0);

    int total = 0;
    // Blocks 2 to 19 could take 18 * 128 = 2304 events, more than were pushed, so the total is
    // limited by the ring alone.
    for (juce::int64 block = 2; block < 20; ++block)
    {
        tap.prepareBlock (block, 50.0, 48000.0, 64);
        const int count = tap.blockCount();
        EXPECT_LE (count, 128);
        // The same block number must neither take more from the ring nor empty the batch, or a
        // second lane would hear other notes than the first.
        tap.prepareBlock (block, 50.0, 48000.0, 64); // another lane on the same input, same block
        EXPECT_EQ (tap.blockCount(), count);
        total += count;
    }
    EXPECT_EQ (total, MidiInputTap::ringPlaces);
}

class MidiInputsWithPorts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Five of these eight names belong to the program; only "Keys 49", "Pads" and "HALVERIN
        // Keys" may be opened by "All Ins". The identifiers are the names in lower case with
        // dashes, such as "keys-49".
        for (const char* name : {"Keys 49", "Pads", "HALVERIN", "HALVERIN 2", "FENWIX 3 link", "TOLVEN [x]",
                                 "HALVERIN Keys", "Quorlin Bridge"})
            ports.addPort (name, juce::String (name).toLowerCase().replaceCharacter (' ', '-'));
        inputs = std::make_unique<TolvenMidiInputs> (ports.makeBackend());
    }

    InProcessMidiPorts ports;
    std::unique_ptr<TolvenMidiInputs> inputs;
};

juce::StringArray tapNames (const MidiLaneSource& source)
{
    juce::StringArray names;
    for (const auto& tap : source.taps)
        names.add (tap->name);
    return names;
}

TEST_F (MidiInputsWithPorts, AllInsOpensEveryInputButTheProgramsOwn)
{
    for (const char* all : {"All Ins", "all ins", " ALL INS "})
    {
        const auto source = inputs->open (all, "Ch 2");
        EXPECT_EQ (tapNames (*source), juce::StringArray ({"Keys 49", "Pads", "HALVERIN Keys"})) << all;
        EXPECT_EQ (source->channel, 2);
        EXPECT_EQ (source->name, all);
    }
    EXPECT_EQ (ports.openHandles ("HALVERIN"), 0);
    // Each pass has dropped its source by now, and the input is still open: losing its last source
    // doesn't close it, closeUnused does.
    EXPECT_EQ (ports.openHandles ("Keys 49"), 1); // opened once, shared
}

TEST_F (MidiInputsWithPorts, ChoosesByExactNameThenByContainedName)
{
    struct Case
    {
        const char* asked;
        juce::StringArray found;
    };
    // A full match that ignores case comes first. Failing that, either name may contain the other:
    // "Keys" finds two ports, and "My Keys 49 port" finds "Keys 49".
    const Case cases[] = {
        {"pads", {"Pads"}},
        {"Keys", {"Keys 49", "HALVERIN Keys"}},
        {"My Keys 49 port", {"Keys 49"}},
        {"Pa", {}},                      // two characters match only exactly
        {"HALVERIN", {"HALVERIN Keys"}}, // never the own port, but a keyboard of that name
        {"Drums", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (tapNames (*inputs->open (c.asked, {})).joinIntoString ("|"), c.found.joinIntoString ("|"))
            << c.asked;

    // Once a port has exactly the asked name, the two that only contain it are no longer chosen.
    ports.addPort ("Keys", "keys");
    EXPECT_EQ (tapNames (*inputs->open ("Keys", {})), juce::StringArray ({"Keys"}));
}

TEST_F (MidiInputsWithPorts, AnInputStaysOpenWhileAnySourceHoldsIt)
{
    CapturedLog log;
    auto first = inputs->open ("Keys 49", "1");
    auto second = inputs->open ("keys 49", "2");
    ASSERT_EQ (first->taps.size(), 1u);
    EXPECT_EQ (first->taps[0], second->taps[0]);
    EXPECT_EQ (ports.openHandles ("Keys 49"), 1);
    EXPECT_TRUE (log.lines.contains ("TOLVEN: listens to the MIDI input Keys 49."));

    // The second source still holds the shared tap, so this closeUnused must change nothing; only
    // the one after second.reset() may close the port.
    first.reset();
    inputs->closeUnused();
    EXPECT_EQ (inputs->openNames(), juce::StringArray ({"Keys 49"}));
    second.reset();
    inputs->closeUnused();
    EXPECT_TRUE (inputs->openNames().isEmpty());
    EXPECT_EQ (ports.openHandles ("Keys 49"), 0);
    EXPECT_TRUE (log.lines.contains ("TOLVEN: stops listening to the MIDI input Keys 49."));
}

TEST_F (MidiInputsWithPorts, AnInputWhoseDeviceWentIsNeverGivenToANewSource)
{
    CapturedLog log;
    auto before = inputs->open ("Keys 49", {});
    ASSERT_EQ (before->taps.size(), 1u);

    // Unplugged and plugged back in while a lane still holds the old input.
    ports.removePort ("Keys 49");
    // The identifier is the same as before, so a lookup by identifier alone would hand out the old
    // tap, whose device is gone.
    ports.addPort ("Keys 49", "keys-49");
    const auto after = inputs->open ("Keys 49", {});
    ASSERT_EQ (after->taps.size(), 1u);
    EXPECT_NE (after->taps[0], before->taps[0]);
    EXPECT_EQ (ports.openHandles ("Keys 49"), 1);
    EXPECT_EQ (inputs->openNames(), juce::StringArray ({"Keys 49"}));

    // The old one closes once nothing holds it; the new one stays.
    inputs->closeUnused();
    EXPECT_FALSE (log.lines.contains ("TOLVEN: stops listening to the MIDI input Keys 49."));
    before.reset();
    inputs->closeUnused();
    // indexOf gives the first match, so finding it on the last line proves that the closing was
    // logged once, and only after the old source went.
    EXPECT_EQ (log.lines.indexOf ("TOLVEN: stops listening to the MIDI input Keys 49."), log.lines.size() - 1);
    EXPECT_EQ (inputs->openNames(), juce::StringArray ({"Keys 49"}));
    EXPECT_TRUE (ports.send ("Keys 49", juce::MidiMessage::noteOn (1, 60, (juce::uint8)90)));
}

TEST_F (MidiInputsWithPorts, AnInputThatDoesNotOpenIsLeftOut)
{
    CapturedLog log;
    // One refusal must not spoil the whole request: the other inputs still open, and the source
    // simply has no tap for "Pads".
    ports.refuseToOpen ("Pads");
    const auto source = inputs->open ("All Ins", {});
    EXPECT_EQ (tapNames (*source), juce::StringArray ({"Keys 49", "HALVERIN Keys"}));
    EXPECT_TRUE (log.lines.contains ("TOLVEN: the MIDI input Pads didn't open."));
    EXPECT_EQ (inputs->openNames(), juce::StringArray ({"HALVERIN Keys", "Keys 49"})); // key order
}

TEST_F (MidiInputsWithPorts, TellsOfChangedInputsAndClosesAllWhenItGoes)
{
    int changes = 0;
    inputs->onChange = [&] { ++changes; };
    auto source = inputs->open ("All Ins", {});
    ports.addPort ("New Keys", "new");
    EXPECT_EQ (changes, 1);

    // The source still holds its taps here, yet the ports must close: a tap that outlives the
    // object gets no more messages.
    inputs.reset();
    EXPECT_EQ (ports.openHandles ("Keys 49"), 0);
    EXPECT_EQ (ports.openHandles ("Pads"), 0);
    // Must not call back into the destroyed object.
    ports.addPort ("Later", "later"); // nobody listens any more
}

TEST (SystemMidiInputs, TheSystemsPortsAreListedOpenedAndWatched)
{
    // This machine has no sequencer: the system's list and opener are played by the test.
    CapturedLog log;
    // The lambda reads this array by reference at each call, so adding to it later acts like
    // plugging in a device.
    juce::Array<juce::MidiDeviceInfo> listed;
    listed.add ({"Keys 49", "k49"});
    listed.add ({"Pads", "pads"});
    listed.add ({"Quorlin link", "link"});
    juce::StringArray asked;
    SystemMidiInputs::Ports ports;
    ports.list = [&] { return listed; };
    ports.open = [&] (const juce::String& identifier, juce::MidiInputCallback*)
    {
        asked.add (identifier);
        return std::unique_ptr<juce::MidiInput>(); // the system refuses them
    };
    TolvenMidiInputs inputs (std::make_unique<SystemMidiInputs> (ports));
    int changes = 0;
    inputs.onChange = [&] { ++changes; };

    const auto source = inputs.open ("All Ins", "Ch 1");
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (source->channel, 1);
    // "Quorlin link" is the program's own port, so the system isn't even asked to open it. The
    // source still exists, with its channel but no taps.
    EXPECT_EQ (asked, juce::StringArray ({"k49", "pads"}));
    EXPECT_TRUE (source->taps.empty());
    EXPECT_TRUE (inputs.openNames().isEmpty());
    EXPECT_TRUE (log.lines.contains ("TOLVEN: the MIDI input Keys 49 didn't open."));
    EXPECT_TRUE (log.lines.contains ("TOLVEN: the MIDI input Pads didn't open."));

    // A keyboard plugged in shows in the next look at the list.
    listed.add ({"New Keys", "new"});
    // The change is noticed only while the message loop runs, so the test runs it for up to 5
    // seconds.
    EXPECT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return changes > 0; }, 5000));
    EXPECT_EQ (changes, 1);
    inputs.closeUnused();
}

// A MIDI lane playing an instrument from an input, through the engine and the simulated source.
class MidiLanes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ports.addPort ("Keys", "keys");
        inputs = std::make_unique<TolvenMidiInputs> (ports.makeBackend());

        auto owned = std::make_unique<SimulatedAudioSource> (SimulatedAudioSource::Options{});
        // Ownership moves on into the engine, and below into the slot; the plain pointers let the
        // tests drive the source and read the instrument, and are valid only while those owners
        // live.
        source = owned.get();
        engine = std::make_unique<MonitorEngine> (std::move (owned));
        engine->setClock (clock);

        auto processor = std::make_unique<InstrumentProcessor>();
        instrument = processor.get();
        slot = std::make_shared<MonitorSlot> (std::move (processor), "Synth");
        // Comes last, so that the allocations made while setting up aren't counted against the
        // audio thread.
        AudioThreadAllocations::reset();
    }

    void TearDown() override
    {
        // Stopping first means that no block is still running when the counters are read.
        engine->stop();
        // The audio thread took every event without taking memory.
        EXPECT_EQ (AudioThreadAllocations::allocations(), 0);
        EXPECT_EQ (AudioThreadAllocations::frees(), 0);
    }

    // Every lane made here shares the one slot, and so the one instrument, but each call opens a
    // source of its own.
    std::shared_ptr<MonitorLane> laneOn (const juce::String& channelText)
    {
        return std::make_shared<MonitorLane> (std::vector<std::shared_ptr<MonitorSlot>>{slot},
                                              inputs->open ("Keys", channelText), true, "Synth track");
    }

    // A failed assertion leaves only this helper; the test is marked as failed but goes on.
    void deliver (int blocks) { ASSERT_TRUE (source->deliverAndWait (blocks)); }

    // The block that runs next starts at this time on the engine's clock.
    double now() const { return clock.seconds(); }

    std::vector<InstrumentProcessor::Event> events() const
    {
        std::vector<InstrumentProcessor::Event> list;
        // The count is read before the entries. Storing 0 in it makes the recorder's list start
        // over, which the tests use to drop events from the start-up.
        for (int k = 0; k < instrument->eventCount.load(); ++k)
            list.push_back (instrument->events[k]);
        return list;
    }

    InProcessMidiPorts ports;
    std::unique_ptr<TolvenMidiInputs> inputs;
    FakeMonitorClock clock;
    SimulatedAudioSource* source = nullptr;
    std::unique_ptr<MonitorEngine> engine;
    InstrumentProcessor* instrument = nullptr;
    std::shared_ptr<MonitorSlot> slot;
};

TEST_F (MidiLanes, TheInstrumentPlaysTheInputsNotesOnItsChannel)
{
    ASSERT_EQ (engine->start ({}), "");
    engine->setLanes ({laneOn ("Ch 2")});
    deliver (2);
    instrument->eventCount.store (0);

    // Four notes, of which two may arrive: this one is on channel 1 while the lane takes channel
    // 2, and note 64 is 0.3 s old, past the limit of 0.25 s. Note 60 is sent before 62 but is
    // younger, so it has to come out second.
    ports.send ("Keys", stamped (juce::MidiMessage::noteOn (1, 40, (juce::uint8)90), now())); // other channel
    ports.send ("Keys", stamped (juce::MidiMessage::noteOn (2, 60, (juce::uint8)90), now()));
    ports.send ("Keys", stamped (juce::MidiMessage::noteOn (2, 62, (juce::uint8)90), now() - 0.001));
    ports.send ("Keys", stamped (juce::MidiMessage::noteOn (2, 64, (juce::uint8)90), now() - 0.3));
    deliver (1);

    const auto heard = events(); // in the order of their places in the block
    ASSERT_EQ (heard.size(), 2u);
    EXPECT_EQ (heard[0].bytes[1], 62);
    EXPECT_EQ (heard[0].offset, 64 - 47);
    EXPECT_EQ (heard[1].bytes[1], 60);
    EXPECT_EQ (heard[1].offset, 63);

    // The held note sounds until the lane leaves, when it is ended.
    deliver (10);
    EXPECT_EQ (source->recorded (0).back(), 0.25f);
    engine->setLanes ({});
    deliver (10);
    const auto after = events();
    // The count wasn't reset, so places 0 and 1 are still the two note-ons. Two note-offs and 16 *
    // 2 controller messages follow.
    ASSERT_EQ (after.size(), 2u + 2u + 32u);
    EXPECT_EQ (after[2].bytes[0], 0xB0); // channel 1: nothing held, sustain off and all notes off
    EXPECT_EQ (after[3].bytes[1], 123);
    EXPECT_EQ (after[4].bytes[0], 0x81); // channel 2: its two notes end, from the lowest
    EXPECT_EQ (after[4].bytes[1], 60);
    EXPECT_EQ (after[5].bytes[1], 62);
    EXPECT_EQ (after[4].offset, 0);
    EXPECT_EQ (source->recorded (0).back(), 0.0f);
}

TEST_F (MidiLanes, EventsReachTheSubBlockTheyFallIn)
{
    // Blocks of 256 samples for an engine prepared for 64 run as four sub-blocks.
    BlockRunner runner (*engine, stereoFormat (48000.0, 64));
    // The runner prepares the engine and calls it on the test's own thread; the first run lets the
    // start-up events pass before the count is cleared.
    runner.play ({laneOn ("")});
    runner.run (256);
    instrument->eventCount.store (0);
    const int blocksBefore = instrument->blocks.load();

    const double sample = 1.0 / 48000.0;
    // The extra half sample keeps rounding in the times from tipping the event into a neighbouring
    // place.
    ports.send ("Keys", stamped (juce::MidiMessage::noteOn (1, 50, (juce::uint8)90), now() - 100.5 * sample));
    runner.run (256);
    const auto heard = events();
    ASSERT_EQ (heard.size(), 1u);
    // 100 samples ago in a 256-sample block: offset 156, the third sub-block, 28 into it.
    EXPECT_EQ (heard[0].block, blocksBefore + 2);
    EXPECT_EQ (heard[0].offset, 28);
}

TEST_F (MidiLanes, StopForgetsHeldNotesAndAPrepareEndsThemCleanly)
{
    ASSERT_EQ (engine->start ({}), "");
    auto lane = laneOn ("");
    engine->setLanes ({lane});
    deliver (2);
    ports.send ("Keys", stamped (juce::MidiMessage::noteOn (1, 70, (juce::uint8)90), now()));
    deliver (1);
    ASSERT_EQ (instrument->notesDown.load(), 1);

    engine->stop();
    EXPECT_EQ (instrument->resetCalls.load(), 1);
    // Clears the recorder after the stop, so that what is read below comes from the second start
    // alone. The engine still has its lane, so setLanes isn't called again.
    instrument->eventCount.store (0);
    instrument->notesDown.store (0);

    // The next start's prepare asks for notes-off: only sustain and all-notes-off, nothing held.
    ASSERT_EQ (engine->start ({}), "");
    deliver (1);
    const auto heard = events();
    // A note-off for note 70 would make it 33; the stop reset the instrument and forgot the note,
    // so none is due.
    ASSERT_EQ (heard.size(), 32u);
    EXPECT_EQ (heard[0].bytes[0], 0xB0);
    EXPECT_EQ (heard[0].bytes[1], 64);
    EXPECT_EQ (heard[1].bytes[1], 123);
}

} // namespace
