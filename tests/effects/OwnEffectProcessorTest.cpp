/*
 * Drives an OwnEffectProcessor block by block and compares what comes out with a computed gain,
 * the untouched input or a bare effect kernel fed the same samples. A test fills a
 * LiveDeviceStandIn, builds the processor from it and, where sound is played, calls prepareToPlay
 * before the first block. Flipping the processor's active flag between blocks then moves it
 * through playing, fading, emptying and resting. Blocks are processed in place, so the tests copy
 * the input first. The allocation counter is shared by the whole program, so it is reset right
 * before each measured stretch.
 */
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnCompressor.h"
#include "effects/OwnEq.h"
#include "effects/OwnFilter.h"
#include "effects/OwnGate.h"
#include "effects/OwnLimiter.h"
#include "effects/OwnReverb.h"
#include "effects/OwnSaturator.h"
#include "effects/OwnUtility.h"
#include "tests/support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// Allocations are counted by the shared counter of the test support, which replaces every form of
// new and delete in this program.
using quorlin::tolven::test::AudioThreadAllocations;

using namespace quorlin::tolven;

namespace
{
// A compressor that only raises the level (+6 dB, nothing reaches the threshold): wet is plainly
// not dry, and the effect has no tail.
LiveDeviceStandIn louder()
{
    LiveDeviceStandIn s;
    s.kind = OwnEffectKind::compressor;
    s.compressor.threshold = 0.0f;
    s.compressor.makeup = 6.0f;
    return s;
}

// Peaks at 0.25, about -12 dB. Channel c runs at c + 1 times the base frequency, so swapped or
// mixed channels show up. The offset shifts the phase: passing the samples already played joins
// blocks without a jump, while the same offset gives identical samples again.
juce::AudioBuffer<float> signal (int channels, int samples, int offset = 0)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, float (0.25 * std::sin (0.01 * (i + offset) * (c + 1))));
    return b;
}

// Overwrites the buffer with the result, so a caller that needs the input must copy it beforehand.
void play (OwnEffectProcessor& p, juce::AudioBuffer<float>& b)
{
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
}

// Plays blocks of silence-free signal until the processor's ramps have settled.
void settle (OwnEffectProcessor& p, int blockSize, int blocks = 4)
{
    for (int i = 0; i < blocks; ++i)
    {
        auto b = signal (2, blockSize);
        play (p, b);
    }
}
} // namespace

TEST (OwnEffectProcessor, SwitchingOffFadesOverTenMillisecondsThenPassesTheInputExactly)
{
    struct Case
    {
        // The rate handed to prepareToPlay; 0 is expected to behave like 48000, hence the same 480
        // samples.
        double rate;
        int fadeSamples;
    };
    for (const auto& c : {Case{48000.0, 480}, Case{96000.0, 960}, Case{0.0, 480}})
    {
        SCOPED_TRACE (c.rate);
        OwnEffectProcessor p (louder());
        p.prepareToPlay (c.rate, 4096);
        // Four blocks of 256 are 1024 samples, longer than even the 960-sample fade at 96 kHz, so
        // the switch below starts from a steady state.
        settle (p, 256);

        p.active = false;
        const auto in = signal (2, 4096, 77);
        auto out = in;
        play (p, out);

        const float g = std::pow (10.0f, 6.0f / 20.0f);
        for (int i = 0; i < 4096; ++i)
        {
            const float x = in.getSample (0, i);
            // The sample right at fadeSamples still goes through the tolerant branch; from the
            // next one on, the output has to equal the input bit for bit.
            if (i >= c.fadeSamples + 1)
            {
                ASSERT_EQ (out.getSample (0, i), x) << i;
                ASSERT_EQ (out.getSample (1, i), in.getSample (1, i)) << i;
            }
            else
            {
                // Wet share left after sample i. With 480 fade samples it is 479/480 at i = 0 and
                // 0 at i = 479; at i = 480 it would turn negative, so it is clamped below.
                const float share = 1.0f - float (i + 1) / float (c.fadeSamples);
                ASSERT_NEAR (out.getSample (0, i), x * (1.0f + std::max (share, 0.0f) * (g - 1.0f)), 2e-5f) << i;
            }
        }
        // Halfway through a linear fade the gain is the mean of dry and wet: g is about 1.995, so
        // about 1.498 is expected.
        EXPECT_NEAR (out.getSample (0, c.fadeSamples / 2) / in.getSample (0, c.fadeSamples / 2), (1.0f + g) / 2.0f,
                     0.01f);

        // A second block checks that the dry state lasts beyond the block in which the fade ended.
        auto next = signal (2, 512, 9);
        const auto expected = next;
        play (p, next);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (next.getSample (ch, i), expected.getSample (ch, i)) << "bit-exact while off";
    }
}

TEST (OwnEffectProcessor, SwitchingOnFadesFromDryToWet)
{
    OwnEffectProcessor p (louder());
    // Set before prepareToPlay, so the processor is off from its very first block and the later
    // switch is a true change from dry to wet.
    p.active = false;
    p.prepareToPlay (48000.0, 1024);
    settle (p, 1024);

    p.active = true;
    // The offset makes sample 0 about 0.0125 instead of zero; with a zero input the check of a dry
    // start would hold at any gain.
    const auto in = signal (1, 1024, 5);
    auto out = in;
    play (p, out);
    EXPECT_NEAR (out.getSample (0, 0), in.getSample (0, 0), 1e-4f) << "the fade starts dry";
    const float g = std::pow (10.0f, 6.0f / 20.0f);
    // Sample 1000 lies well past the 480 samples that ten milliseconds take at 48 kHz.
    EXPECT_NEAR (out.getSample (0, 1000), in.getSample (0, 1000) * g, 1e-4f) << "and ends on the effect";
}

TEST (OwnEffectProcessor, RestsAfterSixtySecondsOfSilenceAndWakesOnNewSettings)
{
    OwnEffectProcessor p (louder());
    p.prepareToPlay (2000.0, 500); // 60 s of this rate are 120000 samples
    settle (p, 500);
    p.active = false;

    auto blocksUntilResting = [&p]
    {
        int blocks = 0;
        // The limit of 1000 blocks ends the loop with a wrong count, rather than never, should the
        // processor not come to rest.
        while (!p.isResting() && blocks < 1000)
        {
            auto b = signal (2, 500, blocks);
            const auto in = b;
            play (p, b);
            // At 2000 Hz the fade takes 20 samples, so sample 250 is already dry even in the block
            // that fades.
            EXPECT_EQ (b.getSample (0, 250), in.getSample (0, 250));
            ++blocks;
        }
        return blocks;
    };

    // One block fades to dry, then 240 blocks of 500 silent samples make 120000.
    EXPECT_EQ (blocksUntilResting(), 241);

    EXPECT_TRUE (p.applySettings (louder()));
    auto b = signal (2, 500);
    // This block already counts as the first 500 silent samples, and no fade is needed because the
    // effect is still off. That leaves 239 of the 240 blocks for the count below.
    play (p, b);
    EXPECT_FALSE (p.isResting()) << "new settings make it run again";
    EXPECT_EQ (blocksUntilResting(), 239) << "until it has been silent for 60 s once more";

    p.active = true;
    play (p, b);
    EXPECT_FALSE (p.isResting()) << "switching on starts from the emptied effect";
}

TEST (OwnEffectProcessor, RateOfZeroEmptiesForSixtySecondsOf48k)
{
    OwnEffectProcessor p (louder());
    p.prepareToPlay (0.0, 4800);
    p.active = false;
    int samples = 0;
    // The same buffer is played over and over; its contents don't matter here, only the number of
    // samples until rest.
    auto b = signal (2, 4800);
    while (!p.isResting() && samples < 4000000)
    {
        play (p, b);
        samples += 4800;
    }
    EXPECT_EQ (samples, 2880000 + 4800) << "a 4800-sample block fades, then 2880000 silent samples";
}

TEST (OwnEffectProcessor, BlocksAllocateNothingInAnyState)
{
    auto s = louder();
    s.parts = {OwnEffectKind::compressor, OwnEffectKind::eq};
    OwnEffectProcessor p (s);
    p.prepareToPlay (1001.0, 256); // empties after 60060 samples
    // Three channel counts, all created before counting starts because building a buffer
    // allocates.
    auto stereo = signal (2, 256), mono = signal (1, 256), wide = signal (3, 256);
    juce::MidiBuffer midi;

    AudioThreadAllocations::reset();
    // Held in an optional so that counting can be ended by hand before the final checks, whose own
    // work must not be counted.
    std::optional<AudioThreadAllocations::Scope> counting;
    counting.emplace();
    // The volatile pointer keeps the compiler from dropping the new and delete pair, which it may
    // otherwise do.
    int* volatile probe = new int (3); // the counter itself must see allocations
    delete probe;
    ASSERT_EQ (AudioThreadAllocations::allocations(), 1);
    AudioThreadAllocations::reset();
    for (int i = 0; i < 600; ++i)
    {
        // Blocks 100 to 299 are too few to empty the effect: one fades and 199 give 50944 silent
        // samples, short of 60060. Switching on at 300 therefore interrupts the emptying.
        if (i == 100)
            p.active = false;
        if (i == 300)
            p.active = true;
        // From here 290 blocks remain. One fades and 235 more reach 60160 silent samples, so the
        // last blocks run at rest.
        if (i == 310)
            p.active = false;
        // Both conditionals choose between existing buffers of one type, so nothing is copied; a
        // copy would allocate and spoil the count.
        p.processBlock (i % 3 == 0 ? mono : (i % 3 == 1 ? stereo : wide), midi);
    }
    counting.reset();
    EXPECT_EQ (AudioThreadAllocations::allocations(), 0);
    EXPECT_TRUE (p.isResting()) << "the run went through every state";
}

TEST (OwnEffectProcessor, MonoBlockThroughTwoPartsGivesEachPartEqualSides)
{
    auto s = louder();
    s.compressor.threshold = -30.0f; // now it compresses, so a wrong right side would show
    s.parts = {OwnEffectKind::compressor, OwnEffectKind::eq};
    OwnEffectProcessor p (s);
    p.prepareToPlay (48000.0, 64);

    // Holds the compressor alone, so the eq at its default settings has to hand on every sample
    // bit for bit.
    OwnCompressor reference;
    reference.applySettings (s.compressor);
    reference.prepare (48000.0);

    for (int block = 0; block < 5; ++block)
    {
        auto b = signal (1, 200, block * 200); // longer than the work buffer: played in pieces
        // The kernel works on two sides, so the mono input is doubled; only the left result is
        // compared, as the block has one channel.
        std::vector<float> left (b.getReadPointer (0), b.getReadPointer (0) + 200), right = left;
        play (p, b);
        // Feeds the kernel in the pieces expected of the processor: 64, 64, 64 and a last one of 8
        // samples.
        for (int start = 0; start < 200; start += 64)
            reference.process (left.data() + start, right.data() + start, std::min (64, 200 - start));
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ (b.getSample (0, i), left[size_t (i)]) << block << " " << i;
    }
}

TEST (OwnEffectProcessor, FurtherChannelsPassUnchangedInEveryState)
{
    OwnEffectProcessor p (louder());
    p.prepareToPlay (1001.0, 256);
    // Off from block 50, the processor fades for one block and needs 235 more to empty, so over
    // 100 blocks are left to check at rest.
    for (int i = 0; i < 400; ++i)
    {
        if (i == 50)
            p.active = false;
        auto b = signal (4, 256, i);
        const auto in = b;
        play (p, b);
        // Channels 0 and 1 carry the effect; the ones from 2 on are sampled at every 17th
        // position.
        for (int c = 2; c < 4; ++c)
            for (int k = 0; k < 256; k += 17)
                ASSERT_EQ (b.getSample (c, k), in.getSample (c, k)) << i;
    }
    EXPECT_TRUE (p.isResting());
}

TEST (OwnEffectProcessor, LongerBlockThanPreparedWhileSwitching)
{
    OwnEffectProcessor p (louder());
    p.prepareToPlay (48000.0, 128);
    settle (p, 128);

    p.active = false;
    auto b = signal (2, 1000);
    const auto in = b;
    play (p, b);
    // A regular 480-sample fade would still be almost fully wet at sample 10, so equality shows
    // that the fade was skipped.
    EXPECT_EQ (b.getSample (0, 10), in.getSample (0, 10)) << "a crossfade in progress ends at once";

    // Made with the same offset as the block above, so the copy kept in "in" also serves as the
    // expected input for this block and the next.
    auto c = signal (2, 1000);
    play (p, c);
    EXPECT_FALSE (p.isResting()) << "too long to empty: passes dry without emptying";
    EXPECT_EQ (c.getSample (1, 999), in.getSample (1, 999));

    p.active = true;
    auto d = signal (2, 1000);
    play (p, d);
    // The exponent 0.3 is 6 dB divided by 20. Sample 500 also lies past a 480-sample fade, so full
    // gain is due here either way.
    EXPECT_NEAR (d.getSample (0, 500), in.getSample (0, 500) * std::pow (10.0f, 0.3f), 1e-4f)
        << "playing settled takes any length";
}

TEST (OwnEffectProcessor, SettingsOfTheSameKindAndPartsOnly)
{
    auto s = louder();
    s.parts = {OwnEffectKind::compressor, OwnEffectKind::eq};
    OwnEffectProcessor p (s);

    auto other = s;
    other.compressor.ratio = 8.0f;
    EXPECT_TRUE (p.applySettings (other));
    EXPECT_EQ (p.currentSettings().compressor.ratio, 8.0f);

    // This and the two refused settings below are copied from s, not from the accepted ones, so
    // they don't carry the ratio of 8 that has to survive.
    auto reordered = s;
    reordered.parts = {OwnEffectKind::eq, OwnEffectKind::compressor};
    EXPECT_FALSE (p.applySettings (reordered)) << "order counts";

    auto single = s;
    single.parts.clear();
    EXPECT_FALSE (p.applySettings (single));

    auto gate = s;
    gate.kind = OwnEffectKind::gate;
    gate.parts.clear();
    EXPECT_FALSE (p.applySettings (gate));
    EXPECT_EQ (p.currentSettings().compressor.ratio, 8.0f) << "refused settings change nothing";
}

TEST (OwnEffectProcessor, NamesSayWhatPlays)
{
    EXPECT_EQ (OwnEffectProcessor (louder()).getName(), "HALVERIN's Compressor");

    LiveDeviceStandIn reverb;
    reverb.kind = OwnEffectKind::reverb;
    EXPECT_EQ (OwnEffectProcessor (reverb).getName(), "HALVERIN's Reverb");
    LiveDeviceStandIn gate;
    gate.kind = OwnEffectKind::gate;
    EXPECT_EQ (OwnEffectProcessor (gate).getName(), "HALVERIN's Gate");
    LiveDeviceStandIn multiband;
    multiband.kind = OwnEffectKind::multiband;
    EXPECT_EQ (OwnEffectProcessor (multiband).getName(), "HALVERIN's Multiband Dynamics");

    // Left at its defaults, which name no effect. Such a processor still plays dry, yet refuses
    // even settings equal to its own.
    LiveDeviceStandIn nothing;
    OwnEffectProcessor empty (nothing);
    auto b = signal (2, 64);
    const auto in = b;
    empty.prepareToPlay (48000.0, 64);
    play (empty, b);
    EXPECT_EQ (b.getSample (0, 33), in.getSample (0, 33)) << "no effect: every block passes";
    EXPECT_FALSE (empty.applySettings (nothing));
}

TEST (OwnEffectProcessor, ForwardingSettingsStartSwitchedOff)
{
    LiveDeviceStandIn s = louder();
    s.forwardedKind = OwnEffectKind::compressor;
    s.kind = OwnEffectKind::forwarding;
    OwnEffectProcessor p (s);
    // Nothing here has touched the flag, so the constructor itself must have cleared it on seeing
    // the forwarding kind.
    EXPECT_FALSE (p.active.load());

    p.prepareToPlay (48000.0, 256);
    auto b = signal (2, 256);
    const auto in = b;
    play (p, b);
    // Sample 100 of the very first block is already dry: starting switched off involves no fade,
    // which would still be about 79% wet here.
    EXPECT_EQ (b.getSample (0, 100), in.getSample (0, 100));
}

TEST (OwnEffectProcessor, StateIsTheValuesFormAndComesBack)
{
    auto s = louder();
    s.compressor.ratio = 7.0f;
    s.compressor.knee = 31.65f; // a DAW row's knee, past the page's 18 dB
    OwnEffectProcessor from (s);
    juce::MemoryBlock state;
    from.getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    // Without a terminator, a reader has to rely on the size that is passed along with the data.
    EXPECT_NE (static_cast<const char*> (state.getData())[state.getSize() - 1], '\0') << "no terminating zero";

    OwnEffectProcessor to (louder());
    to.setStateInformation (state.getData(), int (state.getSize()));
    EXPECT_EQ (to.currentSettings().compressor.ratio, 7.0f);
    // Compared exactly: the value must survive writing and reading to the last bit, so a form that
    // rounds to fewer digits would fail.
    EXPECT_EQ (to.currentSettings().compressor.knee, 31.65f);

    // Three kinds of bad input: bytes that don't parse, a null pointer with a size, and good data
    // with a size of zero.
    to.setStateInformation ("not settings", 12);
    to.setStateInformation (nullptr, 10);
    to.setStateInformation (state.getData(), 0);
    EXPECT_EQ (to.currentSettings().compressor.ratio, 7.0f) << "unreadable state changes nothing";

    LiveDeviceStandIn gate;
    gate.kind = OwnEffectKind::gate;
    juce::MemoryBlock gateState;
    OwnEffectProcessor (gate).getStateInformation (gateState);
    to.setStateInformation (gateState.getData(), int (gateState.getSize()));
    EXPECT_EQ (effectiveKind (to.currentSettings()), OwnEffectKind::compressor) << "another kind's state is refused";
}

TEST (OwnEffectProcessor, BusLayoutsAndPluginFacts)
{
    OwnEffectProcessor p (louder());
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    // Matching sides are not enough, as 5.1 to 5.1 is refused; neither is a supported set on each
    // side, as mono to stereo is refused.
    const Case cases[] = {{Set::mono(), Set::mono(), true},
                          {Set::stereo(), Set::stereo(), true},
                          {Set::mono(), Set::stereo(), false},
                          {Set::create5point1(), Set::create5point1(), false}};
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.supported) << c.in.getDescription();
    }

    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_FALSE (p.hasEditor());
    EXPECT_EQ (p.createEditor(), nullptr);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getBypassParameter(), nullptr);
}

namespace
{
// Plays the settings through a processor and through the bare kernel side by side; both must agree
// sample for sample, and the processor's blocks allocate nothing.
template <typename Kernel, typename Block>
void expectProcessorPlaysKernel (const LiveDeviceStandIn& s, const Block& block)
{
    // Kernel is named by the caller, while Block is deduced. The block must be the member of s
    // that belongs to its kind, or the two sides play different settings.
    OwnEffectProcessor p (s);
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.getName().contains ("not built"), false) << p.getName();

    Kernel reference;
    reference.applySettings (block);
    reference.prepare (48000.0);

    bool changed = false;
    for (int i = 0; i < 8; ++i)
    {
        auto b = signal (2, 256, i * 256);
        const auto in = b;
        // Copies for the kernel, which also works in place. They are made before the counter is
        // reset, since vectors allocate.
        std::vector<float> left (in.getReadPointer (0), in.getReadPointer (0) + 256);
        std::vector<float> right (in.getReadPointer (1), in.getReadPointer (1) + 256);
        AudioThreadAllocations::reset();
        {
            // The inner braces end counting before the checks run.
            const AudioThreadAllocations::Scope counting;
            play (p, b);
        }
        EXPECT_EQ (AudioThreadAllocations::allocations(), 0) << p.getName();
        reference.process (left.data(), right.data(), 256);
        for (int k = 0; k < 256; ++k)
        {
            ASSERT_EQ (b.getSample (0, k), left[size_t (k)]) << p.getName() << " " << i << " " << k;
            ASSERT_EQ (b.getSample (1, k), right[size_t (k)]) << p.getName() << " " << i << " " << k;
            // Guards against an empty match: two sides that both pass the input untouched would
            // agree as well.
            changed = changed || b.getSample (0, k) != in.getSample (0, k);
        }
    }
    EXPECT_TRUE (changed) << p.getName() << " changes the sound";

    // A reset at the prepared rate takes no new memory either (the reverb prepares itself again).
    AudioThreadAllocations::reset();
    {
        const AudioThreadAllocations::Scope counting;
        p.reset();
    }
    EXPECT_EQ (AudioThreadAllocations::allocations(), 0) << p.getName();
}
} // namespace

TEST (OwnEffectProcessor, PlaysTheEqSaturatorAndReverbKernelsOnTheirBlocks)
{
    LiveDeviceStandIn eq;
    eq.kind = OwnEffectKind::eq;
    eq.eq.bands[0].on = true;
    eq.eq.bands[0].gain = 6.0f;
    expectProcessorPlaysKernel<OwnEq> (eq, eq.eq);

    LiveDeviceStandIn saturator;
    saturator.kind = OwnEffectKind::saturator;
    saturator.saturator.drive = 18.0f;
    expectProcessorPlaysKernel<OwnSaturator> (saturator, saturator.saturator);

    LiveDeviceStandIn reverb;
    reverb.kind = OwnEffectKind::reverb;
    // The eight blocks last only about 43 ms at 48 kHz, so no predelay should push the wet sound
    // back.
    reverb.reverb.predelay = 0.0f;
    reverb.reverb.mix = 0.6f;
    expectProcessorPlaysKernel<OwnReverb> (reverb, reverb.reverb);
}

TEST (OwnEffectProcessor, PlaysTheUtilityLimiterGateAndFilterKernelsOnTheirBlocks)
{
    LiveDeviceStandIn utility;
    utility.kind = OwnEffectKind::utility;
    utility.utility.gain = 6.0f;
    // Width acts on the difference between the sides, which exists because the test signal's
    // channels differ.
    utility.utility.width = 2.0f;
    expectProcessorPlaysKernel<OwnUtility> (utility, utility.utility);

    LiveDeviceStandIn limiter;
    limiter.kind = OwnEffectKind::limiter;
    // Raises the 0.25 peak by a factor of about 15.8 to nearly 4, so the limiter has plenty to
    // hold down.
    limiter.limiter.gain = 24.0f;
    expectProcessorPlaysKernel<OwnLimiter> (limiter, limiter.limiter);

    LiveDeviceStandIn gate;
    gate.kind = OwnEffectKind::gate;
    // The signal peaks near -12 dB and so stays below this threshold throughout.
    gate.gate.threshold = 0.0f;
    expectProcessorPlaysKernel<OwnGate> (gate, gate.gate);

    LiveDeviceStandIn filter;
    filter.kind = OwnEffectKind::filter;
    // At 48 kHz the test signal lies at about 76 Hz on the left and 153 Hz on the right, both
    // below this frequency; the left side must still come out changed.
    filter.filter.hz = 500.0f;
    filter.filter.resonance = 0.6f;
    expectProcessorPlaysKernel<OwnFilter> (filter, filter.filter);
}
