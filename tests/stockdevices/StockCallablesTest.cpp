#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/internal/EqStarts.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/RowLogic.h"
#include "tests/stockdevices/StockRowKit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorlin::tolven;

namespace
{
// Together with noValues this is a report that told nothing: every text is empty and every number
// is nullopt, so a step must fall back on its own defaults.
const DawTextOf noTexts = [] (const juce::String&) { return juce::String(); };
const DawValueOf noValues = [] (const juce::String&) { return std::optional<double>(); };

// The map is captured by value, so the look-up outlives the argument it was built from. Names
// match exactly, case included, and a missing name gives nullopt rather than 0, which a step could
// not tell from a stored 0.
DawValueOf valuesOf (std::map<juce::String, double> values)
{
    return [values] (const juce::String& name) -> std::optional<double>
    {
        const auto found = values.find (name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}
} // namespace

// Every Bitwig row starts from its own step: a fresh stand-in is exactly what the step makes
// of a report that told nothing.
TEST (StockCallables, DeriveEqualsApplyWithNothingToldWhereTheStartIsTheStep)
{
    // Counted so that the test cannot pass by matching no row at all. Adding or removing a row of
    // this DAW means changing the 21 below.
    int rows = 0;
    for (const auto& row : dawDeviceMappings())
    {
        if (row.daw != "Bitwig Studio")
            continue;
        // An assertion, not an expectation, because both callables are called right after it.
        ASSERT_TRUE (row.derive && row.apply) << row.names[0];
        const auto derived = standInFromMapping (row);
        auto applied = derived;
        row.apply (applied, noTexts, noValues);
        EXPECT_FALSE (settingsDiffer (derived, applied)) << row.names[0];
        EXPECT_EQ (settingsToValuesJson (derived), settingsToValuesJson (applied)) << row.names[0];
        EXPECT_EQ (derived.ignored, applied.ignored) << row.names[0];
        EXPECT_TRUE (derived.unmeasured) << row.names[0];
        ++rows;
    }
    EXPECT_EQ (rows, 21);
}

TEST (StockCallables, StartFromDeriveHoldsTheStepAsItWasAndNothingAroundAnEmptyStep)
{
    DawDeviceMapping row;
    row.parts = {OwnEffectKind::compressor};
    // With nothing told value_or gives 3.0, so a ratio of 3 marks this first step and 9 marks the
    // one put in its place below.
    row.apply = [] (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    { s.compressor.ratio = float (valueOf ("Ratio").value_or (3.0)); };
    stockrows::startFromDerive (row);
    row.apply = [] (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf&) { s.compressor.ratio = 9.0f; };
    EXPECT_FLOAT_EQ (standInFromMapping (row).compressor.ratio, 3.0f) << "a later step does not reach the start";

    // A row without a step must keep derive empty, since a wrapper would look like a real start to
    // code that tests derive. standInFromMapping then has to cope with the missing start by
    // itself.
    DawDeviceMapping empty;
    stockrows::startFromDerive (empty);
    EXPECT_FALSE ((bool)empty.derive) << "no wrapper around nothing";
    EXPECT_NO_THROW (standInFromMapping (empty));
}

TEST (StockCallables, ACopySharesNoCallableAndAMoveEmptiesItsSource)
{
    // Each callable that captures the pointer holds one reference, so use_count tells how many
    // callables exist without looking inside them.
    auto counter = std::make_shared<int> (0);
    DawDeviceMapping row;
    row.names = {"A"};
    row.apply = [counter] (LiveDeviceStandIn&, const DawTextOf&, const DawValueOf&) { ++*counter; };
    DawParamPattern pattern;
    pattern.fromText = [counter] (const juce::String&) { return std::optional<double> (double (++*counter)); };
    row.params.push_back (pattern);

    // Taken after the row is complete, as a baseline: pattern still holds a reference of its own,
    // and only the difference made by the copy matters.
    const auto holders = counter.use_count();
    auto copy = row;
    EXPECT_EQ (counter.use_count(), holders + 2) << "the copy holds its own copies of both callables";

    // With the source's callables gone, the count of 1 below can come only from the copy's own
    // apply.
    row.apply = nullptr;
    row.params.clear();
    LiveDeviceStandIn s;
    ASSERT_TRUE ((bool)copy.apply);
    copy.apply (s, noTexts, noValues);
    EXPECT_EQ (*counter, 1);

    // The source is read after the move on purpose: it must be empty, not merely valid, so that a
    // moved-from row cannot run a step or answer to a name.
    auto moved = std::move (copy);
    EXPECT_FALSE ((bool)copy.apply);
    EXPECT_TRUE (copy.names.isEmpty());
    EXPECT_TRUE (copy.params.empty());
    EXPECT_TRUE ((bool)moved.apply);
}

TEST (StockCallables, LinearPhaseEqSaysItsSentenceOnce)
{
    const auto* row = findDawDeviceMapping ("LogicPlugin", "Linear Phase EQ");
    if (row == nullptr)
        GTEST_SKIP() << "no Linear Phase EQ row in this build";
    auto s = standInFromMapping (*row);
    for (int i = 0; i < 3; ++i)
        row->apply (s, noTexts, noValues);
    int sentences = 0;
    // Matched by its opening words, so the rest of the sentence may be reworded without touching
    // the test.
    for (const auto& text : s.ignored)
        sentences += text.startsWith ("its linear phase") ? 1 : 0;
    EXPECT_EQ (sentences, 1);
}

TEST (StockCallables, FlReadersAdapterAndBalance)
{
    // The word is matched whole, with blanks and case ignored: " OFF " gives the fallback of 20,
    // while "off1" goes on to the ordinary frequency reader.
    const auto off = stockrows::fl::hzOr (20.0);
    EXPECT_EQ (off (" OFF "), 20.0);
    EXPECT_EQ (off ("off1"), stockrows::hzFromText ("off1"));
    EXPECT_EQ (off ("250 Hz"), 250.0);

    // The reader refuses a text in another unit, so "50 %" gives nothing instead of 50 dB. Minus
    // infinity becomes the finite -1000, which later arithmetic can clamp.
    const auto db = stockrows::fl::withUnit ("dB");
    EXPECT_EQ (db ("-inf dB"), -1000.0);
    EXPECT_EQ (db ("-6.0 dB"), -6.0);
    EXPECT_FALSE (db ("50 %"));
    EXPECT_EQ (stockrows::fl::withUnit ("") ("50 %"), 50.0);

    const std::array<double, 7> hz{100, 200, 400, 800, 1600, 3200, 6400};
    const std::array<double, 7> widths{1, 1, 1, 1, 1, 1, 0.5};
    // One name the adapter answers itself and one it does not. Main level reads 0 although -12 is
    // told, while "band 1 freq" in small letters is no name of the adapter's and reaches the told
    // 55.
    const auto told = valuesOf ({{"Main level", -12.0}, {"band 1 freq", 55.0}});
    // The arrays count from 0 and the names from 1, so "Band 2 freq" reads hz[1], 200. "Band 8
    // freq" lies past the seven entries and must give nothing rather than read beyond the array.
    const auto valueOf = stockrows::flEqValueOf (told, hz, widths);
    EXPECT_EQ (valueOf ("Main level"), 0.0);
    EXPECT_EQ (valueOf ("Band 7 width"), 0.5);
    EXPECT_EQ (valueOf ("Band 2 freq"), 200.0);
    EXPECT_FALSE (valueOf ("Band 8 freq"));
    EXPECT_EQ (valueOf ("band 1 freq"), 55.0) << "the caller's look-up knows it";
    EXPECT_FALSE (valueOf ("BAND 3 FREQ"));

    // Out-of-range input is held at the ends: a balance of 3 plays as 1, a volume of -500 as -200
    // and one of 50 as 35. A balance that is not a number plays as the centre, 0.
    const struct
    {
        std::map<juce::String, double> told;
        float balance, gain;
    } balances[] = {
        {{{"Balance", 3.0}}, 1.0f, 0.0f},
        {{{"Volume", -500.0}}, 0.0f, -200.0f},
        {{}, 0.0f, 0.0f},
        {{{"Balance", std::nan ("")}, {"Volume", 50.0}}, 0.0f, 35.0f},
    };
    for (const auto& c : balances)
    {
        LiveDeviceStandIn s;
        // Leftovers from an earlier run: the step has to clear both the mute and the old note, not
        // just write balance and gain.
        s.utility.mute = true;
        s.ignored.add ("stale");
        stockrows::flBalanceFromDaw (s, noTexts, valuesOf (c.told));
        EXPECT_EQ (s.utility.balance, c.balance);
        EXPECT_EQ (s.utility.gain, c.gain);
        EXPECT_FALSE (s.utility.mute);
        EXPECT_TRUE (s.ignored.isEmpty());
    }

    // The renaming matches the exact spelling. With a capital F it is taken as another parameter
    // and keeps its name.
    LiveParamRow manual;
    manual.name = "Manual frequency";
    EXPECT_EQ (stockrows::flVintagePhaserRowName (manual), "Manual switch");
    manual.name = "Manual Frequency";
    EXPECT_EQ (stockrows::flVintagePhaserRowName (manual), "Manual Frequency");
}

TEST (StockCallables, EqStartsSwitchEveryBandOff)
{
    // The second column is how many bands the device has. The loop below still checks the whole
    // array, because a band past that count left on would be an extra one.
    const struct
    {
        void (*start) (LiveDeviceStandIn&);
        int bands;
    } cases[] = {{stockrows::cubaseChannelEqStart, 4},
                 {stockrows::cubaseFrequencyStart, 8},
                 {stockrows::cubaseStudioEqStart, 4},
                 {stockrows::studioProEqStart, 7}};
    for (const auto& c : cases)
    {
        LiveDeviceStandIn s;
        for (auto& band : s.eq.bands)
        {
            // Set to values no start would leave by chance: a start that skipped a band shows as
            // on, and one that reset the whole band shows as a changed frequency.
            band.on = true;
            band.hz = 123.0f;
        }
        c.start (s);
        EXPECT_EQ (s.eqBands, c.bands);
        for (const auto& band : s.eq.bands)
        {
            EXPECT_FALSE (band.on);
            EXPECT_EQ (band.hz, 123.0f) << "only the switch changes";
        }
    }
}

// Over the whole table: a row's start is its step run with nothing told, except the rows whose
// start is a body of its own (the EQ rows' opening bands) and the copies wrapped around one.
TEST (StockCallables, EveryStartIsTheStepWithNothingToldButTheOwnStarts)
{
    // Keys are the kind and the row's first name, so giving one of these rows another first name
    // takes it off the list and puts it under the general rule below.
    const juce::StringArray ownStarts{"LogicPlugin/Channel EQ",  "LogicPlugin/Linear Phase EQ",
                                      "CubaseDevice/Channel EQ", "CubaseDevice/Frequency",
                                      "CubaseDevice/StudioEQ",   "StudioProDevice/Pro EQ"};
    for (const auto& row : dawDeviceMappings())
    {
        const auto key = row.kind + "/" + row.names[0];
        // A row lacking either callable has nothing to compare, and calling a missing step would
        // fail.
        if (!row.derive || !row.apply || ownStarts.contains (key))
            continue;
        const auto derived = standInFromMapping (row);
        auto applied = derived;
        row.apply (applied, noTexts, noValues);
        EXPECT_FALSE (settingsDiffer (derived, applied)) << key;
        EXPECT_EQ (derived.ignored, applied.ignored) << key;
    }
}

// The rows of the project-file DAWs without a start of their own: their fresh stand-ins play the
// own effects' defaults until the DAW tells its values.
TEST (StockCallables, FileDeviceRowsWithoutAStartOfTheirOwnHaveNoDerive)
{
    const std::pair<const char*, const char*> rows[] = {
        {"CubaseDevice", "AutoPan"},        {"CubaseDevice", "Compressor"},    {"CubaseDevice", "StudioChorus"},
        {"StudioProDevice", "Fat Channel"}, {"StudioProDevice", "Compressor"}, {"StudioProDevice", "Room Reverb"},
    };
    for (const auto& [kind, name] : rows)
    {
        // Names the row in each failure, as the checks themselves carry only true and false.
        SCOPED_TRACE (name);
        const auto& row = test::tableRow (kind, name);
        EXPECT_FALSE ((bool)row.derive);
        EXPECT_TRUE ((bool)row.apply);
        EXPECT_FALSE (settingsDiffer (standInFromMapping (row), LiveDeviceStandIn{}));
    }
}
