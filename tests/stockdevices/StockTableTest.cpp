#include "effects/SettingsBlockImages.h"
#include "readers/stockstates/StockDeviceNames.h"
#include "stockdevices/DawDeviceBuilders.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/EqBandText.h"
#include "stockdevices/UnplayableDevices.h"
#include "stockdevices/internal/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace quorlin::tolven;

TEST (StockTable, UnplayableDevicesCarryTheirNoticesWordForWord)
{
    const struct
    {
        const char* kindTag;
        const char* name;
        const char* notice;
    } cases[] = {
        {"FlEffect", "Maximus",
         "Maximus compresses each of its three bands along a curve drawn in its window, and FL doesn't tell HALVERIN "
         "those curves. So it can't play it."},
        {"FlEffect", "Fruity Bass Boost",
         "FL shows none of Fruity Bass Boost's settings, so HALVERIN can't follow them."},
        {"FlEffect", "Fruity Filter", "FL shows none of Fruity Filter's settings, so HALVERIN can't follow them."},
        {"FlEffect", "Fruity Reeverb", "FL shows none of Fruity Reeverb's settings, so HALVERIN can't follow them."},
        {"FlEffect", "Fruity Delay", "FL shows none of Fruity Delay's settings, so HALVERIN can't follow them."},
        {"FlEffect", "Fruity WaveShaper",
         "Fruity WaveShaper bends the sound along a curve drawn in its window, and FL doesn't tell HALVERIN that "
         "curve. So it can't play it."},
        {"LogicPlugin", "Space Designer",
         "Space Designer plays recordings of real rooms (impulse responses). HALVERIN has no effect that plays them "
         "yet."},
        {"LogicPlugin", "PlatinumVerb",
         "PlatinumVerb is one of Logic Pro's older reverbs, and HALVERIN has no effect that sounds like it yet."},
        {"LogicPlugin", "EnVerb",
         "EnVerb is one of Logic Pro's older reverbs, and HALVERIN has no effect that sounds like it yet."},
        {"LogicPlugin", "Expander",
         "Logic Pro's Expander makes what is over its threshold louder, and HALVERIN has no effect that does that "
         "yet."},
        {"CubaseDevice", "Tape Saturation (strip)",
         "Tape Saturation is a module of Cubase's channel strip, and HALVERIN has no effect in its place yet."},
        {"CubaseDevice", "Tube Saturation (strip)",
         "Tube Saturation is a module of Cubase's channel strip, and HALVERIN has no effect in its place yet."},
        {"CubaseDevice", "EnvelopeShaper (strip)",
         "EnvelopeShaper is a module of Cubase's channel strip, and HALVERIN has no effect in its place yet."},
        {"ProToolsPlugin", "SansAmp PSA-1", "SansAmp PSA-1 is a guitar amp. HALVERIN has no amp effect yet."},
    };

    // Ends the test on a size mismatch, because the loop and the fixed indexes below pair both
    // lists by position.
    ASSERT_EQ (unplayableDevices().size(), std::size (cases));
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& entry = unplayableDevices()[i];
        EXPECT_EQ (entry.kindTag, cases[i].kindTag);
        EXPECT_EQ (entry.name, cases[i].name);
        EXPECT_EQ (entry.notice, cases[i].notice);
        // The lookup must lead to the same notice as the row itself; a duplicate key earlier in
        // the table with another notice would show up here.
        EXPECT_EQ (unplayableDeviceText (cases[i].kindTag, cases[i].name), cases[i].notice);
    }

    // Ties the strip rows to the shared naming helper: index 10 is "Tape Saturation (strip)", so
    // the helper has to add that same suffix. Inserting a row in the table shifts these indexes.
    EXPECT_EQ (unplayableDevices()[10].name, stripDeviceName ("Tape Saturation"));
    EXPECT_EQ (unplayableDevices()[0].daw, "FL Studio");
    EXPECT_EQ (unplayableDevices()[13].daw, "Pro Tools");
}

// The two halves of the key are matched differently. The tag must agree to the letter, while the
// name ignores case and white space, so "tape saturation(STRIP)" finds "Tape Saturation (strip)".
// Punctuation still counts: "Space-Designer" finds nothing. A miss gives an empty string.
TEST (StockTable, UnplayableLookUpTakesTagsExactlyAndNamesAsKeys)
{
    EXPECT_EQ (unplayableDeviceText ("CubaseDevice", "Tape Saturation"), "");
    EXPECT_EQ (unplayableDeviceText ("CubaseDevice", "tape saturation(STRIP)"),
               unplayableDeviceText ("CubaseDevice", "Tape Saturation (strip)"));
    EXPECT_NE (unplayableDeviceText ("LogicPlugin", "Space  Designer"), "");
    EXPECT_NE (unplayableDeviceText ("LogicPlugin", "space\tdesigner"), "");
    EXPECT_EQ (unplayableDeviceText ("logicplugin", "Space Designer"), "");
    EXPECT_EQ (unplayableDeviceText ("FlEffect", "Space Designer"), "") << "the DAW is part of the key";
    EXPECT_EQ (unplayableDeviceText ("LogicPlugin", "Space-Designer"), "");
}

TEST (StockTable, ScriptAndFileKindsAreDistinctSets)
{
    for (const auto* tag : {"ReaPlug", "FlEffect", "BitwigDevice"})
        EXPECT_TRUE (isScriptDawDeviceKind (tag)) << tag;
    // The lower-case tag and the empty one show that the match is exact and that a missing tag
    // isn't taken for a script kind.
    for (const auto* tag : {"LogicPlugin", "CubaseDevice", "StudioProDevice", "ProToolsPlugin", "bitwigdevice", ""})
        EXPECT_FALSE (isScriptDawDeviceKind (tag)) << tag;
}

// Every byte-level field of the fifteen blocks counts; so a field added later is covered too.
TEST (StockTable, EverySettingsFieldFlipsSettingsDiffer)
{
    int fields = 0;
    for (const auto& block : settingsBlockImages())
    {
        for (const auto& field : block.fields)
        {
            if (field.type == BlockFieldType::padding)
                continue;

            // A fresh pair for each field, so the field altered in b is the only difference the
            // comparison can find.
            LiveDeviceStandIn a, b;
            auto* bytes = block.bytesOf (b);
            switch (field.type)
            {
            case BlockFieldType::float32:
            {
                // Copied out and back with memcpy because the block is reached as bytes; reading a
                // float through a cast pointer could break aliasing rules.
                float value;
                std::memcpy (&value, bytes + field.offset, sizeof (value));
                // Doubling changes a nonzero finite value, such as 0.5 to 1.0, but leaves zero as
                // it is, so zero becomes 1 instead.
                value = value == 0.0f ? 1.0f : value * 2.0f;
                std::memcpy (bytes + field.offset, &value, sizeof (value));
                break;
            }
            case BlockFieldType::flag:
                // Stays within 0 and 1, since other bit patterns aren't valid values for a bool.
                bytes[field.offset] = bytes[field.offset] != 0 ? 0 : 1;
                break;
            default:
                // Flipping the lowest bit of the field's first byte changes its value whatever the
                // field's width, for example 4 to 5 in a one-byte field.
                bytes[field.offset] ^= 1;
                break;
            }

            EXPECT_TRUE (settingsDiffer (a, b)) << block.name << "." << field.name;
            EXPECT_TRUE (settingsDiffer (b, a)) << block.name << "." << field.name;
            ++fields;

            if (field.type == BlockFieldType::float32)
            {
                // Both sides now hold the same NaN bits and must still differ, as NaN is unequal
                // to itself. A bytewise comparison would call them equal.
                const auto nan = std::numeric_limits<float>::quiet_NaN();
                std::memcpy (block.bytesOf (a) + field.offset, &nan, sizeof (nan));
                std::memcpy (bytes + field.offset, &nan, sizeof (nan));
                EXPECT_TRUE (settingsDiffer (a, b)) << "NaN in " << block.name << "." << field.name;

                // The opposite case: the two zeros differ in their sign bit but compare equal, so
                // no change may be reported. Writing them also replaces the NaNs.
                const float plus = 0.0f, minus = -0.0f;
                std::memcpy (block.bytesOf (a) + field.offset, &plus, sizeof (plus));
                std::memcpy (bytes + field.offset, &minus, sizeof (minus));
                EXPECT_FALSE (settingsDiffer (a, b)) << "+0/-0 in " << block.name << "." << field.name;
            }
        }
    }
    // Keeps the test from passing on an empty or mostly empty block table, where the loops would
    // check little or nothing.
    EXPECT_GT (fields, 300);
}

// The builders run in their fixed order, so each DAW's rows stand together in that order.
TEST (StockTable, EachDawsRowsStandTogetherInTheBuildersOrder)
{
    const juce::StringArray order{"REAPER", "FL Studio",  "Bitwig Studio", "Logic Pro",
                                  "Cubase", "Studio Pro", "Pro Tools"};
    // The rows that fill the builders' gaps keep their own DAWs, built after Studio Pro's.
    std::vector<DawDeviceMapping> gaps;
    addMapGaps (gaps);
    // A gap row is known either by sharing kind and names with a row from addMapGaps or by the ";
    // played as " phrase in its note. Gap entries without names are skipped, as they would
    // otherwise match every nameless row of their kind.
    const auto isGapRow = [&gaps] (const DawDeviceMapping& row)
    {
        for (const auto& gap : gaps)
            if (!gap.names.isEmpty() && gap.kind == row.kind && gap.names == row.names)
                return true;
        return row.note.contains ("; played as ");
    };
    int last = -1;
    juce::String lastDaw;
    for (const auto& row : dawDeviceMappings())
    {
        if (isGapRow (row))
            continue;
        // Gives -1 for a DAW that isn't in the list, which the next assertion turns into a stop.
        const auto place = order.indexOf (row.daw);
        ASSERT_GE (place, 0) << row.daw;
        EXPECT_GE (place, last) << row.daw << " after " << lastDaw;
        // Keeps the highest place reached, so a stray row doesn't lower the bar: after Cubase (4),
        // a REAPER row (0) fails and a Logic Pro row (3) following it fails too.
        last = std::max (last, place);
        lastDaw = row.daw;
    }
}

// An unrecognised text yields no band type instead of a fallback. Spelling matters: "LP 2-pole"
// isn't read, while "Lowpass 2 pole" is, and its two poles at 6 dB per octave each give the 12
// passed to cutBandType.
TEST (StockTable, BandTextsThatNameNoBand)
{
    EXPECT_FALSE (eqBandTypeFromText ("LP 2-pole", ""));
    EXPECT_FALSE (eqBandTypeFromText ("Tilt", ""));
    EXPECT_EQ (eqBandTypeFromText ("Lowpass 2 pole", "")->type, stockrows::cutBandType (false, 12));
}
