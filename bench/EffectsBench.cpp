/*
 * Times one block at a time through each own effect and through juce_dsp processors set up to do
 * similar work. A benchmark function configures its kernel and hands it to runOwnEffect or
 * runJuceCounterpart, which prepare it, refill a StereoBlock before each call and process that
 * block in place. Both loops have the same shape and end in reportShare, so the refill and the
 * loop itself weigh equally on the two sides. Small adapter structs give single filters, juce_dsp
 * combinations and the full chain the prepare and process calls the runners expect. The
 * registrations at the end pick the block sizes, and the comparison list pairs benchmarks by name.
 */
#include "bench/BenchComparisons.h"
#include "effects/FilterBands.h"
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

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

// The cost of one block of each own effect at 48 kHz, stereo, blocks of 32 and 256 samples, labelled
// as a share of the block's own period (100% would use the whole audio thread). Each own effect runs beside its nearest
// juce_dsp counterpart, so the ratio is measured in the same run. A new effect joins with one runOwnEffect and its
// BENCHMARK lines.

namespace
{
// Shared by the runners, the filter designs and the block period, so a change here moves them
// together. At 48 kHz a block of 32 samples lasts 0.667 ms and one of 256 lasts 5.333 ms.
constexpr double rate = 48000.0;

// A steady test signal, loud enough to keep the dynamics working.
struct StereoBlock
{
    // The source holds 64 blocks, 2048 samples at a block size of 32, so the input varies from
    // block to block without a sine being computed inside the timed loop.
    explicit StereoBlock (int size) : left (size_t (size)), right (size_t (size)), source (size_t (size) * 64)
    {
        // At 48 kHz the two sines lie near 382 Hz and 2368 Hz. Their amplitudes add up to 0.9 at
        // most, so the input stays below full scale.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = float (0.7 * std::sin (0.05 * double (i)) + 0.2 * std::sin (0.31 * double (i)));
    }

    // Fresh input each block, so that no effect runs on its own output.
    void refill (int block)
    {
        // The block number wraps at 64, which keeps the copy inside the source. At 32 samples,
        // block 63 reads from 2016 up to the end at 2048, and block 64 starts again at 0.
        const size_t offset = size_t (block % 64) * left.size();
        // Both sides get the same samples. The copy runs inside the timed loop, for own effects
        // and counterparts alike.
        std::copy_n (source.begin() + std::ptrdiff_t (offset), left.size(), left.begin());
        std::copy_n (source.begin() + std::ptrdiff_t (offset), left.size(), right.begin());
    }

    // left and right keep their size after construction, so pointers taken to their data stay
    // valid for the whole run.
    std::vector<float> left, right, source;
};

// Labels the result with the time of one block as a percentage of the block's period.
void reportShare (benchmark::State& state, int blockSize, std::chrono::steady_clock::time_point start)
{
    // Wall-clock time since just before the loop, spread over its iterations.
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const double period = double (blockSize) / rate;
    // A run without iterations reports 0 instead of dividing by zero. As an example, 6.67
    // microseconds for a block of 32 samples is 0.01 of its 667 microseconds, which the label
    // shows as 1.0000%.
    const double share = state.iterations() > 0 ? seconds / double (state.iterations()) / period : 0.0;
    char label[96];
    std::snprintf (label, sizeof (label), "%.4f%% of the %.3f ms block", share * 100.0, period * 1000.0);
    state.SetLabel (label);
}

// Kernel needs a default constructor, prepare with a sample rate, and process on two channels in
// place. setUp gets the kernel before prepare, so the settings are already there when the kernel
// prepares itself, and none of this falls into the timed part.
template <typename Kernel, typename SetUp>
void runOwnEffect (benchmark::State& state, SetUp&& setUp)
{
    const int blockSize = int (state.range (0));
    Kernel kernel;
    setUp (kernel);
    kernel.prepare (rate);
    StereoBlock block (blockSize);
    int n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // Without the refill a compressor or saturator would work on its own last output, and the
        // load would drift from block to block.
        block.refill (n++);
        kernel.process (block.left.data(), block.right.data(), blockSize);
        // The pointer escapes to the benchmark library and the clobber then counts as a read of
        // all memory, so the compiler has to carry out the writes that process makes.
        benchmark::DoNotOptimize (block.left.data());
        benchmark::ClobberMemory();
    }
    reportShare (state, blockSize, start);
}

// The processor comes by reference because the caller has already configured it; its parameters
// are set before prepare here too. It has to accept a ProcessSpec and a replacing context.
template <typename Processor>
void runJuceCounterpart (benchmark::State& state, Processor& processor)
{
    const int blockSize = int (state.range (0));
    // The spec gives the sample rate, the largest block and two channels. Every block in the loop
    // has exactly that largest size.
    processor.prepare ({rate, juce::uint32 (blockSize), 2});
    StereoBlock block (blockSize);
    // The AudioBlock owns no samples. It points through this array at the vectors of block, so one
    // view serves the whole loop while refill changes the samples beneath it.
    float* channels[] = {block.left.data(), block.right.data()};
    juce::dsp::AudioBlock<float> audio (channels, 2, size_t (blockSize));
    int n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        block.refill (n++);
        // A replacing context uses the same memory for input and output, which matches the
        // in-place process of the own effects.
        processor.process (juce::dsp::ProcessContextReplacing<float> (audio));
        benchmark::DoNotOptimize (block.left.data());
        benchmark::ClobberMemory();
    }
    reportShare (state, blockSize, start);
}

// The compressor at its defaults (peak detector, 6 dB knee), working on every block.
void ownCompressor (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnCompressor> (state,
                                                  [] (auto& c)
                                                  {
                                                      quorlin::tolven::CompressorBlock s;
                                                      // The test signal peaks close to 0.9, about -1 dB,
                                                      // so a threshold of -24 dB lies far below its peaks.
                                                      s.threshold = -24.0f;
                                                      c.applySettings (s);
                                                  });
}

void juceCompressor (benchmark::State& state)
{
    // juce_dsp's compressor has a hard knee and no mix or make-up gain, so it does less per sample
    // than the own one.
    juce::dsp::Compressor<float> compressor;
    compressor.setThreshold (-24.0f);
    compressor.setRatio (4.0f);
    compressor.setAttack (10.0f);
    compressor.setRelease (120.0f);
    runJuceCounterpart (state, compressor);
}

// One EQ band (a bell) as the own effects play it: a double-precision section per channel pair.
struct OwnBellBand
{
    // One set of coefficients with separate filter memory for two channels, chosen by the second
    // argument of process.
    quorlin::tolven::BiquadSection section;

    void prepare (double sampleRate)
    {
        quorlin::tolven::EqBand band;
        band.on = true;
        band.type = 3;
        band.hz = 1000.0f;
        band.gain = 6.0f;
        band.q = 1.0f;
        // The design function writes into an array because a band can need more than one section,
        // as the 24 dB cut in ownEq does. The bell is played from the first entry alone.
        quorlin::tolven::BiquadSection sections[4];
        quorlin::tolven::designBandSections (band, sampleRate, sections);
        section.setCoefficients (sections[0]);
    }

    void process (float* left, float* right, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            // The result is rounded to float as it is stored, while the section keeps its own
            // precision between samples. Swapping the channel numbers, or using one for both
            // sides, would mix the two filter memories.
            left[i] = float (section.process (left[i], 0));
            right[i] = float (section.process (right[i], 1));
        }
    }
};

void ownBiquadSection (benchmark::State& state)
{
    // Nothing to set up: OwnBellBand designs its bell in prepare, where the sample rate is known.
    runOwnEffect<OwnBellBand> (state, [] (auto&) {});
}

void juceIirFilter (benchmark::State& state)
{
    using Filter = juce::dsp::IIR::Filter<float>;
    // The duplicator runs one mono filter per channel, and these share a single set of
    // coefficients. The peak gain is a linear factor, so 2.0 stands beside the 6 dB of
    // OwnBellBand.
    juce::dsp::ProcessorDuplicator<Filter, juce::dsp::IIR::Coefficients<float>> filter;
    *filter.state = *juce::dsp::IIR::Coefficients<float>::makePeakFilter (rate, 1000.0f, 1.0f, 2.0f);
    runJuceCounterpart (state, filter);
}

// The EQ with five sections playing: a 24 dB low cut, two bells and a high shelf.
void ownEq (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnEq> (state,
                                          [] (auto& eq)
                                          {
                                              quorlin::tolven::EqBlock s;
                                              // Read in step with the frequencies below: type 1 is
                                              // the low cut, 3 a bell and 5 the high shelf. Four
                                              // bands make five sections because the 24 dB cut
                                              // takes two.
                                              const int types[] = {1, 3, 3, 5};
                                              const float hz[] = {80.0f, 400.0f, 2500.0f, 8000.0f};
                                              for (int i = 0; i < 4; ++i)
                                              {
                                                  s.bands[i].on = true;
                                                  s.bands[i].type = types[i];
                                                  s.bands[i].hz = hz[i];
                                                  // 4 dB is a factor of 10^(4/20) = 1.585, the gain
                                                  // given to the juce_dsp bells and shelf below.
                                                  s.bands[i].gain = 4.0f;
                                              }
                                              eq.applySettings (s);
                                          });
}

// The same five sections as juce_dsp IIR filters in series.
struct JuceFiveSections
{
    using Filter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    // Filters 0 and 1 together form the 24 dB low cut. Their two Q values are those of a
    // fourth-order Butterworth filter split into second-order sections; equal Q values would bend
    // the response near 80 Hz.
    Filter filters[5];

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        using C = juce::dsp::IIR::Coefficients<float>;
        *filters[0].state = *C::makeHighPass (rate, 80.0f, 0.5411961f);
        *filters[1].state = *C::makeHighPass (rate, 80.0f, 1.306563f);
        *filters[2].state = *C::makePeakFilter (rate, 400.0f, 0.71f, 1.585f);
        *filters[3].state = *C::makePeakFilter (rate, 2500.0f, 0.71f, 1.585f);
        *filters[4].state = *C::makeHighShelf (rate, 8000.0f, 0.71f, 1.585f);
        // The coefficients are in place before this loop, so each filter can size its memory for
        // its order here and not in the first timed block.
        for (auto& f : filters)
            f.prepare (spec);
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        // Each filter replaces the samples in the context, so the next one reads its output and
        // the five run in series.
        for (auto& f : filters)
            f.process (context);
    }
};

void juceIirFilters (benchmark::State& state)
{
    JuceFiveSections filters;
    runJuceCounterpart (state, filters);
}

// The saturator at its defaults: soft curve at 6 dB, tone filter and DC blocker on.
void ownSaturator (benchmark::State& state)
{
    // The empty set-up leaves the kernel with the settings it was constructed with.
    runOwnEffect<quorlin::tolven::OwnSaturator> (state, [] (auto&) {});
}

void juceWaveShaper (benchmark::State& state)
{
    // The factor 1.9952623 is 10^(6/20), a drive of 6 dB into tanh. WaveShaper<float> holds a
    // plain function pointer by default, so the lambda can't capture anything and the gain is
    // written into it.
    juce::dsp::WaveShaper<float> shaper{[] (float x) { return std::tanh (1.9952623f * x); }};
    runJuceCounterpart (state, shaper);
}

// The reverb at its defaults but fully wet, so that both the mix and a core work on every block.
void ownReverb (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnReverb> (state,
                                              [] (auto& reverb)
                                              {
                                                  quorlin::tolven::ReverbBlock s;
                                                  // Full wet matches the wet level of 1 and dry level
                                                  // of 0 in juceReverb.
                                                  s.mix = 1.0f;
                                                  reverb.applySettings (s);
                                              });
}

void juceReverb (benchmark::State& state)
{
    // Room size, damping and width stay at the JUCE defaults; the levels alone are changed.
    juce::dsp::Reverb reverb;
    juce::dsp::Reverb::Parameters p;
    p.wetLevel = 1.0f;
    p.dryLevel = 0.0f;
    reverb.setParameters (p);
    runJuceCounterpart (state, reverb);
}

// The delay at its defaults (375 ms, feedback 0.35, mix 0.3) with both feedback cuts on: the plain form.
void ownDelay (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnDelay> (state,
                                             [] (auto& d)
                                             {
                                                 quorlin::tolven::DelayBlock s;
                                                 // Both cuts act on the feedback. The counterpart's
                                                 // loop has no filter, so this work is part of the
                                                 // difference between the two.
                                                 s.lowcut = 120.0f;
                                                 s.highcut = 6000.0f;
                                                 d.applySettings (s);
                                             });
}

// The same delay in a character mode: resonant biquads in the loop instead of the one-pole cuts.
void ownDelayCharacter (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnDelay> (state,
                                             [] (auto& d)
                                             {
                                                 quorlin::tolven::DelayBlock s;
                                                 // A delay mode of 2 picks the character form. The
                                                 // cuts are the same as in ownDelay, so the gap
                                                 // between these two results comes from the mode and
                                                 // its resonance.
                                                 s.delayMode = 2;
                                                 s.lowcut = 120.0f;
                                                 s.highcut = 6000.0f;
                                                 s.feedbackQ = 2.0f;
                                                 d.applySettings (s);
                                             });
}

// The modulation at its defaults: the plain chorus (0.8 Hz, amount 0.5, mix 0.5).
void ownModulation (benchmark::State& state)
{
    // The empty braces build a default settings block, so the defaults go through applySettings as
    // any other settings would.
    runOwnEffect<quorlin::tolven::OwnModulation> (state, [] (auto& m) { m.applySettings ({}); });
}

// The heaviest voicing: the ensemble of eight voices, each read cubically with two LFOs.
void ownModulationEnsemble (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnModulation> (state,
                                                  [] (auto& m)
                                                  {
                                                      quorlin::tolven::ModulationBlock s;
                                                      // The variant picks the ensemble and the voice count
                                                      // sets its load. Fields not named here, the mode
                                                      // among them, keep the defaults of the block.
                                                      s.variant = 11;
                                                      s.voices = 8;
                                                      s.delayTime = 12.0f;
                                                      s.lfo1Depth = 3.0f;
                                                      s.lfo2Rate = 0.3f;
                                                      s.lfo2Depth = 1.0f;
                                                      m.applySettings (s);
                                                  });
}

// A 32-stage all-pass phaser voicing with its loop solved without delay.
void ownModulationPhaserVoicing (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnModulation> (state,
                                                  [] (auto& m)
                                                  {
                                                      quorlin::tolven::ModulationBlock s;
                                                      s.mode = 2;
                                                      s.variant = 10;
                                                      s.feedback = 0.6f;
                                                      // The stage count drives the cost of this voicing.
                                                      // Its feedback of 0.6 is the one jucePhaser uses.
                                                      s.stages = 32;
                                                      s.modelVoicing = true; // voiced
                                                      s.field144 = true; // loop solved
                                                      m.applySettings (s);
                                                  });
}

void juceChorus (benchmark::State& state)
{
    // Rate, depth and mix carry the same numbers as the defaults named at ownModulation. The
    // centre delay is in milliseconds.
    juce::dsp::Chorus<float> chorus;
    chorus.setRate (0.8f);
    chorus.setDepth (0.5f);
    chorus.setCentreDelay (15.0f);
    chorus.setMix (0.5f);
    runJuceCounterpart (state, chorus);
}

void jucePhaser (benchmark::State& state)
{
    // This phaser has a fixed chain of six all-pass stages and no setting for more, so the
    // comparison with the 32-stage voicing isn't one of equal work.
    juce::dsp::Phaser<float> phaser;
    phaser.setRate (0.8f);
    phaser.setDepth (0.5f);
    phaser.setFeedback (0.6f);
    phaser.setMix (0.5f);
    runJuceCounterpart (state, phaser);
}

// juce::dsp::DelayLine with linear interpolation, wired as a feedback delay with a mix, per sample.
struct JuceFeedbackDelay
{
    // The constructor argument is the longest delay the line can hold, about 4.1 seconds, and
    // delaySamples has to stay within it. The delay played is 0.375 * 48000 = 18000 samples.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line{int (4.1 * rate)};
    float delaySamples = float (0.375 * rate), feedback = 0.35f, mix = 0.3f;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        // prepare gives the line its two channels, each with a read and write position of its own,
        // so process can finish one channel before it starts the next.
        line.prepare (spec);
        line.setDelay (delaySamples);
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        auto& block = context.getOutputBlock();
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        {
            float* samples = block.getChannelPointer (channel);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                const float x = samples[i];
                // The delayed sample is read before the new one is written, because the new one
                // contains it as feedback.
                const float y = line.popSample (int (channel));
                // With x = 1 and y = 0.5 the line takes in 1 + 0.35 * 0.5 = 1.175.
                line.pushSample (int (channel), x + feedback * y);
                // A blend from dry to wet: a mix of 0 gives x and a mix of 1 gives y. With x = 1,
                // y = 0.5 and a mix of 0.3 the output is 0.85.
                samples[i] = x + (y - x) * mix;
            }
        }
    }
};

void juceDelayLine (benchmark::State& state)
{
    JuceFeedbackDelay delay;
    runJuceCounterpart (state, delay);
}
// The de-esser at a low threshold, so that its band reduces on every block.
void ownDeEsser (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnDeEsser> (state,
                                               [] (auto& d)
                                               {
                                                   quorlin::tolven::DeEsserBlock s;
                                                   s.hz = 3000.0f;
                                                   // -40 dB is a level of 0.01, the same point at which
                                                   // JuceBandCompressor starts to reduce.
                                                   s.threshold = -40.0f;
                                                   d.applySettings (s);
                                               });
}

// A band-pass that drives a compressor on the whole signal: the de-esser's work in juce_dsp parts.
struct JuceBandCompressor
{
    // The IIR filter is mono, so each channel needs its own. The follower below keeps a separate
    // envelope per channel and serves both.
    juce::dsp::IIR::Filter<float> band[2];
    juce::dsp::BallisticsFilter<float> follower;
    std::vector<float> detected;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        for (auto& b : band)
        {
            // The band is centred on 3000 Hz, like the own de-esser's. The filters get their
            // coefficients before prepare, so their memory is sized there.
            b.coefficients = juce::dsp::IIR::Coefficients<float>::makeBandPass (spec.sampleRate, 3000.0, 1.4);
            b.prepare (spec);
        }
        follower.prepare (spec);
        // Times are in milliseconds: the envelope rises within about half a millisecond and falls
        // back far more slowly, which keeps the gain from following each cycle of the band.
        follower.setAttackTime (0.5f);
        follower.setReleaseTime (60.0f);
        detected.resize (spec.maximumBlockSize);
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        auto& block = context.getOutputBlock();
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        {
            float* samples = block.getChannelPointer (channel);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                const float b = band[channel].processSample (samples[i]);
                const float e = follower.processSample (int (channel), b);
                // Up to an envelope of 0.01 the gain is 1. Above that it falls as 0.01 / e, so
                // 0.02 gives 0.5, and from 0.025 upwards it rests at the floor of 0.4, about -8
                // dB. The test also keeps a zero envelope out of the division.
                const float g = e > 0.01f ? std::max (0.01f / e, 0.4f) : 1.0f;
                // Adds the change in the band instead of scaling the sample: with a gain of 0.5,
                // half of the band's signal is taken away and the rest of the spectrum stays. A
                // gain of 1 adds nothing.
                samples[i] += (g - 1.0f) * b;
            }
        }
    }
};

void juceBandCompressor (benchmark::State& state)
{
    JuceBandCompressor deEsser;
    runJuceCounterpart (state, deEsser);
}

// The tremolo at its defaults, stereo phase 180: two evaluations of the sine law per sample.
void ownTremolo (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnTremolo> (state,
                                               [] (auto& t)
                                               {
                                                   quorlin::tolven::TremoloBlock s;
                                                   // With the sides half a turn apart, one gain can't
                                                   // serve both channels.
                                                   s.phase = 180.0f;
                                                   t.applySettings (s);
                                               });
}

// juce::dsp::Oscillator driving a gain per sample and channel.
struct JuceTremolo
{
    // Built without a table size, so the oscillator calls std::sin for each sample instead of
    // looking values up.
    juce::dsp::Oscillator<float> wave{[] (float x) { return std::sin (x); }};

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        wave.prepare (spec);
        wave.setFrequency (4.0f);
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        auto& block = context.getOutputBlock();
        float* left = block.getChannelPointer (0);
        float* right = block.getChannelPointer (1);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            // The oscillator adds its wave to the input, so an input of 0 returns the bare wave.
            // It is advanced once per frame and shared by both sides, because a call per channel
            // would double its speed.
            const float w = wave.processSample (0.0f);
            // The gain swings between 0.5 and 1. At w = 1 the left side gets 1.0 and the right
            // 0.5, and at w = -1 the other way round, which is the opposite phase of the own
            // tremolo's 180 degrees.
            left[i] *= 0.75f + 0.25f * w;
            right[i] *= 0.75f - 0.25f * w;
        }
    }
};

void juceTremolo (benchmark::State& state)
{
    JuceTremolo tremolo;
    runJuceCounterpart (state, tremolo);
}

// The bitcrusher at its defaults (8 bits, hold 4).
void ownBitcrusher (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnBitcrusher> (state, [] (auto&) {});
}

void juceQuantiser (benchmark::State& state)
{
    // Rounds to steps of 1/128, which is 8 bits over the range from -1 to 1: 0.3 becomes 38 / 128
    // = 0.296875. The sample hold of the own effect has no equal here.
    juce::dsp::WaveShaper<float> shaper{[] (float x) { return std::round (x * 128.0f) / 128.0f; }};
    runJuceCounterpart (state, shaper);
}

// The transient shaper with both amounts on: two logarithms and one power per sample.
void ownTransientShaper (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnTransientShaper> (state,
                                                       [] (auto& t)
                                                       {
                                                           quorlin::tolven::TransientBlock s;
                                                           // Opposite signs, so the attack is raised and the
                                                           // sustain lowered, and neither amount is zero.
                                                           s.attack = 0.6f;
                                                           s.sustain = -0.4f;
                                                           t.applySettings (s);
                                                       });
}

void juceBallistics (benchmark::State& state)
{
    // Writes the envelope over the samples and applies no gain, so it covers just one part of what
    // the transient shaper does.
    juce::dsp::BallisticsFilter<float> follower;
    follower.setAttackTime (20.0f);
    follower.setReleaseTime (300.0f);
    runJuceCounterpart (state, follower);
}

// The multiband at its defaults: three Linkwitz-Riley bands, three compressors working.
void ownMultiband (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnMultiband> (state,
                                                 [] (auto& m) { m.applySettings (quorlin::tolven::MultibandBlock{}); });
}

// Three bands by juce::dsp::LinkwitzRileyFilter, each through a juce::dsp::Compressor, summed.
struct JuceMultiband
{
    // lowCut splits the signal at 200 Hz and highCut splits its upper part at 2500 Hz. lowAllPass
    // gives the low band the phase shift that the other two pick up in the second split.
    juce::dsp::LinkwitzRileyFilter<float> lowCut, highCut, lowAllPass;
    juce::dsp::Compressor<float> compressors[3];
    // Scratch space for the three bands. It is allocated in prepare so that process doesn't
    // allocate inside the timed loop.
    juce::AudioBuffer<float> bands[3];

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        for (auto* f : {&lowCut, &highCut, &lowAllPass})
            f->prepare (spec);
        lowCut.setCutoffFrequency (200.0f);
        highCut.setCutoffFrequency (2500.0f);
        // The type matters for the call that returns one value. The two splitting filters use the
        // call that returns low and high together, so they need no type.
        lowAllPass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
        lowAllPass.setCutoffFrequency (2500.0f);
        for (auto& c : compressors)
        {
            c.prepare (spec);
            c.setThreshold (-20.0f);
            c.setRatio (2.0f);
            c.setAttack (10.0f);
            c.setRelease (120.0f);
        }
        // Sized for the largest block of the spec; process must not be given more samples than
        // that.
        for (auto& b : bands)
            b.setSize (int (spec.numChannels), int (spec.maximumBlockSize));
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        auto& block = context.getOutputBlock();
        const int n = int (block.getNumSamples());
        for (int channel = 0; channel < 2; ++channel)
        {
            float* samples = block.getChannelPointer (size_t (channel));
            for (int i = 0; i < n; ++i)
            {
                float low = 0.0f, high = 0.0f, mid = 0.0f, top = 0.0f;
                // Low and high come from the same filter step, so the two halves stay aligned in
                // phase and add up to an all-pass version of the input.
                lowCut.processSample (channel, samples[i], low, high);
                highCut.processSample (channel, high, mid, top);
                // Without this all-pass the low band would be out of step with mid and top, and
                // the sum would no longer be even where the bands overlap.
                bands[0].setSample (channel, i, lowAllPass.processSample (channel, low));
                bands[1].setSample (channel, i, mid);
                bands[2].setSample (channel, i, top);
            }
        }
        for (int b = 0; b < 3; ++b)
        {
            // The view covers just the n samples written in this call, even where the buffer is
            // longer. Each band has its own compressor, so a loud low band doesn't turn the others
            // down.
            juce::dsp::AudioBlock<float> band (bands[b].getArrayOfWritePointers(), 2, size_t (n));
            compressors[b].process (juce::dsp::ProcessContextReplacing<float> (band));
        }
        for (int channel = 0; channel < 2; ++channel)
        {
            // The output is written after all three bands are finished, since the split above
            // still reads the input from the same memory.
            float* samples = block.getChannelPointer (size_t (channel));
            for (int i = 0; i < n; ++i)
                samples[i] =
                    bands[0].getSample (channel, i) + bands[1].getSample (channel, i) + bands[2].getSample (channel, i);
        }
    }
};

void juceMultiband (benchmark::State& state)
{
    JuceMultiband multiband;
    runJuceCounterpart (state, multiband);
}

// The utility with every stage at work: width, bass mono, DC filter and balance.
void ownUtility (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnUtility> (state,
                                               [] (auto& utility)
                                               {
                                                   quorlin::tolven::UtilityBlock s;
                                                   // Width, balance and both switches are moved off
                                                   // their neutral values so that each stage has
                                                   // something to do.
                                                   s.width = 1.5f;
                                                   s.bassmono = true;
                                                   s.dc = true;
                                                   s.balance = 0.2f;
                                                   utility.applySettings (s);
                                               });
}

// The limiter pushed 12 dB into its ceiling, with the low cut, soft clip and automatic release.
void ownLimiter (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnLimiter> (state,
                                               [] (auto& limiter)
                                               {
                                                   quorlin::tolven::LimiterBlock s;
                                                   s.gain = 12.0f;
                                                   // The trailing underscore is there because auto is a
                                                   // C++ keyword.
                                                   s.auto_ = true;
                                                   s.softClip = 1.0f;
                                                   s.lowCut = 30.0f;
                                                   limiter.applySettings (s);
                                               });
}

// The gate with the side-chain band-pass and a peak blend, so the whole detector runs.
void ownGate (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnGate> (state,
                                            [] (auto& gate)
                                            {
                                                quorlin::tolven::GateBlock s;
                                                s.sidechainHz = 1000.0f;
                                                // A share of 0.5 weighs the RMS and the peak level
                                                // equally, so the detector has to work out both.
                                                s.rmsShare = 0.5f;
                                                gate.applySettings (s);
                                            });
}

// The filter at 24 dB with resonance, drive, the LFO and the envelope all moving the cutoff.
void ownFilter (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnFilter> (state,
                                              [] (auto& filter)
                                              {
                                                  quorlin::tolven::FilterBlock s;
                                                  s.slope = true;
                                                  // Resonance, drive, LFO and envelope are all
                                                  // nonzero, so no part of the filter rests, and the
                                                  // cutoff moves from two sources at once.
                                                  s.resonance = 0.5f;
                                                  s.drive = 6.0f;
                                                  s.lfo = 0.5f;
                                                  s.env = 0.5f;
                                                  filter.applySettings (s);
                                              });
}

// The fifteen own effects in series at their defaults, as one track's chain of them plays.
struct OwnChainOfFifteen
{
    // Each member keeps its own state from block to block. The order of play is set by forEach,
    // not by the order of these declarations.
    quorlin::tolven::OwnReverb reverb;
    quorlin::tolven::OwnDelay delay;
    quorlin::tolven::OwnCompressor compressor;
    quorlin::tolven::OwnEq eq;
    quorlin::tolven::OwnSaturator saturator;
    quorlin::tolven::OwnModulation modulation;
    quorlin::tolven::OwnUtility utility;
    quorlin::tolven::OwnLimiter limiter;
    quorlin::tolven::OwnGate gate;
    quorlin::tolven::OwnFilter filter;
    quorlin::tolven::OwnDeEsser deEsser;
    quorlin::tolven::OwnTremolo tremolo;
    quorlin::tolven::OwnBitcrusher bitcrusher;
    quorlin::tolven::OwnTransientShaper transientShaper;
    quorlin::tolven::OwnMultiband multiband;

    // Calls visit once per effect with the kernel and a default settings block of its type.
    // prepare and process both go through here, so an effect added to this list is prepared and
    // played without a change in either.
    template <typename Visit>
    void forEach (Visit&& visit)
    {
        // The list runs in signal order, because in process each kernel gets what the one before
        // it left in the buffers. Moving a line changes the input, and so possibly the load, of
        // the effects after it.
        visit (reverb, quorlin::tolven::ReverbBlock{});
        visit (delay, quorlin::tolven::DelayBlock{});
        visit (compressor, quorlin::tolven::CompressorBlock{});
        visit (eq, quorlin::tolven::EqBlock{});
        visit (saturator, quorlin::tolven::SaturatorBlock{});
        visit (modulation, quorlin::tolven::ModulationBlock{});
        visit (utility, quorlin::tolven::UtilityBlock{});
        visit (limiter, quorlin::tolven::LimiterBlock{});
        visit (gate, quorlin::tolven::GateBlock{});
        visit (filter, quorlin::tolven::FilterBlock{});
        visit (deEsser, quorlin::tolven::DeEsserBlock{});
        visit (tremolo, quorlin::tolven::TremoloBlock{});
        visit (bitcrusher, quorlin::tolven::BitcrusherBlock{});
        visit (transientShaper, quorlin::tolven::TransientBlock{});
        visit (multiband, quorlin::tolven::MultibandBlock{});
    }

    void prepare (double sampleRate)
    {
        forEach (
            [sampleRate] (auto& kernel, const auto& defaults)
            {
                // Settings before prepare, the order runOwnEffect keeps for a single effect.
                kernel.applySettings (defaults);
                kernel.prepare (sampleRate);
            });
    }

    void process (float* left, float* right, int n) noexcept
    {
        // The settings block is ignored here: the defaults were applied in prepare, and applying
        // them again would add set-up work to each timed block.
        forEach ([left, right, n] (auto& kernel, const auto&) { kernel.process (left, right, n); });
    }
};

// The whole chain costs at most 2% of a 32-sample block at 48 kHz.
void ownChainOfFifteen (benchmark::State& state)
{
    // The set-up is empty because the chain applies the defaults in its own prepare. For a block
    // of 32 samples, 2% is about 13.3 microseconds for all fifteen effects.
    runOwnEffect<OwnChainOfFifteen> (state, [] (auto&) {});
}

} // namespace

// The argument reaches the runners as state.range (0) and is the block size. The short block shows
// the cost that comes once per block, which the long one spreads over eight times as many samples.
BENCHMARK (ownModulation)->Arg (32)->Arg (256);
BENCHMARK (ownModulationEnsemble)->Arg (32)->Arg (256);
BENCHMARK (ownModulationPhaserVoicing)->Arg (32)->Arg (256);
BENCHMARK (juceChorus)->Arg (32)->Arg (256);
BENCHMARK (jucePhaser)->Arg (32)->Arg (256);
BENCHMARK (ownDelay)->Arg (32)->Arg (256);
BENCHMARK (ownDelayCharacter)->Arg (32)->Arg (256);
BENCHMARK (juceDelayLine)->Arg (32)->Arg (256);
BENCHMARK (ownCompressor)->Arg (32)->Arg (256);
BENCHMARK (juceCompressor)->Arg (32)->Arg (256);
BENCHMARK (ownBiquadSection)->Arg (32)->Arg (256);
BENCHMARK (juceIirFilter)->Arg (32)->Arg (256);
BENCHMARK (ownEq)->Arg (32)->Arg (256);
BENCHMARK (juceIirFilters)->Arg (32)->Arg (256);
BENCHMARK (ownSaturator)->Arg (32)->Arg (256);
BENCHMARK (juceWaveShaper)->Arg (32)->Arg (256);
BENCHMARK (ownReverb)->Arg (32)->Arg (256);
BENCHMARK (juceReverb)->Arg (32)->Arg (256);
BENCHMARK (ownDeEsser)->Arg (32)->Arg (256);
BENCHMARK (juceBandCompressor)->Arg (32)->Arg (256);
BENCHMARK (ownTremolo)->Arg (32)->Arg (256);
BENCHMARK (juceTremolo)->Arg (32)->Arg (256);
BENCHMARK (ownBitcrusher)->Arg (32)->Arg (256);
BENCHMARK (juceQuantiser)->Arg (32)->Arg (256);
BENCHMARK (ownTransientShaper)->Arg (32)->Arg (256);
BENCHMARK (juceBallistics)->Arg (32)->Arg (256);
BENCHMARK (ownMultiband)->Arg (32)->Arg (256);
BENCHMARK (juceMultiband)->Arg (32)->Arg (256);
// From here on the benchmarks have no juce_dsp counterpart, so their result is the share of the
// block alone.
BENCHMARK (ownUtility)->Arg (32)->Arg (256);
BENCHMARK (ownLimiter)->Arg (32)->Arg (256);
BENCHMARK (ownGate)->Arg (32)->Arg (256);
BENCHMARK (ownFilter)->Arg (32)->Arg (256);
BENCHMARK (ownChainOfFifteen)->Arg (32)->Arg (256);

namespace
{
// Each own effect beside its counterpart, printed with their ratio after the run. Where the own
// effect stays dearer, the text says which part of its job costs it.
[[maybe_unused]] const int comparisonsAdded = []
{
    using quorlin::tolven::bench::addComparison;
    // The two names are plain strings that have to match the benchmark functions registered above.
    // The compiler doesn't check them, so a renamed function needs its entry changed too. One
    // counterpart may serve several own effects, as juceChorus does here and in the next entry.
    addComparison ({"ownModulation", "juceChorus", "glides its amount and feedback each sample"});
    addComparison ({"ownModulationEnsemble", "juceChorus",
                    "reads eight voices cubically, each on two LFOs, where the chorus reads one tap a side"});
    addComparison ({"ownModulationPhaserVoicing", "jucePhaser",
                    "runs 32 all-pass stages a side, its loop solved, where the phaser runs 6"});
    addComparison ({"ownDelay", "juceDelayLine", "glides both times and filters the feedback, ping-pong"});
    addComparison ({"ownDelayCharacter", "juceDelayLine", "resonant biquads in the feedback loop"});
    addComparison ({"ownCompressor", "juceCompressor", "a soft knee, and glides its mix and make-up"});
    addComparison ({"ownBiquadSection", "juceIirFilter", "sections in double precision"});
    addComparison ({"ownEq", "juceIirFilters", "double-precision sections whose coefficients glide every 16 samples"});
    addComparison ({"ownSaturator", "juceWaveShaper", "a tone filter and a DC blocker around the curve"});
    addComparison ({"ownReverb", "juceReverb",
                    "32 diffusion lines and an 8-line feedback network mixed by Hadamard matrices, where the "
                    "counterpart runs 8 combs and 4 all-passes a side"});
    addComparison ({"ownDeEsser", "juceBandCompressor", "a split band and a smoothed gain"});
    addComparison ({"ownTremolo", "juceTremolo", "glides each side's gain and ramps the depth"});
    // A null text means that no reason is given for this pair.
    addComparison ({"ownBitcrusher", "juceQuantiser", nullptr});
    addComparison ({"ownTransientShaper", "juceBallistics",
                    "two envelope followers and a logarithm a sample, where the counterpart is one follower"});
    addComparison ({"ownMultiband", "juceMultiband", "a soft knee and gliding gains on each band's compressor"});
    // The value itself carries nothing. It lets the lambda run as the initialiser of a constant,
    // so the pairs are added during static initialisation, without a call from elsewhere.
    return 0;
}();
} // namespace
