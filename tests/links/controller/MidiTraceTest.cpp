#include "links/controller/MidiTrace.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/MackieWords.h"
#include "tests/support/FakePorts.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorlin::tolven;
using Trace = ControllerDawLink::MidiTrace;

namespace
{
struct MidiTraceTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File file = home.dataFolder().getChildFile ("midi-trace.log");
    juce::Time fixed = juce::Time (2026, 11, 27, 3, 4, 5, 7);

    void SetUp() override { home.dataFolder().createDirectory(); }

    std::function<juce::Time()> fixedClock()
    {
        return [this] { return fixed; };
    }

    juce::StringArray lines (const juce::File& f) const
    {
        juce::StringArray result;
        result.addLines (f.loadFileAsString());
        result.removeEmptyStrings();
        return result;
    }
};

const uint8_t noteOn[] = {0x90, 0x5e, 0x7f};
const uint8_t meter[] = {0xd0, 0x13};
const uint8_t vPot[] = {0xb0, 0x10, 0x01};
const uint8_t timeCode[] = {0xb0, 0x40, 0x33};
} // namespace

TEST_F (MidiTraceTest, LinesCarryTheStampTheUnitTheBytesAndTheWords)
{
    Trace trace (file, Trace::defaultSizeLimit, fixedClock());
    trace.note (true, 0, noteOn, sizeof (noteOn));
    trace.note (false, 1, noteOn, sizeof (noteOn));

    const auto written = lines (file);
    ASSERT_EQ (written.size(), 2);
    const auto stamp = fixed.formatted ("%Y-%m-%d %H:%M:%S.") + "007  ";
    EXPECT_EQ (written[0], stamp + "in  HALVERIN    90 5E 7F   LED note 5E on");
    EXPECT_EQ (written[1], stamp + "out HALVERIN 2  90 5E 7F   button note 5e pressed");
}

TEST_F (MidiTraceTest, LongMessagesAreCutAndLeftOutOnesAreCounted)
{
    Trace trace (file, Trace::defaultSizeLimit, fixedClock());
    std::vector<uint8_t> sysEx (130, 0x11);
    sysEx.front() = 0xf0;
    sysEx.back() = 0xf7;

    trace.note (false, 0, meter, sizeof (meter));
    trace.note (true, 0, vPot, sizeof (vPot));
    trace.note (false, 0, timeCode, sizeof (timeCode));
    EXPECT_FALSE (file.exists()) << "left-out messages are only counted";

    trace.note (false, 3, sysEx.data(), sysEx.size());
    trace.writeLine ("first\nsecond");

    const auto written = lines (file);
    ASSERT_EQ (written.size(), 3);
    EXPECT_EQ (written[0],
               fixed.formatted ("%Y-%m-%d %H:%M:%S.") + "007  (3 meter, V-Pot or time code messages left out)")
        << "with the stamp of the line it goes before";

    const auto line = written[1].fromFirstOccurrenceOf ("  ", false, false);
    EXPECT_TRUE (line.startsWith ("out HALVERIN 4  F0 11 ")) << line;
    const auto hex = line.substring (16).upToFirstOccurrenceOf (" ...", false, false);
    EXPECT_EQ (juce::StringArray::fromTokens (hex, " ", "").size(), 120);
    EXPECT_TRUE (line.endsWith (" ...   SysEx, not Mackie Control's")) << line;
    EXPECT_TRUE (written[2].endsWith ("  first / second"));
}

TEST_F (MidiTraceTest, AFullFileRollsOverWithoutLosingALine)
{
    Trace trace (file, Trace::defaultSizeLimit);
    int written = 0;

    while (!file.getSiblingFile ("midi-trace-1.log").exists())
        trace.writeLine ("line " + juce::String (written++) + " " + juce::String::repeatedString ("x", 80));

    const auto older = lines (file.getSiblingFile ("midi-trace-1.log"));
    const auto newer = lines (file);
    EXPECT_GE (file.getSiblingFile ("midi-trace-1.log").getSize(), Trace::defaultSizeLimit);
    ASSERT_EQ (older.size() + newer.size(), written);
    EXPECT_TRUE (newer[0].contains ("line " + juce::String (older.size()) + " "));
}

TEST_F (MidiTraceTest, TwoWritingThreadsGiveWholeLines)
{
    Trace trace (file);
    constexpr int perThread = 2000;
    const auto writer = [&trace] (bool incoming)
    {
        for (int i = 0; i < perThread; ++i)
            trace.note (incoming, incoming ? 0 : 1, noteOn, sizeof (noteOn));
    };

    std::thread in (writer, true), out (writer, false);
    in.join();
    out.join();

    const auto written = lines (file);
    ASSERT_EQ (written.size(), 2 * perThread);
    for (const auto& line : written)
        ASSERT_TRUE (line.endsWith ("  90 5E 7F   LED note 5E on") ||
                     line.endsWith ("  90 5E 7F   button note 5e pressed"))
            << line;
}

TEST_F (MidiTraceTest, MidoReadsEveryTracedLineBackToItsBytes)
{
    const auto python = juce::File ("/usr/bin/python3");
    ASSERT_TRUE (python.existsAsFile());

    // Messages mido builds, as hex, one a line.
    juce::ChildProcess build;
    ASSERT_TRUE (build.start (juce::StringArray{
        python.getFullPathName(), "-c",
        "import mido\n"
        "for m in [mido.Message('note_on', note=94, velocity=127), mido.Message('note_off', channel=2, note=1),\n"
        "          mido.Message('pitchwheel', channel=3, pitch=-8192), mido.Message('note_on', note=16, "
        "velocity=0),\n"
        "          mido.Message('sysex', data=[0, 0, 102, 20, 18, 0, 72, 105])]:\n"
        "    print(m.hex())\n"}));
    const auto built = juce::StringArray::fromLines (build.readAllProcessOutput().trim());
    ASSERT_EQ (built.size(), 5);

    Trace trace (file);
    for (const auto& hex : built)
    {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (hex);
        trace.note (false, 0, static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    // The hex of each line, read back by mido.
    juce::String traced;
    for (const auto& line : lines (file))
        traced << line.fromFirstOccurrenceOf ("HALVERIN    ", false, false).upToFirstOccurrenceOf ("   ", false, false)
               << "\n";

    const auto listed = home.home().getChildFile ("traced.txt");
    listed.replaceWithText (traced);
    juce::ChildProcess read;
    ASSERT_TRUE (read.start (juce::StringArray{python.getFullPathName(), "-c",
                                               "import mido, sys\n"
                                               "for line in open(sys.argv[1]):\n"
                                               "    print(mido.Message.from_hex(line.strip()).hex())\n",
                                               listed.getFullPathName()}));
    EXPECT_EQ (juce::StringArray::fromLines (read.readAllProcessOutput().trim()), built);
}

TEST (MackieWords, MetersVPotsAndTimeCodeHaveNoWords)
{
    EXPECT_EQ (describeMackieMessage (meter, sizeof (meter), false), "");
    EXPECT_EQ (describeMackieMessage (vPot, sizeof (vPot), true), "");
    EXPECT_EQ (describeMackieMessage (timeCode, sizeof (timeCode), false), "");
    const uint8_t control[] = {0xb0, 0x07, 0x09};
    EXPECT_EQ (describeMackieMessage (control, sizeof (control), true), "") << "every controller change";
}

TEST_F (MidiTraceTest, TheControllerLinkTracesOnceItsPortsOpenAndOnlyWithAFile)
{
    ControllerDawLink::Options options;
    options.traceFile = file;
    options.makePorts = test::FakePorts::maker (std::make_shared<test::FakePorts::Record>());
    ControllerDawLink link (*findControllerDaw ("logic"), options);
    link.traceMidi (true, 0, noteOn, sizeof (noteOn));
    EXPECT_EQ (link.midiTrace(), nullptr);
    EXPECT_FALSE (file.exists());

    link.start();
    ASSERT_NE (link.midiTrace(), nullptr);
    link.traceMidi (true, 0, noteOn, sizeof (noteOn));
    EXPECT_EQ (lines (file).size(), 4) << "the opening line, the two units' hellos and the message";

    ControllerDawLink untraced (*findControllerDaw ("logic"), {});
    untraced.start();
    EXPECT_EQ (untraced.midiTrace(), nullptr);
}

TEST_F (MidiTraceTest, TheTraceMakesItsFolderWhenTheDataFolderIsNotThereYet)
{
    const auto unmade = home.dataFolder().getChildFile ("not made yet").getChildFile ("midi-trace.log");
    ControllerDawLink::Options options;
    options.traceFile = unmade;
    options.makePorts = test::FakePorts::maker (std::make_shared<test::FakePorts::Record>());
    ControllerDawLink link (*findControllerDaw ("logic"), options);
    link.start();
    link.traceMidi (true, 0, noteOn, sizeof (noteOn));

    const auto written = lines (unmade);
    ASSERT_EQ (written.size(), 4) << "the opening line, the two units' hellos and the message";
    EXPECT_TRUE (written[0].contains ("--  HALVERIN opens its ports for Logic Pro: HALVERIN, HALVERIN 2"));
}
