/*
 * Runs printTake on takes written into a temporary folder and compares the printed file with the
 * dry take or with the signal it was made from. The small processors each change the sound in a
 * known way, so the expected samples can be worked out from the input. In the fixture, a write
 * helper makes the take, print() sends it through a chain and readAll() loads either file as
 * floats. Takes that JUCE's writer can't make, or that must be broken, are put together byte by
 * byte. The fixture's cancel flag stays set once a test sets it, so it has to be cleared before
 * another print.
 */
#include "engine/PrintTake.h"

#include "tests/engine/EngineTestSteps.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace quorlin::tolven;
using quorlin::tolven::test::GainProcessor;
using quorlin::tolven::test::SlowProcessor;
using quorlin::tolven::test::TestProcessorBase;

namespace
{

/** Delays both sides by its latency and reports it, as a look-ahead effect does. */
class DelayProcessor : public TestProcessorBase
{
public:
    explicit DelayProcessor (int samples) : TestProcessorBase (stereo()), delay (samples)
    {
        // The reported latency must equal the real delay, because the print shifts its output by
        // what is reported. Were they to differ, each sample would land early or late in the file.
        setLatencySamples (samples);
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        for (int c = 0; c < 2; ++c)
        {
            auto* data = buffer.getWritePointer (c);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // The line keeps every sample heard, so the delay runs on across blocks of any
                // size. With a delay of 2, the third sample makes the size 3 and index 3 - 1 - 2 =
                // 0 gives back the first; the two before it come out as 0. A delay of 0 returns
                // the sample just pushed. Nothing clears the line, so each print needs its own
                // object.
                line[c].push_back (data[i]);
                data[i] = line[c].size() > static_cast<size_t> (delay) ? line[c][line[c].size() - 1 - delay] : 0.0f;
            }
        }
    }
    using juce::AudioProcessor::processBlock;

private:
    int delay;
    std::vector<float> line[2];
};

/** Left keeps the input, right is silent: a mono print then holds half of the input. */
class LeftOnlyProcessor : public TestProcessorBase
{
public:
    LeftOnlyProcessor() : TestProcessorBase (stereo()) {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        buffer.clear (1, 0, buffer.getNumSamples());
    }
    using juce::AudioProcessor::processBlock;
};

/** Plays a constant on both sides. */
class ConstantProcessor : public TestProcessorBase
{
public:
    // The input is ignored, so the level that reaches the file writer is exactly the given value.
    explicit ConstantProcessor (float v) : TestProcessorBase (stereo()), value (v) {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, buffer.getNumSamples());
    }
    using juce::AudioProcessor::processBlock;
    float value;
};

float sampleAt (int channel, juce::int64 i)
{
    // The value depends on channel and index alone, so a test can work it out again without
    // keeping the buffer. The channel shifts the phase by one radian, which makes swapped sides
    // show. A period is about 628 samples, so a block of 1024 can't be quiet by chance, and the
    // peak of 0.5 leaves room for a gain of 2.
    return 0.5f * std::sin (0.01f * static_cast<float> (i) + static_cast<float> (channel));
}

class PrintTakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new name for each test keeps parallel runs apart, and lets a test count the files in
        // its folder to find leftovers.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("halverin-print-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    // The extension picks the format: aif and aiff give AIFF, anything else WAV. 32 bits in a WAV
    // come out as float, which is why writeInt32Wav exists beside this.
    juce::File writeTake (const juce::String& name, int channels, int bits, juce::int64 length, double rate = 48000.0)
    {
        auto file = folder.getChildFile (name);
        std::unique_ptr<juce::AudioFormat> format;
        if (file.hasFileExtension ("aif;aiff"))
            format = std::make_unique<juce::AiffAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (stream.get(), rate, static_cast<unsigned> (channels), bits, {}, 0));
        EXPECT_NE (writer, nullptr);
        // The writer owns the stream once it has been made, so this pointer has to let go or the
        // stream would be deleted twice.
        stream.release();
        juce::AudioBuffer<float> data (channels, static_cast<int> (length));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                data.setSample (c, i, sampleAt (c, i));
        writer->writeFromAudioSampleBuffer (data, 0, static_cast<int> (length));
        // The writer is destroyed on return, which completes the header and closes the file before
        // the caller reads it.
        return file;
    }

    /** A 32-bit integer PCM WAV, which JUCE's writer can't make. */
    juce::File writeInt32Wav (const juce::String& name, int channels, juce::int64 length)
    {
        juce::MemoryOutputStream out;
        const auto d = static_cast<int> (length * channels * 4);
        out.write ("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8
        // for the data header make 36, plus the samples.
        out.writeInt (36 + d);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        // Format 1 is integer PCM. Together with the 32 bits below it tells the reader not to take
        // the samples as floats.
        out.writeShort (1);
        out.writeShort (static_cast<short> (channels));
        out.writeInt (48000);
        out.writeInt (48000 * channels * 4);
        out.writeShort (static_cast<short> (channels * 4));
        out.writeShort (32);
        out.write ("data", 4);
        out.writeInt (d);
        // Frames are interleaved, left before right. The product is taken in double, as a float
        // can't hold 2147483647 exactly, and a peak of 0.5 keeps the result within an int.
        for (juce::int64 i = 0; i < length; ++i)
            for (int c = 0; c < channels; ++c)
                out.writeInt (static_cast<int> (std::lrint (sampleAt (c, i) * 2147483647.0)));
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
        return file;
    }

    // Runs the print on the calling thread and returns when it has ended. The observer is called
    // from inside the print, so a test can use it to cancel or to disturb the files halfway.
    PrintResult print (const juce::File& take, std::vector<juce::AudioProcessor*> processors,
                       std::function<void (juce::int64)> observer = {}, juce::int64 writeLimit = -1)
    {
        PrintRequest request;
        request.takeFile = take;
        request.processors = std::move (processors);
        request.blockObserver = std::move (observer);
        request.writeLimit = writeLimit;
        return printTake (request, cancel, {});
    }

    juce::AudioBuffer<float> readAll (const juce::File& file)
    {
        auto [reader, isAiff] = openTakeReader (file);
        juce::ignoreUnused (isAiff);
        // An empty buffer makes the caller's check of the length or channel count fail, instead of
        // a null reader being used here.
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> data (static_cast<int> (reader->numChannels),
                                       static_cast<int> (reader->lengthInSamples));
        // Reading into a float buffer brings integer and float files to the same scale, so a take
        // and its print can be compared directly.
        reader->read (&data, 0, data.getNumSamples(), 0, true, true);
        return data;
    }

    juce::File folder;
    std::atomic<bool> cancel{false};
};

TEST_F (PrintTakeTest, LatencyIsTakenOutAndTheLengthIsKept)
{
    const juce::int64 n = 5000;
    const auto take = writeTake ("Take.wav", 2, 24, n);
    DelayProcessor delay (300);
    GainProcessor gain (0.5f);
    // The null entry stands for an empty place in the chain and must be skipped, not end the chain
    // or crash it.
    const auto result = print (take, {&delay, nullptr, &gain});

    ASSERT_EQ (result.status, PrintStatus::done) << result.error;
    EXPECT_EQ (result.printedFile, folder.getChildFile ("Take (printed).wav"));
    EXPECT_EQ (result.latencySamples, 300);
    EXPECT_EQ (result.lengthInSamples, n);
    const auto printed = readAll (result.printedFile);
    const auto dry = readAll (take);
    ASSERT_EQ (printed.getNumSamples(), n);
    ASSERT_EQ (printed.getNumChannels(), 2);
    // The take's frame 0 leaves the chain at 300 and its last at 5299, so this holds up to the end
    // only if the print drops the first 300 and runs 300 past the take's end. A 24-bit step is
    // about 1.2e-7, well within the tolerance.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (printed.getSample (c, i), dry.getSample (c, i) * 0.5f, 1.0e-6f) << c << " " << i;
    // The effect must be released once, neither left prepared nor released twice.
    EXPECT_EQ (delay.releaseCalls.load(), 1);
}

TEST_F (PrintTakeTest, AMonoTakePrintsTheMeanOfBothSides)
{
    const auto take = writeTake ("Mono.wav", 1, 24, 3000);
    LeftOnlyProcessor leftOnly;
    const auto result = print (take, {&leftOnly});
    ASSERT_EQ (result.status, PrintStatus::done) << result.error;
    const auto printed = readAll (result.printedFile);
    const auto dry = readAll (take);
    ASSERT_EQ (printed.getNumChannels(), 1);
    // With x on the left and nothing on the right, the mean is x / 2. Taking the left alone or the
    // sum would give x, and the right alone 0, so the half can come only from the mean.
    for (int i = 0; i < 3000; ++i)
        ASSERT_NEAR (printed.getSample (0, i), dry.getSample (0, i) * 0.5f, 1.0e-6f);
}

/** Buses that stay as they are made; it passes the signal through, or clears its buffer. */
class FixedBusesProcessor : public TestProcessorBase
{
public:
    enum Shape
    {
        noOutput,   // a stereo input only
        monoOutput, // a stereo input, a mono output
        monoBoth    // mono in and out
    };
    FixedBusesProcessor (Shape shape, bool clears) : TestProcessorBase (busesOf (shape)), clearsBuffer (clears)
    {
        acceptsStereo = false;
    }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // For an effect without an output bus this proves the point: if its buffer were taken as
        // its output, the take would come out silent.
        if (clearsBuffer)
            buffer.clear();
    }
    using juce::AudioProcessor::processBlock;

private:
    // Static because it runs while the base class is being constructed, before this object's own
    // members exist.
    static BusesProperties busesOf (Shape shape)
    {
        const auto stereo = juce::AudioChannelSet::stereo(), mono = juce::AudioChannelSet::mono();
        if (shape == noOutput)
            return BusesProperties().withInput ("In", stereo, true);
        return BusesProperties()
            .withInput ("In", shape == monoBoth ? mono : stereo, true)
            .withOutput ("Out", mono, true);
    }
    bool clearsBuffer;
};

// An effect's buses decide what it hears and what comes out of it; those it refuses to change
// are played as they are.
TEST_F (PrintTakeTest, AnEffectsOwnBusesAreServedAsTheyAre)
{
    enum Expect
    {
        asRecorded,
        leftOnBoth,
        meanOnBoth
    };
    struct Case
    {
        const char* what;
        FixedBusesProcessor::Shape shape;
        bool clears;
        Expect expect;
    };
    // The stereo-in, mono-out effect leaves its buffer alone, so its one output channel still
    // holds the left input. The right side must therefore repeat the left, not keep its own
    // signal.
    const Case cases[] = {
        {"no output bus leaves the signal as it was", FixedBusesProcessor::noOutput, true, asRecorded},
        {"a mono output gives the same signal on both sides", FixedBusesProcessor::monoOutput, false, leftOnBoth},
        {"a mono input hears the mean of both sides", FixedBusesProcessor::monoBoth, false, meanOnBoth},
    };
    const auto take = writeTake ("Buses.wav", 2, 24, 3000);
    const auto dry = readAll (take);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FixedBusesProcessor effect (c.shape, c.clears);
        const auto result = print (take, {&effect});
        ASSERT_EQ (result.status, PrintStatus::done) << result.error;
        const auto printed = readAll (result.printedFile);
        ASSERT_EQ (printed.getNumChannels(), 2);
        ASSERT_EQ (printed.getNumSamples(), 3000);
        for (int i = 0; i < 3000; ++i)
        {
            const auto l = dry.getSample (0, i), r = dry.getSample (1, i);
            // With l = 0.2 and r = 0.4, asRecorded wants 0.2 and 0.4, leftOnBoth 0.2 twice and
            // meanOnBoth 0.3 twice.
            const auto wantLeft = c.expect == meanOnBoth ? (l + r) * 0.5f : l;
            const auto wantRight = c.expect == asRecorded ? r : wantLeft;
            ASSERT_NEAR (printed.getSample (0, i), wantLeft, 1.0e-5f) << i;
            ASSERT_NEAR (printed.getSample (1, i), wantRight, 1.0e-5f) << i;
        }
        // Frees the printed name, so that each case prints to the same one.
        result.printedFile.deleteFile();
    }
}

/** Gives a NaN on the left at one frame and on both sides at another of its first block. */
class NanProcessor : public TestProcessorBase
{
public:
    NanProcessor() : TestProcessorBase (stereo()) {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // Later blocks pass through untouched, so the counts the test expects come from the first
        // block alone.
        if (blocks.fetch_add (1) != 0)
            return;
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        buffer.setSample (0, 10, nan);
        buffer.setSample (0, 20, nan);
        buffer.setSample (1, 20, std::numeric_limits<float>::infinity());
    }
    using juce::AudioProcessor::processBlock;
};

// A broken sample is silenced on its own side only, and a frame counts once however many of its
// sides broke.
TEST_F (PrintTakeTest, BrokenSamplesAreSilencedAndNotedByFrame)
{
    const auto take = writeTake ("Broken.wav", 2, 24, 3000);
    const auto dry = readAll (take);
    NanProcessor effect;
    const auto result = print (take, {&effect});
    ASSERT_EQ (result.status, PrintStatus::done) << result.error;
    const auto printed = readAll (result.printedFile);
    // Frame 10 breaks on the left only. Its right side must survive, which rules out silencing
    // whole frames.
    EXPECT_EQ (printed.getSample (0, 10), 0.0f);
    EXPECT_NEAR (printed.getSample (1, 10), dry.getSample (1, 10), 1.0e-6f) << "the right side stays";
    EXPECT_EQ (printed.getSample (0, 20), 0.0f);
    EXPECT_EQ (printed.getSample (1, 20), 0.0f);
    // Three samples broke, in two frames: the left at 10, and both sides at 20. Counting samples
    // would give 3 here. Two frames at 48000 are far below 0.1 s, hence the wording of the note.
    EXPECT_EQ (result.silentSamples, 2);
    EXPECT_EQ (result.notes, juce::StringArray ("test gave broken audio, so those samples of the printed take are "
                                                "silent (less than 0.1 s). Press Use dry take to hear the take as "
                                                "you recorded it."));
}

// A throw silences the whole block the chain runs, also the take's last part-block and the
// blocks past its end that carry the latency tail.
TEST_F (PrintTakeTest, AThrowingEffectSilencesItsBlocksAndIsNoted)
{
    struct Case
    {
        const char* what;
        juce::int64 length;
        double rate;
        int latency;
        int firstThrow, throws; // blocks counted from 1
        const char* duration;
    };
    // Blocks are 1024 frames. Five at 48000 last 0.107 s, one lasts 0.021 s, and one at 8000 lasts
    // 0.128 s. In the third case block 2 starts at 1024 and holds the take's last 476 frames. In
    // the fourth, 1000 frames and a latency of 600 need 1600, so block 2 lies wholly past the
    // take's end.
    for (const Case& c : {Case{"five blocks", 48000, 48000.0, 0, 1, 5, "0.1 s"},
                          Case{"one block", 48000, 48000.0, 0, 1, 1, "less than 0.1 s"},
                          Case{"the last part-block", 1500, 8000.0, 0, 2, 1, "0.1 s"},
                          Case{"the latency tail", 1000, 8000.0, 600, 2, 1, "0.1 s"}})
    {
        SCOPED_TRACE (c.what);
        const auto take = writeTake (juce::String (c.what) + ".wav", 2, 16, c.length, c.rate);
        int blocks = 0;
        struct Gate : SlowProcessor
        {
            using SlowProcessor::SlowProcessor;
            // The blanks around the name test that the note shows it trimmed, as Gate.
            const juce::String getName() const override { return " Gate "; }
        } gate (
            [&]
            {
                // Counted before the throw, so a block that fails still moves the count on. With
                // firstThrow 1 and throws 5, blocks 1 to 5 throw and 6 plays again.
                ++blocks;
                if (blocks >= c.firstThrow && blocks < c.firstThrow + c.throws)
                    throw std::runtime_error ("broken");
            });
        // The delay stands ahead of the throwing effect, so its line has already taken in the
        // block when the throw comes and the audio after it stays in place.
        DelayProcessor delay (c.latency);
        const auto result = print (take, {&delay, &gate});
        ASSERT_EQ (result.status, PrintStatus::done) << result.error;
        ASSERT_EQ (result.notes.size(), 1);
        EXPECT_EQ (result.notes[0], "Gate stopped working in " + juce::String (c.throws) +
                                        (c.throws == 1 ? " place" : " places") +
                                        ", so that part of the printed take is silent (" + c.duration +
                                        "). Press Use dry take to hear the take as you recorded it.");
        // Whole blocks are counted, even where the file holds less: the last part-block counts
        // 1024 although only 476 frames of it reach the file.
        EXPECT_EQ (result.silentSamples, c.throws * 1024);
        const auto printed = readAll (result.printedFile);
        ASSERT_EQ (printed.getNumSamples(), c.length);
        // In the file the chain's output stands its latency earlier than in the blocks.
        const auto silentFrom = juce::jmax (0, (c.firstThrow - 1) * 1024 - c.latency);
        // For the latency tail, silence starts at 1 * 1024 - 600 = 424 and would end at 1448,
        // which is cut to the take's 1000. For the last part-block it runs from 1024 to 1500.
        const auto silentTo = juce::jmin (static_cast<int> (c.length), silentFrom + c.throws * 1024);
        EXPECT_EQ (printed.getMagnitude (silentFrom, silentTo - silentFrom), 0.0f);
        // What surrounds the silence must still sound. The checks are skipped where nothing lies
        // before or after it, since an empty range has a magnitude of 0 and would fail.
        if (silentFrom > 0)
            EXPECT_GT (printed.getMagnitude (0, silentFrom), 0.1f);
        if (silentTo < c.length)
            EXPECT_GT (printed.getMagnitude (silentTo, juce::jmin (1024, static_cast<int> (c.length) - silentTo)),
                       0.1f);
    }
}

TEST_F (PrintTakeTest, SixteenBitFullScaleIsClamped)
{
    // 16 bits reach from -32768 to 32767, so 1.0 scaled by 32768 lands one past the top. Without
    // the clamp it could wrap round to the loudest negative value.
    for (const auto& [value, expected] : {std::pair{1.0f, 32767}, std::pair{-1.0f, -32768}})
    {
        const auto take = writeTake ("Full " + juce::String (expected) + ".wav", 1, 16, 100);
        ConstantProcessor constant (value);
        const auto result = print (take, {&constant});
        ASSERT_EQ (result.status, PrintStatus::done) << result.error;
        auto [reader, isAiff] = openTakeReader (result.printedFile);
        ASSERT_NE (reader, nullptr);
        int samples[100] = {};
        int* channels[] = {samples};
        ASSERT_TRUE (reader->read (channels, 1, 0, 100, false));
        // The reader hands integer samples over at the top of a 32-bit int, so 32767 arrives as
        // 0x7fff0000. Shifting by 16 gives the stored value back, with its sign.
        EXPECT_EQ (samples[50] >> 16, expected);
    }
}

TEST_F (PrintTakeTest, AFloatAiffTakePrintsAsAifcFloat)
{
    // Build the AIFF-C take by hand: header as the format fixes it, then big-endian floats.
    juce::MemoryOutputStream out;
    const juce::uint32 frames = 2000, d = frames * 2 * 4;
    out.write ("FORM", 4);
    // The size after the first 8 bytes: 4 for AIFC, 12 for FVER, 52 for COMM and 16 for the SSND
    // header make 84, plus the samples. The whole file is thus 92 + d.
    out.writeIntBigEndian (static_cast<int> (84 + d));
    out.write ("AIFCFVER", 8);
    out.writeIntBigEndian (4);
    out.writeIntBigEndian (static_cast<int> (0xA2805140u));
    out.write ("COMM", 4);
    // 2 for the channels, 4 for the frames, 2 for the bits, 10 for the rate, 4 for the type and 22
    // for its name make 44. The name is one length byte and 21 characters, an even total that
    // needs no padding.
    out.writeIntBigEndian (44);
    out.writeShortBigEndian (2);
    out.writeIntBigEndian (static_cast<int> (frames));
    out.writeShortBigEndian (32);
    const juce::uint8 rate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    out.write (rate, 10);
    out.write ("fl32", 4);
    out.writeByte (21);
    out.write ("32-bit floating point", 21);
    out.write ("SSND", 4);
    // The chunk's size takes in the two 4-byte fields that follow, offset and block size, besides
    // the samples.
    out.writeIntBigEndian (static_cast<int> (d + 8));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    for (juce::uint32 i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
        {
            const auto x = sampleAt (c, i);
            juce::uint32 bits;
            // Copies the float's bits as they are; a cast would turn the value itself into an
            // integer.
            std::memcpy (&bits, &x, 4);
            out.writeIntBigEndian (static_cast<int> (bits));
        }
    const auto floatTake = folder.getChildFile ("Take.aifc");
    ASSERT_TRUE (floatTake.replaceWithData (out.getData(), out.getDataSize()));

    GainProcessor gain (2.0f);
    const auto result = print (floatTake, {&gain});
    ASSERT_EQ (result.status, PrintStatus::done) << result.error;
    EXPECT_EQ (result.printedFile.getFileName(), "Take (printed).aifc");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (result.printedFile.loadFileAsData (bytes));
    // The print must have the same layout as the hand-made take. COMM's contents start at byte 32,
    // and channels, frames and bits take 8 of them, so the rate stands at 40 and the type at 50.
    // The rate's ten bytes have to be carried over unchanged.
    ASSERT_EQ (bytes.getSize(), 92 + d);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ (std::memcmp (b + 40, rate, 10), 0);
    EXPECT_EQ (std::memcmp (b + 50, "fl32", 4), 0);
    EXPECT_EQ (std::memcmp (b + 8, "AIFC", 4), 0);

    auto [reader, isAiff] = openTakeReader (result.printedFile);
    ASSERT_NE (reader, nullptr);
    EXPECT_TRUE (isAiff);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    const auto printed = readAll (result.printedFile);
    // A float file has no integer step to round to, so a doubled sample can be compared within
    // float precision.
    EXPECT_FLOAT_EQ (printed.getSample (1, 1234), 2.0f * sampleAt (1, 1234));
}

TEST_F (PrintTakeTest, ThirtyTwoBitIntegerWavStaysInteger)
{
    const auto take = writeInt32Wav ("Int.wav", 2, 4000);
    GainProcessor gain (0.5f);
    const auto result = print (take, {&gain});
    ASSERT_EQ (result.status, PrintStatus::done) << result.error;
    auto [reader, isAiff] = openTakeReader (result.printedFile);
    ASSERT_NE (reader, nullptr);
    // The bit depth alone can't tell the two kinds of 32-bit file apart, so this flag is checked
    // beside it.
    EXPECT_FALSE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    const auto printed = readAll (result.printedFile);
    EXPECT_NEAR (printed.getSample (0, 777), 0.5f * sampleAt (0, 777), 1.0e-6f);

    // A 32-bit float WAV stays float.
    const auto floatTake = writeTake ("Float.wav", 2, 32, 1000);
    const auto floatResult = print (floatTake, {&gain});
    ASSERT_EQ (floatResult.status, PrintStatus::done) << floatResult.error;
    auto [floatReader, floatIsAiff] = openTakeReader (floatResult.printedFile);
    EXPECT_TRUE (floatReader->usesFloatingPointData);
}

// A recorder's metadata chunks never reach JUCE's reader: its XML parser, which a processing
// instruction followed by text keeps busy for ever (iXML, axml), nor its allocations at the
// length a chunk claims (bext, smpl, cue). The take reads and prints as if they were not there.
TEST_F (PrintTakeTest, MetadataChunksInATakeAreWalkedPast)
{
    const std::string spins = "<BWFXML><?x?>t</BWFXML>";
    struct Case
    {
        const char* name;
        const char* id;
        std::string body;
        bool beforeData;
        juce::uint32 claimed = 0; // the length the chunk says it has; 0: its own
    };
    // The oversized claims stand after the samples. The data chunk is whole by then, so they must
    // neither shorten the take nor make it count as damaged.
    const Case cases[] = {
        {"iXML before the samples", "iXML", spins, true},
        {"axml after the samples", "axml", spins, false},
        {"odd-length iXML, padded", "iXML", spins + "x", true},
        {"a plain iXML", "iXML", "<BWFXML><PROJECT>Road</PROJECT></BWFXML>", true},
        {"a bext claiming 4 GB after the samples", "bext", "Road", false, 0xfffffff0u},
        {"a smpl claiming 2 GB after the samples", "smpl", "loop", false, 0x80000000u},
        {"a plain cue before the samples", "cue ", std::string (28, '\0'), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::int64 n = 400;
        juce::MemoryOutputStream samples;
        for (juce::int64 i = 0; i < n; ++i)
            for (int channel = 0; channel < 2; ++channel)
                samples.writeShort ((short)std::lrint (sampleAt (channel, i) * 32767.0));

        juce::MemoryOutputStream chunk;
        chunk.write (c.id, 4);
        // The claimed length goes into the size field while the short real body follows, so a
        // claim can point far past the end of the file.
        chunk.writeInt ((int)(c.claimed != 0 ? c.claimed : (juce::uint32)c.body.size()));
        chunk.write (c.body.data(), c.body.size());
        // RIFF chunks start at even offsets. The 23 bytes of spins get one more that the size
        // field leaves out: 23 is stated and 24 are written. A walk that forgot the extra byte
        // would miss the next chunk by one.
        if (c.body.size() % 2 != 0)
            chunk.writeByte (0);

        juce::MemoryOutputStream body;
        body.write ("WAVEfmt ", 8);
        body.writeInt (16);
        body.writeShort (1);
        body.writeShort (2);
        body.writeInt (48000);
        body.writeInt (48000 * 4);
        body.writeShort (4);
        body.writeShort (16);
        // A chunk placed before the samples has to be stepped over to find them, while one placed
        // after must not be taken for audio.
        if (c.beforeData)
            body << chunk.getMemoryBlock();
        body.write ("data", 4);
        body.writeInt ((int)samples.getDataSize());
        body << samples.getMemoryBlock();
        if (!c.beforeData)
            body << chunk.getMemoryBlock();

        juce::MemoryOutputStream wav;
        wav.write ("RIFF", 4);
        // The body begins at WAVE, so its size is exactly what the RIFF field has to hold.
        wav.writeInt ((int)body.getDataSize());
        wav << body.getMemoryBlock();
        // The id, position and body length keep the cases' file names apart, so no case reads
        // another's take or print.
        const auto take = folder.getChildFile (juce::String ("Take ") + c.id + (c.beforeData ? " 1" : " 2") +
                                               juce::String ((int)c.body.size()) + ".wav");
        ASSERT_TRUE (take.replaceWithData (wav.getData(), wav.getDataSize()));

        EXPECT_EQ (takeLengthInSamples (take), n);
        const auto dry = readAll (take);
        ASSERT_EQ (dry.getNumSamples(), n);
        // Samples are written times 32767 and read back over about 32768. With rounding this comes
        // to some 3e-5 at worst, so 1.0e-4 allows for it and still catches a shift by a frame.
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (dry.getSample (1, i), sampleAt (1, i), 1.0e-4f) << i;

        GainProcessor gain (0.5f);
        const auto result = print (take, {&gain});
        ASSERT_EQ (result.status, PrintStatus::done) << result.error;
        EXPECT_EQ (result.lengthInSamples, n);
    }
}

TEST_F (PrintTakeTest, AnRf64TakeIsWalkedWithinItsFile)
{
    // The data size an RF64 take's ds64 chunk gives is the file's own word, up to 2^63.
    const struct
    {
        const char* name;
        juce::int64 claimedData; // 0: the samples' own size
    } cases[] = {{"its own sizes", 0}, {"a data size near 2^63", 0x7fffffffffffffffLL}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::int64 n = 300;
        juce::MemoryOutputStream samples;
        for (juce::int64 i = 0; i < n; ++i)
            for (int channel = 0; channel < 2; ++channel)
                samples.writeShort ((short)std::lrint (sampleAt (channel, i) * 32767.0));
        const auto dataSize = (juce::int64)samples.getDataSize();

        juce::MemoryOutputStream wav;
        wav.write ("RF64", 4);
        // All bits set in a 32-bit size field means that the real size stands in the ds64 chunk.
        // The data chunk below uses the same mark.
        wav.writeInt (-1);
        wav.write ("WAVEds64", 8);
        wav.writeInt (28);
        // 4 for WAVE, 36 for ds64 with its header, 24 for fmt and 8 for the data header, plus the
        // samples.
        wav.writeInt64 (4 + 36 + 24 + 8 + dataSize);
        // The larger claim is the highest value an int64 holds, so adding even a small offset to
        // it would overflow. The walk has to compare it with the bytes that remain instead.
        wav.writeInt64 (c.claimedData != 0 ? c.claimedData : dataSize);
        wav.writeInt64 (n);
        wav.writeInt (0);
        wav.write ("fmt ", 4);
        wav.writeInt (16);
        wav.writeShort (1);
        wav.writeShort (2);
        wav.writeInt (48000);
        wav.writeInt (48000 * 4);
        wav.writeShort (4);
        wav.writeShort (16);
        wav.write ("data", 4);
        wav.writeInt (-1);
        wav << samples.getMemoryBlock();
        const auto take =
            folder.getChildFile (juce::String ("RF64 ") + (c.claimedData != 0 ? "claimed" : "own") + ".wav");
        ASSERT_TRUE (take.replaceWithData (wav.getData(), wav.getDataSize()));

        // A size past the file's end is a take cut off or still being written.
        EXPECT_EQ (takeLengthInSamples (take), c.claimedData == 0 ? n : -1);
        GainProcessor gain (1.0f);
        const auto result = print (take, {&gain});
        if (c.claimedData == 0)
            EXPECT_EQ (result.status, PrintStatus::done) << result.error;
        else
            EXPECT_EQ (result.error, "HALVERIN can't read its file, RF64 claimed.wav. The file may be damaged, or Live "
                                     "hadn't finished saving it. Press Try again. If it still fails, record the take "
                                     "again.");
    }
}

TEST_F (PrintTakeTest, NamesAreNeverTakenFromAnotherFile)
{
    const auto take = writeTake ("Take.wav", 2, 16, 5000);
    folder.getChildFile ("Take (printed).wav").replaceWithText ("first");
    // The plain printed name is taken, so numbering goes on at 2. The file that holds it is only a
    // few bytes of text; that it exists is enough.
    EXPECT_EQ (printedTakeFile (take).getFileName(), "Take (printed 2).wav");

    // Another program takes the printed name while the print runs.
    const auto intruder = folder.getChildFile ("Take (printed 2).wav");
    GainProcessor gain (1.0f);
    // The intruder appears after the print has begun, so a name picked at the start is no longer
    // free at the end. The print has to move on to 3 without replacing what it finds.
    const auto result = print (take, {&gain},
                               [&] (juce::int64 pos)
                               {
                                   if (pos == 0)
                                       intruder.replaceWithText ("someone else's");
                               });
    ASSERT_EQ (result.status, PrintStatus::done) << result.error;
    EXPECT_EQ (result.printedFile.getFileName(), "Take (printed 3).wav");
    EXPECT_EQ (intruder.loadFileAsString(), "someone else's");
    EXPECT_EQ (folder.getChildFile ("Take (printed).wav").loadFileAsString(), "first");
}

TEST_F (PrintTakeTest, FailuresAndCancelsLeaveNothingBesideTheTake)
{
    GainProcessor gain (1.0f);
    // Counts the files directly in the folder, whatever they are called, so a temporary file left
    // behind is noticed as well as a printed take.
    auto onlyTake = [this]
    {
        auto all = folder.findChildFiles (juce::File::findFiles, false);
        return all.size() == 1;
    };

    const auto take = writeTake ("Take.wav", 2, 24, 10000);
    // The limit is far below what 10000 frames need, so writing fails partway, as on a full disk,
    // with some output already there to remove.
    const auto full = print (take, {&gain}, {}, 2048);
    EXPECT_EQ (full.status, PrintStatus::failed);
    EXPECT_EQ (full.error, "The disk is full, so the printed take couldn't be written and nothing was kept. Make "
                           "room on the disk, then press Try again.");
    EXPECT_TRUE (onlyTake());

    // Waiting for a position past 2000 makes the cancel arrive when audio has already gone
    // through, so there is something to clean up.
    const auto cancelled = print (take, {&gain},
                                  [this] (juce::int64 pos)
                                  {
                                      if (pos > 2000)
                                          cancel = true;
                                  });
    // The next print shares this flag and would be cancelled too if it stayed set.
    cancel = false;
    EXPECT_EQ (cancelled.status, PrintStatus::cancelled);
    EXPECT_TRUE (cancelled.error.isEmpty());
    EXPECT_TRUE (onlyTake());

    const auto away = folder.getChildFile ("Away.wav");
    juce::File moved;
    const auto gone = print (take, {&gain},
                             [&] (juce::int64 pos)
                             {
                                 // The empty moved file marks that the take hasn't gone yet, so it
                                 // is moved once, although the observer goes on being called.
                                 if (pos > 2000 && moved == juce::File())
                                 {
                                     moved = away.getSiblingFile ("sub").getChildFile ("Away.wav");
                                     moved.getParentDirectory().createDirectory();
                                     take.moveFileTo (moved);
                                 }
                             });
    EXPECT_EQ (gone.error, "Its file was moved or deleted while it was printed, so nothing was kept. Put it back "
                           "where Live recorded it, then press Try again.");
    // The take now lies in the subfolder, which this search doesn't enter. Even one file found
    // here would be a leftover of the print.
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false).isEmpty());
}

TEST_F (PrintTakeTest, UnprintableTakesFailBeforeAnyEffectRuns)
{
    const auto eightBit = writeTake ("Eight.wav", 2, 8, 100);
    const auto threeChannels = writeTake ("Three.wav", 3, 16, 100);
    const auto empty = writeTake ("Empty.wav", 2, 16, 0);

    // A rate of 0 in the header.
    auto rateZero = writeTake ("Rate.wav", 2, 16, 100);
    juce::MemoryBlock bytes;
    rateZero.loadFileAsData (bytes);
    // Zeroes the rate in place: the chunk's id takes 4 bytes, its size 4, the format 2 and the
    // channels 2, so the rate starts 12 bytes after the id. The search stops at the first match,
    // the header's own.
    for (size_t i = 0; i + 8 < bytes.getSize(); ++i)
        if (std::memcmp (static_cast<char*> (bytes.getData()) + i, "fmt ", 4) == 0)
        {
            std::memset (static_cast<char*> (bytes.getData()) + i + 12, 0, 4);
            break;
        }
    rateZero.replaceWithData (bytes.getData(), bytes.getSize());

    const auto linked = folder.getChildFile ("Link.wav");
    // The link leads to a good take, so the refusal can only be about the link itself.
    ASSERT_TRUE (writeTake ("Target.wav", 2, 16, 100).createSymbolicLink (linked, true));

    const auto text = folder.getChildFile ("Notes.txt");
    text.replaceWithText ("not audio");

    // An extensible format claiming 200 channels: JUCE's reader would name them past the range
    // of its channel names.
    const auto manyChannels = folder.getChildFile ("Many.wav");
    {
        juce::MemoryOutputStream body;
        body.write ("WAVEfmt ", 8);
        // An extensible fmt chunk has 40 bytes: the usual 16, a 2-byte count of 22, and then 2 for
        // the valid bits, 4 for the mask and 16 for the subformat.
        body.writeInt (40);
        body.writeShort ((short)0xfffe);
        body.writeShort (200);
        body.writeInt (48000);
        body.writeInt (48000 * 400);
        // 200 channels of 2 bytes make 400 per frame, so the data chunk holds exactly one frame
        // and the sizes agree with each other.
        body.writeShort (400);
        body.writeShort (16);
        body.writeShort (22);
        body.writeShort (16);
        body.writeInt (0x3); // a mask of two channels, short of the 200
        body.writeRepeatedByte (0, 16);
        body.write ("data", 4);
        body.writeInt (400);
        body.writeRepeatedByte (0, 400);
        juce::MemoryOutputStream wav;
        wav.write ("RIFF", 4);
        wav.writeInt ((int)body.getDataSize());
        wav << body.getMemoryBlock();
        ASSERT_TRUE (manyChannels.replaceWithData (wav.getData(), wav.getDataSize()));
    }

    struct Case
    {
        juce::File file;
        juce::String error;
    };
    const Case cases[] = {
        {eightBit, "HALVERIN prints 16, 24 and 32-bit takes, and this one is 8-bit. Set the bit depth to 24 in Live, "
                   "then record again."},
        {threeChannels, "HALVERIN prints mono and stereo takes only, and this one has 3 channels. Record it on a mono "
                        "or stereo track."},
        // JUCE's readers refuse a rate of 0, so such a file reads as damaged.
        {rateZero, "HALVERIN can't read its file, Rate.wav. The file may be damaged, or Live hadn't finished saving "
                   "it. Press Try again. If it still fails, record the take again."},
        {empty, "The take is empty. Record it again."},
        {linked, "Its file, Link.wav, isn't a plain audio file, so HALVERIN leaves it alone. Record the take "
                 "again."},
        {folder.getChildFile ("Gone.wav"), "Its file, Gone.wav, is gone, so Live can't play the take either. Put the "
                                           "file back where Live recorded it, then press Try again."},
        {text, "HALVERIN can't read its file, Notes.txt, because it is not a WAV or AIFF file. Record the take again "
               "as WAV or AIFF."},
        {manyChannels, "HALVERIN can't read its file, Many.wav. The file may be damaged, or Live hadn't finished "
                       "saving it. Press Try again. If it still fails, record the take again."},
    };
    for (const auto& c : cases)
    {
        GainProcessor gain (1.0f);
        // The folder already holds the other cases' files, so the count is compared with the one
        // before this print, not with 1.
        const auto before = folder.findChildFiles (juce::File::findFiles, false).size();
        const auto result = print (c.file, {&gain});
        EXPECT_EQ (result.status, PrintStatus::failed) << c.file.getFileName();
        EXPECT_EQ (result.error, c.error);
        // No prepare call means that the take was refused before the chain was touched, so an
        // effect is never started for nothing.
        EXPECT_EQ (gain.prepareCalls.load(), 0);
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), before);
    }
}

TEST_F (PrintTakeTest, AnAiffPastFourGigabytesIsRefusedBeforeAnyWrite)
{
    // A header that claims 715 million stereo 24-bit frames: just under the 4 GiB a size field holds,
    // too close to it for the printed file's header.
    constexpr int frames = 715827000;
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // The file is a header alone: 4 for AIFF, 26 for COMM and 16 for SSND make 46. It claims over
    // 4 GB of samples and holds none, which keeps the test small.
    out.writeIntBigEndian (46);
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian (2);
    out.writeIntBigEndian (frames);
    out.writeShortBigEndian (24);
    const juce::uint8 rate[10] = {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0};
    out.write (rate, 10);
    out.write ("SSND", 4);
    // 715827000 * 6 + 8 = 4294962008, which passes the range of an int and stays 5287 below the
    // most a uint32 holds. The sum is therefore done unsigned.
    out.writeIntBigEndian (static_cast<int> (static_cast<juce::uint32> (frames) * 6u + 8u));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    const auto take = folder.getChildFile ("Long.aif");
    ASSERT_TRUE (take.replaceWithData (out.getData(), out.getDataSize()));
    // The length comes from the header here, so the print gets as far as checking the size and
    // isn't stopped by an unreadable take.
    ASSERT_EQ (takeLengthInSamples (take), frames);

    GainProcessor gain (1.0f);
    const auto result = print (take, {&gain});
    EXPECT_EQ (result.error, "The printed take would be larger than 4 GB, more than an AIFF file can hold. Record it "
                             "in shorter takes.");
    EXPECT_EQ (gain.prepareCalls.load(), 0);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
}

/** Notes which of the crash memory's steps stand open while its code runs. */
class StepWatchingProcessor : public TestProcessorBase
{
public:
    explicit StepWatchingProcessor (const quorlin::tolven::test::RecordedCrashSteps& recorded)
        : TestProcessorBase (stereo()), steps (recorded)
    {
    }

    void prepareToPlay (double, int) override { openInPrepare = openSteps (EngineCrashSteps::prepare); }
    void releaseResources() override { openInRelease = openSteps (EngineCrashSteps::close); }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override
    {
        openInBlocks.push_back (openSteps (EngineCrashSteps::firstBlocks));
    }
    using juce::AudioProcessor::processBlock;

    // -1 means that the callback never ran, which tells it apart from one that ran with no step
    // open.
    int openInPrepare = -1, openInRelease = -1;
    std::vector<int> openInBlocks;

private:
    const quorlin::tolven::test::RecordedCrashSteps& steps;

    // Counts the steps of one kind that have begun and not ended for this key. Called from within
    // a callback, it shows what would stand recorded if the effect crashed at that moment; 1 is
    // right, while 2 would mean a step opened twice.
    int openSteps (int step) const
    {
        int open = 0;
        for (const auto& entry : steps.begunWith (step))
            if (entry.key == "VST3:watched" && !steps.wasEnded (entry.id))
                ++open;
        return open;
    }
};

TEST_F (PrintTakeTest, APluginsCodeRunsInsideTheCrashMemorysSteps)
{
    quorlin::tolven::test::RecordedCrashSteps steps;
    // 1280 frames in blocks of 64 make 20 blocks, enough to see the step for the first blocks both
    // open and closed.
    const auto take = writeTake ("Take.wav", 2, 24, 64 * 20);
    StepWatchingProcessor watched (steps);
    PrintRequest request;
    request.takeFile = take;
    request.processors = {&watched};
    // Keys and processors are matched by place, so the one key belongs to the one effect.
    request.keys = {"VST3:watched"};
    request.blockSize = 64;
    const auto result = printTake (request, cancel, {});

    ASSERT_EQ (result.status, PrintStatus::done) << result.error;
    EXPECT_EQ (watched.openInPrepare, 1);
    EXPECT_EQ (watched.openInRelease, 1);
    ASSERT_EQ (watched.openInBlocks.size(), 20u);
    // Its first blocks are noted as its first blocks of playing, the rest no longer.
    EXPECT_EQ (watched.openInBlocks[0], 1);
    EXPECT_EQ (watched.openInBlocks[15], 1);
    // The step covers blocks 0 to 15 and has ended before the effect's code runs in block 16.
    EXPECT_EQ (watched.openInBlocks[16], 0);
    // One step spans all 16 blocks; it isn't begun anew for each.
    EXPECT_EQ (steps.begunWith (EngineCrashSteps::firstBlocks).size(), 1u);
    EXPECT_EQ (steps.begunWith (EngineCrashSteps::firstBlocks)[0].name, "test");
    EXPECT_EQ (steps.openCount(), 0);

    // A print cancelled in its first blocks leaves no step open.
    StepWatchingProcessor again (steps);
    request.processors = {&again};
    int seen = 0;
    request.blockObserver = [&] (juce::int64)
    {
        // The third call falls well within the first 16 blocks, so their step still stands open
        // when the cancel comes and the print itself has to end it.
        if (++seen == 3)
            cancel = true;
    };
    EXPECT_EQ (printTake (request, cancel, {}).status, PrintStatus::cancelled);
    // A cancelled print still releases the effect, inside a close step as in a finished one.
    EXPECT_EQ (again.openInRelease, 1);
    EXPECT_EQ (steps.openCount(), 0);
}

TEST_F (PrintTakeTest, TheJobPostsItsResultAndACancelEndsIt)
{
    const auto take = writeTake ("Take.wav", 2, 24, 48000 * 5);
    GainProcessor gain (1.0f);
    std::optional<PrintResult> got;
    PrintRequest request;
    request.takeFile = take;
    request.processors = {&gain};
    {
        PrintTakeJob job (request, [&] (const PrintResult& r) { got = r; });
        job.start();
        // The result arrives through the message loop, so the loop has to run while the test
        // waits. Blocking here instead would keep the callback from ever being called.
        ASSERT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return got.has_value(); }, 60000));
        EXPECT_EQ (got->status, PrintStatus::done);
        EXPECT_EQ (job.progress.load(), 1.0);
    }
    // Without this the second wait would end at once on the first job's result.
    got.reset();
    // 240000 frames in blocks of 16 make 15000 blocks, which gives the cancel time to arrive
    // before the print is done.
    request.blockSize = 16;
    {
        PrintTakeJob job (request, [&] (const PrintResult& r) { got = r; });
        job.start();
        job.cancelFlag = true;
        ASSERT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return got.has_value(); }, 60000));
        EXPECT_EQ (got->status, PrintStatus::cancelled);
    }
    // The first job took the plain printed name, so this is the name the cancelled one would have
    // used.
    EXPECT_FALSE (folder.getChildFile ("Take (printed 2).wav").exists());
}

} // namespace
