/*
 * Holds the settings of the effects as flat structs, one per effect, with no code that reads or
 * checks them. A default-built block is that effect's default setting. Ranges stand in comments
 * alone, so a value outside them passes through these types unchanged. DelayBlock, for one, goes
 * into OwnDelay's inbox on the message thread and is taken up on the audio thread. EqBand,
 * DelayTap and MultibandBand are nested inside larger blocks, so a size change in one of them
 * moves the fields behind it.
 */
#pragma once

#include <cstdint>

namespace quorlin::tolven
{

// The fifteen settings blocks of the own effects. Each is a plain little-endian image of 32-bit
// floats, 32-bit ints and one-byte bools (0 or 1) at their natural alignment; the image is
// saved byte for byte, so every offset and default is fixed (checked in SettingsBlockImages.cpp).
// Alignment gaps are explicit members that stay zero, so a copy is a copy of every byte.
// Fields named after their offset carry values that only an effect's processing uses.
// Plain data: whoever owns the settings decides which thread touches them.

/** One filter band: an EQ band in the settings, or a filter an effect fills on the fly. */
struct EqBand
{
    bool on = false;
    std::uint8_t padding1[3]{};
    std::int32_t type = 3; // 0..16, the band types of the parameter table
    float hz = 1000.0f;
    float gain = 0.0f;
    float q = 0.71f;
    float qScale = 1.0f;
    std::int32_t extraSections = 0; // 0..3
    bool matchedFirstOrder = false;
    // The bool before it sits at byte 28, so three bytes are needed to bring shelfQ to 32, a
    // multiple of four. The number in a padding name is its own offset, here 29.
    std::uint8_t padding29[3]{};
    float shelfQ = 0.0f;
    float extraQ = 0.0f;
    bool matched = false;
    // Tail padding counts too: it brings the band to 44 bytes, the step from one band to the next
    // in EqBlock's array.
    std::uint8_t padding41[3]{};
};

// 72 bytes: seventeen four-byte fields fill 0 to 67, then one bool at 68 and its three padding
// bytes.
struct ReverbBlock
{
    float decay = 2.0f;
    float predelay = 20.0f;
    float room = 0.5f; // a position; the parameter shows it as a room size
    float damping = 5200.0f;
    float lowcut = 150.0f;
    float mix = 0.3f;
    std::int32_t mode = 0; // 0..2
    float inputHighCut = 0.0f;
    float dampingShelfGain = 0.0f;
    float outputGain = 1.0f;
    float toneHz = 0.0f;
    float toneGain = 0.0f;
    float width = 1.0f;
    float modDepth = 0.0f;
    float modRate = 0.0f;
    float decayScale = 0.0f;
    float decayExponent = 1.0f;
    bool equalPowerMix = false;
    std::uint8_t padding69[3]{};
};

// Three floats, 12 bytes, with no defaults of their own: a local DelayTap declared without braces
// holds indeterminate values. DelayBlock fills its taps in the order time, level, pan.
struct DelayTap
{
    float time;
    float level;
    float pan;
};

struct DelayBlock
{
    // delayDefaultTimeMs in OwnDelay.h repeats this 375 ms for times that are not a number. Change
    // both together, or such a time no longer plays the default.
    float left = 375.0f;
    float right = 375.0f;
    float feedback = 0.35f;
    float lowcut = 0.0f;
    float highcut = 0.0f;
    bool pingpong = false;
    std::uint8_t padding21[3]{};
    float mix = 0.3f;
    std::int32_t delayMode = 0; // 0..5
    float wetLeft = 1.0f;
    float wetRight = 1.0f;
    float outputLevel = 1.0f;
    float crossFeed = -1.0f;
    // The count includes the main echo: 1 plays no extra tap, 3 adds tap2 and tap3, and 4 adds
    // tap4 as well. The unused taps still keep their values in the image.
    std::int32_t taps = 1; // 1..4
    DelayTap tap2{250.0f, 0.7f, -0.5f};
    DelayTap tap3{500.0f, 0.5f, 0.5f};
    DelayTap tap4{750.0f, 0.35f, 0.0f};
    float feedbackQ = 0.0f;
    // Selects the form with two or three separate lines, whose times, feedbacks, cuts, levels and
    // pans delayLineVoices collects from this block.
    bool lines = false;
    std::uint8_t padding93[3]{};
    float line2Feedback = 0.0f;
    float line2LowCut = 0.0f;
    float line2HighCut = 0.0f;
    // Pans run from -1 to 1, so the defaults put the first two lines at opposite ends, while
    // line3Pan starts in the middle.
    float line1Pan = -1.0f;
    float line2Pan = 1.0f;
    // Doubles as the third line's switch: at the default 0 delayLineVoices returns 2, at 400 it
    // returns 3. A negative or non-finite time also leaves two lines.
    float line3Time = 0.0f;
    float line3Feedback = 0.0f;
    float line3LowCut = 0.0f;
    float line3HighCut = 0.0f;
    float line3Level = 1.0f;
    float line3Pan = 0.0f;
    float feedbackDcCut = 0.0f;
    float feedbackClip = 0.0f;
    float duckAmount = 0.0f;
    float duckRelease = 72.0f;
    float duckFeedback = 0.0f;
    bool monoWet = false;
    std::uint8_t padding161[3]{};
    float mod1Depth = 0.0f;
    float mod1Rate = 0.0f;
    float mod2Depth = 0.0f;
    float mod2Rate = 0.0f;
    std::int32_t lineMixMode = 0; // 0..2
    float linemix = 0.5f;
    float linemix2 = 0.5f;
};

struct CompressorBlock
{
    float threshold = -18.0f;
    float ratio = 4.0f;
    float attack = 10.0f;
    float release = 120.0f;
    float knee = 6.0f;
    float makeup = 0.0f;
    bool model = false; // false "Peak", true "RMS"
    std::uint8_t padding25[3]{};
    float mix = 1.0f;
    float detectorTime = 5.0f;
    float holdTime = 0.0f;
    float ratioCurve = 0.0f;
    float reductionRange = 0.0f;
    float rangeKnee = 0.0f;
    float reductionFloor = 0.0f;
    bool smoothLevel = false;
    std::uint8_t padding57[3]{};
    float dryAdd = 0.0f;
    bool movingRms = false;
    std::uint8_t padding65[3]{};
    float peakBlend = 0.0f;
    float wetLowCut = 0.0f;
    float sidechainHz = 0.0f;
    float sidechainGain = 0.0f;
    float sidechainQ = 0.71f;
    std::int32_t sidechainType = 0; // 0..16
};

struct EqBlock
{
    // Eight bands of 44 bytes fill 0 to 351, which is why eq3 sits at 352 and its padding is named
    // 353.
    EqBand bands[8];
    bool eq3 = false;
    std::uint8_t padding353[3]{};
    float lowfreq = 250.0f;
    float highfreq = 2500.0f;
    float low = 0.0f;
    float mid = 0.0f;
    float high = 0.0f;
    float eqMix = 1.0f;
    float output = 0.0f;
    bool steepCrossover = false;
    std::uint8_t padding385[3]{};
};

struct SaturatorBlock
{
    float drive = 6.0f;
    std::int32_t curve = 0; // 0..3
    float tone = 20000.0f;
    float output = 0.0f;
    float mix = 1.0f;
    float preLowCut = 0.0f;
    float preHighCut = 0.0f;
    float cleanAdd = 0.0f;
    float shaperLowCut = 0.0f;
    float clipLevel = 1.0f;
    float splitHz = 0.0f;
    std::int32_t splitStages = 1; // 1..8
    float shaperLowCutQ = 0.0f;
    float postHighCut = 0.0f;
    // The single-precision value of 1/sqrt(2), the Q at which a second-order low-pass is maximally
    // flat, with no peak at the corner.
    float postHighCutQ = 0.70710677f;
    bool phaseShift = false;
    bool cleanAfterTone = false;
    // Two bools share this group of four bytes, at 60 and 61, so two padding bytes are enough. A
    // third bool here would have to take one of them to leave sineShape at 64.
    std::uint8_t padding62[2]{};
    float sineShape = 0.0f;
    bool keepDc = false;
    bool saturateHighs = false;
    std::uint8_t padding70[2]{};
};

struct ModulationBlock
{
    std::int32_t mode = 0; // 0..2
    float rate = 0.8f;
    float amount = 0.5f;
    float feedback = 0.0f;
    float mix = 0.5f;
    std::int32_t variant = 0; // 0..11
    float delayTime = 20.0f;
    float centerFreq = 400.0f;
    std::int32_t notches = 2; // 1..6
    float dryGain = 1.0f;
    float wetGain = 1.0f;
    // The number in such a name is the byte offset: eleven four-byte fields come before it, 11 * 4
    // = 44. Inserting a field above would make this name and the later ones untrue, besides moving
    // saved data.
    float field44 = 440.0f;
    float field48 = 1600.0f;
    bool separateGains = false;
    std::uint8_t padding53[3]{};
    float field56 = 0.0f;
    float field60 = 0.0f;
    float lfo1Depth = 0.0f;
    float lfo2Rate = 0.0f;
    std::uint32_t field72 = 0;
    float lfoPhase = 0.0f;
    float field80 = 320.0f;
    std::int32_t field84 = 0; // -1..1
    std::uint32_t field88 = 0;
    bool field92 = false;
    std::uint8_t padding93[3]{};
    float field96 = 0.1f;
    float field100 = 0.8f;
    std::int32_t stages = 4; // 1..32
    std::uint32_t field108 = 0;
    std::uint32_t field112 = 0;
    float highCut = 0.0f;
    std::uint32_t field120 = 0;
    bool modelVoicing = false; // models 5 to 10 play only with it on
    bool triangleLfo = false;
    std::uint8_t padding126[2]{};
    std::uint32_t field128 = 0;
    std::uint32_t field132 = 0;
    std::uint32_t field136 = 0;
    std::uint32_t field140 = 0;
    bool field144 = false;
    std::uint8_t padding145[3]{};
    std::uint32_t field148 = 0;
    std::uint32_t field152 = 0;
    std::uint32_t field156 = 0;
    // Not the same float as the 0.70710677f used in other blocks. Swapping one for the other
    // changes the bytes of the default image.
    float field160 = 0.7071f;
    std::uint32_t field164 = 0;
    float lfo2Depth = 0.0f;
    std::uint32_t field172 = 0;
    std::uint32_t field176 = 0;
    std::uint32_t field180 = 0;
    std::uint32_t field184 = 0;
    float lfoMix = 0.0f;
    std::uint32_t field192 = 0;
    std::int32_t voices = 3; // 1..8
    float spread = 1.0f;
};

struct UtilityBlock
{
    float gain = 0.0f;
    float width = 1.0f;
    bool midSideMode = false;
    std::uint8_t padding9[3]{};
    float midSide = 1.0f;
    bool mono = false;
    std::uint8_t padding17[3]{};
    float balance = 0.0f;
    bool mute = false;
    bool invertleft = false;
    bool invertright = false;
    // Three bools at 24 to 26 leave a gap of a single byte before channels at 28.
    std::uint8_t padding27[1]{};
    std::int32_t channels = 1; // 0..3
    bool bassmono = false;
    std::uint8_t padding33[3]{};
    float bassfreq = 120.0f;
    bool dc = false;
    std::uint8_t padding41[3]{};
};

struct LimiterBlock
{
    float gain = 0.0f;
    float ceiling = -0.3f;
    float release = 100.0f;
    // The underscore is needed because auto is a C++ keyword; return_ in GateBlock has it for the
    // same reason.
    bool auto_ = false; // the parameter "auto"
    bool logRelease = false;
    std::uint8_t padding14[2]{};
    float releaseHold = 0.0f;
    float peakWindow = 0.0f;
    float releaseRate = 0.0f;
    bool passThrough = false;
    std::uint8_t padding29[3]{};
    float softClip = 0.0f;
    float lowCut = 0.0f;
    float lowCut2 = 0.0f;
};

struct GateBlock
{
    float threshold = -12.0f;
    float return_ = 3.0f; // the parameter "return"
    float attack = 3.5f;
    float hold = 10.0f;
    float release = 15.0f;
    float floor = -40.0f;
    bool flip = false;
    std::uint8_t padding25[3]{};
    float rmsTime = 0.0f;
    float field32 = 0.0f; // 0..1
    float field36 = 0.0f; // dB, 0..48
    float sidechainHz = 0.0f;
    float sidechainQ = 0.70710677f;
    // The default 0 therefore already acts as 1.37, while the image goes on storing 0.
    float field48 = 0.0f; // 0..8; 0 or less counts as 1.37
    float rmsShare = 0.0f;
    float ratio = 0.0f;
    float levelRelease = 0.0f;
};

struct FilterBlock
{
    std::int32_t type = 0; // 0..3
    bool slope = false;    // false "12 dB", true "24 dB"
    std::uint8_t padding5[3]{};
    float hz = 1000.0f;
    float resonance = 0.0f;
    float drive = 0.0f;
    float output = 0.0f;
    bool softClip = false;
    std::uint8_t padding25[3]{};
    float mix = 1.0f;
    float lfo = 0.0f;
    float lforate = 1.0f;
    std::int32_t lfoshape = 0; // 0..1
    float lfophase = 0.0f;
    float env = 0.0f;
    float envattack = 1.0f;
    float envrelease = 250.0f;
    bool svf = false;
    std::uint8_t padding61[3]{};
    float lfoRange = 0.0f;
};

struct DeEsserBlock
{
    float hz = 6500.0f;
    float threshold = -30.0f;
    float range = 8.0f;
    std::int32_t mode = 0; // 0..1
    bool listen = false;
    std::uint8_t padding17[3]{};
    float bandwidth = 1.4f;
    bool relativeThreshold = false;
    bool highTarget = false;
    std::uint8_t padding26[2]{};
    float reductionCurve = 1.0f;
    bool bandCompressor = false;
    bool unlinked = false;
    std::uint8_t padding34[2]{};
    float bandLow = 0.0f;
    float bandHigh = 0.0f;
    float attackCoefficient = 1.0f;
    float releaseCoefficient = 0.0f;
    float ratioShare = 0.0f;
    float wetGain = 1.0f;
    float field60 = 0.0f; // 0.1..6
    float field64 = 0.0f; // ms, 0.1..1000
};

struct TremoloBlock
{
    float rate = 4.0f;
    // With tempo in beats per minute, 1 at 120 spans 60 / 120 = 0.5 s. At the default 0 the rate
    // field counts instead.
    float sync = 0.0f; // quarter-note beats; 0 or less = free rate
    float tempo = 120.0f;
    float depth = 0.5f;
    std::int32_t shape = 0; // 0..2
    float phase = 0.0f;
    std::int32_t mode = 0; // 0 tremolo, 1 auto-pan
    bool constantPower = false;
    std::uint8_t padding29[3]{};
    float startPhase = 0.0f;
    bool lowerHalfOnly = false;
    std::uint8_t padding37[3]{};
    std::int32_t gainLaw = 0; // 0..2
    bool bipolar = false;
    bool bipolarHalf = false;
    std::uint8_t padding46[2]{};
};

struct BitcrusherBlock
{
    float bits = 8.0f;
    float downsample = 4.0f;
    float rate = 0.0f;
    float mix = 1.0f;
};

struct TransientBlock
{
    float attack = 0.0f;
    float sustain = 0.0f;
    float output = 0.0f;
};

// Five floats, 20 bytes, again without defaults, so the block that holds a band must initialise
// it.
struct MultibandBand
{
    float threshold;
    float ratio;
    float gain;
    // With the defaults, a band's 0 takes the block's 10; a band set to 25 keeps its 25.
    float attack;  // 0 or less: the block's attack
    float release; // 0 or less: the block's release
};

struct MultibandBlock
{
    float lowfreq = 200.0f;
    float highfreq = 2500.0f;
    MultibandBand low{-20.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    MultibandBand mid{-20.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    MultibandBand high{-20.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    float attack = 10.0f;
    float release = 120.0f;
    float output = 0.0f;
    bool fourBands = false;
    std::uint8_t padding81[3]{};
    float highfreq2 = 5000.0f;
    // The fourth band is spelled out as single floats, in MultibandBand's field order, and lies at
    // byte 88, apart from the other three at 8, 28 and 48. Code that loops over bands has to fetch
    // it separately.
    float fourthThreshold = -20.0f;
    float fourthRatio = 2.0f;
    float fourthGain = 0.0f;
    float fourthAttack = 0.0f;
    float fourthRelease = 0.0f;
    bool hardKnee = false;
    bool smoothLevel = false;
    std::uint8_t padding110[2]{};
    // The default 0 gives no voicing, and so does 0.03, since the range starts at 0.05.
    float voicingAmount = 0.0f; // how far the crossovers take the device's voicing (0.05..1; else none)
};

} // namespace quorlin::tolven
