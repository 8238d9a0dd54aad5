#include "app/base/JsonWriter.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/rows/BitwigMoreSteps.h"
#include "tests/stockdevices/StockRowKit.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::tolven;

namespace
{
using test::stockTestData;

// Names a pattern's text reader by comparing function addresses, since a function has no name at
// run time. A reader that is not in the table comes out as "other", so a new one needs an entry
// here before the golden file can tell it apart.
juce::String readerName (const DawParamPattern& pattern)
{
    using Reader = std::optional<double> (*) (const juce::String&);
    // Role 8 is settled before the reader is looked at, so such a pattern is "text" whatever
    // function it holds.
    if (pattern.role == 8)
        return "text";
    // target gives a pointer only when the std::function holds exactly this plain function pointer
    // type. A lambda gives null although it can be called, which is why null still has to be split
    // into "other" and "none".
    const auto* target = pattern.fromText.target<Reader>();
    if (target == nullptr)
        return pattern.fromText ? "other" : "none";
    const struct
    {
        Reader reader;
        const char* name;
    } readers[] = {
        {stockrows::dbFromText, "level in dB"},
        {stockrows::hzFromText, "frequency in Hz"},
        {stockrows::msFromText, "time in ms"},
        {stockrows::percentFromText, "percentage"},
        {stockrows::plainFromText, "plain number"},
        {stockrows::semitonesFromText, "semitones"},
        {stockrows::ratioFromText, "ratio"},
        {stockrows::switchFromText, "switch"},
        {compressorPlusRatioFromText, "one-to-many ratio"},
        {dynamicsRatioFromText, "either-way ratio"},
        {detuneMsFromText, "detune in ms"},
        {centsFromText, "cents"},
    };
    for (const auto& r : readers)
        if (*target == r.reader)
            return r.name;
    return "other";
}

juce::var rowMetadata (const DawDeviceMapping& row)
{
    // The object is reference counted: the var returned at the end takes hold of it, so it is not
    // deleted by hand.
    auto* object = new juce::DynamicObject();
    juce::var names, parts, params, ignored;
    for (const auto& name : row.names)
        names.append (name);
    // Enum values are written as integers, so reordering the enum changes the golden file even
    // when no row was touched.
    for (const auto part : row.parts)
        parts.append ((int)part);
    for (const auto& pattern : row.params)
    {
        auto* p = new juce::DynamicObject();
        p->setProperty ("name", pattern.name);
        p->setProperty ("role", pattern.role);
        p->setProperty ("reader", readerName (pattern));
        params.append (juce::var (p));
    }
    for (const auto& name : row.ignoredParams)
        ignored.append (name);
    object->setProperty ("names", names);
    object->setProperty ("parts", parts);
    object->setProperty ("ownKind", (int)row.ownKind);
    object->setProperty ("word", row.word);
    object->setProperty ("fitted", row.fitted);
    object->setProperty ("note", row.note);
    object->setProperty ("params", params);
    // A var that nothing was appended to is void and not an empty array, so a row without ignored
    // parameters gets an explicit empty array.
    object->setProperty ("ignoredParams", ignored.isVoid() ? juce::var (juce::Array<juce::var>()) : ignored);
    // Only the presence of these two is recorded. A change inside the derive step does not show in
    // this file; the number tests have to catch it.
    object->setProperty ("derive", (bool)row.derive);
    object->setProperty ("nameOfRow", (bool)row.nameOfRow);
    return juce::var (object);
}
} // namespace

// The rows' names, parts, notes and parameters as a reviewed file: any change shows as a diff.
TEST (StockBitwig, RowMetadataMatchesTheReviewedFile)
{
    juce::var rows;
    for (const auto& row : dawDeviceMappings())
        if (row.daw == "Bitwig Studio")
            rows.append (rowMetadata (row));

    const auto written = JsonWriter::indented (rows);
    const auto golden = stockTestData ("bitwig_rows.json");
    // With this variable set the golden file is rewritten before it is read back, so that run
    // accepts the current rows and the difference has to be judged in the file itself.
    if (std::getenv ("HALVERIN_WRITE_GOLDEN") != nullptr)
        golden.replaceWithText (written + "\n", false, false, "\n");
    EXPECT_EQ (written + "\n", golden.loadFileAsString());
}

// The edge numbers come from a script written from the rows' formulas, apart from the C++.
TEST (StockBitwig, EdgeNumbersAgreeWithTheFormulaScript)
{
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/python3"), {stockTestData ("bitwig_edges.py").getFullPathName()}, {});
    ASSERT_EQ (code, 0) << output;

    // Counts the lines really compared, because a script that prints nothing would otherwise pass
    // with no check made.
    int cases = 0;
    for (const auto& line : juce::StringArray::fromLines (output.trim()))
    {
        // A line reads device|told|field|expected|tolerance. The told part is a list such as
        // name=text;name=text, so neither names nor texts may contain a semicolon or a bar.
        const auto fields = juce::StringArray::fromTokens (line, "|", "");
        ASSERT_EQ (fields.size(), 5) << line;
        const auto device = fields[0], told = fields[1], field = fields[2];
        const auto expected = fields[3].getDoubleValue(), tolerance = fields[4].getDoubleValue();

        std::vector<LiveParamRow> report;
        // An empty told part gives no rows, which checks the device's starting values. The split
        // is at the first equals sign, so a text may contain further ones.
        for (const auto& pair : juce::StringArray::fromTokens (told, ";", ""))
            if (pair.isNotEmpty())
            {
                LiveParamRow row;
                row.name = pair.upToFirstOccurrenceOf ("=", false, false);
                row.text = pair.fromFirstOccurrenceOf ("=", false, false);
                report.push_back (row);
            }
        const auto& mapping = test::tableRow ("BitwigDevice", device);
        // Fresh memory for each line keeps the cases independent of their order, and the fixed 120
        // BPM settles the times that are counted in notes.
        NativeParamMemory memory;
        const auto s = applyDawParams (mapping, standInFromMapping (mapping), memory, report, 120.0).standIn;

        const std::map<juce::String, double> fieldsOf = {
            {"delay.left", s.delay.left},
            {"delay.right", s.delay.right},
            {"delay.feedback", s.delay.feedback},
            {"delay.mix", s.delay.mix},
            {"delay.mixSum", s.delay.outputLevel},
            {"reverb.decay", s.reverb.decay},
            {"reverb.room", s.reverb.room},
            {"reverb.mix", s.reverb.mix},
            {"reverb.width", s.reverb.width},
            {"eq.band1.hz", s.eq.bands[0].hz},
            {"eq.band1.q", s.eq.bands[0].q},
            {"eq.band1.gain", s.eq.bands[0].gain},
            {"compressor.makeup", s.compressor.makeup},
            {"compressor.threshold", s.compressor.threshold},
            {"compressor.ratio", s.compressor.ratio},
            {"compressor.reductionRange", s.compressor.reductionRange},
            {"deEsser.hz", s.deEsser.hz},
            {"deEsser.reductionCurve", s.deEsser.reductionCurve},
            {"saturator.output", s.saturator.output},
            {"saturator.splitHz", s.saturator.splitHz},
            {"saturator.cleanAdd", s.saturator.cleanAdd},
            {"limiter.release", s.limiter.release},
            {"modulation.rate", s.modulation.rate},
            {"modulation.delayTime", s.modulation.delayTime},
            {"modulation.span", s.modulation.lfo1Depth},
            {"modulation.dryGain", s.modulation.dryGain},
            {"modulation.wetGain", s.modulation.wetGain},
            {"modulation.feedback", s.modulation.feedback},
            {"modulation.centerFreq", s.modulation.centerFreq},
            {"tremolo.depth", s.tremolo.depth},
        };
        const auto found = fieldsOf.find (field);
        ASSERT_NE (found, fieldsOf.end()) << field;
        EXPECT_NEAR (found->second, expected, tolerance) << line;
        ++cases;
    }
    EXPECT_GE (cases, 30);
}

// The stand-in tool reads told rows (name, value, range, text) and prints the four lists.
TEST (StockBitwig, TheStandInToolShowsAToldEqPlus)
{
    const auto tool =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("tolven-stock-standin");
    ASSERT_TRUE (tool.existsAsFile());
    // The temporary file is deleted when this object goes out of scope, so it has to live until
    // the tool has finished.
    juce::TemporaryFile rows (".json");
    ASSERT_TRUE (rows.getFile().replaceWithText (
        R"([["Band 2 Type", 0.3, 0, 1, "Bell"], ["Band 2 Gain", 0.6, 0, 1, "+6.0 dB"], ["Band 2 Q", 0, 0, 1, "wide"],)"
        R"( ["Selected Band", 0, 0, 1, "2"], ["Wobble", 0, 0, 1, "1"]])",
        false, false, "\n"));

    const auto [code, json] = test::runToEnd (tool, {"BitwigDevice", "EQ+", rows.getFile().getFullPathName()}, {});
    ASSERT_EQ (code, 0) << json;
    juce::TemporaryFile out (".json");
    ASSERT_TRUE (out.getFile().replaceWithText (json, false, false, "\n"));
    // jq joins the four lists and one setting into a single line; -r prints it without JSON quotes
    // so that it can be compared directly.
    const auto [jqCode, lists] = test::runToEnd (
        juce::File ("/usr/bin/jq"),
        {"-r",
         "[.row, (.followed|join(\",\")), (.unfollowed|join(\",\")), (.unknown|join(\",\")), (.unread|join(\",\")), "
         "(.settings.values[\"band2.gain\"]|tostring)] | join(\"|\")",
         out.getFile().getFullPathName()},
        {});
    ASSERT_EQ (jqCode, 0) << json;
    // Each row is chosen to land in one place: the unreadable "wide" under unread, the made-up
    // "Wobble" under unknown. The gain of 6 comes from the text "+6.0 dB" and not from the value
    // 0.6.
    EXPECT_EQ (lists.trim(), "EQ+|Band 2 Type,Band 2 Gain|Selected Band|Wobble|Band 2 Q|6");
}
