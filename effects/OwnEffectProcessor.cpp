/*
 * Runs one or more effect kernels in series over audio blocks and fades between their output and
 * the dry input when `active` changes. The constructor builds the kernels from the settings'
 * parts; later settings reach those same kernels only while kind and parts stay equal.
 * applySettings fills the kernels' inboxes first and raises `generation` last, and processBlock
 * reads that number to leave its rest. prepareToPlay has to run before the first block, because it
 * sizes the dry copies and the mono scratch. State is saved as the values form and comes back
 * through applySettings.
 */
#include "effects/OwnEffectProcessor.h"

#include "app/base/Utf8Text.h"
#include "effects/OwnBitcrusher.h"
#include "effects/OwnCompressor.h"
#include "effects/OwnDeEsser.h"
#include "effects/OwnDelay.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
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

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
// Pairs a kernel type with the member pointer to its block, so the holder can pick its own block
// out of a full settings object: kind 3 builds an OwnDelay that reads `settings.delay`. A new kind
// needs a case here as well as a higher lastOwnEffectKind; without the case the result is null and
// the constructor drops the whole chain.
std::unique_ptr<OwnEffectProcessor::Effect> makeEffectHolder (int kind)
{
    if (kind < firstOwnEffectKind || kind > lastOwnEffectKind)
        return nullptr;
    switch (ownEffectKindOf (kind))
    {
    case OwnEffectKind::reverb:
        return std::make_unique<OwnEffectProcessor::Holder<OwnReverb, ReverbBlock>> (&LiveDeviceStandIn::reverb);
    case OwnEffectKind::delay:
        return std::make_unique<OwnEffectProcessor::Holder<OwnDelay, DelayBlock>> (&LiveDeviceStandIn::delay);
    case OwnEffectKind::compressor:
        return std::make_unique<OwnEffectProcessor::Holder<OwnCompressor, CompressorBlock>> (
            &LiveDeviceStandIn::compressor);
    case OwnEffectKind::eq:
        return std::make_unique<OwnEffectProcessor::Holder<OwnEq, EqBlock>> (&LiveDeviceStandIn::eq);
    case OwnEffectKind::saturator:
        return std::make_unique<OwnEffectProcessor::Holder<OwnSaturator, SaturatorBlock>> (
            &LiveDeviceStandIn::saturator);
    case OwnEffectKind::modulation:
        return std::make_unique<OwnEffectProcessor::Holder<OwnModulation, ModulationBlock>> (
            &LiveDeviceStandIn::modulation);
    case OwnEffectKind::deEsser:
        return std::make_unique<OwnEffectProcessor::Holder<OwnDeEsser, DeEsserBlock>> (&LiveDeviceStandIn::deEsser);
    case OwnEffectKind::tremolo:
        return std::make_unique<OwnEffectProcessor::Holder<OwnTremolo, TremoloBlock>> (&LiveDeviceStandIn::tremolo);
    case OwnEffectKind::bitcrusher:
        return std::make_unique<OwnEffectProcessor::Holder<OwnBitcrusher, BitcrusherBlock>> (
            &LiveDeviceStandIn::bitcrusher);
    case OwnEffectKind::transient:
        return std::make_unique<OwnEffectProcessor::Holder<OwnTransientShaper, TransientBlock>> (
            &LiveDeviceStandIn::transient);
    case OwnEffectKind::multiband:
        return std::make_unique<OwnEffectProcessor::Holder<OwnMultiband, MultibandBlock>> (
            &LiveDeviceStandIn::multiband);
    case OwnEffectKind::utility:
        return std::make_unique<OwnEffectProcessor::Holder<OwnUtility, UtilityBlock>> (&LiveDeviceStandIn::utility);
    case OwnEffectKind::limiter:
        return std::make_unique<OwnEffectProcessor::Holder<OwnLimiter, LimiterBlock>> (&LiveDeviceStandIn::limiter);
    case OwnEffectKind::gate:
        return std::make_unique<OwnEffectProcessor::Holder<OwnGate, GateBlock>> (&LiveDeviceStandIn::gate);
    case OwnEffectKind::filter:
        return std::make_unique<OwnEffectProcessor::Holder<OwnFilter, FilterBlock>> (&LiveDeviceStandIn::filter);
    default:
        break;
    }
    return nullptr;
}

bool OwnEffectProcessor::kindHasSound (OwnEffectKind k) noexcept
{
    const auto number = numberOf (k);
    return number >= firstOwnEffectKind && number <= lastOwnEffectKind;
}

OwnEffectProcessor::OwnEffectProcessor (const LiveDeviceStandIn& s)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      kind (effectiveKind (s)), settings (s)
{
    // A single effect gives a list of one, so the size check below works alike for one effect and
    // for a chain. An empty list leaves `effects` empty, and processBlock then returns at once.
    parts = partsOf (s);
    for (const auto part : parts)
        if (auto holder = makeEffectHolder (numberOf (part)))
            effects.push_back (std::move (holder));

    // A part of no known kind: the whole processor passes every block unchanged.
    if (effects.size() < parts.size())
        effects.clear();

    for (auto& effect : effects)
        effect->applySettings (s);

    name = nameOf (s);
    // Forwarding settings stand for a device that the DAW has switched off: they start dry.
    active.store (s.kind != OwnEffectKind::forwarding, std::memory_order_relaxed);
    // Gain starts at the end that matches `active`, so the first block does not fade unless the
    // switch moves in between.
    gain = active.load (std::memory_order_relaxed) ? 1.0f : 0.0f;
}

OwnEffectProcessor::~OwnEffectProcessor() = default;

juce::String OwnEffectProcessor::nameOf (const LiveDeviceStandIn& s) const
{
    return standInKindName (s);
}

bool OwnEffectProcessor::applySettings (const LiveDeviceStandIn& s)
{
    // All refusals come before the first write. Parts are compared in order, because the kernels
    // were built in that order: a compressor-then-EQ processor refuses EQ-then-compressor.
    if (effects.empty() || effectiveKind (s) != kind || partsOf (s) != parts)
        return false;

    for (auto& effect : effects)
        effect->applySettings (s);
    name = nameOf (s);
    // processBlock never reads this copy; it serves currentSettings and the saved state.
    settings = s;
    // After the inboxes: a resting processor that sees the new generation runs again.
    generation.fetch_add (1, std::memory_order_release);
    return true;
}

const juce::String OwnEffectProcessor::getName() const
{
    return "HALVERIN's " + name;
}

void OwnEffectProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // At least one sample, so that a maximum of 0 still gives runEffects a scratch it can step by.
    const size_t n = size_t (maximumExpectedSamplesPerBlock < 2 ? 1 : maximumExpectedSamplesPerBlock);
    work.assign (n, 0.0f);
    dry[0].assign (n, 0.0f);
    dry[1].assign (n, 0.0f);

    const double r = sampleRate > 1000.0 ? sampleRate : 48000.0;
    // One step per sample covers 0 to 1 in 10 ms: 1/480 at 48000 Hz, 1/441 at 44100 Hz.
    gainStep = float (1.0 / (r * 0.01));
    gain = active.load (std::memory_order_relaxed) ? 1.0f : 0.0f;
    // One minute of unbroken silence, 2880000 samples at 48000 Hz, so a shorter gap between echoes
    // does not pass for an empty effect.
    flushLimit = std::int64_t (std::ceil (r * 60.0));
    silentSamples = 0;
    flushed = false;

    for (auto& effect : effects)
        effect->prepare (sampleRate);
}

void OwnEffectProcessor::releaseResources()
{
    for (auto& effect : effects)
        effect->reset();
}

void OwnEffectProcessor::reset()
{
    for (auto& effect : effects)
        effect->reset();
    // Ends a running fade at once; the next block starts settled.
    gain = active.load (std::memory_order_relaxed) ? 1.0f : 0.0f;
    silentSamples = 0;
    flushed = false;
    std::fill (dry[0].begin(), dry[0].end(), 0.0f);
    std::fill (dry[1].begin(), dry[1].end(), 0.0f);
}

void OwnEffectProcessor::runEffects (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (buffer.getNumChannels() >= 2)
    {
        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);
        // Works in place: each effect takes the result of the one before it. Channels after the
        // second are left alone.
        for (auto& effect : effects)
            effect->process (left, right, numSamples);
        return;
    }

    // One channel: every effect hears it on both sides; the right result is thrown away.
    if (work.empty())
        return;
    float* mono = buffer.getWritePointer (0);
    // With an empty scratch this would be 0 and the loop would never advance, hence the return
    // above. For a scratch of 512, a block of 1200 runs as 512, 512 and 176.
    const int piece = int (work.size());
    for (int start = 0; start < numSamples; start += piece)
    {
        const int length = std::min (piece, numSamples - start);
        for (auto& effect : effects)
        {
            // Copied again for each effect, because the one before has rewritten both sides and
            // only the mono result counts.
            std::copy_n (mono + start, length, work.data());
            effect->process (mono + start, work.data(), length);
        }
    }
}

void OwnEffectProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    if (effects.empty() || n <= 0 || buffer.getNumChannels() <= 0)
        return;

    const float target = active.load (std::memory_order_relaxed) ? 1.0f : 0.0f;
    const int m = std::min (buffer.getNumChannels(), 2);
    // A block longer than announced would overrun the dry copies, and growing them here would
    // allocate on the audio thread.
    const bool fitsDryCopies = size_t (n) <= dry[0].size();

    // The acquire pairs with the release in applySettings: a block that sees the new number also
    // sees the inbox writes made before it. Several changes between two blocks count as one.
    const int g = generation.load (std::memory_order_acquire);
    if (g != seenGeneration)
    {
        seenGeneration = g;
        silentSamples = 0;
        flushed = false;
    }

    if (gain != target)
    {
        // The effect takes in sound during a fade, so an earlier count of silence no longer holds.
        silentSamples = 0;
        flushed = false;

        if (!fitsDryCopies)
        {
            // Without room for a dry copy there is nothing to blend with, so the switch jumps
            // instead of fading.
            gain = target;
            if (target == 1.0f)
                runEffects (buffer, n);
            return;
        }

        for (int c = 0; c < m; ++c)
            std::copy_n (buffer.getReadPointer (c), n, dry[c].data());
        runEffects (buffer, n);

        float* channels[2] = {buffer.getWritePointer (0), m > 1 ? buffer.getWritePointer (1) : nullptr};
        for (int i = 0; i < n; ++i)
        {
            // Moves one step and lands exactly on the target, which lets the `gain != target` test
            // end the fade: from 0.999 the step up would give about 1.001, so 1 is taken. A switch
            // flipped back halfway goes on from the present gain.
            const float up = gain + gainStep, down = gain - gainStep;
            gain = target > up ? up : (target < down ? down : target);
            for (int c = 0; c < m; ++c)
                channels[c][i] = dry[c][size_t (i)] + gain * (channels[c][i] - dry[c][size_t (i)]);
        }
        return;
    }

    if (target == 1.0f)
    {
        runEffects (buffer, n);
        return;
    }

    // Switched off and settled: empty the effect on silence, keep the input, then rest.
    if (flushed || !fitsDryCopies)
        return;

    // The input is kept aside and the effect hears zeros, so no old tail is left to sound at the
    // next switch-on.
    for (int c = 0; c < m; ++c)
    {
        std::copy_n (buffer.getReadPointer (c), n, dry[c].data());
        buffer.clear (c, 0, n);
    }
    runEffects (buffer, n);

    bool silent = true;
    for (int c = 0; c < m && silent; ++c)
    {
        const float* samples = buffer.getReadPointer (c);
        // The negated test counts NaN as sound, since any comparison with NaN is false.
        for (int i = 0; i < n; ++i)
            if (!(std::abs (samples[i]) < 1e-7f))
            {
                silent = false;
                break;
            }
    }
    // One louder sample starts the count again. In blocks of 512 at 48000 Hz the limit takes 5625
    // silent blocks.
    silentSamples = silent ? silentSamples + n : 0;
    if (silentSamples >= flushLimit)
        flushed = true;

    for (int c = 0; c < m; ++c)
        buffer.copyFrom (c, 0, dry[c].data(), n);
}

void OwnEffectProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto text = settingsToValuesJson (settings);
    destination.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void OwnEffectProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;
    // Starting from the present settings lets values missing in the text stay as they are.
    auto copy = settings;
    if (settingsFromValuesJson (copy, textOfUtf8Bytes (data, (size_t)sizeInBytes)))
        applySettings (copy);
}

bool OwnEffectProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Both sides must match because the block is processed in place.
    const auto in = layouts.getMainInputChannelSet(), out = layouts.getMainOutputChannelSet();
    return in == out && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}
} // namespace quorlin::tolven
