/*
 * Describes each effect settings struct as a raw byte image with a checked field list, so that a
 * block can be tagged and its bytes repaired. At compile time one table per struct pins the place
 * of its fields. At run time makeImage flattens a table into named fields, copies the bytes of a
 * default-made LiveDeviceStandIn and derives a tag from them through fnv1a64 and hashText.
 * settingsBlockImages builds these records once and then hands out the same list. mendBlockImage
 * walks a record's fields over a caller's bytes and corrects non-finite floats, odd flag bytes and
 * padding.
 */
#include "effects/SettingsBlockImages.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace quorlin::tolven
{
namespace
{
    // Block bytes are taken straight from memory without conversion, so an int32 of 1 has to lie
    // there as 01 00 00 00. A big-endian machine would give another image and another tag for the
    // same settings.
    static_assert (std::endian::native == std::endian::little, "the saved block images are little-endian");
    static_assert (sizeof (bool) == 1 && sizeof (float) == 4 && std::numeric_limits<float>::is_iec559);

    // One entry of a block's field list; a group is a band or tap struct repeated `count` times.
    struct FieldEntry
    {
        const char* name;
        std::size_t offset;
        std::size_t size;
        // For a group this is only a filler value: flatten looks at members first and does not
        // pass a group's type on.
        BlockFieldType type;
        // Null marks a plain field, and flatten decides by this pointer alone. A group points at
        // the table of its repeated struct, so that table has to be defined before the one that
        // uses it.
        const FieldEntry* members = nullptr;
        std::size_t memberCount = 0;
        std::size_t memberSize = 0;
        std::size_t count = 1;
    };

    // Maps a member's C++ type to the way mendBlockImage treats its bytes, by exact match. An
    // enum, a double or a single std::uint8_t fits no branch and stops the build at the assertion,
    // so a new kind of field needs a decision here first.
    template <typename T>
    consteval BlockFieldType typeOf()
    {
        if constexpr (std::is_same_v<T, float>)
            return BlockFieldType::float32;
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return BlockFieldType::int32;
        else if constexpr (std::is_same_v<T, bool>)
            return BlockFieldType::flag;
        else if constexpr (std::is_same_v<T, std::uint32_t>)
            return BlockFieldType::raw;
        else
        {
            static_assert (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, std::uint8_t>);
            return BlockFieldType::padding;
        }
    }

    // A wrong offset stops the build here: the saved images depend on every one of them.
    consteval FieldEntry checked (const char* name, std::size_t offset, std::size_t expected, std::size_t size,
                                  BlockFieldType type)
    {
        // Reaching a throw during the evaluation of a consteval function is a compile error, so
        // nothing is thrown at run time. expected is the number written by hand in the table,
        // offset the one the compiler reports.
        if (offset != expected)
            throw "a settings block field is not at its saved offset";
        return {name, offset, size, type};
    }

    template <std::size_t N>
    consteval FieldEntry group (const char* name, std::size_t offset, std::size_t expected, std::size_t size,
                                const FieldEntry (&members)[N], std::size_t memberSize, std::size_t count)
    {
        if (offset != expected || size != memberSize * count)
            throw "a settings block group is not at its saved offset";
        return {name, offset, size, BlockFieldType::padding, members, N, memberSize, count};
    }

    // The fields follow one another without a gap and end exactly at the block's size, so the
    // compiler has added no padding of its own.
    template <std::size_t N>
    consteval bool coversWhole (const FieldEntry (&fields)[N], std::size_t blockSize)
    {
        // Entries have to stand in offset order, because next only moves forward. In EqBand, on
        // takes byte 0 and padding1 bytes 1 to 3, so next is 4 when type is tested; without the
        // padding1 entry it would be 1 and the result false.
        std::size_t next = 0;
        for (const auto& field : fields)
        {
            if (field.offset != next)
                return false;
            next += field.size;
        }
        return next == blockSize;
    }

// Name, offset, size and type come from the struct itself; only the number is typed by hand.
// remove_cv is needed because typeOf compares exact types, and a const float would match none of
// them.
#define TOLVEN_FIELD(Block, member, offset)                                                                            \
    checked (#member, offsetof (Block, member), offset, sizeof (Block::member),                                        \
             typeOf<std::remove_cv_t<decltype (Block::member)>>())

#define TOLVEN_GROUP(Block, member, offset, members, Member, count)                                                    \
    group (#member, offsetof (Block, member), offset, sizeof (Block::member), members, sizeof (Member), count)

    // The gap after a one-byte member is a named byte array: padding29 fills 29 to 31 so that
    // shelfQ starts at 32. Padding added by the compiler would have unspecified contents, and
    // tagOf hashes each byte of the default image, so the same defaults could then give different
    // tags.
    constexpr FieldEntry eqBandFields[] = {
        TOLVEN_FIELD (EqBand, on, 0),
        TOLVEN_FIELD (EqBand, padding1, 1),
        TOLVEN_FIELD (EqBand, type, 4),
        TOLVEN_FIELD (EqBand, hz, 8),
        TOLVEN_FIELD (EqBand, gain, 12),
        TOLVEN_FIELD (EqBand, q, 16),
        TOLVEN_FIELD (EqBand, qScale, 20),
        TOLVEN_FIELD (EqBand, extraSections, 24),
        TOLVEN_FIELD (EqBand, matchedFirstOrder, 28),
        TOLVEN_FIELD (EqBand, padding29, 29),
        TOLVEN_FIELD (EqBand, shelfQ, 32),
        TOLVEN_FIELD (EqBand, extraQ, 36),
        TOLVEN_FIELD (EqBand, matched, 40),
        TOLVEN_FIELD (EqBand, padding41, 41),
    };
    // The size is written out on purpose twice over with the table's end. A field added to both
    // struct and table still trips this until the number is changed, and with the size the tag
    // from tagOf changes too.
    static_assert (sizeof (EqBand) == 44 && coversWhole (eqBandFields, 44));

    constexpr FieldEntry reverbFields[] = {
        TOLVEN_FIELD (ReverbBlock, decay, 0),
        TOLVEN_FIELD (ReverbBlock, predelay, 4),
        TOLVEN_FIELD (ReverbBlock, room, 8),
        TOLVEN_FIELD (ReverbBlock, damping, 12),
        TOLVEN_FIELD (ReverbBlock, lowcut, 16),
        TOLVEN_FIELD (ReverbBlock, mix, 20),
        TOLVEN_FIELD (ReverbBlock, mode, 24),
        TOLVEN_FIELD (ReverbBlock, inputHighCut, 28),
        TOLVEN_FIELD (ReverbBlock, dampingShelfGain, 32),
        TOLVEN_FIELD (ReverbBlock, outputGain, 36),
        TOLVEN_FIELD (ReverbBlock, toneHz, 40),
        TOLVEN_FIELD (ReverbBlock, toneGain, 44),
        TOLVEN_FIELD (ReverbBlock, width, 48),
        TOLVEN_FIELD (ReverbBlock, modDepth, 52),
        TOLVEN_FIELD (ReverbBlock, modRate, 56),
        TOLVEN_FIELD (ReverbBlock, decayScale, 60),
        TOLVEN_FIELD (ReverbBlock, decayExponent, 64),
        TOLVEN_FIELD (ReverbBlock, equalPowerMix, 68),
        TOLVEN_FIELD (ReverbBlock, padding69, 69),
    };
    static_assert (sizeof (ReverbBlock) == 72 && coversWhole (reverbFields, 72));

    // Used by three groups in delayFields, so a field added here moves what follows tap2 there:
    // with 16-byte taps, tap3 would start at 68 instead of 64.
    constexpr FieldEntry delayTapFields[] = {
        TOLVEN_FIELD (DelayTap, time, 0),
        TOLVEN_FIELD (DelayTap, level, 4),
        TOLVEN_FIELD (DelayTap, pan, 8),
    };
    static_assert (sizeof (DelayTap) == 12 && coversWhole (delayTapFields, 12));

    // The taps are separate members, not an array, so each is a group with a count of 1. tap3
    // starts at 64, which puts tap3.pan at 64 + 8 = 72.
    constexpr FieldEntry delayFields[] = {
        TOLVEN_FIELD (DelayBlock, left, 0),
        TOLVEN_FIELD (DelayBlock, right, 4),
        TOLVEN_FIELD (DelayBlock, feedback, 8),
        TOLVEN_FIELD (DelayBlock, lowcut, 12),
        TOLVEN_FIELD (DelayBlock, highcut, 16),
        TOLVEN_FIELD (DelayBlock, pingpong, 20),
        TOLVEN_FIELD (DelayBlock, padding21, 21),
        TOLVEN_FIELD (DelayBlock, mix, 24),
        TOLVEN_FIELD (DelayBlock, delayMode, 28),
        TOLVEN_FIELD (DelayBlock, wetLeft, 32),
        TOLVEN_FIELD (DelayBlock, wetRight, 36),
        TOLVEN_FIELD (DelayBlock, outputLevel, 40),
        TOLVEN_FIELD (DelayBlock, crossFeed, 44),
        TOLVEN_FIELD (DelayBlock, taps, 48),
        TOLVEN_GROUP (DelayBlock, tap2, 52, delayTapFields, DelayTap, 1),
        TOLVEN_GROUP (DelayBlock, tap3, 64, delayTapFields, DelayTap, 1),
        TOLVEN_GROUP (DelayBlock, tap4, 76, delayTapFields, DelayTap, 1),
        TOLVEN_FIELD (DelayBlock, feedbackQ, 88),
        TOLVEN_FIELD (DelayBlock, lines, 92),
        TOLVEN_FIELD (DelayBlock, padding93, 93),
        TOLVEN_FIELD (DelayBlock, line2Feedback, 96),
        TOLVEN_FIELD (DelayBlock, line2LowCut, 100),
        TOLVEN_FIELD (DelayBlock, line2HighCut, 104),
        TOLVEN_FIELD (DelayBlock, line1Pan, 108),
        TOLVEN_FIELD (DelayBlock, line2Pan, 112),
        TOLVEN_FIELD (DelayBlock, line3Time, 116),
        TOLVEN_FIELD (DelayBlock, line3Feedback, 120),
        TOLVEN_FIELD (DelayBlock, line3LowCut, 124),
        TOLVEN_FIELD (DelayBlock, line3HighCut, 128),
        TOLVEN_FIELD (DelayBlock, line3Level, 132),
        TOLVEN_FIELD (DelayBlock, line3Pan, 136),
        TOLVEN_FIELD (DelayBlock, feedbackDcCut, 140),
        TOLVEN_FIELD (DelayBlock, feedbackClip, 144),
        TOLVEN_FIELD (DelayBlock, duckAmount, 148),
        TOLVEN_FIELD (DelayBlock, duckRelease, 152),
        TOLVEN_FIELD (DelayBlock, duckFeedback, 156),
        TOLVEN_FIELD (DelayBlock, monoWet, 160),
        TOLVEN_FIELD (DelayBlock, padding161, 161),
        TOLVEN_FIELD (DelayBlock, mod1Depth, 164),
        TOLVEN_FIELD (DelayBlock, mod1Rate, 168),
        TOLVEN_FIELD (DelayBlock, mod2Depth, 172),
        TOLVEN_FIELD (DelayBlock, mod2Rate, 176),
        TOLVEN_FIELD (DelayBlock, lineMixMode, 180),
        TOLVEN_FIELD (DelayBlock, linemix, 184),
        TOLVEN_FIELD (DelayBlock, linemix2, 188),
    };
    static_assert (sizeof (DelayBlock) == 192 && coversWhole (delayFields, 192));

    constexpr FieldEntry compressorFields[] = {
        TOLVEN_FIELD (CompressorBlock, threshold, 0),
        TOLVEN_FIELD (CompressorBlock, ratio, 4),
        TOLVEN_FIELD (CompressorBlock, attack, 8),
        TOLVEN_FIELD (CompressorBlock, release, 12),
        TOLVEN_FIELD (CompressorBlock, knee, 16),
        TOLVEN_FIELD (CompressorBlock, makeup, 20),
        TOLVEN_FIELD (CompressorBlock, model, 24),
        TOLVEN_FIELD (CompressorBlock, padding25, 25),
        TOLVEN_FIELD (CompressorBlock, mix, 28),
        TOLVEN_FIELD (CompressorBlock, detectorTime, 32),
        TOLVEN_FIELD (CompressorBlock, holdTime, 36),
        TOLVEN_FIELD (CompressorBlock, ratioCurve, 40),
        TOLVEN_FIELD (CompressorBlock, reductionRange, 44),
        TOLVEN_FIELD (CompressorBlock, rangeKnee, 48),
        TOLVEN_FIELD (CompressorBlock, reductionFloor, 52),
        TOLVEN_FIELD (CompressorBlock, smoothLevel, 56),
        TOLVEN_FIELD (CompressorBlock, padding57, 57),
        TOLVEN_FIELD (CompressorBlock, dryAdd, 60),
        TOLVEN_FIELD (CompressorBlock, movingRms, 64),
        TOLVEN_FIELD (CompressorBlock, padding65, 65),
        TOLVEN_FIELD (CompressorBlock, peakBlend, 68),
        TOLVEN_FIELD (CompressorBlock, wetLowCut, 72),
        TOLVEN_FIELD (CompressorBlock, sidechainHz, 76),
        TOLVEN_FIELD (CompressorBlock, sidechainGain, 80),
        TOLVEN_FIELD (CompressorBlock, sidechainQ, 84),
        TOLVEN_FIELD (CompressorBlock, sidechainType, 88),
    };
    static_assert (sizeof (CompressorBlock) == 92 && coversWhole (compressorFields, 92));

    // The bands come first and take 8 x 44 = 352 bytes, which is where eq3 starts. A change in the
    // size of EqBand therefore moves each field behind the array as well.
    constexpr FieldEntry eqFields[] = {
        TOLVEN_GROUP (EqBlock, bands, 0, eqBandFields, EqBand, 8),
        TOLVEN_FIELD (EqBlock, eq3, 352),
        TOLVEN_FIELD (EqBlock, padding353, 353),
        TOLVEN_FIELD (EqBlock, lowfreq, 356),
        TOLVEN_FIELD (EqBlock, highfreq, 360),
        TOLVEN_FIELD (EqBlock, low, 364),
        TOLVEN_FIELD (EqBlock, mid, 368),
        TOLVEN_FIELD (EqBlock, high, 372),
        TOLVEN_FIELD (EqBlock, eqMix, 376),
        TOLVEN_FIELD (EqBlock, output, 380),
        TOLVEN_FIELD (EqBlock, steepCrossover, 384),
        TOLVEN_FIELD (EqBlock, padding385, 385),
    };
    static_assert (sizeof (EqBlock) == 388 && coversWhole (eqFields, 388));

    // Neighbouring one-byte members share a four-byte slot: phaseShift at 60 and cleanAfterTone at
    // 61 leave two bytes for padding62. A further flag can take one of those bytes without moving
    // sineShape, but the padding member then has to start one byte later and shrink by one, and
    // its entry with it.
    constexpr FieldEntry saturatorFields[] = {
        TOLVEN_FIELD (SaturatorBlock, drive, 0),
        TOLVEN_FIELD (SaturatorBlock, curve, 4),
        TOLVEN_FIELD (SaturatorBlock, tone, 8),
        TOLVEN_FIELD (SaturatorBlock, output, 12),
        TOLVEN_FIELD (SaturatorBlock, mix, 16),
        TOLVEN_FIELD (SaturatorBlock, preLowCut, 20),
        TOLVEN_FIELD (SaturatorBlock, preHighCut, 24),
        TOLVEN_FIELD (SaturatorBlock, cleanAdd, 28),
        TOLVEN_FIELD (SaturatorBlock, shaperLowCut, 32),
        TOLVEN_FIELD (SaturatorBlock, clipLevel, 36),
        TOLVEN_FIELD (SaturatorBlock, splitHz, 40),
        TOLVEN_FIELD (SaturatorBlock, splitStages, 44),
        TOLVEN_FIELD (SaturatorBlock, shaperLowCutQ, 48),
        TOLVEN_FIELD (SaturatorBlock, postHighCut, 52),
        TOLVEN_FIELD (SaturatorBlock, postHighCutQ, 56),
        TOLVEN_FIELD (SaturatorBlock, phaseShift, 60),
        TOLVEN_FIELD (SaturatorBlock, cleanAfterTone, 61),
        TOLVEN_FIELD (SaturatorBlock, padding62, 62),
        TOLVEN_FIELD (SaturatorBlock, sineShape, 64),
        TOLVEN_FIELD (SaturatorBlock, keepDc, 68),
        TOLVEN_FIELD (SaturatorBlock, saturateHighs, 69),
        TOLVEN_FIELD (SaturatorBlock, padding70, 70),
    };
    static_assert (sizeof (SaturatorBlock) == 72 && coversWhole (saturatorFields, 72));

    // Two entries stand on a line and are read from left to right, since coversWhole needs rising
    // offsets. A member named field with a number carries its own offset, such as field44 at 44,
    // so moving one makes its name wrong as well as its entry.
    constexpr FieldEntry modulationFields[] = {
        TOLVEN_FIELD (ModulationBlock, mode, 0),          TOLVEN_FIELD (ModulationBlock, rate, 4),
        TOLVEN_FIELD (ModulationBlock, amount, 8),        TOLVEN_FIELD (ModulationBlock, feedback, 12),
        TOLVEN_FIELD (ModulationBlock, mix, 16),          TOLVEN_FIELD (ModulationBlock, variant, 20),
        TOLVEN_FIELD (ModulationBlock, delayTime, 24),    TOLVEN_FIELD (ModulationBlock, centerFreq, 28),
        TOLVEN_FIELD (ModulationBlock, notches, 32),      TOLVEN_FIELD (ModulationBlock, dryGain, 36),
        TOLVEN_FIELD (ModulationBlock, wetGain, 40),      TOLVEN_FIELD (ModulationBlock, field44, 44),
        TOLVEN_FIELD (ModulationBlock, field48, 48),      TOLVEN_FIELD (ModulationBlock, separateGains, 52),
        TOLVEN_FIELD (ModulationBlock, padding53, 53),    TOLVEN_FIELD (ModulationBlock, field56, 56),
        TOLVEN_FIELD (ModulationBlock, field60, 60),      TOLVEN_FIELD (ModulationBlock, lfo1Depth, 64),
        TOLVEN_FIELD (ModulationBlock, lfo2Rate, 68),     TOLVEN_FIELD (ModulationBlock, field72, 72),
        TOLVEN_FIELD (ModulationBlock, lfoPhase, 76),     TOLVEN_FIELD (ModulationBlock, field80, 80),
        TOLVEN_FIELD (ModulationBlock, field84, 84),      TOLVEN_FIELD (ModulationBlock, field88, 88),
        TOLVEN_FIELD (ModulationBlock, field92, 92),      TOLVEN_FIELD (ModulationBlock, padding93, 93),
        TOLVEN_FIELD (ModulationBlock, field96, 96),      TOLVEN_FIELD (ModulationBlock, field100, 100),
        TOLVEN_FIELD (ModulationBlock, stages, 104),      TOLVEN_FIELD (ModulationBlock, field108, 108),
        TOLVEN_FIELD (ModulationBlock, field112, 112),    TOLVEN_FIELD (ModulationBlock, highCut, 116),
        TOLVEN_FIELD (ModulationBlock, field120, 120),    TOLVEN_FIELD (ModulationBlock, modelVoicing, 124),
        TOLVEN_FIELD (ModulationBlock, triangleLfo, 125), TOLVEN_FIELD (ModulationBlock, padding126, 126),
        TOLVEN_FIELD (ModulationBlock, field128, 128),    TOLVEN_FIELD (ModulationBlock, field132, 132),
        TOLVEN_FIELD (ModulationBlock, field136, 136),    TOLVEN_FIELD (ModulationBlock, field140, 140),
        TOLVEN_FIELD (ModulationBlock, field144, 144),    TOLVEN_FIELD (ModulationBlock, padding145, 145),
        TOLVEN_FIELD (ModulationBlock, field148, 148),    TOLVEN_FIELD (ModulationBlock, field152, 152),
        TOLVEN_FIELD (ModulationBlock, field156, 156),    TOLVEN_FIELD (ModulationBlock, field160, 160),
        TOLVEN_FIELD (ModulationBlock, field164, 164),    TOLVEN_FIELD (ModulationBlock, lfo2Depth, 168),
        TOLVEN_FIELD (ModulationBlock, field172, 172),    TOLVEN_FIELD (ModulationBlock, field176, 176),
        TOLVEN_FIELD (ModulationBlock, field180, 180),    TOLVEN_FIELD (ModulationBlock, field184, 184),
        TOLVEN_FIELD (ModulationBlock, lfoMix, 188),      TOLVEN_FIELD (ModulationBlock, field192, 192),
        TOLVEN_FIELD (ModulationBlock, voices, 196),      TOLVEN_FIELD (ModulationBlock, spread, 200),
    };
    static_assert (sizeof (ModulationBlock) == 204 && coversWhole (modulationFields, 204));

    // mute, invertleft and invertright fill 24 to 26, which leaves one byte for padding27. Even a
    // one-byte filler has to be an array for typeOf to class it as padding.
    constexpr FieldEntry utilityFields[] = {
        TOLVEN_FIELD (UtilityBlock, gain, 0),         TOLVEN_FIELD (UtilityBlock, width, 4),
        TOLVEN_FIELD (UtilityBlock, midSideMode, 8),  TOLVEN_FIELD (UtilityBlock, padding9, 9),
        TOLVEN_FIELD (UtilityBlock, midSide, 12),     TOLVEN_FIELD (UtilityBlock, mono, 16),
        TOLVEN_FIELD (UtilityBlock, padding17, 17),   TOLVEN_FIELD (UtilityBlock, balance, 20),
        TOLVEN_FIELD (UtilityBlock, mute, 24),        TOLVEN_FIELD (UtilityBlock, invertleft, 25),
        TOLVEN_FIELD (UtilityBlock, invertright, 26), TOLVEN_FIELD (UtilityBlock, padding27, 27),
        TOLVEN_FIELD (UtilityBlock, channels, 28),    TOLVEN_FIELD (UtilityBlock, bassmono, 32),
        TOLVEN_FIELD (UtilityBlock, padding33, 33),   TOLVEN_FIELD (UtilityBlock, bassfreq, 36),
        TOLVEN_FIELD (UtilityBlock, dc, 40),          TOLVEN_FIELD (UtilityBlock, padding41, 41),
    };
    static_assert (sizeof (UtilityBlock) == 44 && coversWhole (utilityFields, 44));

    // auto_ ends in an underscore because auto is a C++ keyword, as return is in the gate's
    // return_. The field list shows both names as spelled here, underscore included.
    constexpr FieldEntry limiterFields[] = {
        TOLVEN_FIELD (LimiterBlock, gain, 0),         TOLVEN_FIELD (LimiterBlock, ceiling, 4),
        TOLVEN_FIELD (LimiterBlock, release, 8),      TOLVEN_FIELD (LimiterBlock, auto_, 12),
        TOLVEN_FIELD (LimiterBlock, logRelease, 13),  TOLVEN_FIELD (LimiterBlock, padding14, 14),
        TOLVEN_FIELD (LimiterBlock, releaseHold, 16), TOLVEN_FIELD (LimiterBlock, peakWindow, 20),
        TOLVEN_FIELD (LimiterBlock, releaseRate, 24), TOLVEN_FIELD (LimiterBlock, passThrough, 28),
        TOLVEN_FIELD (LimiterBlock, padding29, 29),   TOLVEN_FIELD (LimiterBlock, softClip, 32),
        TOLVEN_FIELD (LimiterBlock, lowCut, 36),      TOLVEN_FIELD (LimiterBlock, lowCut2, 40),
    };
    static_assert (sizeof (LimiterBlock) == 44 && coversWhole (limiterFields, 44));

    constexpr FieldEntry gateFields[] = {
        TOLVEN_FIELD (GateBlock, threshold, 0),     TOLVEN_FIELD (GateBlock, return_, 4),
        TOLVEN_FIELD (GateBlock, attack, 8),        TOLVEN_FIELD (GateBlock, hold, 12),
        TOLVEN_FIELD (GateBlock, release, 16),      TOLVEN_FIELD (GateBlock, floor, 20),
        TOLVEN_FIELD (GateBlock, flip, 24),         TOLVEN_FIELD (GateBlock, padding25, 25),
        TOLVEN_FIELD (GateBlock, rmsTime, 28),      TOLVEN_FIELD (GateBlock, field32, 32),
        TOLVEN_FIELD (GateBlock, field36, 36),      TOLVEN_FIELD (GateBlock, sidechainHz, 40),
        TOLVEN_FIELD (GateBlock, sidechainQ, 44),   TOLVEN_FIELD (GateBlock, field48, 48),
        TOLVEN_FIELD (GateBlock, rmsShare, 52),     TOLVEN_FIELD (GateBlock, ratio, 56),
        TOLVEN_FIELD (GateBlock, levelRelease, 60),
    };
    static_assert (sizeof (GateBlock) == 64 && coversWhole (gateFields, 64));

    constexpr FieldEntry filterFields[] = {
        TOLVEN_FIELD (FilterBlock, type, 0),        TOLVEN_FIELD (FilterBlock, slope, 4),
        TOLVEN_FIELD (FilterBlock, padding5, 5),    TOLVEN_FIELD (FilterBlock, hz, 8),
        TOLVEN_FIELD (FilterBlock, resonance, 12),  TOLVEN_FIELD (FilterBlock, drive, 16),
        TOLVEN_FIELD (FilterBlock, output, 20),     TOLVEN_FIELD (FilterBlock, softClip, 24),
        TOLVEN_FIELD (FilterBlock, padding25, 25),  TOLVEN_FIELD (FilterBlock, mix, 28),
        TOLVEN_FIELD (FilterBlock, lfo, 32),        TOLVEN_FIELD (FilterBlock, lforate, 36),
        TOLVEN_FIELD (FilterBlock, lfoshape, 40),   TOLVEN_FIELD (FilterBlock, lfophase, 44),
        TOLVEN_FIELD (FilterBlock, env, 48),        TOLVEN_FIELD (FilterBlock, envattack, 52),
        TOLVEN_FIELD (FilterBlock, envrelease, 56), TOLVEN_FIELD (FilterBlock, svf, 60),
        TOLVEN_FIELD (FilterBlock, padding61, 61),  TOLVEN_FIELD (FilterBlock, lfoRange, 64),
    };
    static_assert (sizeof (FilterBlock) == 68 && coversWhole (filterFields, 68));

    // Flags sit alone at 16 and in pairs at 24 and 32. Each filler runs up to the next multiple of
    // 4, where a four-byte member has to start: padding17 takes three bytes before bandwidth at
    // 20, padding26 two before reductionCurve at 28.
    constexpr FieldEntry deEsserFields[] = {
        TOLVEN_FIELD (DeEsserBlock, hz, 0),
        TOLVEN_FIELD (DeEsserBlock, threshold, 4),
        TOLVEN_FIELD (DeEsserBlock, range, 8),
        TOLVEN_FIELD (DeEsserBlock, mode, 12),
        TOLVEN_FIELD (DeEsserBlock, listen, 16),
        TOLVEN_FIELD (DeEsserBlock, padding17, 17),
        TOLVEN_FIELD (DeEsserBlock, bandwidth, 20),
        TOLVEN_FIELD (DeEsserBlock, relativeThreshold, 24),
        TOLVEN_FIELD (DeEsserBlock, highTarget, 25),
        TOLVEN_FIELD (DeEsserBlock, padding26, 26),
        TOLVEN_FIELD (DeEsserBlock, reductionCurve, 28),
        TOLVEN_FIELD (DeEsserBlock, bandCompressor, 32),
        TOLVEN_FIELD (DeEsserBlock, unlinked, 33),
        TOLVEN_FIELD (DeEsserBlock, padding34, 34),
        TOLVEN_FIELD (DeEsserBlock, bandLow, 36),
        TOLVEN_FIELD (DeEsserBlock, bandHigh, 40),
        TOLVEN_FIELD (DeEsserBlock, attackCoefficient, 44),
        TOLVEN_FIELD (DeEsserBlock, releaseCoefficient, 48),
        TOLVEN_FIELD (DeEsserBlock, ratioShare, 52),
        TOLVEN_FIELD (DeEsserBlock, wetGain, 56),
        TOLVEN_FIELD (DeEsserBlock, field60, 60),
        TOLVEN_FIELD (DeEsserBlock, field64, 64),
    };
    static_assert (sizeof (DeEsserBlock) == 68 && coversWhole (deEsserFields, 68));

    // bipolar, bipolarHalf and padding46 close the struct at 48. The further bytes that
    // settingsBlockImages mentions for this block, up to 56, come after them and have no entries
    // here.
    constexpr FieldEntry tremoloFields[] = {
        TOLVEN_FIELD (TremoloBlock, rate, 0),           TOLVEN_FIELD (TremoloBlock, sync, 4),
        TOLVEN_FIELD (TremoloBlock, tempo, 8),          TOLVEN_FIELD (TremoloBlock, depth, 12),
        TOLVEN_FIELD (TremoloBlock, shape, 16),         TOLVEN_FIELD (TremoloBlock, phase, 20),
        TOLVEN_FIELD (TremoloBlock, mode, 24),          TOLVEN_FIELD (TremoloBlock, constantPower, 28),
        TOLVEN_FIELD (TremoloBlock, padding29, 29),     TOLVEN_FIELD (TremoloBlock, startPhase, 32),
        TOLVEN_FIELD (TremoloBlock, lowerHalfOnly, 36), TOLVEN_FIELD (TremoloBlock, padding37, 37),
        TOLVEN_FIELD (TremoloBlock, gainLaw, 40),       TOLVEN_FIELD (TremoloBlock, bipolar, 44),
        TOLVEN_FIELD (TremoloBlock, bipolarHalf, 45),   TOLVEN_FIELD (TremoloBlock, padding46, 46),
    };
    static_assert (sizeof (TremoloBlock) == 48 && coversWhole (tremoloFields, 48));

    constexpr FieldEntry bitcrusherFields[] = {
        TOLVEN_FIELD (BitcrusherBlock, bits, 0),
        TOLVEN_FIELD (BitcrusherBlock, downsample, 4),
        TOLVEN_FIELD (BitcrusherBlock, rate, 8),
        TOLVEN_FIELD (BitcrusherBlock, mix, 12),
    };
    static_assert (sizeof (BitcrusherBlock) == 16 && coversWhole (bitcrusherFields, 16));

    constexpr FieldEntry transientFields[] = {
        TOLVEN_FIELD (TransientBlock, attack, 0),
        TOLVEN_FIELD (TransientBlock, sustain, 4),
        TOLVEN_FIELD (TransientBlock, output, 8),
    };
    static_assert (sizeof (TransientBlock) == 12 && coversWhole (transientFields, 12));

    constexpr FieldEntry multibandBandFields[] = {
        TOLVEN_FIELD (MultibandBand, threshold, 0), TOLVEN_FIELD (MultibandBand, ratio, 4),
        TOLVEN_FIELD (MultibandBand, gain, 8),      TOLVEN_FIELD (MultibandBand, attack, 12),
        TOLVEN_FIELD (MultibandBand, release, 16),
    };
    static_assert (sizeof (MultibandBand) == 20 && coversWhole (multibandBandFields, 20));

    // low, mid and high are groups of 20 bytes at 8, 28 and 48, so the block's own attack follows
    // at 68 and is told apart from low.attack by the prefix. The fourth band is no group: its
    // values are plain fields from 88 on, listed as fourthThreshold and so on, without a dot.
    constexpr FieldEntry multibandFields[] = {
        TOLVEN_FIELD (MultibandBlock, lowfreq, 0),
        TOLVEN_FIELD (MultibandBlock, highfreq, 4),
        TOLVEN_GROUP (MultibandBlock, low, 8, multibandBandFields, MultibandBand, 1),
        TOLVEN_GROUP (MultibandBlock, mid, 28, multibandBandFields, MultibandBand, 1),
        TOLVEN_GROUP (MultibandBlock, high, 48, multibandBandFields, MultibandBand, 1),
        TOLVEN_FIELD (MultibandBlock, attack, 68),
        TOLVEN_FIELD (MultibandBlock, release, 72),
        TOLVEN_FIELD (MultibandBlock, output, 76),
        TOLVEN_FIELD (MultibandBlock, fourBands, 80),
        TOLVEN_FIELD (MultibandBlock, padding81, 81),
        TOLVEN_FIELD (MultibandBlock, highfreq2, 84),
        TOLVEN_FIELD (MultibandBlock, fourthThreshold, 88),
        TOLVEN_FIELD (MultibandBlock, fourthRatio, 92),
        TOLVEN_FIELD (MultibandBlock, fourthGain, 96),
        TOLVEN_FIELD (MultibandBlock, fourthAttack, 100),
        TOLVEN_FIELD (MultibandBlock, fourthRelease, 104),
        TOLVEN_FIELD (MultibandBlock, hardKnee, 108),
        TOLVEN_FIELD (MultibandBlock, smoothLevel, 109),
        TOLVEN_FIELD (MultibandBlock, padding110, 110),
        TOLVEN_FIELD (MultibandBlock, voicingAmount, 112),
    };
    static_assert (sizeof (MultibandBlock) == 116 && coversWhole (multibandFields, 116));

#undef TOLVEN_FIELD
#undef TOLVEN_GROUP

    // Walks a table depth first and appends one BlockField for each plain field, replacing groups
    // by their members. base is the offset of the enclosing struct within the block, prefix its
    // dotted path. For bands with n = 2 the call below passes base 0 + 0 + 2 x 44 = 88 and the
    // prefix "bands[2].", so hz lands at 88 + 8 = 96 as "bands[2].hz".
    void flatten (const FieldEntry* entries, std::size_t count, std::size_t base, const std::string& prefix,
                  std::vector<BlockField>& out)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto& entry = entries[i];
            if (entry.members == nullptr)
            {
                out.push_back ({prefix + entry.name, base + entry.offset, entry.size, entry.type});
                continue;
            }
            for (std::size_t n = 0; n < entry.count; ++n)
            {
                auto name = prefix + entry.name;
                // A lone group gets no index, so the name is tap2.time and not tap2[0].time.
                if (entry.count > 1)
                    name += "[" + std::to_string (n) + "]";
                flatten (entry.members, entry.memberCount, base + entry.offset + n * entry.memberSize, name + ".", out);
            }
        }
    }

    // Joins the byte count and the hash of the default bytes; a TransientBlock gives "1.12." and
    // sixteen hex digits. The hash covers default values, not names, so a changed default yields a
    // new tag though no field has moved, while a renamed field keeps the old one. defaultImage has
    // to hold at least size bytes, because fnv1a64 reads that many.
    juce::String tagOf (const std::vector<std::uint8_t>& defaultImage, std::size_t size)
    {
        return "1." + juce::String (size) + "." + hashText (fnv1a64 (defaultImage.data(), size));
    }

    // grownSize: the block's size while it carried fields at its end that have gone since (0: it
    // never did). Those fields defaulted to zero, so that image's tag is this one's defaults
    // followed by zeros.
    template <auto member, std::size_t N>
    SettingsBlockImage makeImage (const char* name, OwnEffectKind kind, const FieldEntry (&fields)[N],
                                  std::size_t grownSize = 0)
    {
        using Block = std::remove_cvref_t<decltype (std::declval<LiveDeviceStandIn&>().*member)>;
        // Raw bytes can stand for an object only if it is trivially copyable. A std::string
        // member, for example, would put a pointer into the image.
        static_assert (std::is_trivially_copyable_v<Block>);

        // fields has to be the table of the struct that member names. The asserts beside the
        // tables tie each table to its struct, not to this call, so a new row in
        // settingsBlockImages needs care with that pair.
        SettingsBlockImage image;
        image.name = name;
        image.kind = kind;
        image.size = sizeof (Block);
        flatten (fields, N, 0, {}, image.fields);
        // member is a template argument, so the lambda captures nothing and each block gets its
        // own function. The pointer it returns leads into the caller's object and is valid only
        // while that object lives.
        image.bytesOf = [] (LiveDeviceStandIn& s) { return reinterpret_cast<std::uint8_t*> (&(s.*member)); };
        image.constBytesOf = [] (const LiveDeviceStandIn& s)
        { return reinterpret_cast<const std::uint8_t*> (&(s.*member)); };

        // A default-made object supplies the default bytes. They are copied into the image, since
        // this local ends with the call.
        const LiveDeviceStandIn defaults;
        const auto* bytes = image.constBytesOf (defaults);
        image.defaultImage.assign (bytes, bytes + image.size);
        image.layoutTag = tagOf (image.defaultImage, image.size);
        // Skipped for 0, and also if the block has reached grownSize again. ModulationBlock has
        // 204 bytes and is given 212, TremoloBlock 48 and 56, so each gets a second tag over its
        // defaults and 8 zero bytes. Only the copy is lengthened; defaultImage keeps the present
        // size.
        if (grownSize > image.size)
        {
            auto grown = image.defaultImage;
            grown.resize (grownSize, 0);
            image.grownSize = grownSize;
            image.grownLayoutTag = tagOf (grown, grownSize);
        }
        return image;
    }
} // namespace

const std::vector<SettingsBlockImage>& settingsBlockImages()
{
    // Built on the first call, with other threads that arrive meanwhile waiting for it, and kept
    // until the program ends, so callers may hold on to the reference. That first call allocates
    // memory and hashes the default images; later calls only return the list.
    static const std::vector<SettingsBlockImage> images{
        makeImage<&LiveDeviceStandIn::reverb> ("reverb", OwnEffectKind::reverb, reverbFields),
        makeImage<&LiveDeviceStandIn::delay> ("delay", OwnEffectKind::delay, delayFields),
        makeImage<&LiveDeviceStandIn::compressor> ("compressor", OwnEffectKind::compressor, compressorFields),
        makeImage<&LiveDeviceStandIn::eq> ("eq", OwnEffectKind::eq, eqFields),
        makeImage<&LiveDeviceStandIn::saturator> ("saturator", OwnEffectKind::saturator, saturatorFields),
        makeImage<&LiveDeviceStandIn::modulation> ("modulation", OwnEffectKind::modulation, modulationFields, 212),
        makeImage<&LiveDeviceStandIn::utility> ("utility", OwnEffectKind::utility, utilityFields),
        makeImage<&LiveDeviceStandIn::limiter> ("limiter", OwnEffectKind::limiter, limiterFields),
        makeImage<&LiveDeviceStandIn::gate> ("gate", OwnEffectKind::gate, gateFields),
        makeImage<&LiveDeviceStandIn::filter> ("filter", OwnEffectKind::filter, filterFields),
        makeImage<&LiveDeviceStandIn::deEsser> ("deEsser", OwnEffectKind::deEsser, deEsserFields),
        makeImage<&LiveDeviceStandIn::tremolo> ("tremolo", OwnEffectKind::tremolo, tremoloFields, 56),
        makeImage<&LiveDeviceStandIn::bitcrusher> ("bitcrusher", OwnEffectKind::bitcrusher, bitcrusherFields),
        makeImage<&LiveDeviceStandIn::transient> ("transient", OwnEffectKind::transient, transientFields),
        makeImage<&LiveDeviceStandIn::multiband> ("multiband", OwnEffectKind::multiband, multibandFields),
    };
    return images;
}

// The 64-bit FNV-1a hash: a byte is mixed in by xor before the multiplication, which wraps modulo
// 2^64 by design. Swapping the two steps or changing a constant would give unchanged blocks other
// tags. A size of 0 returns the starting constant without reading data.
std::uint64_t fnv1a64 (const void* data, std::size_t size)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Writes sixteen lower-case hex digits, leading zeros included, so the length does not vary. The
// loop fills from the right, lowest four bits first: 0x2f puts f at index 15, 2 at index 14 and
// zeros in the rest.
juce::String hashText (std::uint64_t hash)
{
    static constexpr char digits[] = "0123456789abcdef";
    char text[17]{};
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[i] = digits[hash & 0xf];
    return juce::String (text, 16);
}

// Corrects an image in place. image has to point at block.size writable bytes in the current
// layout, which the caller must ensure; anything behind them is left alone. Only the form of a
// value is tested: a finite float far outside its useful range stays as it is. A second run
// changes nothing.
void mendBlockImage (const SettingsBlockImage& block, std::uint8_t* image)
{
    for (const auto& field : block.fields)
    {
        auto* at = image + field.offset;
        switch (field.type)
        {
        case BlockFieldType::float32:
        {
            float value;
            // Copied out because a byte pointer need not be aligned for a float, and reading
            // through a cast pointer would break the aliasing rules.
            std::memcpy (&value, at, sizeof value);
            // True for NaN and both infinities. The default lies at the same offset in
            // defaultImage, since both have the same layout.
            if (!std::isfinite (value))
                std::memcpy (at, block.defaultImage.data() + field.offset, sizeof value);
            break;
        }
        case BlockFieldType::flag:
            // Reading a bool whose byte is neither 0 nor 1 is undefined behaviour. Values from 2
            // to 255 become 1, so the flag counts as set.
            if (*at > 1)
                *at = 1;
            break;
        case BlockFieldType::padding:
            // Cleared so that images with equal settings also agree in these bytes, whatever the
            // input held there.
            std::memset (at, 0, field.size);
            break;
        // Each bit pattern is a valid integer, so there is nothing to replace. A number outside
        // the known choices passes through and is for the reading code to handle, in the way
        // formOf turns an unknown type into passThrough.
        case BlockFieldType::int32:
        case BlockFieldType::raw:
            break;
        }
    }
}

} // namespace quorlin::tolven
