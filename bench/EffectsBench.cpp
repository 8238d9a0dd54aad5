#include "effects/FilterBands.h"
#include "effects/OwnCompressor.h"
#include "effects/OwnDelay.h"
#include "effects/OwnEq.h"
#include "effects/OwnFilter.h"
#include "effects/OwnGate.h"
#include "effects/OwnLimiter.h"
#include "effects/OwnReverb.h"
#include "effects/OwnSaturator.h"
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
constexpr double rate = 48000.0;

// A steady test signal, loud enough to keep the dynamics working.
struct StereoBlock
{
    explicit StereoBlock (int size) : left (size_t (size)), right (size_t (size)), source (size_t (size) * 64)
    {
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = float (0.7 * std::sin (0.05 * double (i)) + 0.2 * std::sin (0.31 * double (i)));
    }

    // Fresh input each block, so that no effect runs on its own output.
    void refill (int block)
    {
        const size_t offset = size_t (block % 64) * left.size();
        std::copy_n (source.begin() + std::ptrdiff_t (offset), left.size(), left.begin());
        std::copy_n (source.begin() + std::ptrdiff_t (offset), left.size(), right.begin());
    }

    std::vector<float> left, right, source;
};

// Labels the result with the time of one block as a percentage of the block's period.
void reportShare (benchmark::State& state, int blockSize, std::chrono::steady_clock::time_point start)
{
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const double period = double (blockSize) / rate;
    const double share = state.iterations() > 0 ? seconds / double (state.iterations()) / period : 0.0;
    char label[96];
    std::snprintf (label, sizeof (label), "%.4f%% of the %.3f ms block", share * 100.0, period * 1000.0);
    state.SetLabel (label);
}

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
        block.refill (n++);
        kernel.process (block.left.data(), block.right.data(), blockSize);
        benchmark::DoNotOptimize (block.left.data());
        benchmark::ClobberMemory();
    }
    reportShare (state, blockSize, start);
}

template <typename Processor>
void runJuceCounterpart (benchmark::State& state, Processor& processor)
{
    const int blockSize = int (state.range (0));
    processor.prepare ({rate, juce::uint32 (blockSize), 2});
    StereoBlock block (blockSize);
    float* channels[] = {block.left.data(), block.right.data()};
    juce::dsp::AudioBlock<float> audio (channels, 2, size_t (blockSize));
    int n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        block.refill (n++);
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
                                                      s.threshold = -24.0f;
                                                      c.applySettings (s);
                                                  });
}

void juceCompressor (benchmark::State& state)
{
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
    quorlin::tolven::BiquadSection section;

    void prepare (double sampleRate)
    {
        quorlin::tolven::EqBand band;
        band.on = true;
        band.type = 3;
        band.hz = 1000.0f;
        band.gain = 6.0f;
        band.q = 1.0f;
        quorlin::tolven::BiquadSection sections[4];
        quorlin::tolven::designBandSections (band, sampleRate, sections);
        section.setCoefficients (sections[0]);
    }

    void process (float* left, float* right, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            left[i] = float (section.process (left[i], 0));
            right[i] = float (section.process (right[i], 1));
        }
    }
};

void ownBiquadSection (benchmark::State& state)
{
    runOwnEffect<OwnBellBand> (state, [] (auto&) {});
}

void juceIirFilter (benchmark::State& state)
{
    using Filter = juce::dsp::IIR::Filter<float>;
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
                                              const int types[] = {1, 3, 3, 5};
                                              const float hz[] = {80.0f, 400.0f, 2500.0f, 8000.0f};
                                              for (int i = 0; i < 4; ++i)
                                              {
                                                  s.bands[i].on = true;
                                                  s.bands[i].type = types[i];
                                                  s.bands[i].hz = hz[i];
                                                  s.bands[i].gain = 4.0f;
                                              }
                                              eq.applySettings (s);
                                          });
}

// The same five sections as juce_dsp IIR filters in series.
struct JuceFiveSections
{
    using Filter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    Filter filters[5];

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        using C = juce::dsp::IIR::Coefficients<float>;
        *filters[0].state = *C::makeHighPass (rate, 80.0f, 0.5411961f);
        *filters[1].state = *C::makeHighPass (rate, 80.0f, 1.306563f);
        *filters[2].state = *C::makePeakFilter (rate, 400.0f, 0.71f, 1.585f);
        *filters[3].state = *C::makePeakFilter (rate, 2500.0f, 0.71f, 1.585f);
        *filters[4].state = *C::makeHighShelf (rate, 8000.0f, 0.71f, 1.585f);
        for (auto& f : filters)
            f.prepare (spec);
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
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
    runOwnEffect<quorlin::tolven::OwnSaturator> (state, [] (auto&) {});
}

void juceWaveShaper (benchmark::State& state)
{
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
                                                  s.mix = 1.0f;
                                                  reverb.applySettings (s);
                                              });
}

void juceReverb (benchmark::State& state)
{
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
                                                 s.delayMode = 2;
                                                 s.lowcut = 120.0f;
                                                 s.highcut = 6000.0f;
                                                 s.feedbackQ = 2.0f;
                                                 d.applySettings (s);
                                             });
}

// juce::dsp::DelayLine with linear interpolation, wired as a feedback delay with a mix, per sample.
struct JuceFeedbackDelay
{
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line{int (4.1 * rate)};
    float delaySamples = float (0.375 * rate), feedback = 0.35f, mix = 0.3f;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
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
                const float y = line.popSample (int (channel));
                line.pushSample (int (channel), x + feedback * y);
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

// The utility with every stage at work: width, bass mono, DC filter and balance.
void ownUtility (benchmark::State& state)
{
    runOwnEffect<quorlin::tolven::OwnUtility> (state,
                                               [] (auto& utility)
                                               {
                                                   quorlin::tolven::UtilityBlock s;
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
                                                  s.resonance = 0.5f;
                                                  s.drive = 6.0f;
                                                  s.lfo = 0.5f;
                                                  s.env = 0.5f;
                                                  filter.applySettings (s);
                                              });
}
} // namespace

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
BENCHMARK (ownUtility)->Arg (32)->Arg (256);
BENCHMARK (ownLimiter)->Arg (32)->Arg (256);
BENCHMARK (ownGate)->Arg (32)->Arg (256);
BENCHMARK (ownFilter)->Arg (32)->Arg (256);
