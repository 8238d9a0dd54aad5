/*
 * Plays stock devices from told parameter texts and checks that a setting governed by an earlier
 * report doesn't linger after a later one. A test puts a chain row on the rig's track, lets the
 * follower ask, answers with name and text pairs, then asks for row 0 again and answers with just
 * what changed. The second answer has to come after the second ask, since an answer is built from
 * the newest one. The settings that play are then checked against fixed numbers, or against both
 * reports applied outside the follower.
 */
#include "tests/follow/FollowerRig.h"

#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/DawParamApply.h"

using namespace quorlin::tolven;

namespace
{
/** Parameter names and the texts the DAW shows for them. */
using Told = std::vector<std::pair<const char*, const char*>>;

std::vector<LiveParamRow> rowsOf (const Told& told)
{
    std::vector<LiveParamRow> rows;
    for (const auto& [name, text] : told)
    {
        LiveParamRow row;
        row.name = name;
        row.text = text;
        rows.push_back (row);
    }
    return rows;
}

/** The follower playing a stock device that a DAW's script reports, its values told in answers
    to the follower's asks. */
class ScriptStockRows : public test::FollowerRig
{
protected:
    void SetUp() override
    {
        FollowerRig::SetUp();
        // The lambda reads the follower through the fixture at each call, so a chain change goes
        // to whichever follower the fixture holds at that moment.
        chains->onChanged = [this] { follower->chainsChanged(); };
    }

    // Copies the track, device, nth and from of the newest ask into the answer, so that it matches
    // the question. ASSERT_FALSE returns from this helper only: without an ask nothing is answered
    // and the calling test runs on, which is why the tests check the number of asks first.
    void answerLastAsk (const Told& told)
    {
        ASSERT_FALSE (asks.empty());
        const auto& ask = asks.back();
        LiveParamAnswer answer;
        answer.valid = answer.ok = true;
        answer.trackName = ask.track.name;
        answer.trackIndex = ask.track.index;
        answer.trackId = ask.track.id;
        answer.device = ask.device;
        answer.nth = ask.nth;
        answer.from = ask.from;
        answer.rows = rowsOf (told);
        // Counts the rows of this answer, not those of the device: {{"Type", "Hard"}} gives 1
        // although three rows were told before.
        answer.count = int (answer.rows.size());
        follower->takeParamAnswer (answer);
    }

    // Null when the track has no entry, the entry has no rows, its first row has no own effect, or
    // that effect's processor is of another type. Check it once before reading settings through
    // it.
    const OwnEffectProcessor* playing()
    {
        const auto* entry = chains->entryFor (track());
        if (entry == nullptr || entry->rows.empty() || entry->rows[0].ownEffect == nullptr)
            return nullptr;
        return dynamic_cast<const OwnEffectProcessor*> (&entry->rows[0].ownEffect->getProcessor());
    }
};
} // namespace

TEST_F (ScriptStockRows, AFruityCompressorToldAnotherTypeLeavesTheFormerTypesLawsBehind)
{
    std::vector<ChainRow> rows (1);
    rows[0].deviceName = "Fruity Compressor";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::move (rows));
    askInto();
    ASSERT_EQ (asks.size(), 1u);

    answerLastAsk ({{"Type", "Vintage/R"}, {"Ratio", "4.0:1"}, {"Threshold", "-20.0 dB"}});
    ASSERT_NE (playing(), nullptr) << log.lines.joinIntoString ("\n");
    // A copy, so the later report can't change the numbers checked here.
    const auto vintage = playing()->currentSettings().compressor;
    ASSERT_NEAR (vintage.reductionRange, 11.4f, 1e-4) << "Vintage stops its reduction";
    ASSERT_NEAR (vintage.peakBlend, 0.55f, 1e-6);

    // The user picks Hard in FL: the script tells the Type row that changed.
    follower->askRowAgain (track(), 0);
    // Without a second ask the next answer would go out under the first one's fields.
    ASSERT_EQ (asks.size(), 2u);
    // The threshold isn't told again, so -20 dB has to come from the first report, while the 11.4
    // of reduction range, set by the former type, has to fall to 0.
    answerLastAsk ({{"Type", "Hard"}});
    const auto hard = playing()->currentSettings().compressor;
    EXPECT_EQ (hard.knee, 0.0f);
    EXPECT_FALSE (hard.model);
    EXPECT_NEAR (hard.threshold, -20.0f, 1e-4) << "the threshold told before still plays";
    EXPECT_EQ (hard.reductionRange, 0.0f) << "a hard compressor's reduction is not stopped";
    EXPECT_EQ (hard.rangeKnee, 0.0f);
    EXPECT_EQ (hard.reductionFloor, 0.0f);
    // Compared with a default-built block rather than a number, so the check follows the default
    // if that changes.
    EXPECT_EQ (hard.peakBlend, CompressorBlock{}.peakBlend) << "the peak share of /R is gone";
}

namespace
{
/** A stock device told one report, asked again and told a second that leaves out or changes
    what governed a setting of the first. */
struct LaterReport
{
    const char* what;
    const char* kindTag;
    const char* device;
    Told first;
    Told later;
    const char* setting;                      // shown when the settings differ
    // A plain function pointer: the table's lambdas capture nothing and so convert to it. It
    // returns float so that one signature serves both a frequency and a band type.
    float (*read) (const LiveDeviceStandIn&); // that setting
};

// The later report of each entry tells one row. For the delay that is the pattern, so the 5000 Hz
// and 60.0 % of the first report must be carried over by what remembers them.
const LaterReport laterReports[] = {
    {"a delay leaving the pattern that sets its lines",
     "BitwigDevice",
     "Delay+",
     {{"Pattern", "Stereo"}, {"High Cut Frequency", "5000 Hz"}, {"Feedback", "60.0 %"}},
     {{"Pattern", "Ping-Pong"}},
     "the second line's high cut",
     [] (const LiveDeviceStandIn& s) { return s.delay.line2HighCut; }},
    {"an EQ band told a type the own EQ lacks",
     "ReaPlug",
     "ReaEQ",
     {{"Type 1", "3"}},
     {{"Type 1", "5"}},
     "band 1's type",
     [] (const LiveDeviceStandIn& s) { return float (s.eq.bands[0].type); }},
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as the
// struct; a failing case then prints its description instead of raw bytes.
void PrintTo (const LaterReport& c, std::ostream* out)
{
    *out << c.what;
}

class LaterReports : public ScriptStockRows, public ::testing::WithParamInterface<LaterReport>
{
};
} // namespace

TEST_P (LaterReports, PlayWhatTheToldValuesGiveAFreshStandIn)
{
    const auto& c = GetParam();
    std::vector<ChainRow> rows (1);
    rows[0].deviceName = c.device;
    put (track(), {dawDevice (c.kindTag, c.device)}, std::move (rows));
    if (juce::String (c.kindTag) == "BitwigDevice")
    {
        // Bitwig's script names its devices in the track's device list.
        DawDeviceState told;
        told.name = c.device;
        told.className = c.kindTag;
        told.on = true;
        follower->takeDeviceStates ({}, 1, false, {told}, false, false);
    }
    askInto();
    ASSERT_EQ (asks.size(), 1u);

    answerLastAsk (c.first);
    ASSERT_NE (playing(), nullptr) << log.lines.joinIntoString ("\n");
    follower->askRowAgain (track(), 0);
    ASSERT_EQ (asks.size(), 2u);
    answerLastAsk (c.later);

    // Everything told so far, the later report's values over the first's, on a fresh stand-in.
    const auto* mapping = findDawDeviceMapping (c.kindTag, c.device);
    ASSERT_NE (mapping, nullptr);
    NativeParamMemory memory;
    applyDawParams (*mapping, standInFromMapping (*mapping), memory, rowsOf (c.first), 0.0);
    const auto fresh = applyDawParams (*mapping, standInFromMapping (*mapping), memory, rowsOf (c.later), 0.0).standIn;

    const auto& now = playing()->currentSettings();
    // The single setting comes first so that a failure names it; the comparison of all settings
    // then prints both sides as JSON.
    EXPECT_EQ (c.read (now), c.read (fresh)) << c.setting;
    EXPECT_FALSE (settingsDiffer (now, fresh)) << settingsToValuesJson (now) << "\n" << settingsToValuesJson (fresh);
}

INSTANTIATE_TEST_SUITE_P (ScriptStockRows, LaterReports, ::testing::ValuesIn (laterReports),
                          [] (const ::testing::TestParamInfo<LaterReport>& info)
                          {
                              // GoogleTest takes only letters, digits and underscores in these
                              // names and wants each one unique. "Delay+" becomes "DelayPlus";
                              // digits are dropped too, so a second entry for the same device
                              // would clash.
                              return juce::String (info.param.device)
                                  .replace ("+", "Plus")
                                  .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                  .toStdString();
                          });
