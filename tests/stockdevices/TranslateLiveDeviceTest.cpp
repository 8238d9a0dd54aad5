#include "app/base/JsonWriter.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "model/records/ChainRecords.h"
#include "stockdevices/live/KnownValues.h"
#include "stockdevices/live/LiveClassSpecs.h"
#include "stockdevices/live/ReportedDevices.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::tolven;

// Reports are written by hand from the rows Live's script sends; no recording of Live's own
// reports is held by the project.

namespace
{
// Builds one reported row. The text is decoded as UTF-8 so that it may hold non-ASCII characters,
// while both names go through JUCE's plain conversion, which expects ASCII. An empty originalName
// stands for a row that wasn't renamed.
LiveParamRow row (const char* name, const char* text, double value = 0.0, double lo = 0.0, double hi = 1.0,
                  const char* originalName = "")
{
    LiveParamRow r;
    r.name = name;
    r.text = juce::String::fromUTF8 (text);
    r.value = value;
    r.min = lo;
    r.max = hi;
    r.originalName = originalName;
    return r;
}

// Plays the part of the follower: it holds what must survive from one report to the next.
// GoogleTest makes a new fixture for each test, so nothing leaks between tests.
struct ReportFixture : ::testing::Test
{
    // Isn't cleared when the class changes; a test that goes through several classes has to reset
    // it itself.
    NativeParamMemory memory;

    NativeParamResult report (const char* className, const std::vector<LiveParamRow>& rows)
    {
        if (currentClass != className) // the follower starts a device once, then keeps its settings
            current = standInForLiveClass (className, nullptr, 120.0);
        currentClass = className;
        auto result = translateLiveDevice (className, current, memory, rows, 120.0);
        if (result.found)
            current = result.standIn;
        return result;
    }

    // Tests read this directly after report() when they don't need the returned lists.
    LiveDeviceStandIn current;
    juce::String currentClass;
};
} // namespace

using TranslateLiveDevice = ReportFixture;

// Six rows cover the four outcomes: read and used, known but not used, not known, and known with a
// text that can't be read. Each list keeps the order in which its rows arrived.
TEST_F (TranslateLiveDevice, EveryRowLandsInOneListInRowOrder)
{
    const auto result = report ("Reverb", {row ("Mystery", "1"), row ("Decay Time", "2.50 s"), row ("Chorus On", "On"),
                                           row ("Dry/Wet", "lots"), row ("Predelay", "12 ms"), row ("Also New", "2")});
    EXPECT_TRUE (result.found);
    EXPECT_EQ (result.followed, juce::StringArray ({"Decay Time", "Predelay"}));
    EXPECT_EQ (result.unfollowed, juce::StringArray ({"Chorus On"}));
    EXPECT_EQ (result.unknown, juce::StringArray ({"Mystery", "Also New"}));
    EXPECT_EQ (result.unread, juce::StringArray ({"Dry/Wet"}));
    EXPECT_TRUE (result.changed);
    EXPECT_FLOAT_EQ (result.standIn.reverb.decay, 2.5f);
    // An unreadable text is remembered under "@text", and no number is stored for it, so the row's
    // raw value of 0 can't pass for a dry/wet setting.
    EXPECT_EQ (memory.texts["dry/wet@text"], "lots");
    EXPECT_EQ (memory.numbers.count ("dry/wet"), 0u);
}

TEST_F (TranslateLiveDevice, UnknownClassAndKindMismatch)
{
    const auto unknown = translateLiveDevice ("Spectral", {}, memory, {row ("A", "1"), row ("B", "2")}, 120.0);
    EXPECT_FALSE (unknown.found);
    EXPECT_EQ (unknown.unknown, juce::StringArray ({"A", "B"}));

    const auto reverb = standInForLiveClass ("Reverb", nullptr, 120.0);
    const auto mismatch = translateLiveDevice ("Delay", reverb, memory, {row ("Feedback", "50 %")}, 120.0);
    EXPECT_TRUE (mismatch.found);
    EXPECT_FALSE (mismatch.changed);
    EXPECT_TRUE (mismatch.followed.isEmpty() && mismatch.unknown.isEmpty() && mismatch.unread.isEmpty());
    // Covers both calls above, as they share this memory: neither may leave an entry behind.
    EXPECT_TRUE (memory.numbers.empty() && memory.texts.empty());
    EXPECT_TRUE (classMatchesKind ("Reverb", reverb));
    EXPECT_FALSE (classMatchesKind ("Delay", reverb));
}

// One row is stored three ways: the raw position 1, the text "0.4", and the shown number turned
// from seconds into milliseconds, 0.4 to 400.
TEST_F (TranslateLiveDevice, GlueReleaseShownNumber)
{
    report ("GlueCompressor", {row ("Release", "0.4", 1, 0, 6)});
    EXPECT_EQ (memory.numbers["release"], 1.0);
    EXPECT_EQ (memory.texts["release"], "0.4");
    EXPECT_DOUBLE_EQ (memory.numbers["release#shown"], 400.0);
    EXPECT_FLOAT_EQ (current.compressor.release, 100.0f);

    // "A" holds no number, so the shown entry has to go; if 400 stayed, it would describe a
    // position the knob has left.
    report ("GlueCompressor", {row ("Release", "A", 6, 0, 6)});
    EXPECT_EQ (memory.numbers.count ("release#shown"), 0u);
    EXPECT_FLOAT_EQ (current.compressor.release, 75.0f);
}

// When the original name is filled in, both the list and the memory key use it, so "My Mix" is
// stored as "dry/wet".
TEST_F (TranslateLiveDevice, RenamedRowFollowsLivesName)
{
    const auto result = report ("Reverb", {row ("My Mix", "40 %", 0.4, 0, 1, "Dry/Wet")});
    EXPECT_EQ (result.followed, juce::StringArray ({"Dry/Wet"}));
    EXPECT_DOUBLE_EQ (memory.numbers["dry/wet"], 0.4);
}

// A readable text wins over the raw position: "4" is stored as 4 although the value is 3. An
// unreadable one falls back to the position under "#index". Each form removes the other, so a
// stale reading never sits beside the current one.
TEST_F (TranslateLiveDevice, IndexAndPlainEntriesSwap)
{
    report ("Delay", {row ("L 16th", "4", 3, 0, 7)});
    EXPECT_EQ (memory.numbers["l16th"], 4.0);
    EXPECT_EQ (memory.numbers.count ("l16th#index"), 0u);

    report ("Delay", {row ("L 16th", "?", 2, 0, 7)});
    EXPECT_EQ (memory.numbers.count ("l16th"), 0u);
    EXPECT_EQ (memory.numbers["l16th#index"], 2.0);

    report ("Delay", {row ("L 16th", "6", 5, 0, 7)});
    EXPECT_EQ (memory.numbers["l16th"], 6.0);
    EXPECT_EQ (memory.numbers.count ("l16th#index"), 0u);
}

TEST_F (TranslateLiveDevice, OmittedValuesKeepEarlierReports)
{
    report ("Delay", {row ("Feedback", "50 %"), row ("Dry/Wet", "20 %")});
    // Leaves out Dry/Wet, whose 20 % must live on as a mix of 0.2 while feedback moves to 0.6.
    const auto second = report ("Delay", {row ("Feedback", "60 %")});
    EXPECT_FLOAT_EQ (second.standIn.delay.feedback, 0.6f);
    EXPECT_FLOAT_EQ (second.standIn.delay.mix, 0.2f);
    // Repeating a report gives the same settings, which must not count as a change.
    const auto same = report ("Delay", {row ("Feedback", "60 %")});
    EXPECT_FALSE (same.changed);
}

TEST_F (TranslateLiveDevice, MainSettingsAndTheirSentence)
{
    EXPECT_FALSE (knowsMainSettings ("AutoPan2", memory));
    report ("AutoPan2", {row ("Mode", "Tremolo", 1, 0, 1)});
    EXPECT_FALSE (knowsMainSettings ("AutoPan2", memory));
    // Sent without Mode, which the memory still holds from the report before; only the two
    // together complete the main settings.
    report ("AutoPan2", {row ("LFO Amount", "50 %")});
    EXPECT_TRUE (knowsMainSettings ("AutoPan2", memory));
    EXPECT_FALSE (knowsMainSettings ("Spectral", memory));

    // Each text joined by "; " is one requirement, and an "or" inside it names alternatives, which
    // is why LFO Amount alone was enough beside Mode.
    const auto sentence = "Its main settings were not all read, so it stays out (needs: " +
                          mainSettingsTexts ("AutoPan2").joinIntoString ("; ") + ").";
    EXPECT_TRUE (sentence.endsWith ("(needs: Mode; Amount or LFO Amount).")) << sentence;
    EXPECT_TRUE (mainSettingsTexts ("Spectral").isEmpty());
}

TEST (StandInForLiveClass, DefaultsAndTheSetsSettings)
{
    const auto reverb = standInForLiveClass ("Reverb", nullptr, 120.0);
    EXPECT_EQ (reverb.kind, OwnEffectKind::reverb);
    EXPECT_EQ (reverb.name, "Reverb");
    EXPECT_EQ (reverb.reverb.mode, 1);
    EXPECT_EQ (standInForLiveClass ("FilterDelay", nullptr, 120.0).delay.delayMode, 3);
    EXPECT_TRUE (standInForLiveClass ("FilterEQ3", nullptr, 120.0).eq.eq3);
    EXPECT_EQ (standInForLiveClass ("Spectral", nullptr, 120.0).kind, OwnEffectKind::none);
    EXPECT_NE (findLiveClass ("Compressor2"), nullptr);
    EXPECT_EQ (findLiveClass ("Compressor"), nullptr);

    ChainDevice device;
    device.kindTag = "Reverb";
    // parseXML returns a unique_ptr, and release() hands its element over to the shared_ptr, which
    // then owns it.
    device.stockParamsXml = std::shared_ptr<const juce::XmlElement> (
        juce::parseXML ("<Reverb><DecayTime><Manual Value=\"4000\"/></DecayTime></Reverb>").release());
    EXPECT_FLOAT_EQ (standInForLiveClass ("Reverb", &device, 120.0).reverb.decay, 4.0f);
    EXPECT_EQ (standInForLiveClass ("Hybrid", &device, 120.0).reverb.mode, 2); // another class: its defaults
}

// Reports are written by hand from the class table's rows and roles: no recording of Live's
// own reports is held by the project, and no other implementation of these rows exists to
// compare with. The golden file fixes what every class plays after two reports.

namespace
{
juce::File liveTestData (const char* name)
{
    const char* root = std::getenv ("HALVERIN_TEST_DATA");
    return juce::File (root != nullptr ? root : "").getChildFile ("stockdevices").getChildFile (name);
}

// A shown text for each role, as Live shows such values; the second report's differ.
LiveParamRow reportRow (const ParamSpec& param, bool second)
{
    LiveParamRow row;
    row.name = param.name;
    row.min = 0.0;
    row.max = 7.0;
    row.value = second ? 2.0 : 1.0;
    // A new role needs its own case here, as there is no default to give it a text.
    switch (param.role)
    {
    case ParamRole::frequency:
        row.text = second ? "800 Hz" : "1.20 kHz";
        break;
    case ParamRole::decibels:
        row.text = second ? "-3.0 dB" : "-6.0 dB";
        break;
    case ParamRole::time:
        row.text = second ? "250 ms" : "120 ms";
        break;
    case ParamRole::percent:
        row.text = second ? "70 %" : "40 %";
        break;
    case ParamRole::ratio:
        row.text = second ? "2.0 : 1" : "4.0 : 1";
        break;
    case ParamRole::plain:
        row.text = second ? "1.5" : "2.5";
        break;
    case ParamRole::sixteenths:
        // The two reports use different notations, a note fraction and a plain count, so both ways
        // of reading go into the golden file.
        row.text = second ? "3" : "1/8";
        break;
    case ParamRole::onOff:
        row.text = second ? "Off" : "On";
        // A switch has only two positions, so the range shrinks from 7 to 1 and the value agrees
        // with the text.
        row.max = 1.0;
        row.value = second ? 0.0 : 1.0;
        break;
    case ParamRole::choice:
        row.text = second ? "Shelf" : "Bell";
        break;
    case ParamRole::pan:
        row.text = second ? "C" : "20L";
        break;
    case ParamRole::ratioOneTo:
        row.text = second ? "1 : 4" : "1 : 2";
        break;
    }
    return row;
}
} // namespace

TEST_F (TranslateLiveDevice, RecordedReports)
{
    juce::DynamicObject::Ptr all = new juce::DynamicObject();
    for (const auto& spec : specs())
    {
        std::vector<LiveParamRow> first, second;
        for (size_t i = 0; i < spec.params.size(); ++i)
        {
            first.push_back (reportRow (spec.params[i], false));
            if (i % 2 == 0) // the second report omits every other parameter
                second.push_back (reportRow (spec.params[i], true));
        }

        // Keys come from parameter names alone, so entries of one class could pass for those of
        // the next if they stayed.
        memory = {};
        const auto start = standInForLiveClass (spec.className, nullptr, 120.0);
        const auto one = translateLiveDevice (spec.className, start, memory, first, 120.0);
        // A copy, because the second translation changes the memory in place.
        const auto afterFirst = memory;
        const auto two = translateLiveDevice (spec.className, one.standIn, memory, second, 120.0);
        EXPECT_TRUE (one.found && two.found) << spec.className;
        // Every row made from the spec table must be followed or unread; one that lands in unknown
        // or unfollowed makes the sum too small.
        EXPECT_EQ (one.followed.size() + one.unread.size(), int (first.size())) << spec.className;

        // What the second report left out keeps what the first told.
        for (size_t i = 1; i < spec.params.size(); i += 2)
        {
            const auto key = paramKey (spec.params[i].name);
            // Compares presence before the values, and the check below guards the lookup, since
            // at() throws when a key is missing.
            EXPECT_EQ (memory.numbers.count (key), afterFirst.numbers.count (key)) << spec.className << " " << key;
            if (afterFirst.numbers.count (key) > 0)
            {
                EXPECT_EQ (memory.numbers.at (key), afterFirst.numbers.at (key)) << spec.className << " " << key;
            }
        }
        // Parsed back into a var so that the settings nest as an object in the output rather than
        // as one quoted string.
        all->setProperty (spec.className, juce::JSON::parse (settingsToValuesJson (two.standIn)));
    }

    const auto written = JsonWriter::indented (juce::var (all.get())) + "\n";
    const auto golden = liveTestData ("live_reports_golden.json");
    // With the variable set, the golden file is rewritten first and then compared with itself, so
    // such a run records results instead of testing them. The "\n" line ending keeps the file the
    // same on every platform.
    if (std::getenv ("HALVERIN_WRITE_GOLDEN") != nullptr)
        golden.replaceWithText (written, false, false, "\n");
    EXPECT_EQ (written, golden.loadFileAsString());
}
