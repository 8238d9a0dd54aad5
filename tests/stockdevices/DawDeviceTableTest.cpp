#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "effects/SettingsBlockImages.h"
#include "model/records/ChainRecords.h"
#include "stockdevices/DawDeviceBuilders.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/DelayMix.h"
#include "stockdevices/LiveDeviceTranslation.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/ParamMatch.h"
#include "tests/stockdevices/StockRowKit.h"
#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

using namespace quorlin::tolven;

namespace
{
// The shown text and the number are separate inputs, so a test can make them disagree or leave the
// number at 0. The original name stays unset here; a test that needs it sets it on the result.
LiveParamRow reported (const juce::String& name, const juce::String& text, double value = 0.0)
{
    LiveParamRow row;
    row.name = name;
    row.text = text;
    row.value = value;
    return row;
}

// The role is stored as an int, hence the cast. All other pattern fields keep their defaults, and
// tests switch on a reader, an own id or the number fallback afterwards on their copy of the row.
DawParamPattern patternOf (const juce::String& name, ParamRole role)
{
    DawParamPattern pattern;
    pattern.name = name;
    pattern.role = int (role);
    return pattern;
}

// A compressor row that follows Threshold (dB), Ratio (plain), Mode (a menu) and the tempo.
DawDeviceMapping compressorRow()
{
    DawDeviceMapping row;
    row.daw = "Test DAW";
    row.kind = "TestDevice";
    row.names = {"Squeezer", "Squeezer 2"};
    row.parts = {OwnEffectKind::compressor};
    // The order matters to the tests below: they change Threshold as params[0] and Ratio as
    // params[1].
    row.params = {patternOf ("Threshold", ParamRole::decibels), patternOf ("Ratio", ParamRole::plain),
                  patternOf ("Mode", ParamRole::choice), patternOf ("Project Tempo", ParamRole::plain),
                  patternOf ("Band # Gain", ParamRole::decibels)};
    // The # stands for a number in ignored names as well, so "Scope 12" counts as known but not
    // followed, while a name found in neither list is unknown.
    row.ignoredParams = {"Meter", "Scope #"};
    row.derive = [] (LiveDeviceStandIn& s) { s.compressor.ratio = 3.0f; };
    row.apply = [] (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        if (const auto t = valueOf ("Threshold"))
            s.compressor.threshold = float (*t);
        // Asked for in lower case on purpose: the look-up goes by key, not by spelling, so "ratio"
        // finds what was reported as "Ratio".
        if (const auto r = valueOf ("ratio"))
            s.compressor.ratio = float (*r);
        // An exact comparison is enough because the choice text is trimmed before it is
        // remembered; "  RMS " arrives here as "RMS".
        if (textOf ("Mode") == "RMS")
            s.compressor.model = true;
        // Turns beats per minute into milliseconds per beat, so 120 gives 60000 / 120 = 500. The
        // division relies on a tempo of 0 never being stored from the project.
        if (const auto tempo = valueOf ("Project Tempo"))
            s.compressor.release = float (60000.0 / *tempo);
    };
    return row;
}
} // namespace

TEST (DawDeviceTable, FreshStandInTakesTheRowsKindNameMarksAndDerive)
{
    auto row = compressorRow();
    auto fresh = standInFromMapping (row);
    EXPECT_EQ (fresh.kind, OwnEffectKind::compressor);
    EXPECT_EQ (fresh.name, "Squeezer");
    EXPECT_TRUE (fresh.fromTable);
    EXPECT_TRUE (fresh.unmeasured) << "a row that is not fitted starts unmeasured";
    EXPECT_TRUE (fresh.parts.empty()) << "one part is no chain";
    EXPECT_EQ (fresh.compressor.ratio, 3.0f);

    row.fitted = true;
    row.parts = {OwnEffectKind::eq, OwnEffectKind::compressor};
    row.word = "Strip";
    row.ownKind = OwnEffectKind::compressor;
    fresh = standInFromMapping (row);
    EXPECT_FALSE (fresh.unmeasured);
    EXPECT_EQ (fresh.kind, OwnEffectKind::compressor);
    EXPECT_EQ (fresh.parts, row.parts);
    EXPECT_EQ (fresh.word, "Strip");
}

TEST (DawDeviceTable, FitsComparesKindAndParts)
{
    auto row = compressorRow();
    auto standIn = standInFromMapping (row);
    EXPECT_TRUE (row.fits (standIn));
    standIn.kind = OwnEffectKind::eq;
    EXPECT_FALSE (row.fits (standIn));

    // The kinds agree at this point, so the refusal can come only from the empty parts list.
    row.parts.clear();
    row.ownKind = OwnEffectKind::compressor;
    standIn.kind = OwnEffectKind::compressor;
    EXPECT_FALSE (row.fits (standIn)) << "a row without parts fits nothing";

    row.parts = {OwnEffectKind::eq, OwnEffectKind::compressor};
    // With ownKind none, the kind falls back to the first part, which is eq in this chain.
    row.ownKind = OwnEffectKind::none;
    standIn = standInFromMapping (row);
    EXPECT_EQ (standIn.kind, OwnEffectKind::eq);
    EXPECT_TRUE (row.fits (standIn));
    // The kind is still eq here, so this shows that the parts list is compared too.
    standIn.parts = {OwnEffectKind::eq};
    EXPECT_FALSE (row.fits (standIn));
}

// Follows one batch of rows through matching, reading and memory. Each row must end up in exactly
// one of the four lists: followed, unfollowed, unknown or unread.
TEST (DawDeviceTable, ApplyReadsByRoleAndSortsEveryRowIntoOneList)
{
    const auto row = compressorRow();
    NativeParamMemory memory;
    // The shown name "Thresh (dB)" matches no pattern. The original name does, regardless of case,
    // and it is also the name that appears in the followed list.
    auto original = reported ("Thresh (dB)", "-12 dB");
    original.originalName = "THRESHOLD";
    const std::vector<LiveParamRow> rows{original,
                                         reported ("Ratio", "4.5"),
                                         reported ("Mode", "  RMS ", 1.0),
                                         reported ("Meter", "-3 dB"),
                                         reported ("Scope 12", "x"),
                                         reported ("Colour", "red"),
                                         reported ("Band 3 Gain", "loud"),
                                         reported ("Band 0 Gain", "1 dB")};
    const auto copy = rows;
    // A tempo of 0 adds no tempo row, so the lists hold nothing beyond what was reported.
    const auto result = applyDawParams (row, standInFromMapping (row), memory, rows, 0.0);

    EXPECT_TRUE (result.found);
    EXPECT_EQ (rows.size(), copy.size());
    EXPECT_EQ (result.followed, juce::StringArray ({"THRESHOLD", "Ratio", "Mode"}));
    EXPECT_EQ (result.unfollowed, juce::StringArray ({"Meter", "Scope 12"}));
    // Band numbers start at 1: "Band 0 Gain" matches no pattern and is unknown even though its
    // text is readable.
    EXPECT_EQ (result.unknown, juce::StringArray ({"Colour", "Band 0 Gain"}));
    // "Band 3 Gain" does match its pattern, but "loud" holds no decibel value, so it is unread
    // rather than unknown.
    EXPECT_EQ (result.unread, juce::StringArray ({"Band 3 Gain"}));
    EXPECT_EQ (result.standIn.compressor.threshold, -12.0f);
    EXPECT_EQ (result.standIn.compressor.ratio, 4.5f);
    EXPECT_TRUE (result.standIn.compressor.model);
    EXPECT_TRUE (result.changed);
    // Memory is addressed by the parameter's key. A numeric role keeps its shown text under
    // key@text, while a choice keeps its trimmed text under the key itself and its number beside
    // it.
    EXPECT_EQ (memory.texts["threshold@text"], "-12 dB");
    EXPECT_EQ (memory.texts["mode"], "RMS");
    EXPECT_EQ (memory.numbers["mode"], 1.0);
}

// A DAW may report only the parameters that moved, so each call has to rebuild the settings from
// everything remembered so far.
TEST (DawDeviceTable, MemoryCarriesEarlierReportsAndEmptyChoicesAreUnread)
{
    const auto row = compressorRow();
    NativeParamMemory memory;
    const auto fresh = standInFromMapping (row);
    applyDawParams (row, fresh, memory,
                    {reported ("Threshold", "-30 dB"), reported ("Ratio", "2"), reported ("Mode", "RMS", 1.0)}, 0.0);
    const auto second =
        applyDawParams (row, fresh, memory, {reported ("Ratio", "8"), reported ("Mode", " ", 0.0)}, 0.0);
    EXPECT_EQ (second.standIn.compressor.threshold, -30.0f);
    EXPECT_EQ (second.standIn.compressor.ratio, 8.0f);
    // A choice whose text is blank after trimming cannot be read. Its number 0 must not overwrite
    // the remembered 1 either, or text and number would describe different choices.
    EXPECT_EQ (second.unread, juce::StringArray ({"Mode"}));
    EXPECT_EQ (memory.numbers["mode"], 1.0) << "an unread choice keeps its value";

    const auto again = applyDawParams (row, second.standIn, memory, {}, 0.0);
    EXPECT_FALSE (again.changed) << "nothing new changes nothing";
}

// The project tempo is added as one more row named "Project Tempo", after the reported ones, if it
// is in range and the DAW has not reported that row itself.
TEST (DawDeviceTable, TempoRowOnlyInRangeAndOnlyWhenNotReported)
{
    const auto row = compressorRow();
    // One tempo too low, one too high, one that is no number and one that is zero. None may reach
    // memory, where apply would divide by it.
    for (const double tempo : {4.9, 1000.0, std::nan (""), 0.0})
    {
        // Memory is new for each tempo, so a value stored by one pass could not hide in the next.
        NativeParamMemory memory;
        applyDawParams (row, standInFromMapping (row), memory, {}, tempo);
        EXPECT_EQ (memory.numbers.count ("projecttempo"), 0u) << tempo;
    }
    NativeParamMemory memory;
    auto result = applyDawParams (row, standInFromMapping (row), memory, {}, 120.0);
    EXPECT_EQ (memory.numbers["projecttempo"], 120.0);
    EXPECT_FLOAT_EQ (result.standIn.compressor.release, 500.0f);

    NativeParamMemory told;
    // The DAW's own 90 wins over the 120 passed in, because the added row is left out when this
    // exact name is present.
    applyDawParams (row, standInFromMapping (row), told, {reported ("Project Tempo", "90")}, 120.0);
    EXPECT_EQ (told.numbers["projecttempo"], 90.0);

    NativeParamMemory lower;
    // The test for "already told" is case-sensitive but the memory key is not. Both rows are read
    // into projecttempo, the added one last, so 120 replaces 90.
    applyDawParams (row, standInFromMapping (row), lower, {reported ("project tempo", "90")}, 120.0);
    EXPECT_EQ (lower.numbers["projecttempo"], 120.0) << "only the exact name counts as told; the added row comes after";
}

TEST (DawDeviceTable, NameOfRowRenamesAndNotesTheShownName)
{
    auto row = compressorRow();
    // nameOfRow maps a reported row to the name used for matching. Here "Wet" is read as the Ratio
    // parameter and other names pass through unchanged.
    row.nameOfRow = [] (const LiveParamRow& r) { return r.name == "Wet" ? juce::String ("Ratio") : r.name; };
    NativeParamMemory memory;
    const auto result = applyDawParams (row, standInFromMapping (row), memory, {reported ("Wet", "6")}, 0.0);
    // The user-facing list keeps the name the DAW showed, and memory notes it under ratio@shown,
    // although the value itself is stored and read as the ratio.
    EXPECT_EQ (result.followed, juce::StringArray ({"Wet"}));
    EXPECT_EQ (result.standIn.compressor.ratio, 6.0f);
    EXPECT_EQ (memory.texts["ratio@shown"], "Wet");
}

// Covers the two ways from text to number: a reader supplied by the pattern, and the plain-number
// fallback for a role that expects a unit.
TEST (DawDeviceTable, FromTextAndPlainFallback)
{
    auto row = compressorRow();
    // Returning nullopt means the text was not understood. It does not hand the text on to the
    // ordinary number reading, so "4" is unread while this reader is in place.
    row.params[1].fromText = [] (const juce::String& text) -> std::optional<double>
    {
        if (text == "hard")
            return 20.0;
        return std::nullopt;
    };
    NativeParamMemory memory;
    auto result = applyDawParams (row, standInFromMapping (row), memory, {reported ("Ratio", "hard")}, 0.0);
    EXPECT_EQ (result.standIn.compressor.ratio, 20.0f);
    result = applyDawParams (row, standInFromMapping (row), memory, {reported ("Ratio", "4")}, 0.0);
    EXPECT_EQ (result.unread, juce::StringArray ({"Ratio"})) << "a reader takes the place of the plain number";

    // Threshold reads dB; a bare number reads through the plain fallback unless it is off.
    row = compressorRow();
    result = applyDawParams (row, standInFromMapping (row), memory, {reported ("Threshold", "-7")}, 0.0);
    EXPECT_EQ (result.standIn.compressor.threshold, -7.0f);
    // With readNumber off, the bare "-7" no longer counts as a decibel value; a text such as "-12
    // dB" is what the role itself reads.
    row.params[0].readNumber = false;
    // A new memory, since the old one already holds a threshold of -7 from the call before.
    NativeParamMemory strict;
    result = applyDawParams (row, standInFromMapping (row), strict, {reported ("Threshold", "-7")}, 0.0);
    EXPECT_EQ (result.unread, juce::StringArray ({"Threshold"}));
}

TEST (DawDeviceTable, OwnIdSetsTheOwnParameterFromTheNumber)
{
    auto row = compressorRow();
    // With no apply function, ownId is the one remaining path from the reported number to the
    // setting.
    row.apply = nullptr;
    row.params[1].ownId = "ratio";
    row.params[1].toOwn = [] (double v) -> std::optional<double> { return v * 2.0; };
    NativeParamMemory memory;
    const auto result = applyDawParams (row, standInFromMapping (row), memory, {reported ("Ratio", "3")}, 0.0);
    EXPECT_FLOAT_EQ (result.standIn.compressor.ratio, 6.0f);
}

TEST (DawDeviceTable, SettingsDifferComparesBlocksOnly)
{
    LiveDeviceStandIn a, b;
    EXPECT_FALSE (settingsDiffer (a, b));

    // These all lie outside the settings blocks, the kind among them, so changing them together
    // must still compare as equal.
    b.name = "other";
    b.parts = {OwnEffectKind::eq, OwnEffectKind::delay};
    b.word = "Strip";
    b.unmeasured = true;
    b.ignored.add ("its knee");
    b.eqBands = 3;
    b.dawValues.push_back ({});
    b.kind = OwnEffectKind::reverb;
    EXPECT_FALSE (settingsDiffer (a, b));

    b = a;
    // The two zeros have different bit patterns but equal values, so floats have to be compared as
    // numbers and not as raw bytes.
    b.reverb.decay = -0.0f;
    a.reverb.decay = 0.0f;
    EXPECT_FALSE (settingsDiffer (a, b)) << "+0 and -0 are one value";

    a = LiveDeviceStandIn{};
    b = a;
    // Both sides hold the same NaN and still count as different. A setting that turned into NaN is
    // therefore reported as changed on every comparison.
    a.delay.mix = b.delay.mix = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (settingsDiffer (a, b)) << "NaN never equals NaN";

    a = LiveDeviceStandIn{};
    b = a;
    // The last checks reach into an array element, a nested band and a plain numbered field, to
    // show that the comparison covers whole blocks and not just their leading values.
    b.eq.bands[7].matched = true;
    EXPECT_TRUE (settingsDiffer (a, b));
    b = a;
    b.multiband.high.ratio = 3.0f;
    EXPECT_TRUE (settingsDiffer (a, b));
    b = a;
    b.modulation.field72 = 1;
    EXPECT_TRUE (settingsDiffer (a, b));
}

// Fixes how a mix percentage and a wet factor become two stored settings: the wet share and the
// overall level.
TEST (DawDeviceTable, DelayMixLaw)
{
    // share is the expected mix setting and sum the expected overall level.
    struct Case
    {
        double percent, factor;
        float share, sum;
    };
    // The figures fit a dry and a wet part, the wet one multiplied by the factor. At 50 percent
    // both parts are 0.625: factor 1 gives a sum of 1.25 and a share of 0.625 / 1.25 = 0.5, while
    // factor 0 leaves 0.625 and no wet share. Percentages outside 0 to 100 act like the nearer
    // end, so -20 matches 0 and 150 behaves as 100.
    const Case cases[] = {{0, 1, 0, 1},   {50, 1, 0.5f, 1.25f}, {100, 2, 1, 2},
                          {-20, 1, 0, 1}, {150, 1, 1, 1},       {50, 0, 0, 0.625f}};
    for (const auto& c : cases)
    {
        DelayBlock delay;
        setDelayMix (delay, c.percent, c.factor);
        EXPECT_FLOAT_EQ (delay.mix, c.share) << c.percent << " " << c.factor;
        EXPECT_FLOAT_EQ (delayOverallLevel (delay), c.sum) << c.percent << " " << c.factor;
    }
}

TEST (DawDeviceTable, ScaledFeedback)
{
    // The plain case: 1.25 times 40 percent is 0.5.
    EXPECT_FLOAT_EQ (scaledFeedback (1.25, 40), 0.5f);
    // 1.25 times 80 percent would be 1.0, a loop that never dies away, so the scaled value stops
    // at 0.95.
    EXPECT_FLOAT_EQ (scaledFeedback (1.25, 80), 0.95f);
    // The scaling never takes feedback below what was asked: 97 percent stays 0.97 although the
    // scaled value stops at 0.95. Only 0.99 limits that in turn, as the next check shows for 100
    // percent.
    EXPECT_FLOAT_EQ (scaledFeedback (1.25, 97), 0.97f);
    EXPECT_EQ (scaledFeedback (1.25, 100), 0.99f);
    // Negative and NaN percentages both end as no feedback, so neither can reach the delay's loop.
    EXPECT_EQ (scaledFeedback (1.25, -10), 0.0f);
    EXPECT_EQ (scaledFeedback (1.25, std::nan ("")), 0.0f);
}

// The kind tag must match letter for letter, while device names go through a looser key.
TEST (DawDeviceTable, LookUpComparesTagsExactlyAndNamesAsKeys)
{
    // Rows made by hand in these tests never enter the shared table, so the test kind finds
    // nothing.
    EXPECT_EQ (findDawDeviceMapping ("TestDevice", "Squeezer"), nullptr);
    // Callers keep pointers to rows, as logicRows does below, so the table has to stay at one
    // address.
    EXPECT_EQ (&dawDeviceMappings(), &dawDeviceMappings()) << "one table, built once";
    EXPECT_TRUE (isScriptDawDeviceKind ("ReaPlug"));
    EXPECT_FALSE (isScriptDawDeviceKind ("reaplug"));
    EXPECT_FALSE (isScriptDawDeviceKind ("LogicPlugin"));
}

TEST (DawDeviceTable, FileDeviceNeedsAnOwnDeviceWithSavedValuesAndARow)
{
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "LogicPlugin";
    device.name = "No Such Plug-in";
    device.stockParams = {{"Gain", 1.0, ""}};
    EXPECT_FALSE (standInForFileDevice (device, 120.0));
    device.kindTag = "ReaPlug";
    EXPECT_FALSE (standInForFileDevice (device, 120.0)) << "a script DAW's device is no file device";

    device.kindTag = "LogicPlugin";
    // The name now has a row, so the saved parameters decide: "Bogus" matches nothing in that row,
    // while "Ratio" does.
    device.name = "Compressor";
    device.stockParams = {{"Bogus", 1.0, ""}};
    EXPECT_FALSE (standInForFileDevice (device, 120.0)) << "no saved value the row follows";
    device.stockParams = {{"Ratio", 4.0, ""}};
    EXPECT_TRUE (standInForFileDevice (device, 120.0));
    device.role = roleInstrument;
    EXPECT_FALSE (standInForFileDevice (device, 120.0)) << "an instrument's device plays nothing here";
    // The role is put back first, so the refusal that follows is due to the empty parameter list
    // alone.
    device.role = roleNone;
    device.stockParams.clear();
    EXPECT_FALSE (standInForFileDevice (device, 120.0)) << "nothing saved";

    // The tempo row: 120 for a tempo out of range, only for a row that reads it.
    const auto echo = dawParamRowsOf (test::savedDevice ("LogicPlugin", "Echo", {{"Time", 7}}), 1000.0);
    ASSERT_EQ (echo.size(), 2u);
    EXPECT_EQ (echo[1].name, "Project Tempo");
    EXPECT_EQ (echo[1].value, 120.0);
    EXPECT_EQ (echo[1].text, "120.000000");
    // One row means no tempo was added for a device that does not use it. The check after it shows
    // that a device with nothing saved gets no rows at all, not even a tempo row.
    EXPECT_EQ (dawParamRowsOf (test::savedDevice ("LogicPlugin", "Compressor", {{"Ratio", 4}}), 90.0).size(), 1u);
    EXPECT_TRUE (dawParamRowsOf (test::savedDevice ("LogicPlugin", "Echo", {}), 90.0).empty());
}

namespace
{
// Multipressor comes after every Studio Pro row, with the rows that fill the builders' gaps.
const char* const logicRowNames[] = {"Channel EQ",
                                     "Compressor",
                                     "DeEsser 2",
                                     "Limiter",
                                     "Adaptive Limiter",
                                     "Noise Gate",
                                     "ChromaVerb",
                                     "Stereo Delay",
                                     "Tape Delay",
                                     "Exciter",
                                     "Chorus",
                                     "Linear Phase EQ",
                                     "Vintage Console EQ",
                                     "Vintage Graphic EQ",
                                     "Vintage Tube EQ",
                                     "SilverVerb",
                                     "Echo",
                                     "Ensemble",
                                     "Flanger",
                                     "Phaser",
                                     "Microphaser",
                                     "Modulation Delay",
                                     "Tremolo",
                                     "Multipressor"};

// Returns pointers into the shared table, in table order. That lets tests compare addresses and so
// prove that a look-up returned this very row and not an equal one.
std::vector<const DawDeviceMapping*> logicRows()
{
    std::vector<const DawDeviceMapping*> rows;
    for (const auto& row : dawDeviceMappings())
        if (row.kind == "LogicPlugin")
            rows.push_back (&row);
    return rows;
}

// Every float of every settings block is finite.
void expectFiniteSettings (const LiveDeviceStandIn& s, const juce::String& what)
{
    // Walks the blocks through their field descriptions instead of naming members, so a float
    // added to a description is covered without a change here.
    for (const auto& block : settingsBlockImages())
    {
        const auto* bytes = block.constBytesOf (s);
        for (const auto& field : block.fields)
            if (field.type == BlockFieldType::float32)
            {
                // The field is reached through a byte pointer, so it is copied out rather than
                // read through a cast, which avoids alignment and aliasing trouble.
                float value;
                std::memcpy (&value, bytes + field.offset, sizeof (value));
                EXPECT_TRUE (std::isfinite (value)) << what << ": " << block.name << "." << field.name;
            }
    }
}

// The ignored list is text meant for display, so it must hold no empty entry and no repetition.
void expectCleanIgnoredList (const LiveDeviceStandIn& s, const juce::String& what)
{
    for (const auto& text : s.ignored)
    {
        EXPECT_TRUE (text.isNotEmpty()) << what;
        // The inner loop also meets the entry itself, so a text that occurs once is counted as 1,
        // not 0.
        int copies = 0;
        for (const auto& other : s.ignored)
            copies += other == text ? 1 : 0;
        EXPECT_EQ (copies, 1) << what << ": " << text;
    }
}
} // namespace

// The order of the Logic rows is part of the contract: moving, adding or dropping a row means
// changing logicRowNames with it.
TEST (DawDeviceTable, LogicRowsInTheirOrder)
{
    const auto rows = logicRows();
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ (rows.size(), std::size (logicRowNames));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i]->names[0], logicRowNames[i]);
        EXPECT_EQ (rows[i]->daw, "Logic Pro");
        EXPECT_TRUE (rows[i]->note.startsWith ("checked: ")) << logicRowNames[i];
        // Comparing addresses also shows that no other Logic row answers to this name first.
        EXPECT_EQ (findDawDeviceMapping ("LogicPlugin", logicRowNames[i]), rows[i]);
    }
    // Letter case and extra spaces in a name are forgiven. The kind tag is not, and neither is a
    // hyphen in place of the space.
    EXPECT_EQ (findDawDeviceMapping ("LogicPlugin", "channel  eq"), rows[0]);
    EXPECT_EQ (findDawDeviceMapping ("logicplugin", "Channel EQ"), nullptr);
    EXPECT_EQ (findDawDeviceMapping ("LogicPlugin", "Channel-EQ"), nullptr);
    // "St-Delay" is a further name of row 7, Stereo Delay, and must lead to the same row as the
    // main name.
    EXPECT_EQ (findDawDeviceMapping ("LogicPlugin", "St-Delay"), rows[7]);
}

// addLogicVocal looks through the rows already in the vector for Logic's Channel EQ before it adds
// the Linear Phase EQ. The builders therefore depend on the order in which they are called.
TEST (DawDeviceTable, LinearPhaseEqNeedsALogicChannelEqRow)
{
    std::vector<DawDeviceMapping> rows;
    addLogicVocal (rows);
    ASSERT_FALSE (rows.empty());
    EXPECT_EQ (rows[0].names[0], "Vintage Console EQ") << "no Channel EQ, no Linear Phase EQ";

    // A Channel EQ of another DAW does not count. That row stays at index 0, and the first row the
    // builder appends is again Vintage Console EQ.
    rows.clear();
    DawDeviceMapping elsewhere;
    elsewhere.kind = "CubaseDevice";
    elsewhere.names = {"Channel EQ"};
    rows.push_back (elsewhere);
    addLogicVocal (rows);
    EXPECT_EQ (rows[1].names[0], "Vintage Console EQ");
}

// Checks each Logic row before any parameter has been reported, when its settings are just
// defaults plus whatever derive has set.
TEST (DawDeviceTable, FreshLogicStandInsAreFiniteInRangeAndMeasuredOnlyWhenFitted)
{
    for (const auto* row : logicRows())
    {
        const auto what = row->names[0];
        const auto fresh = standInFromMapping (*row);
        expectFiniteSettings (fresh, what);
        EXPECT_EQ (fresh.unmeasured, !row->fitted) << what;
        EXPECT_TRUE (row->fits (fresh)) << what;
        for (const auto& spec : specsOfStandIn (fresh))
        {
            // A spec without a getter, or with no real span between min and max, has no range to
            // test.
            if (!spec.get || spec.min >= spec.max)
                continue;
            const double value = spec.get (fresh);
            // Limiting must leave the value untouched, which proves it lies in range without
            // repeating the limits here. A NaN would fail as well, since it does not equal itself.
            EXPECT_EQ (limitToSpec (spec, value), value) << what << ": " << spec.id << " " << value;
        }
    }
}

// Sends unusable input by two routes: straight into each row's apply function, and through
// applyDawParams with its reading and memory. No setting may become infinite or NaN on either.
TEST (DawDeviceTable, HostileNumbersAndTextsLeaveEverySettingFinite)
{
    // Five numbers and five texts. The reported-rows pass below uses one index for both arrays, so
    // they must keep the same length.
    const double numbers[] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, 1e300, -1e300};
    // "1e400" is beyond the range of a double, and the run of 4096 nines tests a very long number;
    // the others are empty, infinite or not a number in words.
    const juce::String texts[] = {"", "1e400", juce::String::repeatedString ("9", 4096), "-inf dB", "nan"};
    for (const auto& tableRow : dawDeviceMappings())
    {
        const auto* row = &tableRow;
        if (!row->apply)
            continue;
        for (const double number : numbers)
            for (const auto& text : texts)
            {
                const auto what = row->names[0] + " " + juce::String (number) + " " + text.substring (0, 8);
                auto s = standInFromMapping (*row);
                // Every name gets the same text and number here, which skips the checks made while
                // reading rows and leaves apply to cope alone. With 5 numbers and 5 texts, that is
                // 25 runs per row.
                row->apply (
                    s, [&text] (const juce::String&) { return text; },
                    [number] (const juce::String&) { return std::optional<double> (number); });
                expectFiniteSettings (s, what);
                expectCleanIgnoredList (s, what);
            }
        // The same through the application of reported rows, each text with one number.
        for (size_t i = 0; i < std::size (numbers); ++i)
        {
            const auto& text = texts[i];
            const double number = numbers[i];
            const auto what = row->names[0] + " reported " + juce::String (number) + " " + text.substring (0, 8);
            std::vector<LiveParamRow> told;
            for (const auto& pattern : row->params)
                told.push_back (reported (pattern.name, text, number));
            NativeParamMemory memory;
            // The same number is also passed as the project tempo, so the tempo's range check sees
            // the extreme values too.
            const auto result = applyDawParams (*row, standInFromMapping (*row), memory, told, number);
            expectFiniteSettings (result.standIn, what);
            expectCleanIgnoredList (result.standIn, what);
        }
        // Each parameter alone at an extreme, the others as Logic saves them.
        for (const auto& pattern : row->params)
            for (const double number : {1e300, -1e300})
            {
                auto s = standInFromMapping (*row);
                row->apply (
                    s, [] (const juce::String&) { return juce::String(); },
                    [&pattern, number] (const juce::String& name) -> std::optional<double>
                    {
                        // Compared by key because apply may spell a name differently from its
                        // pattern. The other parameters answer nullopt, which makes the row fall
                        // back to its own handling of missing values.
                        if (paramKey (name) == paramKey (pattern.name))
                            return number;
                        return std::nullopt;
                    });
                expectFiniteSettings (s, row->names[0] + " " + pattern.name);
            }
    }
}

namespace
{
// A signal with lows, a mid tone, highs and a loud burst, so every setting has something to act on.
juce::AudioBuffer<float> busySignal()
{
    // As many samples as the rate has per second, so the signal lasts one second.
    const int samples = int (test::soundCheckRate);
    juce::AudioBuffer<float> b (2, samples);
    // The fixed seed makes the noise the same on each run, so a result close to the limit does not
    // come and go.
    juce::Random random (44);
    for (int i = 0; i < samples; ++i)
    {
        const double t = i / test::soundCheckRate;
        // Integer division switches the level every 4800 samples: samples 0 to 4799 are loud at
        // 0.9, 4800 to 9599 quiet at 0.05, and so on. Settings that act over time, such as a
        // gate's or compressor's window, need these jumps.
        const double burst = (i / 4800) % 2 == 0 ? 0.9 : 0.05;
        // 30 Hz, 1 kHz and noise add up to at most 1.0 before the burst level. The constant 0.05
        // at the end is an offset that DC filters can act on, and the peak stays near 0.95.
        const double v = burst * (0.5 * std::sin (2 * juce::MathConstants<double>::pi * 30 * t) +
                                  0.3 * std::sin (2 * juce::MathConstants<double>::pi * 1000 * t) +
                                  0.2 * (random.nextFloat() * 2 - 1)) +
                         0.05;
        b.setSample (0, i, float (v));
        // The right channel is quieter and inverted, so settings for panning or crossing between
        // channels do not work on two equal signals.
        b.setSample (1, i, float (-0.7 * v));
    }
    return b;
}

// Gives the energy of the difference relative to the energy of a, in dB. Both buffers need two
// channels, and b at least as many samples as a.
double outputDifferenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double diff = 0, level = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            diff += std::pow (double (a.getSample (c, i)) - b.getSample (c, i), 2);
            level += std::pow (double (a.getSample (c, i)), 2);
        }
    // The floor of 1e-30 keeps the logarithm and the division defined. Identical outputs with a
    // level of 100 give 10 * log10 (1e-32) = -320 dB, far below the limit used below.
    return 10 * std::log10 (std::max (diff, 1e-30) / std::max (level, 1e-30));
}

struct AccessorCase
{
    const char* accessor;
    OwnEffectKind kind;
    std::function<void (LiveDeviceStandIn&)> base, change;
};
} // namespace

// Guards against a setting that is stored but never reaches the sound. Many settings are heard
// only when others are active, so each case first brings its effect into a state where the change
// can matter.
TEST (DawDeviceTable, EachHiddenSettingAccessorChangesWhatItsKernelPlays)
{
    const auto none = [] (LiveDeviceStandIn&) {};
    // Serves as the change when the second line itself is tested, and as the base for settings
    // that need that line running.
    const auto twoLines = [] (LiveDeviceStandIn& s) { delayTwoLines (s.delay) = true; };
    const auto tape = [] (LiveDeviceStandIn& s)
    {
        // Rates and depths are all above zero here, because a depth without a rate, or a rate
        // without a depth, would move nothing and its change would go unheard.
        delayLineModel (s.delay) = 4;
        delayWowRate (s.delay) = 2;
        delayFlutterRate (s.delay) = 7;
        delayWowDepth (s.delay) = 1;
        delayFlutterDepth (s.delay) = 1;
    };
    const auto rms = [] (LiveDeviceStandIn& s)
    {
        // The low threshold of -30 keeps the compressor working on this signal, so that changes to
        // its detector show up in the gain.
        s.compressor.model = true;
        s.compressor.threshold = -30;
    };
    const auto split = [] (LiveDeviceStandIn& s)
    {
        // The split has to be switched on with a frequency and driven hard before its order or the
        // choice of driven band makes a difference.
        saturatorSplitFrequency (s.saturator) = 450;
        s.saturator.drive = 24;
    };
    // Most accessors return a reference into the settings block, so assigning to the call writes
    // the setting. A few settings go through a set function instead, which takes the block and the
    // value.
    const AccessorCase cases[] = {
        {"reverbOverallLevel", OwnEffectKind::reverb, none, [] (auto& s) { reverbOverallLevel (s.reverb) = 0.5f; }},
        {"reverbWobbleDepth", OwnEffectKind::reverb, [] (auto& s) { reverbWobbleRate (s.reverb) = 6; },
         [] (auto& s) { reverbWobbleDepth (s.reverb) = 2; }},
        {"reverbWobbleRate", OwnEffectKind::reverb, [] (auto& s) { reverbWobbleDepth (s.reverb) = 2; },
         [] (auto& s) { reverbWobbleRate (s.reverb) = 6; }},
        {"reverbDecayScale", OwnEffectKind::reverb, none, [] (auto& s) { reverbDecayScale (s.reverb) = 0.3f; }},
        {"reverbDecayExponent", OwnEffectKind::reverb, [] (auto& s) { reverbDecayScale (s.reverb) = 1; },
         [] (auto& s) { reverbDecayExponent (s.reverb) = 3; }},
        {"reverbEqualPowerMix", OwnEffectKind::reverb, none, [] (auto& s) { reverbEqualPowerMix (s.reverb) = true; }},
        {"delayLineModel", OwnEffectKind::delay, [] (auto& s) { s.delay.lowcut = 430; },
         [] (auto& s) { delayLineModel (s.delay) = 4; }},
        {"delayTwoLines", OwnEffectKind::delay, [] (auto& s) { s.delay.right = 120; }, twoLines},
        {"delayLeftWetGain", OwnEffectKind::delay, twoLines, [] (auto& s) { delayLeftWetGain (s.delay) = 0.2f; }},
        {"delayRightWetGain", OwnEffectKind::delay, twoLines, [] (auto& s) { delayRightWetGain (s.delay) = 0.2f; }},
        {"delayOverallLevel", OwnEffectKind::delay, twoLines, [] (auto& s) { delayOverallLevel (s.delay) = 0.2f; }},
        {"delaySecondLineFeedback", OwnEffectKind::delay, twoLines,
         [] (auto& s) { delaySecondLineFeedback (s.delay) = 0.8f; }},
        {"delaySecondLineLowCut", OwnEffectKind::delay, twoLines,
         [] (auto& s) { delaySecondLineLowCut (s.delay) = 2000; }},
        {"delaySecondLineHighCut", OwnEffectKind::delay, twoLines,
         [] (auto& s) { delaySecondLineHighCut (s.delay) = 300; }},
        {"delayFirstLinePan", OwnEffectKind::delay, twoLines, [] (auto& s) { delayFirstLinePan (s.delay) = 1; }},
        {"delaySecondLinePan", OwnEffectKind::delay, twoLines, [] (auto& s) { delaySecondLinePan (s.delay) = -1; }},
        {"delayPingPongCrossLevel", OwnEffectKind::delay,
         [] (auto& s)
         {
             s.delay.pingpong = true;
             // Feedback keeps the echoes crossing from side to side, which gives the cross level
             // repeated passes to act on.
             s.delay.feedback = 0.6f;
         },
         [] (auto& s) { delayPingPongCrossLevel (s.delay) = 0.2f; }},
        {"delayClipThreshold", OwnEffectKind::delay,
         [] (auto& s)
         {
             delayLineModel (s.delay) = 4;
             // Strong feedback lets the echoes build up well beyond the new clip threshold of
             // 0.05.
             s.delay.feedback = 0.9f;
         },
         [] (auto& s) { delayClipThreshold (s.delay) = 0.05f; }},
        {"delayWowDepth", OwnEffectKind::delay, tape, [] (auto& s) { delayWowDepth (s.delay) = 8; }},
        {"delayWowRate", OwnEffectKind::delay, tape, [] (auto& s) { delayWowRate (s.delay) = 9; }},
        {"delayFlutterDepth", OwnEffectKind::delay, tape, [] (auto& s) { delayFlutterDepth (s.delay) = 4; }},
        {"delayFlutterRate", OwnEffectKind::delay, tape, [] (auto& s) { delayFlutterRate (s.delay) = 15; }},
        {"compressorRmsWindow", OwnEffectKind::compressor, rms,
         [] (auto& s) { compressorRmsWindow (s.compressor) = 80; }},
        {"compressorPeakHold", OwnEffectKind::compressor, rms,
         [] (auto& s) { compressorPeakHold (s.compressor) = 200; }},
        {"compressorPeakShare", OwnEffectKind::compressor, rms,
         [] (auto& s) { compressorPeakShare (s.compressor) = 1; }},
        {"deEsserBandQ", OwnEffectKind::deEsser, [] (auto& s) { s.deEsser.hz = 1000; },
         [] (auto& s) { deEsserBandQ (s.deEsser) = 5; }},
        {"deEsserAutoThreshold", OwnEffectKind::deEsser, [] (auto& s) { s.deEsser.hz = 1000; },
         [] (auto& s) { deEsserAutoThreshold (s.deEsser) = true; }},
        {"deEsserReductionShare", OwnEffectKind::deEsser, [] (auto& s) { s.deEsser.hz = 1000; },
         [] (auto& s) { deEsserReductionShare (s.deEsser) = 0.25f; }},
        {"limiterRoundingAmount", OwnEffectKind::limiter, none,
         [] (auto& s) { limiterRoundingAmount (s.limiter) = 2; }},
        {"limiterFirstDcHighPass", OwnEffectKind::limiter, none,
         [] (auto& s) { limiterFirstDcHighPass (s.limiter) = 18; }},
        {"limiterSecondDcHighPass", OwnEffectKind::limiter, [] (auto& s) { limiterFirstDcHighPass (s.limiter) = 18; },
         [] (auto& s) { limiterSecondDcHighPass (s.limiter) = 5; }},
        {"gatePeakShare", OwnEffectKind::gate, [] (auto& s) { s.gate.threshold = -20; },
         [] (auto& s) { gatePeakShare (s.gate) = 1; }},
        {"gateRmsWindow", OwnEffectKind::gate, [] (auto& s) { s.gate.threshold = -20; },
         [] (auto& s) { gateRmsWindow (s.gate) = 5; }},
        {"gateDetectorLevelScale", OwnEffectKind::gate, [] (auto& s) { s.gate.threshold = -20; },
         [] (auto& s) { gateDetectorLevelScale (s.gate) = 1; }},
        {"gateSideChainBandPassHz", OwnEffectKind::gate, [] (auto& s) { s.gate.threshold = -20; },
         [] (auto& s) { gateSideChainBandPassHz (s.gate) = 8000; }},
        {"gateSideChainBandPassQ", OwnEffectKind::gate,
         [] (auto& s)
         {
             s.gate.threshold = -20;
             // The band-pass is placed at 8000 Hz first, since a change of its Q needs the filter
             // to be in use.
             gateSideChainBandPassHz (s.gate) = 8000;
         },
         [] (auto& s) { gateSideChainBandPassQ (s.gate) = 0.1f; }},
        {"saturatorCleanLevel", OwnEffectKind::saturator, none,
         [] (auto& s) { saturatorCleanLevel (s.saturator) = 1; }},
        {"saturatorEmphasisFrequency", OwnEffectKind::saturator, none,
         [] (auto& s) { saturatorEmphasisFrequency (s.saturator) = 2000; }},
        {"saturatorEmphasisQ", OwnEffectKind::saturator,
         [] (auto& s) { saturatorEmphasisFrequency (s.saturator) = 2000; },
         [] (auto& s) { saturatorEmphasisQ (s.saturator) = 2; }},
        {"saturatorCurveCeiling", OwnEffectKind::saturator, [] (auto& s) { s.saturator.drive = 24; },
         [] (auto& s) { saturatorCurveCeiling (s.saturator) = 0.2f; }},
        {"saturatorHarmonicsLowPass", OwnEffectKind::saturator, none,
         [] (auto& s) { saturatorHarmonicsLowPass (s.saturator) = 500; }},
        {"saturatorHarmonicsLowPassQ", OwnEffectKind::saturator,
         [] (auto& s) { saturatorHarmonicsLowPass (s.saturator) = 500; },
         [] (auto& s) { saturatorHarmonicsLowPassQ (s.saturator) = 4; }},
        {"saturatorHarmonicsAllPass", OwnEffectKind::saturator, none,
         [] (auto& s) { saturatorHarmonicsAllPass (s.saturator) = true; }},
        {"saturatorSplitFrequency", OwnEffectKind::saturator, [] (auto& s) { s.saturator.drive = 24; },
         [] (auto& s) { saturatorSplitFrequency (s.saturator) = 450; }},
        {"saturatorSplitOrder", OwnEffectKind::saturator, split,
         [] (auto& s) { saturatorSplitOrder (s.saturator) = 4; }},
        {"saturatorDriveTheHighs", OwnEffectKind::saturator, split,
         [] (auto& s) { saturatorDriveTheHighs (s.saturator) = true; }},
        {"saturatorDcBlockerOff", OwnEffectKind::saturator, [] (auto& s) { s.saturator.curve = 2; },
         [] (auto& s) { saturatorDcBlockerOff (s.saturator) = true; }},
        {"modulationEngine", OwnEffectKind::modulation, none, [] (auto& s) { modulationEngine (s.modulation) = 3; }},
        {"modulationBaseDelay", OwnEffectKind::modulation, [] (auto& s) { modulationEngine (s.modulation) = 3; },
         [] (auto& s) { modulationBaseDelay (s.modulation) = 5; }},
        {"modulationWetLevel", OwnEffectKind::modulation, [] (auto& s) { modulationEngine (s.modulation) = 11; },
         [] (auto& s) { modulationWetLevel (s.modulation) = 0.2f; }},
        {"modulationSecondLfoDepth", OwnEffectKind::modulation,
         [] (auto& s)
         {
             modulationEngine (s.modulation) = 11;
             // Rate and depth of the second LFO depend on each other. This case sets the rate and
             // changes the depth; the case for the rate does the reverse.
             modulationSecondLfoRate (s.modulation) = 3.8f;
         },
         [] (auto& s) { modulationSecondLfoDepth (s.modulation) = 1; }},
        {"modulationFirstLfoDepth", OwnEffectKind::modulation, [] (auto& s) { modulationEngine (s.modulation) = 11; },
         [] (auto& s) { modulationFirstLfoDepth (s.modulation) = 1; }},
        {"modulationFirstLfoStart", OwnEffectKind::modulation, none,
         [] (auto& s) { modulationFirstLfoStart (s.modulation) = 0.5f; }},
        {"modulationSecondLfoRate", OwnEffectKind::modulation,
         [] (auto& s)
         {
             modulationEngine (s.modulation) = 11;
             modulationSecondLfoDepth (s.modulation) = 0.5f;
         },
         [] (auto& s) { modulationSecondLfoRate (s.modulation) = 5; }},
        {"modulationSweepCentre", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 2;
             modulationEngine (s.modulation) = 2;
         },
         [] (auto& s) { modulationSweepCentre (s.modulation) = 3000; }},
        {"modulationSweepRange", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 2;
             modulationEngine (s.modulation) = 2;
         },
         [] (auto& s) { modulationSweepRange (s.modulation) = 0.5f; }},
        {"modulationWetHighCut", OwnEffectKind::modulation, [] (auto& s) { modulationEngine (s.modulation) = 11; },
         [] (auto& s) { modulationWetHighCut (s.modulation) = 500; }},
        {"reverbTailFactor", OwnEffectKind::reverb, none, [] (auto& s) { reverbTailFactor (s.reverb) = 0.3f; }},
        {"delayEnvelopeDepth", OwnEffectKind::delay, [] (auto& s) { s.delay.feedback = 0.6f; },
         [] (auto& s) { delayEnvelopeDepth (s.delay) = 10.5f; }},
        {"delayEnvelopeFeedbackShare", OwnEffectKind::delay,
         [] (auto& s)
         {
             s.delay.feedback = 0.8f;
             delayEnvelopeDepth (s.delay) = 0.5f; // the echoes turned down part way, so their feedback is heard
         },
         [] (auto& s) { delayEnvelopeFeedbackShare (s.delay) = 1; }},
        {"delayEnvelopeTime", OwnEffectKind::delay, [] (auto& s) { delayEnvelopeDepth (s.delay) = 2; },
         [] (auto& s) { delayEnvelopeTime (s.delay) = 2000; }},
        {"modulationDryWetApart", OwnEffectKind::modulation, [] (auto& s) { modulationDryLevel (s.modulation) = 0.2f; },
         [] (auto& s) { modulationDryWetApart (s.modulation) = true; }},
        {"modulationSweepLow", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 2;
             modulationEngine (s.modulation) = 4;
         },
         [] (auto& s) { modulationSweepLow (s.modulation) = 100; }},
        {"modulationSweepHigh", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 2;
             modulationEngine (s.modulation) = 4;
         },
         [] (auto& s) { modulationSweepHigh (s.modulation) = 6000; }},
        {"modulationWetLowCut", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 1;
             modulationEngine (s.modulation) = 7;
             modulationMeasuredModel (s.modulation) = true;
         },
         [] (auto& s) { setModulationWetLowCut (s.modulation, 2000); }},
        {"modulationThirdLfoRate", OwnEffectKind::modulation,
         [] (auto& s)
         {
             modulationEngine (s.modulation) = 5;
             modulationMeasuredModel (s.modulation) = true;
             // A first LFO depth is set before the third LFO's rate is changed, so the modulation
             // is already moving when the two outputs are compared.
             modulationFirstLfoDepth (s.modulation) = 2;
         },
         [] (auto& s) { setModulationThirdLfoRate (s.modulation, 3); }},
        {"modulationCrossFilterKind", OwnEffectKind::modulation,
         [] (auto& s)
         {
             modulationEngine (s.modulation) = 5;
             modulationMeasuredModel (s.modulation) = true;
         },
         [] (auto& s) { modulationCrossFilterKind (s.modulation) = 1; }},
        {"modulationCrossFilterHz", OwnEffectKind::modulation,
         [] (auto& s)
         {
             modulationEngine (s.modulation) = 5;
             modulationMeasuredModel (s.modulation) = true;
             // The cross filter gets a kind first, because its frequency is of interest only once
             // a filter has been chosen.
             modulationCrossFilterKind (s.modulation) = 1;
         },
         [] (auto& s) { modulationCrossFilterHz (s.modulation) = 3000; }},
        {"modulationCrossLevel", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 1;
             modulationEngine (s.modulation) = 7;
             modulationMeasuredModel (s.modulation) = true;
             // The side phase makes the two sides differ, so that a change in how much crosses
             // over between them can be heard.
             modulationSidePhase (s.modulation) = 0.3f;
         },
         [] (auto& s) { setModulationCrossLevel (s.modulation, 0.1f); }},
        {"modulationWetInverted", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 1;
             modulationEngine (s.modulation) = 7;
             modulationMeasuredModel (s.modulation) = true;
         },
         [] (auto& s) { modulationWetInverted (s.modulation) = true; }},
        {"modulationLeastDepth", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 2;
             modulationEngine (s.modulation) = 8;
             modulationMeasuredModel (s.modulation) = true;
         },
         [] (auto& s) { modulationLeastDepth (s.modulation) = 0.6f; }},
        {"modulationGreatestDepth", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 2;
             modulationEngine (s.modulation) = 8;
             modulationMeasuredModel (s.modulation) = true;
         },
         [] (auto& s) { modulationGreatestDepth (s.modulation) = 0.3f; }},
        {"modulationInputHighPass", OwnEffectKind::modulation,
         [] (auto& s)
         {
             modulationEngine (s.modulation) = 6;
             modulationMeasuredModel (s.modulation) = true;
         },
         [] (auto& s) { setModulationInputHighPass (s.modulation, 3000); }},
        {"modulationFeedbackHighPass", OwnEffectKind::modulation,
         [] (auto& s)
         {
             s.modulation.mode = 2;
             modulationEngine (s.modulation) = 9;
             modulationMeasuredModel (s.modulation) = true;
             // High feedback sends enough signal round the loop for the filter in that path to
             // show in the output.
             s.modulation.feedback = 0.9f;
         },
         [] (auto& s) { setModulationFeedbackHighPass (s.modulation, 3000); }},
    };

    const auto input = busySignal();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.accessor);
        LiveDeviceStandIn before;
        before.kind = c.kind;
        c.base (before);
        auto after = before;
        c.change (after);
        // Catches a case whose change writes the value already there; without it, such a case
        // would look like a setting the kernel ignores. A failure here ends the whole test, so
        // later cases do not run.
        ASSERT_TRUE (settingsDiffer (before, after));
        // -60 dB means a difference of about a thousandth of the first output's amplitude, which
        // keeps rounding noise from passing as an audible change.
        EXPECT_GT (outputDifferenceDb (test::playStandIn (before, input), test::playStandIn (after, input)), -60.0);
    }
}

TEST (DawDeviceTable, LookUpsFromManyThreadsFindTheSameRows)
{
    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back (
            [&found, t]
            {
                // Each thread starts one name further along and wraps after 24, so at any moment
                // the threads tend to ask for different rows.
                for (int i = 0; i < 200; ++i)
                {
                    const auto* name = logicRowNames[size_t (t + i) % std::size (logicRowNames)];
                    const auto* row = findDawDeviceMapping ("LogicPlugin", name);
                    // Counts successes rather than checking inside the thread. Relaxed order is
                    // enough, because the total is read only after every thread has been joined.
                    if (row != nullptr && row->names[0] == name && standInFromMapping (*row).name == name)
                        found.fetch_add (1, std::memory_order_relaxed);
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (found.load(), 8 * 200);
}

// The table keys its patterns once; every match then agrees with keying the names at each look-up.
TEST (DawDeviceTable, PreKeyedMatchEqualsNaive)
{
    // Counts the compared keys, so that the last check can tell a real pass from one over an empty
    // or shortened table.
    int checked = 0;
    for (const auto& row : dawDeviceMappings())
    {
        // Two keys that belong to no parameter, the empty one included, so agreement on "no match"
        // is tested as well.
        juce::StringArray keys{"nosuchparameter", ""};
        for (const auto& pattern : row.params)
        {
            EXPECT_EQ (pattern.key, paramKey (pattern.name)) << row.names[0] << " " << pattern.name;
            // bandAt is the position of # in the key, or -1 for a pattern without a band; in a key
            // such as band#gain it is 4.
            EXPECT_EQ (pattern.bandAt, pattern.key.indexOfChar ('#')) << row.names[0] << " " << pattern.name;
            // Band numbers of one, two and three digits, since the matcher must find where the
            // number ends. A pattern without # is unaffected by the replacement and just adds the
            // same key three times.
            for (const auto* band : {"3", "12", "100"})
                keys.add (paramKey (pattern.name.replace ("#", band)));
        }
        // Ignored names are tried too. Whether or not one happens to match a parameter pattern,
        // both ways must give the same answer.
        for (const auto& known : row.ignoredParams)
            keys.add (paramKey (known.replace ("#", "2")));
        for (const auto& key : keys)
        {
            const DawParamPattern* naive = nullptr;
            int naiveBand = 0;
            for (const auto& pattern : row.params)
                if (const auto band = stockrows::patternBand (pattern.name, key))
                {
                    naive = &pattern;
                    naiveBand = *band;
                    // The first match in row order wins. Without the break a later pattern that
                    // also fits would replace it, and the comparison would test a different rule.
                    break;
                }
            const auto keyed = stockrows::matchParamPattern (row, key);
            ASSERT_EQ (keyed.has_value(), naive != nullptr) << row.names[0] << " " << key;
            if (keyed)
            {
                // Compares addresses, so the match must refer to the row's own pattern and not to
                // a copy of it.
                EXPECT_EQ (&keyed->pattern, naive) << row.names[0] << " " << key;
                EXPECT_EQ (keyed->band, naiveBand) << row.names[0] << " " << key;
            }
            ++checked;
        }
    }
    EXPECT_GT (checked, 3000);
}

// A kept row is stored in the values form and read back onto the row's fresh stand-in: every
// value any row plays, the circuit knees past the page's range among them, comes back as it was.
TEST (DawDeviceTable, EveryRowsValuesSurviveTheValuesForm)
{
    // Ordinary values, values beyond usual ranges and extremes of both signs, so that settings
    // limited by a row are stored and restored at their limits as well.
    const double numbers[] = {0.0, 0.5, 1.0, 2.0, 5.0, 24.0, 100.0, 1000.0, 30000.0, -1.0, -100.0, -1e300, 1e300};
    // Collects all losses instead of stopping at the first, so one run shows the full list.
    juce::StringArray lost;
    for (const auto& row : dawDeviceMappings())
    {
        if (row.parts.empty())
            continue;
        for (const double number : numbers)
        {
            std::vector<LiveParamRow> told;
            for (const auto& pattern : row.params)
                for (int band = 1; band <= (pattern.bandAt < 0 ? 1 : 8); ++band)
                    if (pattern.name != "Project Tempo")
                        told.push_back (reported (pattern.name.replace ("#", juce::String (band)),
                                                  juce::String (number), number));
            NativeParamMemory memory;
            const auto played = applyDawParams (row, standInFromMapping (row), memory, told, 120.0).standIn;

            auto restored = standInFromMapping (row);
            ASSERT_TRUE (settingsFromValuesJson (restored, settingsToValuesJson (played))) << row.names[0];
            const auto restoredSpecs = specsOfStandIn (restored);
            for (const auto& spec : specsOfStandIn (played))
            {
                const auto* back = findSpec (restoredSpecs, spec.id);
                ASSERT_NE (back, nullptr) << row.names[0] << " " << spec.id;
                // To a float's precision: the room's size is kept as shown, not as its position.
                const double was = spec.get (played), is = back->get (restored);
                // The tolerance is relative: 1000 may be off by 0.001, while a stored 0 must come
                // back as exactly 0. The condition is written as a negated comparison so that a
                // NaN on either side counts as lost.
                if (!(std::abs (is - was) <= 1e-6 * std::abs (was)))
                    lost.addIfNotAlreadyThere (juce::String (number) + ": " + row.daw + " " + row.names[0] + " " + spec.id + " " +
                                               juce::String (spec.get (played), 9) + " -> " +
                                               juce::String (back->get (restored), 9));
            }
        }
    }
    EXPECT_TRUE (lost.isEmpty()) << lost.joinIntoString ("\n");
}
