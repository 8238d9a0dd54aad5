/*
 * Pins the saved binary form of the effect settings by stating every block's layout a second time
 * and comparing it, by position, with the list from settingsBlockImages. That list gives each
 * block a name, kind, size, field list, default bytes and a tag hashed from those bytes, so a
 * changed default alters the tag as well. The remaining tests work on a LiveDeviceStandIn,
 * reaching its blocks by field or as raw bytes, and cover defaults, forwarding, copying, the
 * clamping of choices and the mending of damaged images.
 */
#include "effects/LiveDeviceStandIn.h"
#include "effects/SettingsBlockImages.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorlin::tolven;

namespace
{
// The saved layout of every block, written out from the format's own tables: offset, type
// ('f' float, 'i' int32, 'b' bool, 'r' four raw bytes) and field name. Alignment bytes are
// left out; the library's field lists must cover them as padding.
struct Field
{
    // Counted in bytes from the start of the block, not from the start of a nested part such as an
    // EQ band or a delay tap.
    std::size_t offset;
    char type;
    std::string name;
};

// One expected block. Its place in savedLayouts matters as much as its contents, because the
// layout test pairs entries by index and derives the kind number from that index.
struct Layout
{
    const char* block;
    // Includes the alignment bytes at the end: the last field of the reverb is a bool at 68, and
    // the size is 72, not 69.
    std::size_t size;
    // Three parts joined by dots: a leading 1, the size in bytes and the 16 hex digits of the hash
    // of the default image. A new default value therefore needs a new tag here even when no field
    // moves.
    const char* tag;
    std::vector<Field> fields;
};

// Builds the EQ fields from one band repeated eight times. A band ends with a bool at 40, which
// alignment rounds up to a stride of 44, so bands[3].hz lies at 44 x 3 + 8 = 140.
std::vector<Field> eqLayout()
{
    const std::vector<Field> band{{0, 'b', "on"},
                                  {4, 'i', "type"},
                                  {8, 'f', "hz"},
                                  {12, 'f', "gain"},
                                  {16, 'f', "q"},
                                  {20, 'f', "qScale"},
                                  {24, 'i', "extraSections"},
                                  {28, 'b', "matchedFirstOrder"},
                                  {32, 'f', "shelfQ"},
                                  {36, 'f', "extraQ"},
                                  {40, 'b', "matched"}};
    std::vector<Field> fields;
    // Eight bands of 44 bytes fill 0 to 351, which is why the fields after them start at 352.
    // Another band or a longer one would move all of those.
    for (std::size_t n = 0; n < 8; ++n)
        for (const auto& f : band)
            fields.push_back ({44 * n + f.offset, f.type, "bands[" + std::to_string (n) + "]." + f.name});
    // These offsets are already absolute and are appended unchanged. The bool at 384 ends at 385,
    // and alignment brings the block to 388 bytes.
    const std::vector<Field> rest{{352, 'b', "eq3"},   {356, 'f', "lowfreq"}, {360, 'f', "highfreq"},
                                  {364, 'f', "low"},   {368, 'f', "mid"},     {372, 'f', "high"},
                                  {376, 'f', "eqMix"}, {380, 'f', "output"},  {384, 'b', "steepCrossover"}};
    fields.insert (fields.end(), rest.begin(), rest.end());
    return fields;
}

// The table is built on the first call and kept until the program ends, so callers may hold
// references into it. New blocks have to be placed in the order of their kind numbers.
const std::vector<Layout>& savedLayouts()
{
    // Neighbouring bools are packed without gaps, while a four-byte field starts at a multiple of
    // four. In the utility block the bools at 24, 25 and 26 are followed by one alignment byte,
    // and channels starts at 28.
    static const std::vector<Layout> layouts{
        {"reverb",
         72,
         "1.72.8677ff8a006ffb32",
         {{0, 'f', "decay"},
          {4, 'f', "predelay"},
          {8, 'f', "room"},
          {12, 'f', "damping"},
          {16, 'f', "lowcut"},
          {20, 'f', "mix"},
          {24, 'i', "mode"},
          {28, 'f', "inputHighCut"},
          {32, 'f', "dampingShelfGain"},
          {36, 'f', "outputGain"},
          {40, 'f', "toneHz"},
          {44, 'f', "toneGain"},
          {48, 'f', "width"},
          {52, 'f', "modDepth"},
          {56, 'f', "modRate"},
          {60, 'f', "decayScale"},
          {64, 'f', "decayExponent"},
          {68, 'b', "equalPowerMix"}}},
        {"delay",
         192,
         "1.192.f83989c2305e1c63",
         {{0, 'f', "left"},
          {4, 'f', "right"},
          {8, 'f', "feedback"},
          {12, 'f', "lowcut"},
          {16, 'f', "highcut"},
          {20, 'b', "pingpong"},
          {24, 'f', "mix"},
          {28, 'i', "delayMode"},
          {32, 'f', "wetLeft"},
          {36, 'f', "wetRight"},
          {40, 'f', "outputLevel"},
          {44, 'f', "crossFeed"},
          {48, 'i', "taps"},
          {52, 'f', "tap2.time"},
          {56, 'f', "tap2.level"},
          {60, 'f', "tap2.pan"},
          {64, 'f', "tap3.time"},
          {68, 'f', "tap3.level"},
          {72, 'f', "tap3.pan"},
          {76, 'f', "tap4.time"},
          {80, 'f', "tap4.level"},
          {84, 'f', "tap4.pan"},
          {88, 'f', "feedbackQ"},
          {92, 'b', "lines"},
          {96, 'f', "line2Feedback"},
          {100, 'f', "line2LowCut"},
          {104, 'f', "line2HighCut"},
          {108, 'f', "line1Pan"},
          {112, 'f', "line2Pan"},
          {116, 'f', "line3Time"},
          {120, 'f', "line3Feedback"},
          {124, 'f', "line3LowCut"},
          {128, 'f', "line3HighCut"},
          {132, 'f', "line3Level"},
          {136, 'f', "line3Pan"},
          {140, 'f', "feedbackDcCut"},
          {144, 'f', "feedbackClip"},
          {148, 'f', "duckAmount"},
          {152, 'f', "duckRelease"},
          {156, 'f', "duckFeedback"},
          {160, 'b', "monoWet"},
          {164, 'f', "mod1Depth"},
          {168, 'f', "mod1Rate"},
          {172, 'f', "mod2Depth"},
          {176, 'f', "mod2Rate"},
          {180, 'i', "lineMixMode"},
          {184, 'f', "linemix"},
          {188, 'f', "linemix2"}}},
        {"compressor", 92, "1.92.6e62c88592c03417", {{0, 'f', "threshold"},      {4, 'f', "ratio"},
                                                     {8, 'f', "attack"},         {12, 'f', "release"},
                                                     {16, 'f', "knee"},          {20, 'f', "makeup"},
                                                     {24, 'b', "model"},         {28, 'f', "mix"},
                                                     {32, 'f', "detectorTime"},  {36, 'f', "holdTime"},
                                                     {40, 'f', "ratioCurve"},    {44, 'f', "reductionRange"},
                                                     {48, 'f', "rangeKnee"},     {52, 'f', "reductionFloor"},
                                                     {56, 'b', "smoothLevel"},   {60, 'f', "dryAdd"},
                                                     {64, 'b', "movingRms"},     {68, 'f', "peakBlend"},
                                                     {72, 'f', "wetLowCut"},     {76, 'f', "sidechainHz"},
                                                     {80, 'f', "sidechainGain"}, {84, 'f', "sidechainQ"},
                                                     {88, 'i', "sidechainType"}}},
        {"eq", 388, "1.388.cbdd2815cb42eb30", eqLayout()},
        {"saturator",
         72,
         "1.72.a23535c772cd4db1",
         {{0, 'f', "drive"},
          {4, 'i', "curve"},
          {8, 'f', "tone"},
          {12, 'f', "output"},
          {16, 'f', "mix"},
          {20, 'f', "preLowCut"},
          {24, 'f', "preHighCut"},
          {28, 'f', "cleanAdd"},
          {32, 'f', "shaperLowCut"},
          {36, 'f', "clipLevel"},
          {40, 'f', "splitHz"},
          {44, 'i', "splitStages"},
          {48, 'f', "shaperLowCutQ"},
          {52, 'f', "postHighCut"},
          {56, 'f', "postHighCutQ"},
          {60, 'b', "phaseShift"},
          {61, 'b', "cleanAfterTone"},
          {64, 'f', "sineShape"},
          {68, 'b', "keepDc"},
          {69, 'b', "saturateHighs"}}},
        {"modulation",
         204,
         "1.204.77b3eb49004ea900",
         {{0, 'i', "mode"},          {4, 'f', "rate"},           {8, 'f', "amount"},     {12, 'f', "feedback"},
          {16, 'f', "mix"},          {20, 'i', "variant"},       {24, 'f', "delayTime"}, {28, 'f', "centerFreq"},
          {32, 'i', "notches"},      {36, 'f', "dryGain"},       {40, 'f', "wetGain"},   {44, 'f', "field44"},
          {48, 'f', "field48"},      {52, 'b', "separateGains"}, {56, 'f', "field56"},   {60, 'f', "field60"},
          {64, 'f', "lfo1Depth"},    {68, 'f', "lfo2Rate"},      {72, 'r', "field72"},   {76, 'f', "lfoPhase"},
          {80, 'f', "field80"},      {84, 'i', "field84"},       {88, 'r', "field88"},   {92, 'b', "field92"},
          {96, 'f', "field96"},      {100, 'f', "field100"},     {104, 'i', "stages"},   {108, 'r', "field108"},
          {112, 'r', "field112"},    {116, 'f', "highCut"},      {120, 'r', "field120"}, {124, 'b', "modelVoicing"},
          {125, 'b', "triangleLfo"}, {128, 'r', "field128"},     {132, 'r', "field132"}, {136, 'r', "field136"},
          {140, 'r', "field140"},    {144, 'b', "field144"},     {148, 'r', "field148"}, {152, 'r', "field152"},
          {156, 'r', "field156"},    {160, 'f', "field160"},     {164, 'r', "field164"}, {168, 'f', "lfo2Depth"},
          {172, 'r', "field172"},    {176, 'r', "field176"},     {180, 'r', "field180"}, {184, 'r', "field184"},
          {188, 'f', "lfoMix"},      {192, 'r', "field192"},     {196, 'i', "voices"},   {200, 'f', "spread"}}},
        {"utility",
         44,
         "1.44.6c66dc959a9e358a",
         {{0, 'f', "gain"},
          {4, 'f', "width"},
          {8, 'b', "midSideMode"},
          {12, 'f', "midSide"},
          {16, 'b', "mono"},
          {20, 'f', "balance"},
          {24, 'b', "mute"},
          {25, 'b', "invertleft"},
          {26, 'b', "invertright"},
          {28, 'i', "channels"},
          {32, 'b', "bassmono"},
          {36, 'f', "bassfreq"},
          {40, 'b', "dc"}}},
        {"limiter",
         44,
         "1.44.d88d08d0a1772cf1",
         {{0, 'f', "gain"},
          {4, 'f', "ceiling"},
          {8, 'f', "release"},
          {12, 'b', "auto_"},
          {13, 'b', "logRelease"},
          {16, 'f', "releaseHold"},
          {20, 'f', "peakWindow"},
          {24, 'f', "releaseRate"},
          {28, 'b', "passThrough"},
          {32, 'f', "softClip"},
          {36, 'f', "lowCut"},
          {40, 'f', "lowCut2"}}},
        {"gate",
         64,
         "1.64.0b3ec9fa62550e8f",
         {{0, 'f', "threshold"},
          {4, 'f', "return_"},
          {8, 'f', "attack"},
          {12, 'f', "hold"},
          {16, 'f', "release"},
          {20, 'f', "floor"},
          {24, 'b', "flip"},
          {28, 'f', "rmsTime"},
          {32, 'f', "field32"},
          {36, 'f', "field36"},
          {40, 'f', "sidechainHz"},
          {44, 'f', "sidechainQ"},
          {48, 'f', "field48"},
          {52, 'f', "rmsShare"},
          {56, 'f', "ratio"},
          {60, 'f', "levelRelease"}}},
        {"filter",
         68,
         "1.68.c02a95802a96f849",
         {{0, 'i', "type"},
          {4, 'b', "slope"},
          {8, 'f', "hz"},
          {12, 'f', "resonance"},
          {16, 'f', "drive"},
          {20, 'f', "output"},
          {24, 'b', "softClip"},
          {28, 'f', "mix"},
          {32, 'f', "lfo"},
          {36, 'f', "lforate"},
          {40, 'i', "lfoshape"},
          {44, 'f', "lfophase"},
          {48, 'f', "env"},
          {52, 'f', "envattack"},
          {56, 'f', "envrelease"},
          {60, 'b', "svf"},
          {64, 'f', "lfoRange"}}},
        {"deEsser",
         68,
         "1.68.2c411eae2c8b5a50",
         {{0, 'f', "hz"},
          {4, 'f', "threshold"},
          {8, 'f', "range"},
          {12, 'i', "mode"},
          {16, 'b', "listen"},
          {20, 'f', "bandwidth"},
          {24, 'b', "relativeThreshold"},
          {25, 'b', "highTarget"},
          {28, 'f', "reductionCurve"},
          {32, 'b', "bandCompressor"},
          {33, 'b', "unlinked"},
          {36, 'f', "bandLow"},
          {40, 'f', "bandHigh"},
          {44, 'f', "attackCoefficient"},
          {48, 'f', "releaseCoefficient"},
          {52, 'f', "ratioShare"},
          {56, 'f', "wetGain"},
          {60, 'f', "field60"},
          {64, 'f', "field64"}}},
        {"tremolo",
         48,
         "1.48.879878d71c32227e",
         {{0, 'f', "rate"},
          {4, 'f', "sync"},
          {8, 'f', "tempo"},
          {12, 'f', "depth"},
          {16, 'i', "shape"},
          {20, 'f', "phase"},
          {24, 'i', "mode"},
          {28, 'b', "constantPower"},
          {32, 'f', "startPhase"},
          {36, 'b', "lowerHalfOnly"},
          {40, 'i', "gainLaw"},
          {44, 'b', "bipolar"},
          {45, 'b', "bipolarHalf"}}},
        {"bitcrusher",
         16,
         "1.16.6e33a12eb1ef94eb",
         {{0, 'f', "bits"}, {4, 'f', "downsample"}, {8, 'f', "rate"}, {12, 'f', "mix"}}},
        {"transient", 12, "1.12.5467b0da1d106495", {{0, 'f', "attack"}, {4, 'f', "sustain"}, {8, 'f', "output"}}},
        {"multiband",
         116,
         "1.116.339603ddd4d8f7dd",
         {{0, 'f', "lowfreq"},         {4, 'f', "highfreq"},         {8, 'f', "low.threshold"},
          {12, 'f', "low.ratio"},      {16, 'f', "low.gain"},        {20, 'f', "low.attack"},
          {24, 'f', "low.release"},    {28, 'f', "mid.threshold"},   {32, 'f', "mid.ratio"},
          {36, 'f', "mid.gain"},       {40, 'f', "mid.attack"},      {44, 'f', "mid.release"},
          {48, 'f', "high.threshold"}, {52, 'f', "high.ratio"},      {56, 'f', "high.gain"},
          {60, 'f', "high.attack"},    {64, 'f', "high.release"},    {68, 'f', "attack"},
          {72, 'f', "release"},        {76, 'f', "output"},          {80, 'b', "fourBands"},
          {84, 'f', "highfreq2"},      {88, 'f', "fourthThreshold"}, {92, 'f', "fourthRatio"},
          {96, 'f', "fourthGain"},     {100, 'f', "fourthAttack"},   {104, 'f', "fourthRelease"},
          {108, 'b', "hardKnee"},      {109, 'b', "smoothLevel"},    {112, 'f', "voicingAmount"}}},
    };
    return layouts;
}

// Turns the library's field type into the letter used in the tables above, so that both sides can
// be compared as plain characters and a mismatch prints readably.
char typeLetter (BlockFieldType type)
{
    switch (type)
    {
    case BlockFieldType::float32:
        return 'f';
    case BlockFieldType::int32:
        return 'i';
    case BlockFieldType::flag:
        return 'b';
    case BlockFieldType::raw:
        return 'r';
    // No table holds this letter, because the layout test handles padding before it asks for one.
    case BlockFieldType::padding:
        return 'p';
    }
    // Reached only by a value that is none of the enumerators. No table uses the mark, so such a
    // field would fail the comparison.
    return '?';
}

// Finds a block by its text name. An unknown name throws instead of returning some other block, so
// a mistyped name ends the test as a failure. The result refers into the library's list and is not
// a copy.
const SettingsBlockImage& imageNamed (const std::string& name)
{
    // With a std::string on the left the comparison is of characters. Two plain char pointers
    // would be compared by address.
    for (const auto& image : settingsBlockImages())
        if (name == image.name)
            return image;
    throw std::runtime_error ("no block " + name);
}

// Copies the four bytes instead of casting the pointer, since a byte buffer holds no float object
// and need not be aligned for one. The bytes are taken in the machine's own order.
float floatAt (const std::uint8_t* bytes, std::size_t offset)
{
    float value;
    std::memcpy (&value, bytes + offset, sizeof value);
    return value;
}
} // namespace

// Walks each block's field list once, checking that it covers the block from byte 0 to its end
// without gap or overlap, and gathers the real fields on the way for comparison with the table.
TEST (SettingsBlocks, EveryBlockHasItsSavedSizeOffsetsTypesAndTag)
{
    const auto& images = settingsBlockImages();
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ (images.size(), savedLayouts().size());

    for (std::size_t i = 0; i < images.size(); ++i)
    {
        const auto& saved = savedLayouts()[i];
        const auto& image = images[i];
        SCOPED_TRACE (saved.block);
        EXPECT_STREQ (image.name, saved.block);
        // Kind numbers of the blocks start at 2: the reverb at index 0 is 2, the gate at index 8
        // is 10 and the multiband at index 14 is 16. Moving an entry in either list breaks this
        // link.
        EXPECT_EQ (numberOf (image.kind), static_cast<int> (i) + 2);
        EXPECT_EQ (image.size, saved.size);
        EXPECT_EQ (image.layoutTag, saved.tag);

        std::vector<Field> listed;
        // The offset at which the next entry must begin. After the reverb's bool at 68 it is 69,
        // so the list must go on with padding there until 72 is reached.
        std::size_t next = 0;
        for (const auto& field : image.fields)
        {
            EXPECT_EQ (field.offset, next) << field.name;
            next = field.offset + field.size;
            if (field.type == BlockFieldType::padding)
            {
                // Alignment bytes count because the tag is hashed over the whole image. A stray
                // value in one of them would change the tag although no setting differs.
                for (std::size_t b = 0; b < field.size; ++b)
                    EXPECT_EQ (image.defaultImage[field.offset + b], 0) << "alignment byte " << field.offset + b;
                continue;
            }
            // Bools are stored in one byte and every other real field in four. That includes the
            // raw words, whose meaning is not needed to know their width.
            EXPECT_EQ (field.size, field.type == BlockFieldType::flag ? 1u : 4u) << field.name;
            listed.push_back ({field.offset, typeLetter (field.type), field.name});
        }
        // Catches padding left out at the end of a block, which no later field would reveal.
        EXPECT_EQ (next, saved.size);

        // Guards the indexing below, where f runs over both lists.
        ASSERT_EQ (listed.size(), saved.fields.size());
        for (std::size_t f = 0; f < listed.size(); ++f)
        {
            EXPECT_EQ (listed[f].offset, saved.fields[f].offset) << saved.fields[f].name;
            EXPECT_EQ (listed[f].type, saved.fields[f].type) << saved.fields[f].name;
            EXPECT_EQ (listed[f].name, saved.fields[f].name);
        }
    }
}

// Tests the hash and its text form on their own first, then rebuilds each block's tag from them. A
// failure in the first part explains failures in the second.
TEST (SettingsBlocks, LayoutTagIsTheHashOfTheDefaultImage)
{
    // The published FNV-1a 64 test vectors.
    EXPECT_EQ (fnv1a64 ("", 0), 0xcbf29ce484222325ull);
    EXPECT_EQ (fnv1a64 ("a", 1), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ (fnv1a64 ("foobar", 6), 0x85944171f73967e8ull);
    EXPECT_EQ (hashText (0x0b3ec9fa62550e8full), "0b3ec9fa62550e8f");
    // Small hashes are filled with zeros to 16 digits. The gate's tag depends on this, as its hash
    // starts with a zero digit.
    EXPECT_EQ (hashText (5), "0000000000000005");

    const LiveDeviceStandIn defaults;
    for (const auto& image : settingsBlockImages())
    {
        SCOPED_TRACE (image.name);
        // Compares the live object's bytes with the stored default image, alignment included. The
        // tag is computed from the image, so without this check the struct's own defaults could
        // drift from it unnoticed.
        EXPECT_EQ (std::memcmp (image.constBytesOf (defaults), image.defaultImage.data(), image.size), 0);
        // The size inside the tag is that of the whole block, as in 1.16 for the bitcrusher, whose
        // four floats take 16 bytes.
        EXPECT_EQ (image.layoutTag,
                   "1." + juce::String (image.size) + "." + hashText (fnv1a64 (image.defaultImage.data(), image.size)));
    }
}

// Covers the members that lie outside the blocks and so are not part of any tag, followed by a few
// block fields read by name.
TEST (SettingsBlocks, DefaultsOfTheWholeSettings)
{
    const LiveDeviceStandIn s;
    EXPECT_EQ (s.kind, OwnEffectKind::none);
    // A new object has no effect selected, and effectiveKind reports that as it is.
    EXPECT_EQ (effectiveKind (s), OwnEffectKind::none);
    EXPECT_TRUE (s.name.isEmpty());
    EXPECT_FALSE (s.fromTable);
    EXPECT_TRUE (s.ignored.isEmpty());
    EXPECT_TRUE (s.parts.empty());
    EXPECT_TRUE (s.word.isEmpty());
    EXPECT_FALSE (s.unmeasured);
    EXPECT_EQ (s.eqBands, 8);
    EXPECT_TRUE (s.dawValues.empty());
    EXPECT_FALSE (s.eq.eq3);

    // A few defaults by name, beyond the tags, where a wrong field would still hash alike.
    EXPECT_EQ (s.delay.tap3.level, 0.5f);
    // This is the float nearest to 1 / sqrt (2), compared exactly. The EQ's 0.71 and the 0.7071 in
    // the modulation block are different defaults, and swapping them for one shared constant would
    // change the saved tags.
    EXPECT_EQ (s.gate.sidechainQ, 0.70710677f);
    EXPECT_EQ (s.eq.bands[7].q, 0.71f);
    EXPECT_EQ (s.multiband.high.threshold, -20.0f);
    EXPECT_EQ (s.modulation.field160, 0.7071f);
}

// With kind set to forwarding, effectiveKind answers with forwardedKind. With another kind it
// answers with the kind itself.
TEST (SettingsBlocks, ForwardingPlaysTheForwardedKind)
{
    LiveDeviceStandIn s;
    s.kind = OwnEffectKind::forwarding;
    s.forwardedKind = OwnEffectKind::compressor;
    EXPECT_EQ (effectiveKind (s), OwnEffectKind::compressor);

    // forwardedKind still holds compressor here, which shows that a leftover value is ignored once
    // the kind is no longer forwarding.
    s.kind = OwnEffectKind::reverb;
    EXPECT_EQ (effectiveKind (s), OwnEffectKind::reverb);
}

// Changes fields in several blocks while the kind is reverb, so a copy that carried only the
// selected effect's block would fail.
TEST (SettingsBlocks, CopyKeepsEveryBlockByteForByte)
{
    LiveDeviceStandIn s;
    s.kind = OwnEffectKind::reverb;
    s.delay.left = 123.25f;
    s.eq.bands[3].matched = true;
    // A raw word with a pattern easy to recognise. It must come through bit for bit, like the
    // fields whose meaning is known.
    s.modulation.field140 = 0xdeadbeef;
    s.multiband.fourthGain = -3.5f;

    const auto copy = s;
    // The move takes its contents from this extra copy, because s has to stay whole as the
    // reference for the comparison below.
    auto source = s;
    const auto moved = std::move (source);
    // memcmp runs over each full block, alignment bytes included, so a copy made field by field
    // that left other bytes in the gaps would fail here as well.
    for (const auto* other : {&copy, &moved})
        for (const auto& image : settingsBlockImages())
            EXPECT_EQ (std::memcmp (image.constBytesOf (s), image.constBytesOf (*other), image.size), 0) << image.name;
}

// Puts values outside, on and just past the limits into one choice field at a time and expects the
// nearest limit back, not a default and not a wrapped value.
TEST (SettingsBlocks, ClampChoiceFieldsBringsEveryChoiceIntoItsRange)
{
    struct Case
    {
        const char* what;
        // Gives the address of the field inside the object passed in, so one function serves both
        // to store the value and to read the result. The lambdas in the table capture nothing,
        // which is what lets them convert to this plain pointer.
        std::int32_t* (*field) (LiveDeviceStandIn&);
        // Both limits are themselves allowed values. Not every range starts at 0: a count such as
        // delay.taps starts at 1, and the modulation field at offset 84 reaches down to -1.
        std::int32_t low;
        std::int32_t high;
    };
    // The EQ rows take the first and last band for the type and one in the middle for
    // extraSections, so a loop that missed an end band would be noticed.
    const Case cases[] = {
        {"reverb.mode", [] (LiveDeviceStandIn& s) { return &s.reverb.mode; }, 0, 2},
        {"delay.delayMode", [] (LiveDeviceStandIn& s) { return &s.delay.delayMode; }, 0, 5},
        {"delay.taps", [] (LiveDeviceStandIn& s) { return &s.delay.taps; }, 1, 4},
        {"delay.lineMixMode", [] (LiveDeviceStandIn& s) { return &s.delay.lineMixMode; }, 0, 2},
        {"compressor.sidechainType", [] (LiveDeviceStandIn& s) { return &s.compressor.sidechainType; }, 0, 16},
        {"eq band 1 type", [] (LiveDeviceStandIn& s) { return &s.eq.bands[0].type; }, 0, 16},
        {"eq band 8 type", [] (LiveDeviceStandIn& s) { return &s.eq.bands[7].type; }, 0, 16},
        {"eq band 5 extraSections", [] (LiveDeviceStandIn& s) { return &s.eq.bands[4].extraSections; }, 0, 3},
        {"saturator.curve", [] (LiveDeviceStandIn& s) { return &s.saturator.curve; }, 0, 3},
        {"saturator.splitStages", [] (LiveDeviceStandIn& s) { return &s.saturator.splitStages; }, 1, 8},
        {"modulation.mode", [] (LiveDeviceStandIn& s) { return &s.modulation.mode; }, 0, 2},
        {"modulation.variant", [] (LiveDeviceStandIn& s) { return &s.modulation.variant; }, 0, 11},
        {"modulation.notches", [] (LiveDeviceStandIn& s) { return &s.modulation.notches; }, 1, 6},
        {"modulation offset 84", [] (LiveDeviceStandIn& s) { return &s.modulation.field84; }, -1, 1},
        {"modulation.stages", [] (LiveDeviceStandIn& s) { return &s.modulation.stages; }, 1, 32},
        {"modulation.voices", [] (LiveDeviceStandIn& s) { return &s.modulation.voices; }, 1, 8},
        {"utility.channels", [] (LiveDeviceStandIn& s) { return &s.utility.channels; }, 0, 3},
        {"filter.type", [] (LiveDeviceStandIn& s) { return &s.filter.type; }, 0, 3},
        {"filter.lfoshape", [] (LiveDeviceStandIn& s) { return &s.filter.lfoshape; }, 0, 1},
        {"deEsser.mode", [] (LiveDeviceStandIn& s) { return &s.deEsser.mode; }, 0, 1},
        {"tremolo.shape", [] (LiveDeviceStandIn& s) { return &s.tremolo.shape; }, 0, 2},
        {"tremolo.mode", [] (LiveDeviceStandIn& s) { return &s.tremolo.mode; }, 0, 1},
        {"tremolo.gainLaw", [] (LiveDeviceStandIn& s) { return &s.tremolo.gainLaw; }, 0, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // For delay.taps, with a range of 1 to 4, the stored values -4, 1, 4, 5 and INT32_MAX
        // become 1, 1, 4, 4 and 4. The largest int also shows up any arithmetic on the value that
        // would overflow before the comparison.
        for (const auto& [stored, expected] : std::vector<std::pair<std::int32_t, std::int32_t>>{
                 {c.low - 5, c.low}, {c.low, c.low}, {c.high, c.high}, {c.high + 1, c.high}, {INT32_MAX, c.high}})
        {
            // A new object for each value, so that nothing an earlier clamp did can influence the
            // next result.
            LiveDeviceStandIn s;
            *c.field (s) = stored;
            clampChoiceFields (s);
            EXPECT_EQ (*c.field (s), expected) << "stored " << stored;
        }
    }

    // Inside their ranges, the EQ band types stay, and floats and bools are left alone.
    LiveDeviceStandIn s;
    // Gives the bands the types 0, 2, 4 up to 14, all inside 0 to 16. As each band has a different
    // value, clamping one band with another's value would show.
    for (int t = 0; t < 8; ++t)
        s.eq.bands[t].type = t * 2;
    s.delay.feedback = 7.5f;
    clampChoiceFields (s);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ (s.eq.bands[t].type, t * 2);
    // Large for a feedback amount, yet it stays: this function limits integer choices only, and a
    // float has to be limited elsewhere if that is wanted.
    EXPECT_EQ (s.delay.feedback, 7.5f);
}

// Damages a saved compressor image in several ways, mends it in place and reads it back at the
// fixed offsets of the layout table. If a field moves, the numbers used here have to move with it.
TEST (SettingsBlocks, MendingAnImageKeepsFiniteValuesAndReplacesTheUnplayable)
{
    const auto& image = imageNamed ("compressor");
    LiveDeviceStandIn s;
    s.compressor.threshold = -31.5f;
    s.compressor.sidechainType = 9;
    // Works on a copy of the bytes, because the broken values are written into a plain buffer and
    // not into live bools and floats.
    std::vector<std::uint8_t> bytes (image.constBytesOf (s), image.constBytesOf (s) + image.size);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::memcpy (bytes.data() + 4, &nan, 4);  // ratio
    std::memcpy (bytes.data() + 84, &inf, 4); // sidechainQ
    // A bool object may hold only 0 or 1, and reading one with other bits is undefined in C++. The
    // mending therefore has to turn this 7 into 1 while the block is still plain bytes.
    bytes[24] = 7;                            // model
    bytes[56] = 1;                            // smoothLevel
    // Belongs to no field. It has to return to 0 so that equal settings give equal bytes.
    bytes[25] = 0x55;                         // alignment after model

    // Gets only a pointer to the data and takes the size from the image, so the buffer must hold
    // the whole block, 92 bytes here.
    mendBlockImage (image, bytes.data());
    EXPECT_EQ (floatAt (bytes.data(), 0), -31.5f);
    // The NaN ratio becomes 4 and the infinite Q below becomes 0.71, so each field gets a usable
    // value of its own in place of a common zero.
    EXPECT_EQ (floatAt (bytes.data(), 4), 4.0f);
    EXPECT_EQ (floatAt (bytes.data(), 84), 0.71f);
    EXPECT_EQ (bytes[24], 1);
    EXPECT_EQ (bytes[56], 1);
    EXPECT_EQ (bytes[25], 0);
    std::int32_t type;
    std::memcpy (&type, bytes.data() + 88, 4);
    // A choice inside its range of 0 to 16 comes through unchanged.
    EXPECT_EQ (type, 9);

    // Unknown words are carried as they are, whatever their bits.
    const auto& modulation = imageNamed ("modulation");
    // Starts from a copy of the default image, which belongs to the library's shared list and must
    // stay as it is for the other tests.
    std::vector<std::uint8_t> raw (modulation.defaultImage);
    // Read as a float this pattern is a NaN, which the mending would replace in a float field.
    // Offset 72 is listed as raw, so no such check applies to it.
    const std::uint32_t nanBits = 0x7fc00001;
    std::memcpy (raw.data() + 72, &nanBits, 4);
    mendBlockImage (modulation, raw.data());
    std::uint32_t kept;
    std::memcpy (&kept, raw.data() + 72, 4);
    // Compared as integers, because a NaN is not equal even to itself and a float comparison would
    // fail on a word that was kept correctly.
    EXPECT_EQ (kept, nanBits);
}
