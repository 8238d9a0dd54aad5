// Each own effect's sound, recorded once as reference files: a change made for speed must play
// the same samples. HALVERIN_WRITE_REFERENCE_OUTPUT=1 writes the files again from the code as it
// is (only when the sound is meant to change).

#include "effects/OwnBitcrusher.h"
#include "effects/OwnCompressor.h"
#include "effects/OwnDeEsser.h"
#include "effects/OwnDelay.h"
#include "effects/OwnEq.h"
#include "effects/OwnFilter.h"
#include "effects/OwnGate.h"
#include "effects/OwnLimiter.h"
#include "effects/OwnModulation.h"
#include "effects/OwnMultiband.h"
#include "effects/OwnReverb.h"
#include "effects/OwnSaturator.h"
#include "effects/OwnTransientShaper.h"
#include "effects/OwnTremolo.h"
#include "effects/OwnUtility.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;
// 50 ms at the rate above. Changing the length, the rate or the signal makes the recorded files
// stale.
constexpr int length = 2400;

// An impulse, two tones, a noise burst and a silent tail, different on the two sides.
struct TestSignal
{
    // The parentheses matter: they ask for 2400 zeros, while braces would make a list holding the
    // single value 2400. Samples the constructor doesn't write stay silent, among them the last
    // 800.
    std::vector<float> left = std::vector<float> (length), right = std::vector<float> (length);

    TestSignal()
    {
        // A fixed seed and a hand-written generator give the same noise on each run and platform,
        // which the standard library's distributions don't promise.
        std::uint32_t seed = 12345u;
        auto noise = [&seed]
        {
            // Unsigned arithmetic wraps at 32 bits by definition, and the sequence depends on
            // that.
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly. Divided by 2^24 they run from 0 to just under
            // 1, and scaling moves that to about -0.6 to 0.6.
            return float (seed >> 8) / float (1u << 24) * 1.2f - 0.6f;
        };
        left[0] = 0.9f;
        right[0] = 0.5f;
        for (int i = 200; i < 1000; ++i)
        {
            // The phase counts from sample 0, so the tones enter mid-cycle with a step: at i = 200
            // the right tone has gone through 2.75 cycles and starts at -0.4.
            left[size_t (i)] = float (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
            right[size_t (i)] = float (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 660.0 * i / rate));
        }
        for (int i = 1000; i < 1600; ++i)
        {
            // Left and right draw in turn from one generator, so swapping these two lines would
            // change both channels and no longer fit the recordings.
            left[size_t (i)] = noise();
            right[size_t (i)] = noise();
        }
    }
};

using Render = std::function<std::vector<float> (const TestSignal&)>;

// Plays the signal through a fresh kernel in blocks of changing sizes (block edges must not be
// heard), and gives left then right.
template <typename Kernel, typename Block>
Render render (Block settings)
{
    // The settings are captured by copy, since the returned function is stored in a case and
    // called long after render has returned.
    return [settings] (const TestSignal& signal)
    {
        // A new kernel for each call keeps state from one render out of the next.
        auto kernel = std::make_unique<Kernel>();
        kernel->applySettings (settings);
        kernel->prepare (rate);
        // process works in place, while the test still needs the untouched signal to compare
        // against, so copies are played.
        auto left = signal.left, right = signal.right;
        // One pass over the sizes takes 265 samples. Nine passes reach 2385, and the tenth starts
        // with a block cut from 32 to the 15 samples left. The 6 in the index below has to match
        // the number of entries here.
        const int sizes[] = {32, 7, 64, 1, 128, 33};
        for (int start = 0, b = 0; start < length; ++b)
        {
            const int n = std::min (sizes[b % 6], length - start);
            kernel->process (left.data() + start, right.data() + start, n);
            start += n;
        }
        // The result is one run of 4800 samples; the test relies on the right channel starting at
        // index 2400.
        left.insert (left.end(), right.begin(), right.end());
        return left;
    };
}

// The name picks both the reference file and the test's name, so no two cases may share one.
struct ReferenceCase
{
    const char* name;
    Render play;
};

template <typename Block, typename Change>
Block with (Change&& change)
{
    // Fields a case doesn't set keep the block's defaults, so changing a default also changes what
    // that case plays.
    Block block;
    change (block);
    return block;
}

// The feedback is set for each model built here, and the mode is 0 unless the caller passes one.
ModulationBlock modulationModel (int model, int mode = 0)
{
    return with<ModulationBlock> (
        [&] (auto& s)
        {
            s.variant = model;
            s.mode = mode;
            s.feedback = 0.4f;
        });
}

std::vector<ReferenceCase> referenceCases()
{
    // Each case has to change the signal by more than the test's summed difference of 1e-3, so an
    // effect whose defaults pass the input through needs settings that make it act.
    std::vector<ReferenceCase> cases = {
        {"compressor", render<OwnCompressor> (with<CompressorBlock> ([] (auto& s) { s.threshold = -24.0f; }))},
        {"compressor-rms", render<OwnCompressor> (with<CompressorBlock> (
                               [] (auto& s)
                               {
                                   s.threshold = -30.0f;
                                   s.model = true;
                                   s.mix = 0.7f;
                               }))},
        {"delay", render<OwnDelay> (with<DelayBlock> (
                      [] (auto& s)
                      {
                          s.left = 10.0f;
                          s.right = 15.0f;
                          s.lowcut = 120.0f;
                          s.highcut = 6000.0f;
                          s.pingpong = true;
                      }))},
        {"delay-taps-duck", render<OwnDelay> (with<DelayBlock> (
                                [] (auto& s)
                                {
                                    // tap2 to tap4 get times of their own, different from each
                                    // other and from the 5 shared by both sides.
                                    s.left = 5.0f;
                                    s.right = 5.0f;
                                    s.taps = 4;
                                    s.tap2.time = 8.0f;
                                    s.tap3.time = 11.0f;
                                    s.tap4.time = 14.0f;
                                    s.duckAmount = 0.5f;
                                }))},
        {"delay-lines", render<OwnDelay> (with<DelayBlock> (
                            [] (auto& s)
                            {
                                s.left = 9.0f;
                                s.right = 13.0f;
                                s.lines = true;
                                s.line3Time = 17.0f;
                                s.line2Feedback = 0.3f;
                                s.line3Feedback = 0.2f;
                                s.mod1Depth = 0.5f;
                                s.mod1Rate = 2.0f;
                            }))},
        {"eq", render<OwnEq> (with<EqBlock> (
                   [] (auto& s)
                   {
                       // Types and frequencies pair up by index: the first band is type 1 at 80
                       // Hz, the last type 5 at 8000 Hz. The loop switches on these four bands and
                       // gives each the same gain.
                       const int types[] = {1, 3, 3, 5};
                       const float hz[] = {80.0f, 400.0f, 2500.0f, 8000.0f};
                       for (int i = 0; i < 4; ++i)
                       {
                           s.bands[i].on = true;
                           s.bands[i].type = types[i];
                           s.bands[i].hz = hz[i];
                           s.bands[i].gain = 4.0f;
                       }
                   }))},
        {"eq-three-band", render<OwnEq> (with<EqBlock> (
                              [] (auto& s)
                              {
                                  // Turns on the three-band part while the bands used by the case
                                  // above keep their defaults, so the two cases record different
                                  // paths.
                                  s.eq3 = true;
                                  s.low = 6.0f;
                                  s.mid = -4.0f;
                                  s.high = 3.0f;
                              }))},
        {"saturator", render<OwnSaturator> (SaturatorBlock{})},
        {"saturator-full", render<OwnSaturator> (with<SaturatorBlock> (
                               [] (auto& s)
                               {
                                   s.drive = 12.0f;
                                   s.curve = 2;
                                   s.tone = 6000.0f;
                                   s.preLowCut = 80.0f;
                                   s.splitHz = 1500.0f;
                                   s.mix = 0.8f;
                               }))},
        {"reverb", render<OwnReverb> (with<ReverbBlock> ([] (auto& s) { s.mix = 1.0f; }))},
        {"reverb-shaped", render<OwnReverb> (with<ReverbBlock> (
                              [] (auto& s)
                              {
                                  s.predelay = 5.0f;
                                  s.inputHighCut = 8000.0f;
                                  s.toneHz = 3000.0f;
                                  s.toneGain = -3.0f;
                                  s.width = 0.6f;
                                  s.modDepth = 0.5f;
                                  s.modRate = 1.0f;
                                  s.equalPowerMix = true;
                              }))},
        {"modulation", render<OwnModulation> (ModulationBlock{})},
        {"modulation-flanger", render<OwnModulation> (modulationModel (0, 1))},
        {"modulation-phaser", render<OwnModulation> (modulationModel (0, 2))},
        {"modulation-ensemble", render<OwnModulation> (with<ModulationBlock> (
                                    [] (auto& s)
                                    {
                                        // Variant 11 is played again in the loop at the end, there
                                        // with mode 2 and feedback 0.4; here the mode keeps its
                                        // default and the voices, delay and LFO values are set.
                                        s.variant = 11;
                                        s.voices = 8;
                                        s.delayTime = 12.0f;
                                        s.lfo1Depth = 3.0f;
                                        s.lfo2Rate = 0.3f;
                                        s.lfo2Depth = 1.0f;
                                    }))},
        {"modulation-phaser-voicing", render<OwnModulation> (with<ModulationBlock> (
                                          [] (auto& s)
                                          {
                                              s.mode = 2;
                                              s.variant = 10;
                                              s.feedback = 0.6f;
                                              s.stages = 32;
                                              s.modelVoicing = true;
                                              s.field144 = true;
                                          }))},
        {"de-esser", render<OwnDeEsser> (with<DeEsserBlock> (
                         [] (auto& s)
                         {
                             s.hz = 3000.0f;
                             s.threshold = -40.0f;
                         }))},
        {"tremolo", render<OwnTremolo> (with<TremoloBlock> ([] (auto& s) { s.phase = 180.0f; }))},
        {"bitcrusher", render<OwnBitcrusher> (BitcrusherBlock{})},
        {"transient", render<OwnTransientShaper> (with<TransientBlock> (
                          [] (auto& s)
                          {
                              s.attack = 0.6f;
                              s.sustain = -0.4f;
                          }))},
        {"multiband", render<OwnMultiband> (MultibandBlock{})},
        {"utility", render<OwnUtility> (with<UtilityBlock> (
                        [] (auto& s)
                        {
                            // The utility's defaults return the input as it is, which would fail
                            // the difference check, so width, balance and both filters are engaged
                            // together.
                            s.width = 1.5f;
                            s.bassmono = true;
                            s.dc = true;
                            s.balance = 0.2f;
                        }))},
        {"limiter", render<OwnLimiter> (with<LimiterBlock> (
                        [] (auto& s)
                        {
                            s.gain = 12.0f;
                            // The trailing underscore is needed because auto is a keyword.
                            s.auto_ = true;
                            s.softClip = 1.0f;
                            s.lowCut = 30.0f;
                        }))},
        {"gate", render<OwnGate> (with<GateBlock> (
                     [] (auto& s)
                     {
                         s.sidechainHz = 1000.0f;
                         s.rmsShare = 0.5f;
                     }))},
        {"filter", render<OwnFilter> (with<FilterBlock> (
                       [] (auto& s)
                       {
                           s.slope = true;
                           s.resonance = 0.5f;
                           s.drive = 6.0f;
                           s.lfo = 0.5f;
                           s.env = 0.5f;
                       }))},
    };

    // Every model of the modulation by its word, in each of the three modes where it has one.
    static const char* const modelNames[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    // The mode comes from the remainder: model 1 plays mode 1, model 2 mode 2, model 3 mode 0, and
    // so on to model 11 with mode 2. Names are indexed from 0, hence model - 1.
    for (int model = 1; model <= 11; ++model)
        cases.push_back ({modelNames[model - 1], render<OwnModulation> (modulationModel (model, model % 3))});
    return cases;
}

juce::File referenceFolder()
{
    // HALVERIN_TEST_DATA has to name the folder that contains effects/reference, both for
    // comparing and for writing.
    const char* data = std::getenv ("HALVERIN_TEST_DATA");
    return juce::File (data != nullptr ? data : "").getChildFile ("effects/reference");
}

juce::String fileNameOf (const juce::String& name)
{
    // A name made of digits is a modulation model and gets a prefix: "7" becomes
    // modulation-model-7.f32, while "delay-lines" becomes delay-lines.f32.
    return (name.containsOnly ("0123456789") ? "modulation-model-" + name : name) + ".f32";
}

bool writing()
{
    const char* value = std::getenv ("HALVERIN_WRITE_REFERENCE_OUTPUT");
    // Just the exact text 1 turns writing on; unset, 0 or true all leave the test comparing.
    return value != nullptr && juce::String (value) == "1";
}

std::vector<float> readReference (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A file that can't be read, or whose size isn't a whole number of floats, gives an empty
    // result, which the test's length check then reports.
    if (!file.loadFileAsData (bytes) || bytes.getSize() % 4 != 0)
        return {};
    std::vector<float> samples (bytes.getSize() / 4);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto* b = static_cast<const std::uint8_t*> (bytes.getData()) + i * 4;
        // The word is put together byte by byte, so the files read alike on a host of either byte
        // order: 00 00 80 3F becomes 0x3F800000, which is 1.0. Each byte is widened before its
        // shift, since moving a set top bit into an int's sign would overflow.
        const std::uint32_t word = std::uint32_t (b[0]) | std::uint32_t (b[1]) << 8 | std::uint32_t (b[2]) << 16 |
                                   std::uint32_t (b[3]) << 24;
        // Copies the bits instead of converting the number, without breaking the aliasing rules.
        std::memcpy (&samples[i], &word, 4);
    }
    return samples;
}

bool writeReference (const juce::File& file, const std::vector<float>& samples)
{
    juce::MemoryOutputStream out;
    for (float sample : samples)
    {
        std::uint32_t word = 0;
        std::memcpy (&word, &sample, 4);
        out.writeInt (int (word)); // little-endian, as the reader takes it
    }
    // The folder is created first, and if that fails the write isn't tried and the result is
    // false.
    return file.getParentDirectory().createDirectory() && file.replaceWithData (out.getData(), out.getDataSize());
}

// An empty fixture; it just carries the case as the test's parameter.
struct ReferenceOutput : ::testing::TestWithParam<ReferenceCase>
{
};
} // namespace

TEST_P (ReferenceOutput, PlaysTheRecordedSamples)
{
    const auto& reference = GetParam();
    const TestSignal signal;
    const auto played = reference.play (signal);
    const auto file = referenceFolder().getChildFile (fileNameOf (reference.name));

    // This comes before the writing branch, so a render with a NaN or an infinity can't be
    // recorded as the reference.
    for (float sample : played)
        ASSERT_TRUE (std::isfinite (sample));

    if (writing())
    {
        ASSERT_TRUE (writeReference (file, played)) << file.getFullPathName();
        // Nothing is compared in a writing run, since the file would be checked against the
        // samples it was just made from.
        return;
    }

    const auto recorded = readReference (file);
    // This has to be an ASSERT: the last loop reads recorded at each index of played, and going on
    // with a shorter file would read past its end.
    ASSERT_EQ (recorded.size(), played.size()) << file.getFullPathName() << " is missing or of another length";

    // The signal differs from its input, so a kernel that stopped working can't pass.
    double difference = 0.0;
    // played holds left then right, so index 2405 is compared with right[5].
    for (size_t i = 0; i < played.size(); ++i)
        difference += std::abs (played[i] - (i < size_t (length) ? signal.left[i] : signal.right[i - size_t (length)]));
    EXPECT_GT (difference, 1e-3) << "the effect passes its input unchanged";

    // Compared within 1e-5 and not bit for bit, which leaves room for rounding when a sum is
    // reordered. The loop stops at the first sample that is off and names its channel and
    // position.
    for (size_t i = 0; i < played.size(); ++i)
        ASSERT_NEAR (played[i], recorded[i], 1e-5f)
            << (i < size_t (length) ? "left" : "right") << " sample " << (i % size_t (length));
}

INSTANTIATE_TEST_SUITE_P (OwnEffects, ReferenceOutput, ::testing::ValuesIn (referenceCases()),
                          [] (const auto& info)
                          {
                              juce::String name = fileNameOf (info.param.name).upToLastOccurrenceOf (".", false, false);
                              // GoogleTest accepts letters, digits and underscores in these names,
                              // so modulation-model-3 becomes modulation_model_3.
                              return name.replaceCharacter ('-', '_').toStdString();
                          });
