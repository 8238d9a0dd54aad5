/*
 * Runs the readers of saved plug-in states over files that are generated once for the whole suite
 * into a temporary folder. The fixture's helpers load a file by name and hand its bytes to one
 * reader, and rowsText joins the result into a line so that names, order, values and units are
 * compared together. Input a reader refuses comes back as ok being false or as an empty list. The
 * unit, class id and bypass checks call their functions directly and need none of the files.
 */
#include "readers/stockstates/StockParamNames.h"
#include "readers/stockstates/StockStateReaders.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
// The states are written by a Python script from their layouts, apart from the readers.
class StockStates : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // TemporaryFile supplies only a unique path here; the script gets that path as its
        // argument, and the tests look for its files beneath it.
        folder = new juce::TemporaryFile ("stock-states");
        const auto script = test::readerTestData ("stockstates/make_stock_states.py");
        const auto [code, output] = test::runToEnd (
            juce::File ("/usr/bin/python3"), {script.getFullPathName(), folder->getFile().getFullPathName()}, {});
        ASSERT_EQ (code, 0) << output;
    }

    static void TearDownTestSuite()
    {
        // The folder has to be emptied first, since the destructor of TemporaryFile deletes a
        // plain file but not a folder with files in it.
        folder->getFile().deleteRecursively();
        delete folder;
        folder = nullptr;
    }

    // A file that cannot be read records a failure and gives an empty block, so the calling test
    // still runs on.
    static juce::MemoryBlock state (const char* name)
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (folder->getFile().getChildFile (name).loadFileAsData (block)) << name;
        return block;
    }

    // The bytes live only until this helper returns, so what a reader gives back must not point
    // into them. The same holds for the two helpers below.
    static FloatParamChunk chunk (const char* name, int id = 1)
    {
        const auto block = state (name);
        return readFloatParamChunk (block.getData(), block.getSize(), id);
    }

    static std::vector<StockParamValue> cubase (const char* name)
    {
        const auto block = state (name);
        return readVstwFloatState (block.getData(), block.getSize());
    }

    static std::vector<StockParamValue> studioOne (const char* name)
    {
        const auto block = state (name);
        return readAudioEffectPreset (block.getData(), block.getSize());
    }

    static juce::TemporaryFile* folder;
};

juce::TemporaryFile* StockStates::folder = nullptr;

juce::String rowsText (const std::vector<StockParamValue>& values)
{
    juce::StringArray lines;
    for (const auto& v : values)
        lines.add (v.name + "=" + juce::String (v.value) + (v.unit.isEmpty() ? "" : " " + v.unit));
    return lines.joinIntoString ("; ");
}
} // namespace

TEST_F (StockStates, FloatChunksAreReadOnlyWithinTheirBytesAndTheirId)
{
    // 4096 floats take 16384 bytes, and the other 24 of the 16408 are not floats. That is the
    // largest count accepted; 4097 is refused. By the same sum 10 floats need 64 bytes, so a chunk
    // of 60 is refused as a whole instead of being cut short.
    const auto full = chunk ("chunk-4096.bin");
    ASSERT_TRUE (full.ok);
    EXPECT_EQ (state ("chunk-4096.bin").getSize(), 16408u);
    EXPECT_EQ (full.values.size(), 4096u);
    EXPECT_EQ (full.values[4095], 4095.0f);
    EXPECT_EQ (full.type, 154);
    EXPECT_EQ (full.variant, 0);

    EXPECT_FALSE (chunk ("chunk-4097.bin").ok);
    EXPECT_FALSE (chunk ("chunk-10-in-60.bin").ok);
    // The same file is read with both ids to show that only the id asked for decides the result.
    EXPECT_FALSE (chunk ("chunk-id2.bin", 1).ok);
    EXPECT_TRUE (chunk ("chunk-id2.bin", 2).ok);
    EXPECT_FALSE (readFloatParamChunk (nullptr, 100, 1).ok);

    const auto echo = chunk ("echo-0x21.bin");
    ASSERT_TRUE (echo.ok);
    EXPECT_EQ (echo.type, 147);
    EXPECT_EQ (echo.variant, 0x21);
}

TEST_F (StockStates, LogicChunksGetTheirNamesAndUnits)
{
    // A row whose index lies past the last float is left out, not filled with a default.
    const auto compressor = logicStockParamValues (chunk ("compressor-20.bin"));
    ASSERT_EQ (compressor.size(), 15u); // 25, 27 and 28 lie beyond the 20 floats
    EXPECT_EQ (compressor.front().name, "Compressor Threshold");
    EXPECT_EQ (compressor.front().value, 1.5);
    EXPECT_EQ (compressor.front().unit, "dB");
    EXPECT_EQ (compressor.back().name, "Activity");

    // A NaN costs only its own row: 15 rows become 14, and "Gain" is the one gone.
    const auto withNaN = logicStockParamValues (chunk ("compressor-nan.bin"));
    EXPECT_EQ (withNaN.size(), 14u);
    for (const auto& value : withNaN)
        EXPECT_NE (value.name, "Gain");

    const auto echo = logicStockParamValues (chunk ("echo-0x21.bin"));
    EXPECT_EQ (rowsText (echo), "Time=17; Feedback=18 %; Color=19; Dry=20 %; Wet=21 %");
    EXPECT_TRUE (logicStockParamValues (chunk ("tape-0x22.bin")).empty());

    EXPECT_EQ (logicStockParamValues (chunk ("multipressor-54.bin")).size(), 46u);
    // Fifty floats end at index 49, so the four rows from index 50 up drop out, "Bypass 4" at 50
    // and "Bypass 1" at 53 among them.
    EXPECT_EQ (logicStockParamValues (chunk ("multipressor-50.bin")).size(), 42u);
}

TEST_F (StockStates, CubaseBankChunksStopAtTheFirstValueOutOfRange)
{
    // Values from a bank chunk come without units, even for "Mix", which the entries in the next
    // test give in percent.
    EXPECT_EQ (rowsText (cubase ("bank-room.bin")), "Mix=0.5; Time=0.25");
    EXPECT_EQ (rowsText (cubase ("bank-text-first.bin")), "Mix=0.75; Time=0.125");
    EXPECT_EQ (rowsText (cubase ("bank-crlf.bin")), "Mix=0.5; Time=0.25");
    EXPECT_TRUE (cubase ("bank-175.bin").empty());
    EXPECT_TRUE (cubase ("bank-not-rev.bin").empty());
}

TEST_F (StockStates, CubaseEntriesAreFoundWhereThreeInARowAreWhole)
{
    EXPECT_EQ (rowsText (cubase ("entries-units.bin")),
               "Freq2=1000 Hz; Delay3=250 ms; Feedback1=40 %; Input=-6 dB; Bypass=0");
    // The size is pinned so that a change in the script's layout shows up here and is not mistaken
    // for a fault in the reader.
    EXPECT_EQ (state ("entries-at-11.bin").getSize(), 431u);
    EXPECT_EQ (rowsText (cubase ("entries-at-11.bin")), "Threshold=-20 dB; Ratio=4; Attack=10 ms");
    // An unusable entry does not empty the result: the rows listed here are still returned.
    EXPECT_EQ (rowsText (cubase ("entries-bad-third.bin")), "Mix=50 %; Drive=20 %");
    EXPECT_EQ (rowsText (cubase ("entries-infinite.bin")), "Mix=50 %");
}

TEST_F (StockStates, CubaseUnitsFollowTheNames)
{
    // Trailing digits do not matter, so "Freq" and "Freq2" are both Hz. A trailing letter can:
    // "Delay3" is in ms, while "DelayL" has no unit.
    const struct
    {
        const char* name;
        const char* unit;
    } cases[] = {
        {"Freq2", "Hz"},
        {"FilterL3", "Hz"},
        {"Rate", "Hz"},
        {"EqualizerAFreq1", "Hz"},
        {"Gain4", "dB"},
        {"Input", "dB"},
        {"EqualizerAGain2", "dB"},
        {"Threshold", "dB"},
        {"Delay3", "ms"},
        {"Hold", "ms"},
        {"Feedback1", "%"},
        {"Mix12", "%"},
        {"Bypass", ""},
        {"DelayL", ""},
        {"Width", "%"},
        {"Freq", "Hz"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (cubaseParamUnit (c.name), c.unit) << c.name;

    // These names follow rules of their own: attack is in seconds here, and "mix" has no unit
    // although Cubase's is in percent. A path before the slash does not hide the name, but
    // "eq/freqActive" gets no unit despite containing "freq".
    const struct
    {
        const char* name;
        const char* unit;
    } studio[] = {
        {"comp/attack", "s"}, {"threshold", "dB"}, {"eq/lowGain", "dB"},  {"InGain", ""}, {"filterType", ""},
        {"hpf", "Hz"},        {"bandFreq", "Hz"},  {"eq/freqActive", ""}, {"mix", ""},    {"ratio", ""},
    };

    for (const auto& c : studio)
        EXPECT_EQ (studioProParamUnit (c.name), c.unit) << c.name;
}

TEST_F (StockStates, StudioOnePresetsInJsonAndXml)
{
    // Nested parameters are named by their path, as in "comp/attack", and the unit is found from
    // that full name.
    EXPECT_EQ (rowsText (studioOne ("preset.json")), "threshold=-20 dB; comp/model=1; comp/attack=0.01 s; enabled=1");
    EXPECT_TRUE (studioOne ("preset-no-parameters.json").empty());

    EXPECT_EQ (rowsText (studioOne ("preset-attributes.xml")), "threshold=-12 dB; ratio=4; hpfFreq=80 Hz");
    // A byte order mark at the start must not change what is read.
    EXPECT_EQ (rowsText (studioOne ("preset-bom.xml")), "threshold=-12 dB; ratio=4; hpfFreq=80 Hz");
    EXPECT_TRUE (studioOne ("preset-other-root.xml").empty());

    // 4194304 bytes is exactly 4 MiB, the largest preset accepted; one byte more gives nothing.
    EXPECT_EQ (state ("preset-4mib.xml").getSize(), 4194304u);
    EXPECT_EQ (rowsText (studioOne ("preset-4mib.xml")), "threshold=-12 dB");
    EXPECT_TRUE (studioOne ("preset-4mib-plus-one.xml").empty());
}

TEST_F (StockStates, HostilePresetsEndWithNothing)
{
    // Expanding entities and deep nesting can exhaust memory or the stack, so the reader has to
    // return normally with an empty list.
    for (const auto* name : {"preset-entity-bomb.xml", "preset-deep.json", "preset-deep.xml"})
        EXPECT_TRUE (studioOne (name).empty()) << name;
}

TEST_F (StockStates, ClassIdsGiveModelsUnderTheirKeyOnly)
{
    // Hyphens, braces and letter case are ignored here, unlike in the Cubase lookup. The third id
    // is the first one in another spelling, and under "eq" instead of "comp" it gives no model.
    EXPECT_EQ (studioProModelOfClass ("comp", "7f8a4262-d377-48e3-9d48-15d82c400a71"), 1);
    EXPECT_EQ (studioProModelOfClass ("eq", "{C0730CBB-5135-4558-9222-C40BDBA036ED}"), 3);
    EXPECT_FALSE (studioProModelOfClass ("eq", "7F8A4262D37748E39D4815D82C400A71"));
    EXPECT_FALSE (studioProModelOfClass ("gate", "870D04F7212E4F9CADBB39A97216433F"));
}

TEST_F (StockStates, ChannelEqIsOnWithABandAndNoBypass)
{
    // True means the device plays: some band is on and bypass is not. The limit is 0.5, so a
    // bypass of 0.4 counts as off, a band at 0.5 as on and one at 0.49 as off. Without any values
    // the answer is false.
    EXPECT_FALSE (bypassParamOn ({{"on2", 1}, {"bypass", 1}}));
    EXPECT_TRUE (bypassParamOn ({{"bypass", 0.4}, {"on1", 0.5}}));
    EXPECT_FALSE (bypassParamOn ({{"on1", 0.49}, {"Bypass", 1}}));
    EXPECT_FALSE (bypassParamOn ({}));
}
