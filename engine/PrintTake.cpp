/*
 * Renders a recorded WAV or AIFF take through a chain of effects into a new file beside it,
 * keeping length, rate, channel count and sample format. PrintTakeJob runs printTake on its own
 * thread and posts the result to the message thread. printTake opens the take, prepares a
 * PrintStage per processor, pushes fixed-size blocks through the stages in order and writes them
 * to a temporary file, dropping the chain's latency. Once the stages are released and the writer
 * is closed, the file is reopened, compared with the take and only then given its final name.
 */
#include "engine/PrintTake.h"
#include "app/base/platform/CrashSignals.h"
#include "engine/EngineCrashSteps.h"
#include "engine/PlaySteps.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorlin::tolven
{
namespace
{

    // Only picks the wording of the error when no reader opens the take; openTakeReader itself
    // goes by content, not by extension.
    constexpr const char* takeExtensions = "wav;wave;aif;aiff;aifc";

    // Every size field of a RIFF or AIFF file is 32 bits.
    constexpr juce::int64 sizeFieldLimit = 0xFFFFFFFFll;

    juce::String diskFullText()
    {
        return "The disk is full, so the printed take couldn't be written and nothing was kept. Make room "
               "on the disk, then press Try again.";
    }

    /** An integer sample of `bits` bits, left-justified in 32 bits as JUCE's integer writers take it. */
    int toLeftJustified (float x, int bits)
    {
        // For 16 bits the scale is 32768. A sample of 0.5 becomes 16384 and then 16384 * 65536 =
        // 0x40000000. A sample of 1.0 would be 32768, one more than 16 bits hold, so the limit
        // below brings it to 32767, giving 0x7FFF0000.
        const auto scale = std::ldexp (1.0, bits - 1);
        auto value = std::llrint (static_cast<double> (x) * scale);
        const auto top = static_cast<long long> (scale) - 1;
        value = juce::jlimit (-top - 1, top, value);
        // Multiplies instead of shifting, as value can be negative. At 32 bits the factor is 1.
        return static_cast<int> (value * (1ll << (32 - bits)));
    }

    void putBig32 (juce::MemoryOutputStream& out, juce::uint32 value)
    {
        out.writeIntBigEndian (static_cast<int> (value));
    }

    /** The 80-bit extended number of AIFF's COMM chunk; ten zero bytes for a rate of 0 or less. */
    void putExtended (juce::MemoryOutputStream& out, double rate)
    {
        juce::uint8 bytes[10] = {};
        if (rate > 0.0)
        {
            int exponent = 0;
            const auto mantissa = std::frexp (rate, &exponent); // rate = mantissa * 2^exponent, 0.5 <= m < 1
            // The format's exponent bias is 16383 for a mantissa in 1..2, and frexp gives one in
            // 0.5..1, hence one less. For 44100 the mantissa is about 0.673 and the exponent 16,
            // so biased is 16398 and the bytes are 40 0E AC 44 followed by six zeros.
            const auto biased = exponent + 16382;
            bytes[0] = static_cast<juce::uint8> ((biased >> 8) & 0x7f);
            bytes[1] = static_cast<juce::uint8> (biased & 0xff);
            // A mantissa of at least 0.5 times 2^64 has its top bit set. The format needs this, as
            // it stores the leading 1 explicitly.
            const auto bits = static_cast<juce::uint64> (std::ldexp (mantissa, 64));
            for (int i = 0; i < 8; ++i)
                bytes[2 + i] = static_cast<juce::uint8> (bits >> (56 - 8 * i));
        }
        out.write (bytes, sizeof (bytes));
    }

    // What printTake needs from an output file: write once per block with one pointer per channel,
    // then finish once after the last block. A false from either means the file can't be kept.
    // Destroying a writer without finish, as a cancelled print does, just closes the file before
    // it is deleted.
    class TakeWriter
    {
    public:
        virtual ~TakeWriter() = default;
        virtual bool write (const float* const* channels, int count) = 0;
        virtual bool finish() = 0;
    };

    // Wraps a JUCE writer and converts the print's float samples to what that writer takes. The
    // integer buffers, one per channel, grow to the largest block seen and are then reused.
    class JuceTakeWriter final : public TakeWriter
    {
    public:
        JuceTakeWriter (std::unique_ptr<juce::AudioFormatWriter> w, int bitDepth, bool floats, int channelCount)
            : writer (std::move (w)), bits (bitDepth), passFloats (floats), channels (channelCount),
              integers (static_cast<size_t> (channelCount))
        {
        }

        bool write (const float* const* data, int count) override
        {
            if (writer == nullptr)
                return false;
            // JUCE's writers take float data through the same int pointer type, so for a
            // floating-point file the pointers are only recast and the samples go through
            // unconverted.
            if (passFloats)
                return writer->write (reinterpret_cast<const int**> (const_cast<const float**> (data)), count);

            // printTake accepts one or two channels, so three entries always leave a null after
            // the last one used.
            const int* pointers[3] = {};
            for (int c = 0; c < channels; ++c)
            {
                auto& ints = integers[static_cast<size_t> (c)];
                if (ints.size() < static_cast<size_t> (count))
                    ints.resize (static_cast<size_t> (count));
                for (int i = 0; i < count; ++i)
                    ints[static_cast<size_t> (i)] = toLeftJustified (data[c][i], bits);
                pointers[c] = ints.data();
            }
            return writer->write (pointers, count);
        }

        bool finish() override
        {
            // JUCE writes the final header sizes when its writer is destroyed, and a destructor
            // can't report a failure. printTake's comparison of the reopened file with the take
            // therefore decides whether the file came out whole.
            writer.reset();
            return true;
        }

    private:
        std::unique_ptr<juce::AudioFormatWriter> writer;
        int bits;
        bool passFloats;
        int channels;
        std::vector<std::vector<int>> integers;
    };

    /** Writes a file of its own header and interleaved samples through one buffered stream: the
        formats JUCE's writers can't make. */
    class OwnTakeWriter : public TakeWriter
    {
    public:
        bool write (const float* const* data, int count) override
        {
            if (!ok)
                return false;
            // Each sample takes four bytes in both derived formats, and putSample decides their
            // order. Two channels and 512 frames make a block of 4096 bytes.
            bytes.setSize (static_cast<size_t> (count) * static_cast<size_t> (channels) * 4, false);
            auto* out = static_cast<juce::uint8*> (bytes.getData());
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                {
                    putSample (out, data[c][i]);
                    out += 4;
                }
            frames += count;
            // A failed write leaves ok false, so later calls to write and finish fail at once
            // instead of going on with a file that has a hole.
            ok = stream->write (bytes.getData(), bytes.getSize());
            return ok;
        }

        bool finish() override
        {
            if (!ok)
                return false;
            // The header was first written with zero frames. Now that frames is final it is
            // written again over the same place, which works because makeHeader gives the same
            // number of bytes whatever the sizes are.
            ok = stream->setPosition (0) && writeHeader();
            stream->flush();
            return ok && stream->getStatus().wasOk();
        }

        bool ok = false;

    protected:
        OwnTakeWriter (const juce::File& target, int channelCount, double rate)
            : stream (std::make_unique<juce::FileOutputStream> (target, 16384)), channels (channelCount),
              sampleRate (rate)
        {
        }

        // Derived constructors call this, not the base constructor: writeHeader needs the virtual
        // makeHeader, which doesn't reach the derived class until the base part is built.
        void open()
        {
            // A JUCE output stream opens an existing file at its end, so the position goes back to
            // 0 and the old content is cut off before the header is written. If a step fails, ok
            // stays false and makeTakeWriter returns null.
            ok = stream->openedOk() && stream->setPosition (0) && stream->truncate().wasOk() && writeHeader();
        }

        bool writeHeader()
        {
            juce::MemoryOutputStream header;
            makeHeader (header);
            return stream->write (header.getData(), header.getDataSize());
        }

        virtual void makeHeader (juce::MemoryOutputStream& header) const = 0;
        virtual void putSample (juce::uint8* out, float x) const = 0;

        // The cast loses nothing, because printTake refuses takes whose samples and
        // headerAllowance together pass sizeFieldLimit in both formats written by these classes.
        juce::uint32 dataBytes() const { return static_cast<juce::uint32> (frames * channels * 4); }

        std::unique_ptr<juce::FileOutputStream> stream;
        int channels;
        double sampleRate;
        juce::int64 frames = 0;
        juce::MemoryBlock bytes;
    };

    /** AIFF-C with 32-bit floating-point samples, which JUCE's AIFF writer can't produce. */
    class AifcFloatWriter final : public OwnTakeWriter
    {
    public:
        AifcFloatWriter (const juce::File& target, int channelCount, double rate)
            : OwnTakeWriter (target, channelCount, rate)
        {
            open();
        }

    private:
        void makeHeader (juce::MemoryOutputStream& out) const override
        {
            const auto d = dataBytes();
            out.write ("FORM", 4);
            // FORM's size leaves out its own first 8 bytes: 4 for AIFC, 12 for FVER, 52 for COMM
            // and 16 for SSND before the samples, 84 in all. The whole header is 92 bytes long. A
            // change to any chunk must be carried into this sum.
            putBig32 (out, 84 + d);
            out.write ("AIFCFVER", 8);
            putBig32 (out, 4);
            putBig32 (out, 0xA2805140u);
            out.write ("COMM", 4);
            // COMM holds 2 + 4 + 2 + 10 bytes of format, 4 of compression type and a counted
            // string of 1 + 21 bytes, together 44. Count byte and text make an even 22, so no pad
            // byte is needed.
            putBig32 (out, 44);
            out.writeShortBigEndian (static_cast<short> (channels));
            putBig32 (out, static_cast<juce::uint32> (frames));
            out.writeShortBigEndian (32);
            putExtended (out, sampleRate);
            out.write ("fl32", 4);
            out.writeByte (21);
            out.write ("32-bit floating point", 21);
            out.write ("SSND", 4);
            // The 8 extra bytes are SSND's offset and block size fields, both written as 0 below.
            putBig32 (out, d + 8);
            putBig32 (out, 0);
            putBig32 (out, 0);
        }

        void putSample (juce::uint8* out, float x) const override
        {
            // Copies the bit pattern, so no precision is lost, then stores the highest byte first
            // as AIFF wants: 1.0 becomes 3F 80 00 00.
            juce::uint32 bits;
            std::memcpy (&bits, &x, 4);
            out[0] = static_cast<juce::uint8> (bits >> 24);
            out[1] = static_cast<juce::uint8> (bits >> 16);
            out[2] = static_cast<juce::uint8> (bits >> 8);
            out[3] = static_cast<juce::uint8> (bits);
        }
    };

    /** 32-bit integer PCM WAV: JUCE's WAV writer makes every 32-bit file floating point. */
    class WavInt32Writer final : public OwnTakeWriter
    {
    public:
        WavInt32Writer (const juce::File& target, int channelCount, double rate)
            : OwnTakeWriter (target, channelCount, rate)
        {
            open();
        }

    private:
        void makeHeader (juce::MemoryOutputStream& out) const override
        {
            const auto d = dataBytes();
            const auto rate = static_cast<juce::uint32> (juce::roundToInt (sampleRate));
            out.write ("RIFF", 4);
            // 4 bytes for WAVE, 24 for the fmt chunk and 8 for the data chunk's head make 36. With
            // RIFF and this field itself the samples start at byte 44.
            out.writeInt (static_cast<int> (36 + d));
            out.write ("WAVEfmt ", 8);
            out.writeInt (16);
            out.writeShort (1); // integer PCM
            out.writeShort (static_cast<short> (channels));
            out.writeInt (static_cast<int> (rate));
            // Bytes per second: a stereo file at 48000 Hz gives 384000, and the block size in the
            // next field is 8.
            out.writeInt (static_cast<int> (rate * static_cast<juce::uint32> (channels) * 4));
            out.writeShort (static_cast<short> (channels * 4));
            out.writeShort (32);
            out.write ("data", 4);
            out.writeInt (static_cast<int> (d));
        }

        void putSample (juce::uint8* out, float x) const override
        {
            // Converted through unsigned so that the shifts split the bits plainly. WAV stores the
            // lowest byte first: full scale, 0x7FFFFFFF, is written FF FF FF 7F.
            const auto value = static_cast<juce::uint32> (toLeftJustified (x, 32));
            out[0] = static_cast<juce::uint8> (value);
            out[1] = static_cast<juce::uint8> (value >> 8);
            out[2] = static_cast<juce::uint8> (value >> 16);
            out[3] = static_cast<juce::uint8> (value >> 24);
        }
    };

    // Picks a writer that keeps the take's own sample format: 32-bit float AIFF and 32-bit integer
    // WAV go to the classes above, the rest to JUCE. Returns null when the file can't be opened or
    // the format can't be written, and the caller then deletes the temporary file.
    std::unique_ptr<TakeWriter> makeTakeWriter (const juce::File& target, bool isAiff, double rate, int channels,
                                                int bits, bool floats)
    {
        if (bits == 32 && (isAiff ? floats : !floats))
        {
            std::unique_ptr<OwnTakeWriter> own;
            if (isAiff)
                own = std::make_unique<AifcFloatWriter> (target, channels, rate);
            else
                own = std::make_unique<WavInt32Writer> (target, channels, rate);
            if (!own->ok)
                return nullptr;
            return own;
        }

        auto stream = std::make_unique<juce::FileOutputStream> (target, 16384);
        if (!stream->openedOk() || !stream->setPosition (0) || !stream->truncate().wasOk())
            return nullptr;

        std::unique_ptr<juce::AudioFormat> format;
        if (isAiff)
            format = std::make_unique<juce::AiffAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();
        // The writer is given a bare pointer while `stream` still owns the file. If no writer is
        // made, the unique_ptr closes it; ownership moves only after success.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (stream.get(), rate, static_cast<unsigned int> (channels), bits, {}, 0));
        if (writer == nullptr)
            return nullptr;
        stream.release(); // the writer owns it now
        return std::make_unique<JuceTakeWriter> (std::move (writer), bits, floats && !isAiff, channels);
    }

    /** The bytes a printed file takes at most besides its samples. */
    constexpr juce::int64 headerAllowance = 65536;

    // The outcome decides what printTake does next: `taken` means another program got the name
    // first and a new one is worth trying, while `failed` ends the print.
    enum class Naming
    {
        named,
        taken,
        failed
    };

    /** Gives `from` the name `to` only when nothing has that name, so a file that took the name
        meanwhile is never replaced. */
    Naming nameWithoutReplacing (const juce::File& from, const juce::File& to)
    {
#if JUCE_WINDOWS
        // With no flags set, MoveFileExW refuses to replace an existing file.
        if (MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(), 0))
            return Naming::named;
        const auto error = GetLastError();
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Naming::taken : Naming::failed;
#else
        const auto source = from.getFullPathName().toRawUTF8();
        const auto target = to.getFullPathName().toRawUTF8();
#if defined(RENAME_NOREPLACE)
        if (renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
            return Naming::named;
        if (errno == EEXIST)
            return Naming::taken;
        // These two errors mean that the system or the file system doesn't know the flag, so the
        // hard link below gets its turn. Other errors are final.
        if (errno != EINVAL && errno != ENOSYS)
            return Naming::failed;
#endif
        // A file system without renameat2's flag: a hard link is made only where no name is.
        if (link (source, target) != 0)
            return errno == EEXIST ? Naming::taken : Naming::failed;
        // For a moment the file has both names. The temporary one goes only after the final one
        // exists, so the finished print is never without a name.
        unlink (source);
        return Naming::named;
#endif
    }

    /** One effect of the print with its own buffer and counters. */
    struct PrintStage
    {
        juce::AudioProcessor* processor = nullptr;
        juce::String name, key;
        int playStep = 0;
        int inputChannels = 0;
        int outputChannels = 0;
        juce::AudioBuffer<float> buffer;
        bool prepared = false;
        int failures = 0;
        int silencedSamples = 0;
        int brokenSamples = 0;

        // Runs one block in place: left and right hold the stage's input on entry and its output
        // on return, ready for the next stage. The work goes through the stage's own buffer, as a
        // plug-in may have more or fewer channels than two. The block size is the buffer's, and
        // printTake passes the same number as n.
        void process (float* left, float* right, int n, juce::MidiBuffer& midi)
        {
            const auto channels = buffer.getNumChannels();
            const auto samples = buffer.getNumSamples();
            // Clears every channel, so inputs beyond the first two, such as a side chain, get
            // silence and not the plug-in's last output. No MIDI is left over from the stage
            // before either.
            buffer.clear();
            midi.clear();
            if (inputChannels >= 2)
            {
                buffer.copyFrom (0, 0, left, samples);
                buffer.copyFrom (1, 0, right, samples);
            }
            else if (inputChannels == 1)
            {
                auto* mono = buffer.getWritePointer (0);
                for (int i = 0; i < samples; ++i)
                    mono[i] = (left[i] + right[i]) * 0.5f;
            }

            try
            {
                processor->processBlock (buffer, midi);
            }
            catch (...)
            {
                // After a throw the buffer's content can't be relied on, so the block becomes
                // silence and is counted. The print goes on, and the stage is tried again with the
                // next block.
                juce::FloatVectorOperations::clear (left, samples);
                juce::FloatVectorOperations::clear (right, samples);
                ++failures;
                silencedSamples += n;
                return;
            }

            // A mono output is copied to both sides. A stage with no output leaves left and right
            // as they came in.
            if (outputChannels >= 2 && channels >= 2)
            {
                juce::FloatVectorOperations::copy (left, buffer.getReadPointer (0), samples);
                juce::FloatVectorOperations::copy (right, buffer.getReadPointer (1), samples);
            }
            else if (outputChannels >= 1)
            {
                juce::FloatVectorOperations::copy (left, buffer.getReadPointer (0), samples);
                juce::FloatVectorOperations::copy (right, buffer.getReadPointer (0), samples);
            }

            for (int i = 0; i < samples; ++i)
            {
                // A NaN or infinity would spread through the filters and feedback of later stages,
                // so it is zeroed before it leaves this one. A frame bad on both sides counts
                // once, which lets durationText turn the count into time.
                const auto badLeft = !std::isfinite (left[i]);
                const auto badRight = !std::isfinite (right[i]);
                if (badLeft)
                    left[i] = 0.0f;
                if (badRight)
                    right[i] = 0.0f;
                if (badLeft || badRight)
                    ++brokenSamples;
            }
        }
    };

    // Safe to call with stages in any state: the exchange sets playStep to 0, and prepared is
    // cleared after the release, so a second call releases nothing twice. A take shorter than the
    // first blocks has its play steps ended here.
    void releaseStages (std::vector<PrintStage>& stages)
    {
        for (auto& stage : stages)
        {
            endEngineCrashStep (std::exchange (stage.playStep, 0));
            if (stage.prepared)
            {
                const int step = beginEngineCrashStep (stage.key, stage.name, EngineCrashSteps::close);
                try
                {
                    stage.processor->releaseResources();
                }
                catch (...)
                {
                }
                endEngineCrashStep (step);
                stage.prepared = false;
            }
        }
    }

    // The print's first blocks are the plug-ins' first blocks of playing: a crash in them is
    // theirs.
    void endFirstBlocks (std::vector<PrintStage>& stages)
    {
        for (auto& stage : stages)
            endEngineCrashStep (std::exchange (stage.playStep, 0));
    }

    juce::String durationText (int samples, double rate)
    {
        // 66150 samples at 44100 Hz read "1.5 s". Short gaps get words, as one decimal would show
        // them as 0.0.
        if (rate <= 0.0 || samples / rate < 0.1)
            return "less than 0.1 s";
        return juce::String (samples / rate, 1) + " s";
    }

    // Sets the processor up for an offline render. Mode, precision and bus layout must be settled
    // before prepareToPlay, since a plug-in sizes its buffers and picks its code path there. A
    // throw leaves prepared false.
    void prepareStage (PrintStage& stage, double rate, int block)
    {
        auto& p = *stage.processor;
        p.setNonRealtime (true);
        p.setPlayHead (nullptr);
        p.setProcessingPrecision (juce::AudioProcessor::singlePrecision);

        const auto stereoAlready = p.getMainBusNumInputChannels() == 2 && p.getMainBusNumOutputChannels() == 2;
        // Asks for stereo on the main buses only when they aren't stereo already. Other buses keep
        // their layout, and a plug-in that refuses stereo keeps its own, which PrintStage::process
        // then adapts to.
        if (!stereoAlready && p.getBusCount (false) > 0)
        {
            auto layout = p.getBusesLayout();
            if (!layout.inputBuses.isEmpty())
                layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
            layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
            if (p.checkBusesLayoutSupported (layout))
                p.setBusesLayout (layout);
        }

        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
        stage.prepared = true;
    }

    bool isAcceptedTakePath (const juce::File& file)
    {
        if (file == juce::File() || !juce::File::isAbsolutePath (file.getFullPathName()))
            return false;
#if JUCE_WINDOWS
        return file.existsAsFile() && !file.isSymbolicLink();
#else
        struct stat info
        {
        };
        // lstat looks at the link itself and not at its target, so a symbolic link is turned away
        // along with folders, pipes and devices.
        return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
    }

    // A take's file comes from the DAW's folder, and JUCE's WAV reader trusts its metadata
    // chunks: it hands "iXML" and "axml" to its XML parser, which a few bytes (a processing
    // instruction followed by text) keep busy for ever, and it allocates "bext", "smpl", "cue "
    // and the like at the length they claim, up to 4 GB. The print uses only the format and the
    // samples, so the reader is shown every other chunk renamed: it walks past them as it walks
    // past any chunk it doesn't know.
    class TakeWithoutMetadata final : public juce::InputStream
    {
    public:
        explicit TakeWithoutMetadata (std::unique_ptr<juce::InputStream> wav) : source (std::move (wav))
        {
            if (source != nullptr)
            {
                findMetadataChunks();
                source->setPosition (0);
            }
        }

        // JUCE's reader names each channel past an extensible format's mask by counting up from
        // its first discrete channel, which runs off the channel names' range past 128 channels.
        // A take whose samples would run past its end is cut off or still being written.
        bool openedOk() const noexcept { return source != nullptr && !tooManyChannels && !samplesPastTheFile; }

        juce::int64 getTotalLength() override { return source->getTotalLength(); }
        bool isExhausted() override { return source->isExhausted(); }
        juce::int64 getPosition() override { return source->getPosition(); }
        bool setPosition (juce::int64 position) override { return source->setPosition (position); }

        int read (void* destination, int maxBytes) override
        {
            // The start is noted before reading, since the read moves the source on, and `got` may
            // be less than what was asked for.
            const auto start = source->getPosition();
            const auto got = source->read (destination, maxBytes);
            // The renamed chunks lie in the file's order: only those whose name meets this read
            // are looked at, as the reader reads a take of many chunks a few bytes at a time.
            for (auto at = std::lower_bound (renamed.begin(), renamed.end(), start - 3);
                 at != renamed.end() && *at < start + got; ++at)
                for (juce::int64 i = juce::jmax (*at, start); i < juce::jmin (*at + 4, start + got); ++i)
                    static_cast<char*> (destination)[i - start] = "JUNK"[i - *at];
            return got;
        }

    private:
        std::unique_ptr<juce::InputStream> source;
        // Offsets of the chunk names to be replaced. The walk only moves forward, so they are in
        // ascending order, which the binary search in `read` depends on.
        std::vector<juce::int64> renamed;
        bool tooManyChannels = false;
        bool samplesPastTheFile = false;

        // Gives the four letters as the same little-endian number that readInt returns, so names
        // compare alike on any machine.
        static int idOf (const char* text) { return (int)juce::ByteOrder::littleEndianInt (text); }

        // The chunks where JUCE's reader looks for them: its walk from the RIFF (or RF64) header.
        void findMetadataChunks()
        {
            auto& in = *source;
            const auto fileLength = in.getTotalLength();
            const auto first = in.readInt();
            const auto isRF64 = first == idOf ("RF64");
            // Stays 0 for an RF64 file without a usable ds64 chunk, and the walk below then has
            // nothing to visit.
            juce::uint64 end = 0;
            juce::int64 dataLength = 0;

            if (isRF64)
                in.skipNextBytes (4);
            else if (first == idOf ("RIFF"))
                end = (juce::uint64) (juce::uint32)in.readInt() + (juce::uint64)in.getPosition();
            else
                return;

            const auto startOfRiff = in.getPosition();
            if (in.readInt() != idOf ("WAVE"))
                return;

            if (isRF64 && in.readInt() == idOf ("ds64"))
            {
                const auto length = (juce::uint32)in.readInt();
                if (length < 28)
                    return;
                // Chunks are padded to an even length: a length of 5 moves on by 6 bytes. The
                // chunk's end is worked out before its fields are read, as the reads move the
                // position.
                const auto chunkEnd = in.getPosition() + length + (length & 1);
                end = (juce::uint64)in.readInt64() + (juce::uint64)startOfRiff;
                dataLength = in.readInt64();
                in.setPosition (chunkEnd);
            }

            const std::array<const char*, 12> known{"fmt ", "data", "bext", "smpl", "inst", "INST",
                                                    "cue ", "axml", "iXML", "LIST", "acid", "Trkn"};
            // Each pass reads at least the 8 bytes of a chunk's head, so the walk moves forward
            // and ends at the stated size or the file's real end, whichever comes first.
            while ((juce::uint64)in.getPosition() < end && !in.isExhausted() && in.getPosition() < fileLength)
            {
                const auto at = in.getPosition();
                const auto type = in.readInt();
                const auto length = (juce::uint32)in.readInt();
                auto chunkEnd = in.getPosition() + length + (length & 1);

                if (type == idOf ("fmt ") && length >= 16)
                {
                    const auto format = (juce::uint16)in.readShort();
                    const auto channels = (juce::uint16)in.readShort();
                    tooManyChannels = tooManyChannels || (format == 0xfffe && channels > 128);
                }
                else if (type != idOf ("fmt ") && type != idOf ("data") && length > 0)
                    renamed.push_back (at);
                else if (type == idOf ("data") && isRF64 && dataLength > 0)
                {
                    // The ds64 size is the file's own word: checked against what is left before it
                    // is added, as a size near 2^63 would overflow the sum (JUCE's reader's too).
                    if (dataLength > fileLength - in.getPosition())
                    {
                        samplesPastTheFile = true;
                        break;
                    }

                    chunkEnd = in.getPosition() + dataLength + (dataLength & 1);
                }
                else if (std::none_of (known.begin(), known.end(),
                                       [&] (const char* name) { return type == idOf (name); }) &&
                         chunkEnd <= in.getPosition())
                    break;

                if (!in.setPosition (chunkEnd))
                    break;
            }
        }
    };

} // namespace

PrintResult PrintResult::failed (const juce::String& text)
{
    PrintResult result;
    result.status = PrintStatus::failed;
    result.error = text;
    return result;
}

// Returns the first free name: Kick.wav gives "Kick (printed).wav", then "Kick (printed 2).wav"
// and so on up to 999, and an empty File when all are in use. The name isn't reserved, so another
// program can still take it before the print is done; nameWithoutReplacing deals with that.
juce::File printedTakeFile (const juce::File& take)
{
    const auto stem = take.getFileNameWithoutExtension();
    const auto ext = take.getFileExtension();
    for (int n = 1; n <= 999; ++n)
    {
        const auto name = stem + (n == 1 ? juce::String (" (printed)") : " (printed " + juce::String (n) + ")") + ext;
        const auto candidate = take.getSiblingFile (name);
        if (!candidate.exists())
            return candidate;
    }
    return {};
}

// Tries WAV first, then AIFF; the second value is true for AIFF and tells the print which format
// to write. With no reader it is false and means nothing. The reader owns its stream.
std::pair<std::unique_ptr<juce::AudioFormatReader>, bool> openTakeReader (const juce::File& file)
{
    // Opening a named pipe or a device for reading can wait for ever: only a regular file is read.
    if (!isAcceptedTakePath (file))
        return {nullptr, false};
    juce::WavAudioFormat wav;
    // The check runs before JUCE sees the stream, so a WAV that fails openedOk is never handed to
    // JUCE's WAV reader.
    if (auto take = std::make_unique<TakeWithoutMetadata> (file.createInputStream()); take->openedOk())
        if (auto* reader = wav.createReaderFor (take.release(), true))
            return {std::unique_ptr<juce::AudioFormatReader> (reader), false};
    juce::AiffAudioFormat aiff;
    if (auto* reader = aiff.createReaderFor (file.createInputStream().release(), true))
        return {std::unique_ptr<juce::AudioFormatReader> (reader), true};
    return {nullptr, false};
}

juce::String takeFileProblem (const juce::File& take)
{
    // The path comes from another program: only a regular file, named as it is, is read.
    if (isAcceptedTakePath (take) || !take.exists())
        return {};
    return "Its file, " + take.getFileName() +
           ", isn't a plain audio file, so HALVERIN leaves it alone. Record the take again.";
}

juce::int64 takeLengthInSamples (const juce::File& file)
{
    auto [reader, isAiff] = openTakeReader (file);
    juce::ignoreUnused (isAiff);
    return reader != nullptr ? reader->lengthInSamples : -1;
}

// Returns once the take is printed, cancelled or failed, and calls progress and the plug-ins on
// the calling thread. Everything that can be checked from the take alone is checked before a
// plug-in is touched. From the first prepared stage on, each way out must release the stages, and
// once the temporary file exists, each failure deletes it.
PrintResult printTake (const PrintRequest& request, const std::atomic<bool>& cancelFlag,
                       std::function<void (double)> progress)
{
    const auto& take = request.takeFile;
    const auto fileName = take.getFileName();

    if (const auto problem = takeFileProblem (take); problem.isNotEmpty())
        return PrintResult::failed (problem);
    if (!isAcceptedTakePath (take))
        return PrintResult::failed ("Its file, " + fileName +
                                    ", is gone, so Live can't play the take either. Put "
                                    "the file back where Live recorded it, then press Try again.");

    auto [reader, isAiff] = openTakeReader (take);
    if (reader == nullptr)
    {
        if (take.getSize() == 0)
            return PrintResult::failed ("Its file, " + fileName +
                                        ", is empty, so there is nothing to print. Record "
                                        "the take again.");
        if (take.hasFileExtension (takeExtensions))
            return PrintResult::failed ("HALVERIN can't read its file, " + fileName +
                                        ". The file may be damaged, or Live hadn't finished saving it. Press Try "
                                        "again. If it still fails, record the take again.");
        return PrintResult::failed ("HALVERIN can't read its file, " + fileName +
                                    ", because it is not a WAV or AIFF file. Record the take again as WAV or AIFF.");
    }

    const auto channels = static_cast<int> (reader->numChannels);
    const auto bits = static_cast<int> (reader->bitsPerSample);
    const auto rate = reader->sampleRate;
    const auto length = reader->lengthInSamples;
    const auto floats = reader->usesFloatingPointData;

    if (channels != 1 && channels != 2)
        return PrintResult::failed ("HALVERIN prints mono and stereo takes only, and this one has " +
                                    juce::String (channels) + " channels. Record it on a mono or stereo track.");
    if (bits != 16 && bits != 24 && bits != 32)
        return PrintResult::failed ("HALVERIN prints 16, 24 and 32-bit takes, and this one is " + juce::String (bits) +
                                    "-bit. Set the bit depth to 24 in Live, then record again.");
    if (rate <= 0.0)
        return PrintResult::failed ("Its file doesn't say its sample rate. Record the take again.");
    if (length <= 0)
        return PrintResult::failed ("The take is empty. Record it again.");
    // The limit is the largest int. PrintStage counts its silenced and broken samples in ints.
    if (length > 2147483647)
        return PrintResult::failed ("The take is too long to print. Record it in shorter takes.");

    auto printed = printedTakeFile (take);
    if (printed == juce::File())
        return PrintResult::failed ("There are too many printed copies of this take beside it already. Delete the "
                                    "ones you don't need, then press Try again.");

    // Counts bytes as they will be on disk: one minute of stereo 24-bit at 48000 Hz is 2 * 3 *
    // 2880000 = 17280000.
    const auto dataBytes = static_cast<juce::int64> (channels) * (bits / 8) * length;
    // AIFF's sizes are 32-bit, and so are those of the 32-bit integer WAV written here.
    const auto ownWav = !isAiff && bits == 32 && !floats;
    if ((isAiff || ownWav) && dataBytes + headerAllowance > sizeFieldLimit)
        return PrintResult::failed (juce::String ("The printed take would be larger than 4 GB, more than ") +
                                    (isAiff ? "an AIFF" : "a 32-bit WAV") +
                                    " file can hold. Record it in shorter "
                                    "takes.");

    const auto free = take.getParentDirectory().getBytesFreeOnVolume();
    const auto needed = dataBytes + 1048576;
    // JUCE answers 0 when it can't find out the free space, so 0 doesn't stop the print; a disk
    // that is really full shows up when writing fails. For the minute above, `needed` is 18328576
    // bytes with the spare megabyte, shown as 17 MB.
    if (free > 0 && free < needed)
        return PrintResult::failed ("There isn't room on the disk for the printed take: it needs about " +
                                    juce::String (juce::jmax (juce::int64{1}, needed / 1048576)) +
                                    " MB. Make room, then press Try again.");

    const auto block = juce::jlimit (16, 16384, request.blockSize);

    std::vector<PrintStage> stages;
    // Room for every stage is made first, so the stages and their buffers aren't moved as more are
    // added.
    stages.reserve (request.processors.size());
    int latency = 0;
    for (size_t i = 0; i < request.processors.size(); ++i)
    {
        auto* processor = request.processors[i];
        if (processor == nullptr)
            continue;
        auto& stage = stages.emplace_back();
        stage.processor = processor;
        // Keys belong to processors by position, so i counts the null processors skipped above
        // too. A missing key becomes an empty one.
        stage.key = i < request.keys.size() ? request.keys[i] : juce::String();
        stage.name = processor->getName().trim();
        if (stage.name.isEmpty())
            stage.name = "A plug-in";
        const int step = beginEngineCrashStep (stage.key, stage.name, EngineCrashSteps::prepare);
        try
        {
            prepareStage (stage, rate, block);
            endEngineCrashStep (step);
        }
        catch (...)
        {
            // A throw is an error the program survives, not a crash, so the step is closed before
            // the failure is returned. The stage that threw isn't marked prepared; only the ones
            // before it are released.
            endEngineCrashStep (step);
            releaseStages (stages);
            return PrintResult::failed (stage.name + " couldn't be started for the print, so the take wasn't printed.");
        }
        // Asked after prepareStage, which may have changed the layout.
        stage.inputChannels = processor->getBusCount (true) > 0 ? processor->getMainBusNumInputChannels() : 0;
        stage.outputChannels = processor->getBusCount (false) > 0 ? processor->getMainBusNumOutputChannels() : 0;
        // The processor works in place, so the buffer needs the larger of its input and output
        // counts over all buses. A stereo effect with a stereo side chain has 4 inputs and 2
        // outputs and gets 4 channels.
        stage.buffer.setSize (
            juce::jmax (1, processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels()), block);
        stage.buffer.clear();
        // Read after prepareToPlay, as plug-ins often know their latency only then. The stages run
        // in series, so the delays add up: 64 and 256 samples make 320. A negative report counts
        // as 0.
        latency += juce::jmax (0, processor->getLatencySamples());
    }

    // JUCE puts the temporary file in the folder of its target, so giving it the final name later
    // is a rename on the same volume and not a copy.
    juce::TemporaryFile temporary (printed, juce::TemporaryFile::useHiddenFile);
    auto writer = makeTakeWriter (temporary.getFile(), isAiff, rate, channels, bits, floats);
    if (writer == nullptr)
    {
        releaseStages (stages);
        temporary.deleteTemporaryFile();
        return PrintResult::failed ("HALVERIN can't write in the take's folder, " +
                                    take.getParentDirectory().getFileName() +
                                    ". Check that the folder can be written to, then press Try again.");
    }

    juce::AudioBuffer<float> readBuffer (channels, block);
    std::vector<float> left (static_cast<size_t> (block)), right (static_cast<size_t> (block)),
        mono (static_cast<size_t> (block));
    juce::MidiBuffer midi;
    // The chain's output comes `latency` samples late, so the loop runs that much longer and skips
    // as much at the start. The file then holds exactly `length` samples, in line with the take.
    const auto total = length + latency;
    juce::int64 pos = 0, written = 0;
    juce::String error;
    int blocksPlayed = 0;
    for (auto& stage : stages)
        stage.playStep = beginEngineCrashStep (stage.key, stage.name, EngineCrashSteps::firstBlocks);

    while (pos < total)
    {
        if (cancelFlag.load (std::memory_order_relaxed))
        {
            // The writer is closed before the delete, as Windows won't delete a file that is open.
            writer.reset();
            temporary.deleteTemporaryFile();
            releaseStages (stages);
            PrintResult cancelled;
            cancelled.status = PrintStatus::cancelled;
            return cancelled;
        }

        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        // The samples left in the take, 0 once it has ended. The rest of the block stays at the
        // zeros filled in above.
        const auto n = pos < length ? static_cast<int> (juce::jmin (juce::int64{block}, length - pos)) : 0;
        if (request.blockObserver)
            request.blockObserver (pos);

        if (n > 0)
        {
            if (!reader->read (&readBuffer, 0, n, pos, true, true))
            {
                error = "Its file couldn't be read to the end. Press Try again.";
                break;
            }
            std::copy_n (readBuffer.getReadPointer (0), n, left.data());
            // For a mono take channels - 1 is 0, so both sides get the same channel; for stereo it
            // is the right one.
            std::copy_n (readBuffer.getReadPointer (channels - 1), n, right.data());
        }

        // The whole block runs, past the take's end too: the chain's latency and tails come out
        // of the silence fed there, and a throw silences all of it.
        for (auto& stage : stages)
            stage.process (left.data(), right.data(), block, midi);
        // Equality makes this happen once, after the sixteenth block has come back from every
        // stage.
        if (++blocksPlayed == PlaySteps::firstBlocks)
            endFirstBlocks (stages);

        // from and to bound the part of this block that belongs in the file. With a latency of
        // 100, a length of 1000 and blocks of 512, the total is 1100: the first block writes 412
        // samples from offset 100, the second 512 and the third 76, together 1000.
        const auto from = juce::jmax (pos, static_cast<juce::int64> (latency));
        const auto to = juce::jmin (pos + block, total);
        if (to > from)
        {
            const auto offset = static_cast<size_t> (from - pos);
            const auto count = static_cast<int> (to - from);
            const float* pointers[2] = {left.data() + offset, right.data() + offset};
            // The chain runs in stereo even for a mono take, so its two sides are averaged back
            // into one channel.
            if (channels == 1)
            {
                for (int j = 0; j < count; ++j)
                    mono[static_cast<size_t> (j)] =
                        (left[offset + static_cast<size_t> (j)] + right[offset + static_cast<size_t> (j)]) * 0.5f;
                pointers[0] = mono.data();
            }
            // A negative writeLimit means no limit. It counts samples per channel, as `written`
            // does, and reaching it gives the same error as a failed write.
            if ((request.writeLimit >= 0 && written + count > request.writeLimit) || !writer->write (pointers, count))
            {
                error = diskFullText();
                break;
            }
            written += count;
        }

        pos += block;
        // pos moves in whole blocks and can pass the total at the end, so the fraction is limited
        // to 1.
        if (progress)
            progress (juce::jlimit (0.0, 1.0, static_cast<double> (pos) / static_cast<double> (total)));
    }

    releaseStages (stages);
    // After an error the file is thrown away, so its header isn't completed.
    if (error.isEmpty() && !writer->finish())
        error = diskFullText();
    // Closes the file, so that it can be reopened for the check and renamed on Windows too.
    writer.reset();

    auto fail = [&temporary] (const juce::String& text)
    {
        temporary.deleteTemporaryFile();
        return PrintResult::failed (text);
    };
    if (error.isNotEmpty())
        return fail (error);

    if (!take.existsAsFile())
        return fail ("Its file was moved or deleted while it was printed, so nothing was kept. Put it back where Live "
                     "recorded it, then press Try again.");

    {
        // The sample format too: a 32-bit integer take must not come back as floating point.
        auto [check, checkIsAiff] = openTakeReader (temporary.getFile());
        // `check` lives only in this block, so its handle on the temporary file is gone before the
        // renaming below.
        juce::ignoreUnused (checkIsAiff);
        if (check == nullptr || check->lengthInSamples != length || static_cast<int> (check->numChannels) != channels ||
            static_cast<int> (check->bitsPerSample) != bits || check->usesFloatingPointData != floats)
            return fail ("The printed file didn't come out whole, so nothing was kept. Press Try again.");
    }

    const juce::String namingFailed =
        "The printed file couldn't be given its name beside the take, so nothing was kept. Press Try again.";
    // If another program takes the chosen name first, the next free one is looked up and tried.
    // The count ends the loop should every name be lost in the same way.
    for (int attempt = 0;; ++attempt)
    {
        const auto naming = nameWithoutReplacing (temporary.getFile(), printed);
        if (naming == Naming::named)
            break;
        if (naming == Naming::failed || attempt >= 100)
            return fail (namingFailed);
        printed = printedTakeFile (take);
        if (printed == juce::File())
            return fail (namingFailed);
    }

    PrintResult result;
    result.printedFile = printed;
    result.lengthInSamples = length;
    result.latencySamples = latency;
    for (const auto& stage : stages)
    {
        const auto dry = ". Press Use dry take to hear the take as you recorded it.";
        if (stage.failures > 0)
            result.notes.add (stage.name + " stopped working in " + juce::String (stage.failures) +
                              (stage.failures == 1 ? " place" : " places") +
                              ", so that part of the printed take is silent (" +
                              durationText (stage.silencedSamples, rate) + ")" + dry);
        if (stage.brokenSamples > 0)
            result.notes.add (stage.name + " gave broken audio, so those samples of the printed take are silent (" +
                              durationText (stage.brokenSamples, rate) + ")" + dry);
        // Adds up over the stages, so a moment silenced in two of them counts twice.
        result.silentSamples += stage.silencedSamples + stage.brokenSamples;
    }
    return result;
}

PrintTakeJob::PrintTakeJob (PrintRequest r, std::function<void (const PrintResult&)> d)
    : juce::Thread ("TOLVEN print"), request (std::move (r)), done (std::move (d))
{
}

// The order matters. Ending `alive` first keeps a result already queued on the message thread from
// calling back. Then the flag asks printTake to stop, and the endless wait holds the job's request
// and progress in place until the thread has left them. The flag is read once per block, so a slow
// block delays this.
PrintTakeJob::~PrintTakeJob()
{
    alive.end();
    cancelFlag.store (true, std::memory_order_relaxed);
    stopThread (-1);
}

void PrintTakeJob::start()
{
    // Reset before the thread starts, so a job that was cancelled earlier doesn't stop at its
    // first block and progress doesn't begin at an old value.
    cancelFlag.store (false, std::memory_order_relaxed);
    progress.store (0.0, std::memory_order_relaxed);
    startThread();
}

void PrintTakeJob::run()
{
    quorlin::platform::keepCrashStackOnThisThread();
    auto result = printTake (request, cancelFlag,
                             [this] (double fraction) { progress.store (fraction, std::memory_order_relaxed); });
    // The lambda carries its own copies of the callback, the token and the result and never uses
    // `this`, since it may run after the job is gone. The token is tested on the message thread,
    // just before the call. Cancelled and failed prints are reported in the same way.
    juce::MessageManager::callAsync (
        [callback = done, token = alive.watch(), result]
        {
            if (token.isAlive() && callback)
                callback (result);
        });
}

} // namespace quorlin::tolven
